// The top-5 table: insertion order and its storage in the per-user store.

#include "TestMain.h"

#include "ScoreStoreFixture.h"

#include <QRect>
#include <QSize>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#endif

using namespace zova;
using namespace zova::testing;

namespace {
// Sets a folder's modification time (Qt sets file times only on open files).
bool SetFolderTime(const QString &folder, const QDateTime &when)
{
#ifdef Q_OS_UNIX
    // Whole seconds with zero nanoseconds, so a date without a fraction reads back exactly equal
    // in createAtStart.
    const timespec t{static_cast<time_t>(when.toSecsSinceEpoch()), 0};
    // utimensat takes the access time first and the modification time second; both get the same
    // value.
    const timespec times[2] = {t, t};
    // AT_FDCWD resolves a relative path against the current directory, and the flag 0 follows
    // symbolic links. The encoded name is a temporary that lives until the call has returned.
    return ::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0) == 0;
#else
    Q_UNUSED(folder)
    Q_UNUSED(when)
    return false;
#endif
}
} // namespace

// Each pair of slots "x_data" and "x" is one table-driven test: Qt Test runs the second once for
// each row the first adds. The tests prepare the store through the fixture, call one of the score
// functions, then compare both the table in memory and what a fresh reader finds on disk. Qt Test
// finds the slots through the meta-object, so a test moved out of the private slots section would
// silently stop running.
class TestScoreTable : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row too, not just once for each test function. The
    // recursive removal matters after unwritableStore, which can leave a folder at the store path
    // if it stops early; on a regular file it does nothing.
    void init()
    {
        // Each test starts from an empty store held by a regular file.
        QDir(StorePath()).removeRecursively();
        // The second argument selects the map overload and leaves the play-aid setting out, so a
        // test that checks that setting has to write it itself.
        QVERIFY(SetStore({}, false));
    }

    // The names before insertion are A to E from top to bottom, so the expected names show which
    // row moved where. An empty name marks the inserted row.
    void insertScore_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("row"); // 0: no row
        QTest::addColumn<QStringList>("afterScores");
        QTest::addColumn<QStringList>("afterNames");

        // Row 1 (120) beats 100 and row 2 (100) only equals it, so the new score takes row 2. B, C
        // and D move down one row and E drops out.
        QTest::newRow("equal score goes above")
            << QStringList{"120", "100", "100", "80", "0"} << 100 << 2
            << QStringList{"120", "100", "100", "100", "80"} << QStringList{"A", "", "B", "C", "D"};
        // Zero ties with the zero of an empty row, so even a score of 0 gets row 1 in a fresh
        // table.
        QTest::newRow("empty table") << Zeros << 0 << 1 << Zeros << QStringList{"", "A", "B", "C", "D"};
        QTest::newRow("lower than all five")
            << QStringList{"120", "100", "100", "80", "80"} << 79 << 0
            << QStringList{"120", "100", "100", "80", "80"} << QStringList{"A", "B", "C", "D", "E"};
        // The scores look the same before and after; the names alone show that the new 80 took row
        // 4, D moved to row 5 and E was dropped.
        QTest::newRow("equal to rows 4 and 5")
            << QStringList{"120", "100", "100", "80", "80"} << 80 << 4
            << QStringList{"120", "100", "100", "80", "80"} << QStringList{"A", "B", "C", "", "D"};
        QTest::newRow("equal to row 1, old row 5 gone")
            << QStringList{"50", "40", "30", "20", "10"} << 50 << 1
            << QStringList{"50", "50", "40", "30", "20"} << QStringList{"", "A", "B", "C", "D"};
        QTest::newRow("new best")
            << QStringList{"50", "40", "30", "20", "10"} << 51 << 1
            << QStringList{"51", "50", "40", "30", "20"} << QStringList{"", "A", "B", "C", "D"};
        // 0 is below the last score, 1, so nothing is inserted, yet the rows are still rewritten
        // as plain decimal: "007" becomes "7" and "+5" becomes "5".
        QTest::newRow("leading zeros rewritten without a row")
            << QStringList{"007", "+5", "03", "2", "1"} << 0 << 0
            << QStringList{"7", "5", "3", "2", "1"} << QStringList{"A", "B", "C", "D", "E"};
        // The empty text, "abc" and a number too large for 32 bits count as 0, so a new 0 ties
        // with row 2 and goes above it. The "-5" is a valid score; it disappears because it was in
        // row 5.
        QTest::newRow("damaged rows count as empty")
            << QStringList{"100", "", "abc", "99999999999", "-5"} << 0 << 2
            << QStringList{"100", "0", "0", "0", "0"} << QStringList{"A", "", "B", "C", "D"};
        // 75 beats the 70 in row 4. That row moves to row 5 and pushes out the damaged "x"
        // together with its name E.
        QTest::newRow("damaged row keeps its name when not replaced")
            << QStringList{"100", "90", "80", "70", "x"} << 75 << 4
            << QStringList{"100", "90", "80", "75", "70"} << QStringList{"A", "B", "C", "", "D"};
        // "1.5" is not a whole number, so it counts as 0. It moves from row 3 to row 4 as "0" and
        // keeps its name C.
        QTest::newRow("damaged row below the new one")
            << QStringList{"100", "90", "1.5", "0", "0"} << 95 << 2
            << QStringList{"100", "95", "90", "0", "0"} << QStringList{"A", "", "B", "C", "D"};
        // -25 is above -30 but below -20, so it takes row 3. A comparison of the texts or of
        // unsigned values would order these rows differently.
        QTest::newRow("negative scores compare signed")
            << QStringList{"-10", "-20", "-30", "-40", "-50"} << -25 << 3
            << QStringList{"-10", "-20", "-25", "-30", "-40"} << QStringList{"A", "B", "", "C", "D"};
        // The minimum is written as a subtraction because 2147483648 does not fit in an int before
        // the minus sign applies. It is one below the last row, so it gets no row.
        QTest::newRow("smallest 32-bit score")
            << QStringList{"1", "0", "-1", "-2147483647", "-2147483647"} << int(-2147483647 - 1) << 0
            << QStringList{"1", "0", "-1", "-2147483647", "-2147483647"} << QStringList{"A", "B", "C", "D", "E"};
        // The largest int ties with row 1 and goes above it; a comparison that added 1 to either
        // side would overflow here.
        QTest::newRow("largest 32-bit score")
            << QStringList{"2147483647", "0", "0", "0", "0"} << 2147483647 << 1
            << QStringList{"2147483647", "2147483647", "0", "0", "0"} << QStringList{"", "A", "B", "C", "D"};
    }

    void insertScore()
    {
        QFETCH(QStringList, before);
        QFETCH(int, score);
        QFETCH(int, row);
        QFETCH(QStringList, afterScores);
        QFETCH(QStringList, afterNames);

        ScoreTable t = MakeTable(before, {"A", "B", "C", "D", "E"});
        const std::optional<int> got = InsertScore(t, score);
        // No row is compared as 0, which works because real rows are numbered from 1.
        QCOMPARE(got.value_or(0), row);
        QCOMPARE(Scores(t), afterScores);
        QCOMPARE(Names(t), afterNames);
    }

    void load_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QStringList>("scores");      // table and store after loading
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("storedNames"); // when the store differs from the table

        QTest::newRow("missing key gets the defaults") << QVariantMap{} << Zeros << NoNames << NoNames;
        // An empty Score1 is a value that exists, so it stays empty, while the absent Score2 to
        // Score5 are filled with "0".
        QTest::newRow("empty Score1 keeps the names")
            << QVariantMap{{"Score1", ""}, {"Nom1", "Anne"}, {"Nom2", "Bob"}}
            << QStringList{"", "0", "0", "0", "0"} << QStringList{"Anne", "Bob", "", "", ""}
            << QStringList{"Anne", "Bob", "", "", ""};
        QTest::newRow("only Score1, the rest filled")
            << QVariantMap{{"Score1", "0"}} << Zeros << NoNames << NoNames;
        // A name is kept even when no score is stored at all; the scores are filled in around it.
        QTest::newRow("names only")
            << QVariantMap{{"Nom3", "Zoé"}} << Zeros << QStringList{"", "", "Zoé", "", ""}
            << QStringList{"", "", "Zoé", "", ""};
        // Loading does not check or tidy the scores: "007" and " 3 " come back character for
        // character. Turning them into numbers is left to InsertScore.
        QTest::newRow("scores kept as stored")
            << QVariantMap{{"Score1", "abc"}, {"Score2", "007"}, {"Score3", "99999999999"},
                           {"Score4", "-5"}, {"Score5", " 3 "}, {"Nom5", "Eve"}}
            << QStringList{"abc", "007", "99999999999", "-5", " 3 "} << QStringList{"", "", "", "", "Eve"}
            << QStringList{"", "", "", "", "Eve"};
        // Values of another kind, as a hand-edited file can hold them.
        QTest::newRow("values of the wrong kind")
            << QVariantMap{{"Score1", "50"}, {"Score2", QRect(1, 2, 3, 4)}, {"Score3", QStringList{"1", "5"}},
                           {"Nom1", QSize(3, 4)}, {"Nom2", QStringList{"Dupont", "Jean"}}, {"Nom3", "Léa"}}
            << QStringList{"50", "0", "1, 5", "0", "0"} << QStringList{"", "Dupont, Jean", "Léa", "", ""}
            << QStringList{"", "<missing>", "Léa", "", ""};
    }

    void load()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(QStringList, scores);
        QFETCH(QStringList, names);
        QFETCH(QStringList, storedNames);
        QVERIFY(SetStore(stored));

        // The table starts with values that no data row expects, so a row that LoadScoreTable
        // failed to overwrite would show up as "9" or "x".
        ScoreTable t = MakeTable({"9", "9", "9", "9", "9"}, {"x", "x", "x", "x", "x"});
        QVERIFY(LoadScoreTable(t));
        QCOMPARE(Scores(t), scores);
        QCOMPARE(Names(t), names);

        // The list stays a list until the next save; everything else is text.
        QStringList expectedScores = scores;
        // Stored reports a value that is not plain text as "<missing>", so the score that loads as
        // "1, 5" is expected that way on disk. Data rows without that text are left unchanged.
        expectedScores.replaceInStrings(QStringLiteral("1, 5"), QStringLiteral("<missing>"));
        QCOMPARE(Stored("Score"), expectedScores);
        QCOMPARE(Stored("Nom"), storedNames);
        // Filling in missing values writes to the store, and the setting beside the scores has to
        // survive that write.
        QCOMPARE(OpenUserStore()->value(ConfigValue()).toString(), QStringLiteral("1"));

        // A second load finds the same table.
        ScoreTable again;
        // The first load may have written defaults. Reading again shows that those writes changed
        // nothing a later load would see.
        QVERIFY(LoadScoreTable(again));
        QCOMPARE(Scores(again), scores);
        QCOMPARE(Names(again), names);
    }

    void saveWritesAllValues()
    {
        // Old values are put under two of the names about to be saved, so the save has to replace
        // them and not just add new ones.
        QVERIFY(SetStore({{"Score1", "007"}, {"Nom1", "Old"}}));
        const QString huge(HugeNameLength, QChar(u'é'));
        // The comma, equals sign, semicolon and brackets all have a meaning in INI syntax. Each
        // name has to come back as one string, not as a list, a comment or a section.
        const ScoreTable t = MakeTable({"300", "200", "-4", "0", "0"},
                                       {QStringLiteral("Zoé 日本"), "", huge, "Dupont, Jean", "x=y;[z]"});
        QString reason;
        QVERIFY2(SaveScoreTable(t, &reason), qPrintable(reason));
        QCOMPARE(Stored("Score"), Scores(t));
        QCOMPARE(Stored("Nom"), Names(t));
        QCOMPARE(OpenUserStore()->value(ConfigValue()).toString(), QStringLiteral("1"));

        QFile file(StorePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Reads the raw bytes, because a round trip through QSettings would also pass if the
        // accented and Japanese letters were written as escape codes.
        QVERIFY(file.readAll().contains(QStringLiteral("Zoé 日本").toUtf8()));

        ScoreTable back;
        QVERIFY(LoadScoreTable(back));
        QCOMPARE(Scores(back), Scores(t));
        QCOMPARE(Names(back), Names(t));
    }

    void saveCreatesMissingKey()
    {
        // Only the play-aid setting is stored, so the save has to create the whole group of
        // scores.
        QVERIFY(SetStore({}, true));
        const ScoreTable t = MakeTable({"10", "0", "0", "0", "0"}, {"Al", "", "", "", ""});
        QVERIFY(SaveScoreTable(t));
        QCOMPARE(Stored("Score"), Scores(t));
        QCOMPARE(Stored("Nom"), Names(t));
    }

    // The file is replaced whole (written aside, then renamed), never
    // rewritten in place: a reader of the old file still sees the old table.
    void saveReplacesTheFileWhole()
    {
        QVERIFY(SaveScoreTable(MakeTable(Zeros, {"Ancien", "", "", "", ""})));
        QFile old(StorePath());
        // Opened before the second save on purpose: the open handle stays with the old file when
        // another file is renamed over its path.
        QVERIFY(old.open(QIODevice::ReadOnly));

        QVERIFY(SaveScoreTable(MakeTable(Zeros, {"Nouveau", "", "", "", ""})));
        // Read only after the second save. Had the file been rewritten in place, this handle would
        // now show "Nouveau".
        const QByteArray oldText = old.readAll();
        QVERIFY(oldText.contains("Ancien"));
        QVERIFY(!oldText.contains("Nouveau"));
        // A new open goes through the path and so reaches the replacement.
        QFile now(StorePath());
        QVERIFY(now.open(QIODevice::ReadOnly));
        QVERIFY(now.readAll().contains("Nouveau"));
    }

    void clearWritesDefaults()
    {
        QVERIFY(SetStore({{"Score1", "50"}, {"Score2", "abc"}, {"Nom1", "Anne"}, {"Nom2", "Bob"}}));
        ScoreTable t = MakeTable({"50", "abc", "0", "0", "0"}, {"Anne", "Bob", "", "", ""});
        // Clearing has two effects to check: the table passed in is reset, and the defaults are
        // written to the store.
        QVERIFY(ClearScoreTable(t));
        QCOMPARE(Scores(t), Zeros);
        QCOMPARE(Names(t), NoNames);
        // The rows must be written as "0" and not just removed, since a removed value would read
        // back as "<missing>".
        QCOMPARE(Stored("Score"), Zeros);
        QCOMPARE(Stored("Nom"), NoNames);
        QCOMPARE(OpenUserStore()->value(ConfigValue()).toString(), QStringLiteral("1"));
    }

    void clearCreatesMissingKey()
    {
        QVERIFY(SetStore({}, false));
        ScoreTable t = MakeTable({"5", "5", "5", "5", "5"}, {"a", "b", "c", "d", "e"});
        QVERIFY(ClearScoreTable(t));
        QCOMPARE(Scores(t), Zeros);
        QCOMPARE(Stored("Score"), Zeros);
        QCOMPARE(Stored("Nom"), NoNames);
    }

    // At start-up the table is made when it is missing; when it is there,
    // neither the file nor its folder is touched (no save lock is taken).
    void createAtStart_data()
    {
        QTest::addColumn<bool>("tableThere");
        QTest::newRow("table there") << true;
        QTest::newRow("table missing") << false;
    }

    void createAtStart()
    {
        QFETCH(bool, tableThere);
        if (tableThere)
            QVERIFY(SetStore(MakeTable({"30", "20", "0", "0", "0"}, {"Al", "Bo", "", "", ""})));
        else
            QVERIFY(SetStore({}, true));
        QFile file(StorePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Raw bytes are kept, not parsed values, so that even a rewrite with the same contents in
        // another layout would be noticed.
        const QByteArray before = file.readAll();
        file.close();
        // An old date on the folder shows any file made or removed in it.
        const QString folder = QFileInfo(StorePath()).absolutePath();
        const QDateTime old(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        // This has to come after SetStore, whose own write would give the folder a new date.
        // Creating, renaming or removing an entry, such as a lock or temporary file, changes the
        // folder's time.
        QVERIFY(SetFolderTime(folder, old));

        QString reason;
        QVERIFY2(CreateScoreTableIfMissing(&reason), qPrintable(reason));
        if (tableThere) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before);
            // Catches a file that was made and removed again, which comparing the store's bytes
            // would miss.
            QCOMPARE(QFileInfo(folder).lastModified().toUTC(), old);
            QCOMPARE(Stored("Score"), QStringList({"30", "20", "0", "0", "0"}));
        } else {
            QCOMPARE(Stored("Score"), Zeros);
            QCOMPARE(Stored("Nom"), NoNames);
        }
    }

    // Paths that even an administrator cannot write through.
    void unwritableStore_data()
    {
        QTest::addColumn<bool>("folderIsFile");
        QTest::newRow("store file is a folder") << false;
        QTest::newRow("configuration folder is a file") << true;
    }

    void unwritableStore()
    {
        QFETCH(bool, folderIsFile);
        const QString path = StorePath();
        // Either the store path itself gets blocked or the folder above it. Both fail because of
        // the kind of entry found there, not because of permission bits, which an administrator
        // can bypass.
        const QString blocked = folderIsFile ? QFileInfo(path).absolutePath() : path;
        QVERIFY(QDir(QFileInfo(path).absolutePath()).removeRecursively());
        if (folderIsFile) {
            QFile f(blocked);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            // Recreates the configuration folder as well, since the line above the branch has just
            // removed it.
            QVERIFY(QDir().mkpath(blocked));
        }

        const ScoreTable kept = MakeTable({"7", "6", "5", "4", "3"}, {"a", "b", "c", "d", "e"});
        QString reason;
        QVERIFY(!SaveScoreTable(kept, &reason));
        QVERIFY(!reason.isEmpty());

        ScoreTable t = kept;
        // Emptied before each call so that the text of the previous failure cannot satisfy the
        // next check.
        reason.clear();
        QVERIFY(!ClearScoreTable(t, &reason));
        QVERIFY(!reason.isEmpty());
        // A clear that cannot be stored leaves the caller's table as it was, so the screen and the
        // store do not drift apart.
        QCOMPARE(Scores(t), Scores(kept));
        QCOMPARE(Names(t), Names(kept));

        reason.clear();
        QVERIFY(!LoadScoreTable(t, &reason));
        QVERIFY(!reason.isEmpty());
        // Unlike a failed clear, a failed load does replace the table: the 7 to 3 it held become
        // zeros.
        QCOMPARE(Scores(t), Zeros);

        // Once the path is free again, the same save goes through.
        if (folderIsFile)
            QVERIFY(QFile::remove(blocked));
        else
            QVERIFY(QDir(blocked).removeRecursively());
        // When the folder had been a file, it is now gone altogether, so the save also has to
        // create the folder.
        QVERIFY(SaveScoreTable(kept));
        ScoreTable back;
        QVERIFY(LoadScoreTable(back));
        QCOMPARE(Scores(back), Scores(kept));
        QCOMPARE(Names(back), Names(kept));
    }

    // A file that is not valid INI: the rows that can be read are kept and the
    // file is written back clean.
    void damagedFile()
    {
        QFile f(StorePath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The backslashes separate the groups inside the [Software] section. The valid lines come
        // first; then follow an unclosed section header, a control byte, a byte that cannot occur
        // in UTF-8 and stray brackets.
        f.write("[Software]\nZova_GASPERINDO\\Scores\\Score1=300\nZova_GASPERINDO\\Scores\\Nom1=Anne\n"
                "Zova_GASPERINDO\\Config\\Default=1\n[Software\n\x01\xff garbage\n[[[\n");
        // Closing flushes the text to disk; without it the load could read an empty file.
        f.close();

        ScoreTable t;
        QString reason;
        QVERIFY2(LoadScoreTable(t, &reason), qPrintable(reason));
        QCOMPARE(Scores(t), (QStringList{"300", "0", "0", "0", "0"}));
        QCOMPARE(Names(t), (QStringList{"Anne", "", "", "", ""}));
        // A new reader parses the file without an error, which shows that loading has already
        // replaced the damaged text.
        QCOMPARE(OpenUserStore()->status(), QSettings::NoError);
        QCOMPARE(OpenUserStore()->value(ConfigValue()).toString(), QStringLiteral("1"));

        QVERIFY(SaveScoreTable(MakeTable({"301", "0", "0", "0", "0"}, {"Anne", "", "", "", ""})));
        QCOMPARE(Stored("Score").first(), QStringLiteral("301"));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this .cpp file and not
// in a header.
ZOVA_TEST_MAIN(TestScoreTable)
#include "tst_ScoreTable.moc"
