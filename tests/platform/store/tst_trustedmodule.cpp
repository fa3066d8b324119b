// Which files the program may load code from: its own or root's, and
// nothing on the way to them that another user could change, the shared
// sticky folders excepted; and the file loaded is the file checked.

#include "OtherUser.h"
#include "TestMain.h"

#include "platform/store/TrustedModule.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/stat.h>

// Builds small file trees under one temporary folder and hands paths in them to
// zova::TrustedModule, taking the string open returns as the verdict: empty for accepted,
// otherwise the reason for refusal. initTestCase has to pass first, because every later verdict
// also depends on the folders above the temporary one; Qt Test runs no test function when it
// fails. The table-driven test varies modes, links and owners on files that are empty, while the
// swap test loads two real probe libraries and tells them apart by the number they return.
class TrustedModuleTest : public QObject {
    Q_OBJECT

    OtherUser m_other{QStringLiteral("zova-neighbour")};
    // Shared by all the tests, so each works in a subfolder or file name of its own. Declared
    // after m_other, it is destroyed first, and its tree is removed then.
    QTemporaryDir m_dir;

    // chmod sets the exact mode whatever the umask, which plain creation does not. It follows
    // links, so a path through a link changes the target.
    static bool Mode(const QString &path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }
    // The target is stored as written, neither resolved nor checked: a relative one is read from
    // the link's own folder, and one that leads nowhere is accepted. An existing name at link
    // makes it fail.
    static bool Link(const QString &target, const QString &link)
    {
        return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
    }
    // Points link at target as another user would swap it: a new link
    // renamed over the old one, in one step.
    static bool Swap(const QString &target, const QString &link)
    {
        // symlink cannot replace an existing name but rename can, and it acts on the link itself
        // rather than on its target. The temporary name sits beside the link so that both are on
        // one file system, as rename needs.
        const QString next = link + QStringLiteral(".next");
        return Link(target, next)
            && std::rename(QFile::encodeName(next).constData(), QFile::encodeName(link).constData()) == 0;
    }
    static int Probe(zova::TrustedModule &module)
    {
        QString error;
        // resolve gives an untyped address, so the cast must match the probe's real signature. A
        // failure returns -1, which differs from the 1 and 2 the probe libraries answer.
        auto value = reinterpret_cast<int (*)()>(module.resolve("zova_probe_value", &error));
        if (!value)
            qWarning("%s", qPrintable(error));
        return value ? value() : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile file(m_dir.filePath(QStringLiteral("ours")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(Mode(file.fileName(), 0644));
        // A control case: a plain 0644 file of our own must be accepted. If it is refused, the
        // cause lies in the path above it, and the refusals expected later would prove nothing.
        zova::TrustedModule module;
        const QString why = module.open(file.fileName());
        QVERIFY2(why.isEmpty(),
                 qPrintable(why + " — the temporary folder is itself open to others: run with TMPDIR in a folder of one's own"));
    }

    void loadOnlyWhatNoOneElseControls_data()
    {
        // setup serves as both the row's folder name and the selector of what is built, so it must
        // be unique. Its prefixes count too: "sticky", "sticky-link" and "link" are each tested
        // with startsWith.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("anotherUser");
        QTest::addColumn<QString>("atFault"); // empty: trusted; else the part named

        QTest::newRow("ours, read-only to others") << "plain" << false << "";
        QTest::newRow("in a shared sticky folder") << "sticky" << false << "";
        QTest::newRow("file writable by the group") << "file-g+w" << false << "lib/zova/module.so";
        QTest::newRow("file writable by all") << "file-o+w" << false << "lib/zova/module.so";
        QTest::newRow("folder writable by all, not sticky") << "folder-o+w" << false << "lib/zova";
        QTest::newRow("folder above writable by the group") << "above-g+w" << false << "lib";
        // The fault lies with the file the link leads to, so that path is expected in the message
        // and not the link's.
        QTest::newRow("a link to a file writable by all") << "link" << false << "elsewhere.so";
        QTest::newRow("our own link, relative, followed") << "link-ours" << false << "";
        QTest::newRow("our own link to the folder, in a sticky folder") << "sticky-link-ours" << false << "";
        QTest::newRow("a link to nothing") << "link-dangling" << false << "gone.so";
        QTest::newRow("a loop of links") << "link-loop" << false << "lib/zova/module.so";
        QTest::newRow("missing") << "missing" << false << "lib/zova/module.so";
        QTest::newRow("a folder, not a file") << "folder" << false << "lib/zova/module.so";
        // An ordinary open of a pipe for reading waits for a writer, and none comes here, so a
        // check that opened it that way would hang the test.
        QTest::newRow("a named pipe, not opened") << "fifo" << false << "lib/zova/module.so";
        QTest::newRow("file of another user") << "file-other" << true << "lib/zova/module.so";
        // A game put in a shared sticky folder: another user made ../lib/zova first.
        QTest::newRow("sticky folder, module folder of another user") << "sticky-other" << true << "lib/zova";
        // ... or made ../lib a link of its own, which it may point elsewhere at any time.
        QTest::newRow("sticky folder, link of another user") << "sticky-link-other" << true << "lib";
    }
    void loadOnlyWhatNoOneElseControls()
    {
        QFETCH(QString, setup);
        QFETCH(bool, anotherUser);
        QFETCH(QString, atFault);
        if (anotherUser && !m_other.ready())
            QSKIP("needs root, to make a second local user and give it a file");

        // The refusal message is compared as text, so the path is made canonical first; a link
        // inside the temporary path could otherwise make the two spellings differ.
        const QString top = QFileInfo(m_dir.path()).canonicalFilePath() + QLatin1Char('/') + setup;
        QVERIFY(QDir().mkpath(top));
        QVERIFY(Mode(top, 0755));
        if (setup.startsWith(QLatin1String("sticky")))
            QVERIFY(Mode(top, 01777));
        // The module's folder, or where ../lib points when lib is a link.
        const bool libLink = setup.startsWith(QLatin1String("sticky-link"));
        // The path given to open always goes through top/lib. For the sticky-link rows the real
        // folders are under top/real-lib and lib is only a link to it, so the link itself has to
        // be judged.
        const QString lib = top + (libLink ? QStringLiteral("/real-lib") : QStringLiteral("/lib"));
        const QString folder = lib + QStringLiteral("/zova");
        const QString module = top + QStringLiteral("/lib/zova/module.so");
        QVERIFY(QDir().mkpath(folder));
        // mkpath leaves modes to the umask; with 002 the folders would be writable by the group
        // and rows expecting acceptance would fail.
        QVERIFY(Mode(lib, 0755) && Mode(folder, 0755));
        if (libLink)
            QVERIFY(Link(QStringLiteral("real-lib"), top + QStringLiteral("/lib")));

        // True for "link" and "link-ours" among the rows that create a file below. Their file goes
        // to elsewhere.so, which leaves the name module.so free for the link. The "sticky-link"
        // rows do not match, as the prefix must be at the start.
        const bool linked = setup.startsWith(QLatin1String("link"));
        if (setup != QLatin1String("missing") && setup != QLatin1String("folder") && setup != QLatin1String("fifo")
            && setup != QLatin1String("link-dangling") && setup != QLatin1String("link-loop")) {
            QFile file(linked ? top + QStringLiteral("/elsewhere.so") : folder + QStringLiteral("/module.so"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            QVERIFY(Mode(file.fileName(), 0644));
        }
        // Each mode adds a single write bit to the accepted one, so only that bit can cause the
        // refusal: 0644 becomes 0664 for the group or 0646 for others, and 0755 becomes 0775 or
        // 0757.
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
            QVERIFY(Link(top + QStringLiteral("/elsewhere.so"), module));
        } else if (setup == QLatin1String("link-ours"))
            QVERIFY(Link(QStringLiteral("../../elsewhere.so"), module));
        else if (setup == QLatin1String("link-dangling"))
            QVERIFY(Link(top + QStringLiteral("/gone.so"), module));
        else if (setup == QLatin1String("link-loop")) {
            // module.so leads to loop-a, loop-a to loop-b and loop-b back to loop-a, so following
            // them never reaches a file.
            QVERIFY(Link(QStringLiteral("loop-a"), module));
            QVERIFY(Link(QStringLiteral("loop-b"), folder + QStringLiteral("/loop-a")));
            QVERIFY(Link(QStringLiteral("loop-a"), folder + QStringLiteral("/loop-b")));
        } else if (setup == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(module));
        else if (setup == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(module).constData(), 0644), 0);
        else if (setup == QLatin1String("file-other"))
            QVERIFY(m_other.give(module));
        else if (setup == QLatin1String("sticky-other"))
            QVERIFY(m_other.give(folder));
        else if (setup == QLatin1String("sticky-link-other"))
            QVERIFY(m_other.giveLink(top + QStringLiteral("/lib")));

        zova::TrustedModule trusted;
        const QString why = trusted.open(module);
        if (atFault.isEmpty()) {
            QVERIFY2(why.isEmpty(), qPrintable(why));
        } else {
            // Refused, naming what is at fault, not the file itself when a folder is.
            QVERIFY(!why.isEmpty());
            // The closing quotation mark right after the path makes the match exact: a message
            // naming lib/zova does not satisfy a row that expects lib.
            QVERIFY2(why.contains(QStringLiteral("« ") + top + QLatin1Char('/') + atFault + QStringLiteral(" »")),
                     qPrintable(why));
            // Nothing to load from a refused file.
            QString error;
            QVERIFY(!trusted.resolve("zova_probe_value", &error));
            QVERIFY(!error.isEmpty());
            QVERIFY(!trusted.isLoaded());
        }
    }

    // The system's own links (on a merged /usr, /lib is one, root's) are
    // followed like any folder of root's.
    void systemLinkFollowed()
    {
        if (!QFileInfo(QStringLiteral("/lib")).isSymLink())
            QSKIP("/lib is no link on this system");
        // Links are filtered out and subfolders not entered, so the file found is a regular one
        // directly in /lib and the only link tested at this level is /lib itself. The iterator
        // keeps the /lib/ spelling, without which open would never meet that link.
        QDirIterator files(QStringLiteral("/lib"), QDir::Files | QDir::NoSymLinks);
        QVERIFY(files.hasNext());
        const QString file = files.next();
        QVERIFY(file.startsWith(QLatin1String("/lib/")));
        zova::TrustedModule trusted;
        const QString why = trusted.open(file);
        QVERIFY2(why.isEmpty(), qPrintable(file + QStringLiteral(": ") + why));
    }

    // The library loaded is the one checked, whatever the path names by the
    // time it is loaded.
    void loadsTheFileChecked()
    {
        const QString top = QFileInfo(m_dir.path()).canonicalFilePath() + QStringLiteral("/swap");
        QVERIFY(QDir().mkpath(top));
        QVERIFY(Mode(top, 0755));
        const QString a = top + QStringLiteral("/a.so"), b = top + QStringLiteral("/b.so");
        QVERIFY(QFile::copy(QStringLiteral(PROBE_A), a) && QFile::copy(QStringLiteral(PROBE_B), b));
        // QFile::copy carries over the permissions of the built libraries, which may include group
        // write, so they are set again.
        QVERIFY(Mode(a, 0644) && Mode(b, 0644));
        const QString module = top + QStringLiteral("/module.so");
        QVERIFY(Link(QStringLiteral("a.so"), module));

        zova::TrustedModule checked;
        const QString why = checked.open(module);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        // open only checks; loading waits for the first resolve. The swap below falls in that gap.
        QVERIFY(!checked.isLoaded());
        QVERIFY(Swap(QStringLiteral("b.so"), module));
        // module.so now names b.so, whose probe answers 2. An answer of 1 shows that a.so, the
        // file open saw, was loaded.
        QCOMPARE(Probe(checked), 1);
        QVERIFY(checked.isLoaded());

        // Opened now, the path leads to the other file.
        zova::TrustedModule later;
        // The answer 2 also proves that the swap took effect, without which the 1 above would mean
        // nothing.
        QVERIFY(later.open(module).isEmpty());
        QCOMPARE(Probe(later), 2);
    }

    // Uses the empty file left by initTestCase. open accepts it, since its verdict does not cover
    // the contents; the failure comes only at resolve, which must give null, fill in the error and
    // leave nothing loaded.
    void notALibrary()
    {
        const QString file = m_dir.filePath(QStringLiteral("ours"));
        zova::TrustedModule trusted;
        QVERIFY(trusted.open(file).isEmpty());
        QString error;
        QVERIFY(!trusted.resolve("zova_probe_value", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!trusted.isLoaded());
    }
};

ZOVA_TEST_MAIN_WITH(TrustedModuleTest, QCoreApplication)
#include "tst_trustedmodule.moc"
