// Which files the program may load code from: its own or root's, and
// nothing on the way to them that another user could change, the shared
// sticky folders excepted.

#include "OtherUser.h"
#include "TestMain.h"

#include "platform/store/TrustedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

// Builds a small folder tree for each data row, spoils one thing in it, then asks
// zova::UntrustedBecause about the module at its end. An empty answer means trusted; otherwise the
// text must name the path at fault. The rows share one temporary folder, but each works under a
// subfolder named after its setup, so modes set for one row do not touch another. initTestCase
// first checks the temporary folder itself, since a fault above the trees would spoil the rows
// that expect trust.
class TrustedFileTest : public QObject {
    Q_OBJECT

    OtherUser m_other{QStringLiteral("zova-neighbour")};
    QTemporaryDir m_dir;

    // chmod sets the bits exactly as given, while modes of newly made files and folders are cut by
    // the umask.
    static bool Mode(const QString &path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(zova::UntrustedBecause(m_dir.path()).isEmpty(),
                 "the temporary folder is itself open to others: run with TMPDIR in a folder of one's own");
    }

    void loadOnlyWhatNoOneElseControls_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("anotherUser");
        QTest::addColumn<QString>("atFault"); // empty: trusted; else the part named

        QTest::newRow("ours, read-only to others") << "plain" << false << "";
        QTest::newRow("in a shared sticky folder") << "sticky" << false << "";
        QTest::newRow("file writable by the group") << "file-g+w" << false << "lib/zova/module.so";
        QTest::newRow("file writable by all") << "file-o+w" << false << "lib/zova/module.so";
        QTest::newRow("folder writable by all, not sticky") << "folder-o+w" << false << "lib/zova";
        QTest::newRow("folder above writable by the group") << "above-g+w" << false << "lib";
        QTest::newRow("a link to a file writable by all") << "link" << false << "elsewhere.so";
        QTest::newRow("missing") << "missing" << false << "lib/zova/module.so";
        QTest::newRow("file of another user") << "file-other" << true << "lib/zova/module.so";
        // A game put in a shared sticky folder: another user made ../lib/zova first.
        QTest::newRow("sticky folder, module folder of another user") << "sticky-other" << true << "lib/zova";
    }
    void loadOnlyWhatNoOneElseControls()
    {
        QFETCH(QString, setup);
        QFETCH(bool, anotherUser);
        QFETCH(QString, atFault);
        // Skips this row only, before anything is created for it.
        if (anotherUser && !m_other.ready())
            QSKIP("needs root, to make a second local user and give it a file");

        // Links on the way to the temporary folder are resolved here, so the path compared at the
        // end does not depend on how that folder was reached.
        const QString top = QFileInfo(m_dir.path()).canonicalFilePath() + QLatin1Char('/') + setup;
        QVERIFY(QDir().mkpath(top));
        QVERIFY(Mode(top, 0755));
        // Covers both sticky rows. With 01777 everyone may add entries, but only an entry's owner,
        // the folder's owner or root may rename or remove them.
        if (setup.startsWith(QLatin1String("sticky")))
            QVERIFY(Mode(top, 01777));
        const QString folder = top + QStringLiteral("/lib/zova");
        const QString module = folder + QStringLiteral("/module.so");
        QVERIFY(QDir().mkpath(folder));
        // Under a umask of 002 mkpath would leave these at 0775, and the rows that expect trust
        // would then have a group-writable folder.
        QVERIFY(Mode(top + QStringLiteral("/lib"), 0755) && Mode(folder, 0755));
        // The link row puts its file beside lib, because QFile::link fails if something already
        // stands at the module's path.
        if (setup != QLatin1String("missing")) {
            QFile file(setup == QLatin1String("link") ? top + QStringLiteral("/elsewhere.so") : module);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            QVERIFY(Mode(file.fileName(), 0644));
        }
        // One place is loosened per row, so a refusal has one cause: 0664 is 0644 plus group
        // write, 0646 is 0644 plus write for others. The plain, sticky and missing setups match no
        // branch.
        if (setup == QLatin1String("file-g+w"))
            QVERIFY(Mode(module, 0664));
        else if (setup == QLatin1String("file-o+w"))
            QVERIFY(Mode(module, 0646));
        else if (setup == QLatin1String("folder-o+w"))
            QVERIFY(Mode(folder, 0757));
        else if (setup == QLatin1String("above-g+w"))
            QVERIFY(Mode(top + QStringLiteral("/lib"), 0775));
        else if (setup == QLatin1String("link")) {
            QVERIFY(Mode(top + QStringLiteral("/elsewhere.so"), 0666));
            QVERIFY(QFile::link(top + QStringLiteral("/elsewhere.so"), module));
        } else if (setup == QLatin1String("file-other"))
            QVERIFY(m_other.give(module));
        else if (setup == QLatin1String("sticky-other"))
            QVERIFY(m_other.give(folder));

        const QString why = zova::UntrustedBecause(module);
        if (atFault.isEmpty()) {
            QVERIFY2(why.isEmpty(), qPrintable(why));
        } else {
            // Refused, naming what is at fault, not the file itself when a folder is.
            QVERIFY(!why.isEmpty());
            // The quote marks belong to the match: they keep an answer naming lib/zova from
            // passing where lib is expected.
            QVERIFY2(why.contains(QStringLiteral("« ") + top + QLatin1Char('/') + atFault + QStringLiteral(" »")),
                     qPrintable(why));
        }
    }
};

ZOVA_TEST_MAIN_WITH(TrustedFileTest, QCoreApplication)
#include "tst_trustedfile.moc"
