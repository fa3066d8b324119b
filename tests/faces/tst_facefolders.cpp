// Where the dice faces are looked for: the working folder first, then the
// installed copy, and one note when a face is nowhere.

#include "TestMain.h"

#include "faces/FaceFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Succeeds only if both bytes reach the file. Two bytes are no complete bitmap, so these cases
// exercise the lookup of a path, not the decoding of a picture.
bool touch(const QString &path)
{
    // Opening a file for writing does not create missing parent folders, so they have to exist
    // first.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("BM") == 2;
}

} // namespace

class TestFaceFolders : public QObject {
    Q_OBJECT
private slots:
    void firstFolderHoldingTheFaceWins_data();
    void firstFolderHoldingTheFaceWins();
    void noteOnceNamingEveryFolder();
};

void TestFaceFolders::firstFolderHoldingTheFaceWins_data()
{
    QTest::addColumn<bool>("inWorking");
    QTest::addColumn<bool>("inInstalled");
    // A key rather than a path, because the temporary root is only known once the test body runs.
    QTest::addColumn<QString>("expected"); // "working", "installed"
    QTest::addColumn<bool>("noted");

    QTest::newRow("working only") << true << false << "working" << false;
    QTest::newRow("both: the player's own face") << true << true << "working" << false;
    QTest::newRow("installed only") << false << true << "installed" << false;
    // Even with no face anywhere, the result is a path in the first folder, not an empty string.
    QTest::newRow("nowhere: the working path, noted") << false << false << "working" << true;
}

void TestFaceFolders::firstFolderHoldingTheFaceWins()
{
    QFETCH(bool, inWorking);
    QFETCH(bool, inInstalled);
    QFETCH(QString, expected);
    QFETCH(bool, noted);

    QTemporaryDir root;
    const QString working = root.path() + "/work/images";
    const QString installed = root.path() + "/usr/share/zova/images";
    // Both folders exist in each row, so only the presence of the file decides.
    QDir().mkpath(working);
    QDir().mkpath(installed);
    if (inWorking)
        QVERIFY(touch(working + "/de4.bmp"));
    if (inInstalled)
        QVERIFY(touch(installed + "/de4.bmp"));
    // A neighbour face elsewhere changes nothing.
    QVERIFY(touch((inWorking ? installed : working) + "/de3.bmp"));

    QStringList notes;
    // List order is search priority. The callback holds a reference to notes, which must therefore
    // outlive the finder.
    zova::FaceFinder finder({working, installed}, [&](const QString &n) { notes << n; });
    const QString found = finder.find("de4.bmp");
    QCOMPARE(found, (expected == "working" ? working : installed) + "/de4.bmp");
    QCOMPARE(!notes.isEmpty(), noted);
}

void TestFaceFolders::noteOnceNamingEveryFolder()
{
    QTemporaryDir root;
    const QString working = root.path() + "/images";
    const QString installed = root.path() + "/share/zova/images";
    QVERIFY(touch(installed + "/de1.bmp"));

    QStringList notes;
    zova::FaceFinder finder({working, installed}, [&](const QString &n) { notes << n; });
    // de5 is nowhere and causes the note; de1 is found in the second folder; de6 and the repeated
    // de5 are missing too but add nothing. The limit is thus one note per finder, not per face.
    finder.find("de5.bmp");
    finder.find("de1.bmp");
    finder.find("de6.bmp");
    finder.find("de5.bmp");
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes[0].contains("de5.bmp"), qPrintable(notes[0]));
    QVERIFY2(notes[0].contains(QDir::toNativeSeparators(working)), qPrintable(notes[0]));
    QVERIFY2(notes[0].contains(QDir::toNativeSeparators(installed)), qPrintable(notes[0]));
}

ZOVA_TEST_MAIN(TestFaceFolders)
#include "tst_facefolders.moc"
