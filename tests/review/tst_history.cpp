// The history database: its schema as documented, one transaction a game
// (a writer killed in the middle leaves the file as it was), damaged or
// foreign files set aside with one message, a file held by another program
// or on a full disk left as it is, columns a later version adds kept, pipes
// beside it never opened, folders that cannot hold it, and the figures read
// back for "Statistiques".

#include "ByHand.h"
#include "SmallDisk.h"
#include "TestMain.h"

#include "engine/Duplicate.h"
#include "engine/Game.h"
#include "engine/SelfPlay.h"
#include "engine/Review.h"
#include "engine/Strategy.h"
#include "review/history/History.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>
#include <numeric>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

using namespace zova;

namespace {

// A whole game by the advice, with seeded dice.
GameRecord PlayedGame(const Strategy &strategy, std::uint64_t seed)
{
    auto engine = std::make_shared<std::mt19937_64>(seed);
    Game game([engine] { return std::uniform_int_distribution<int>(1, 6)(*engine); });
    game.NewGame();
    while (game.state().turnCount < ContractCount) {
        game.ThrowDice();
        while (game.state().phase == TurnPhase::Throwing) {
            const Advice a = strategy.advise(game.state());
            const KeepOption &k = a.keeps[a.bestKeep];
            if (k.stop) {
                game.StopThrowing();
                break;
            }
            for (int i = 0; i < 5; ++i)
                if (game.state().held[i] != k.hold[i])
                    game.ToggleHold(i + 1);
            game.ThrowDice();
        }
        game.ChooseContract(strategy.advise(game.state()).bestContract);
    }
    return game.record();
}

int Count(const QString &path, const QString &sql)
{
    const QString name = QStringLiteral("count-check");
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                n = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return n;
}

// A history of ours holding `games` games, written by the program's own code.
void MakeHistory(const QString &path, int games, const GameRecord &game, const GameReview &review)
{
    History history(path);
    QString message;
    for (int i = 0; i < games; ++i)
        QVERIFY2(history.addGame(game, review, QDateTime::currentDateTimeUtc(), &message), qPrintable(message));
}

QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Beside(const QString &path)
{
    return QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::System | QDir::Hidden);
}

QString WriterPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/history_writer");
}

// What the sqlite3 shell answers to sql, its lines up to an end mark.
QStringList Ask(QProcess &shell, const QString &sql)
{
    shell.write((sql + QStringLiteral("\nSELECT 'fin';\n")).toUtf8());
    QStringList lines;
    while (shell.state() == QProcess::Running || shell.canReadLine()) {
        if (!shell.canReadLine() && !shell.waitForReadyRead(30000))
            break;
        while (shell.canReadLine()) {
            const QString line = QString::fromUtf8(shell.readLine()).trimmed();
            if (line == QLatin1String("fin"))
                return lines;
            lines << line;
        }
    }
    lines << QStringLiteral("(the shell ended or said nothing)");
    return lines;
}

ino_t Inode(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

class HistoryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_strategy = Strategy::Build();
        QVERIFY(m_strategy.isReady());
        m_game = PlayedGame(m_strategy, 3);
        QVERIFY(m_game.finished);
    }

    void pathIsTheUsersDataFolder();
    void schemaAsDocumented();
    void gameWrittenWhole();
    void killedWriterLeavesTheFileAsItWas();
    void damagedOrForeignFileSetAside_data();
    void damagedOrForeignFileSetAside();
    void heldFileIsLeftAsItIs_data();
    void heldFileIsLeftAsItIs();
    void fullDiskLeavesTheHistoryAsItIs_data();
    void fullDiskLeavesTheHistoryAsItIs();
    void fullDiskLeavesAnotherProgramsFilesAlone();
    void laterColumnsAreOurs_data();
    void laterColumnsAreOurs();
    void pipeBesideIsNotOpened_data();
    void pipeBesideIsNotOpened();
    void scoresNoGameCanMake();
    void folderThatCannotHoldIt_data();
    void folderThatCannotHoldIt();
    void figures();
    void duplicateColumns();
    void olderFileUpgradedInPlace();
    void totalsFollowEveryWriter_data();
    void totalsFollowEveryWriter();
    void totalsKeptWhileOurs();
    void totalsThatCannotBeMadeAreSummedAtOnce();
    void reviewAddedLater();
    void recordsKeptForALaterRun_data();
    void recordsKeptForALaterRun();

private:
    Strategy m_strategy;
    GameRecord m_game;
    QTemporaryDir m_dir;
};

void HistoryTest::pathIsTheUsersDataFolder()
{
    // The tests' own data folder, never the player's.
    QVERIFY(History::DefaultPath().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    QVERIFY(History::DefaultPath().endsWith(QStringLiteral("/historique.sqlite")));
}

void HistoryTest::schemaAsDocumented()
{
    const QString path = m_dir.filePath(QStringLiteral("schema/historique.sqlite"));
    History history(path);
    QString message;
    QVERIFY(history.open(&message));
    QVERIFY(message.isEmpty());
    QSqlDatabase db = QSqlDatabase::database(history.connectionName());
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE name NOT LIKE 'games_totals%' "
                                  "ORDER BY name")));
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
    QCOMPARE(tables, QStringList({
        QStringLiteral("decisions:CREATE TABLE decisions(game_id INTEGER, turn INTEGER, step INTEGER, dice TEXT, "
                       "action TEXT, best_value REAL, chosen_value REAL)"),
        QStringLiteral("games:CREATE TABLE games(id INTEGER PRIMARY KEY, finished_at TEXT, score INTEGER, "
                       "bonus INTEGER, expected_cost REAL, seed TEXT, mode TEXT, advised INTEGER, optimal_score INTEGER, "
                       "un INTEGER, deux INTEGER, trois INTEGER, quatre INTEGER, cinq INTEGER, six INTEGER, "
                       "carre INTEGER, full INTEGER, petite_suite INTEGER, grande_suite INTEGER, zova INTEGER, "
                       "chance INTEGER, triple INTEGER, record TEXT)"),
    }));
    // The totals Statistiques reads, and the three triggers that keep them.
    QVERIFY(q.exec(QStringLiteral("SELECT name FROM pragma_table_info('games_totals')")));
    QStringList columns;
    while (q.next())
        columns << q.value(0).toString();
    QStringList documented = {"score", "games", "bonuses", "cost", "split_games", "optimal", "skill", "legacy"};
    for (const char *contract : {"un", "deux", "trois", "quatre", "cinq", "six", "carre", "full", "petite_suite",
                                 "grande_suite", "zova", "chance", "triple"})
        documented << QLatin1String(contract) << QLatin1String(contract) + QStringLiteral("_zeros");
    documented << QStringLiteral("costed"); // games reviewed, whose cost is summed
    QCOMPARE(columns, documented);
    QVERIFY(q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name")));
    QStringList triggers;
    while (q.next())
        triggers << q.value(0).toString();
    QCOMPARE(triggers, QStringList({"games_totals_delete", "games_totals_insert", "games_totals_update"}));
}

void HistoryTest::gameWrittenWhole()
{
    const QString path = m_dir.filePath(QStringLiteral("whole/historique.sqlite"));
    const GameReview review = ReviewGame(m_game, m_strategy);
    {
        History history(path);
        QString message;
        const QDateTime at(QDate(2026, 12, 16), QTime(12, 0, 5), Qt::UTC);
        QVERIFY(history.addGame(m_game, review, at, &message));
        QVERIFY(message.isEmpty());
        QSqlQuery q(QSqlDatabase::database(history.connectionName()));
        QVERIFY(q.exec(QStringLiteral("SELECT id, finished_at, score, bonus, expected_cost FROM games")));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), QStringLiteral("2026-12-16T12:00:05Z"));
        QCOMPARE(q.value(2).toInt(), m_game.score);
        QCOMPARE(q.value(3).toInt(), m_game.bonus);
        QCOMPARE(q.value(4).toDouble(), review.totalCost);
        const int id = q.value(0).toInt();
        QVERIFY(q.exec(QStringLiteral("SELECT game_id, turn, step, dice, action, best_value, chosen_value "
                                      "FROM decisions ORDER BY rowid")));
        std::size_t i = 0;
        while (q.next()) {
            QVERIFY(i < review.decisions.size());
            const Decision &d = review.decisions[i++];
            QCOMPARE(q.value(0).toInt(), id);
            QCOMPARE(q.value(1).toInt(), d.turn);
            QCOMPARE(q.value(2).toInt(), int(d.step));
            QCOMPARE(q.value(3).toString(), QString::fromStdString(DiceText(d.dice)));
            QCOMPARE(q.value(4).toString(), QString::fromStdString(d.actionText()));
            QCOMPARE(q.value(5).toDouble(), d.bestValue);
            QCOMPARE(q.value(6).toDouble(), d.chosenValue);
            if (d.step == DecisionStep::Choice)
                QCOMPARE(q.value(4).toString(), QString::fromUtf8(ContractCaption(d.contract)));
        }
        QCOMPARE(i, review.decisions.size());
        // A second game comes after the first, in the same file.
        QVERIFY(history.addGame(m_game, review, at, &message));
    }
    QCOMPARE(Count(path, QStringLiteral("SELECT count(*) FROM games")), 2);
    QCOMPARE(Count(path, QStringLiteral("SELECT count(DISTINCT game_id) FROM decisions")), 2);
}

void HistoryTest::killedWriterLeavesTheFileAsItWas()
{
    const QString path = m_dir.filePath(QStringLiteral("killed/historique.sqlite"));
    QVERIFY(QFileInfo::exists(WriterPath()));
    // One game written whole, then a writer killed after 20 of its 39 rows.
    QCOMPARE(QProcess::execute(WriterPath(), {path}), 0);
    QFile before(path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray kept = before.readAll();
    before.close();
    QProcess killed;
    killed.start(WriterPath(), {path, QStringLiteral("20")});
    QVERIFY(killed.waitForFinished(30000));
    QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
    // The next opening rolls the unfinished game back.
    History history(path);
    QString message;
    QVERIFY(history.open(&message));
    QVERIFY2(message.isEmpty(), qPrintable(message)); // not taken for a damaged file
    history.close();
    QCOMPARE(Count(path, QStringLiteral("SELECT count(*) FROM decisions")), 39);
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), kept);
    HistoryFigures f;
    QVERIFY(history.read(f, &message));
    QCOMPARE(f.games, 1);
}

void HistoryTest::damagedOrForeignFileSetAside_data()
{
    QTest::addColumn<QByteArray>("content");  // written as is, unless empty
    QTest::addColumn<QStringList>("sql");     // run on a new SQLite file otherwise
    QTest::newRow("text") << QByteArray("des notes, pas une base\n") << QStringList();
    QTest::newRow("SQLite header, garbage after")
        << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a') << QStringList();
    QTest::newRow("another program's database") << QByteArray()
                                                << QStringList{QStringLiteral("CREATE TABLE notes(t TEXT)")};
    QTest::newRow("games with other columns")
        << QByteArray()
        << QStringList{QStringLiteral("CREATE TABLE games(id INTEGER PRIMARY KEY, score INTEGER)"),
                       QStringLiteral("CREATE TABLE decisions(game_id INTEGER)")};
}

void HistoryTest::damagedOrForeignFileSetAside()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, sql);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("historique.sqlite"));
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    } else {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString &s : sql)
            QVERIFY(q.exec(s));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    QFile original(path);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();

    History history(path);
    QString message;
    QVERIFY(history.open(&message));
    QVERIFY2(message.contains(QStringLiteral("mis de côté")), qPrintable(message));
    // Nothing lost: the old file is there under its new name, byte for byte.
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("historique.sqlite.mis-de-cote-*")});
    QCOMPARE(aside.size(), 1);
    QVERIFY(message.contains(aside.first()));
    QFile moved(dir.filePath(aside.first()));
    QVERIFY(moved.open(QIODevice::ReadOnly));
    QCOMPARE(moved.readAll(), bytes);
    // And the new history takes games.
    QVERIFY(history.addGame(m_game, ReviewGame(m_game, m_strategy), QDateTime::currentDateTimeUtc(), &message));
    history.close();
    QCOMPARE(Count(path, QStringLiteral("SELECT count(*) FROM games")), 1);
    // Opened again, it is ours: no second message.
    History again(path);
    QVERIFY(again.open(&message));
    QVERIFY(message.isEmpty());
}

// Another program holds the file (the sqlite3 shell, as a player querying
// the history would): the game waits a bounded time, then stays out of the
// history this once, with the cause; the file is not set aside, and the
// games in it are there once it is let go.
void HistoryTest::heldFileIsLeftAsItIs_data()
{
    QTest::addColumn<QString>("hold"); // what the shell runs on the file before it waits
    QTest::newRow("rollback journal, BEGIN EXCLUSIVE")
        << QStringLiteral("PRAGMA journal_mode = DELETE;\nBEGIN EXCLUSIVE;\n");
    QTest::newRow("write-ahead log, locking_mode EXCLUSIVE")
        << QStringLiteral("PRAGMA locking_mode = EXCLUSIVE;\nBEGIN EXCLUSIVE;\nCOMMIT;\n");
}

void HistoryTest::heldFileIsLeftAsItIs()
{
    QFETCH(QString, hold);
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        QSKIP("the sqlite3 shell is missing (scripts/setup installs it)");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("historique.sqlite"));
    const GameReview review = ReviewGame(m_game, m_strategy);
    MakeHistory(path, 3, m_game, review);

    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {path});
    QVERIFY(shell.waitForStarted());
    shell.write((hold + QStringLiteral("SELECT 'held';\n")).toUtf8());
    QByteArray said;
    while (!said.contains("held") && shell.waitForReadyRead(30000))
        said += shell.readAllStandardOutput();
    QVERIFY2(said.contains("held"), said.constData());

    History history(path);
    QString message;
    QVERIFY(!history.addGame(m_game, review, QDateTime::currentDateTimeUtc(), &message));
    QVERIFY2(message.contains(QStringLiteral("un autre programme le tient occupé")), qPrintable(message));
    HistoryFigures f;
    QVERIFY(!history.read(f, &message));
    QVERIFY2(message.contains(QStringLiteral("un autre programme le tient occupé")), qPrintable(message));
    QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*mis-de-cote*")}).isEmpty());

    shell.closeWriteChannel();
    QVERIFY(shell.waitForFinished(30000));
    QVERIFY(history.read(f, &message));
    QCOMPARE(f.games, 3);
    QVERIFY2(history.addGame(m_game, review, QDateTime::currentDateTimeUtc(), &message), qPrintable(message));
    QVERIFY(history.read(f, &message));
    QCOMPARE(f.games, 4);
}

// A full disk: a write that does not fit leaves the file as it was, nothing
// beside it, and no empty file where there was none; the history is read
// whole once there is room again.
void HistoryTest::fullDiskLeavesTheHistoryAsItIs_data()
{
    QTest::addColumn<int>("games"); // in the history before the disk fills; 0: no file yet
    QTest::newRow("history of 3 games") << 3;
    QTest::newRow("no history yet") << 0;
}

void HistoryTest::fullDiskLeavesTheHistoryAsItIs()
{
    QFETCH(int, games);
    ZOVA_RUN_WITH_OWN_MOUNTS();
    const QString folder = m_dir.filePath(QStringLiteral("full"));
    SmallDisk disk(folder, QStringLiteral("512k"));
    if (!disk.mounted())
        QSKIP("no small disk could be mounted to fill");
    const QString path = folder + QStringLiteral("/historique.sqlite");
    const GameReview review = ReviewGame(m_game, m_strategy);
    if (games > 0)
        MakeHistory(path, games, m_game, review);
    const QByteArray before = Bytes(path);
    QVERIFY(disk.fill(0));

    History history(path);
    QString message;
    QVERIFY(!history.addGame(m_game, review, QDateTime::currentDateTimeUtc(), &message));
    QVERIFY2(message.contains(QStringLiteral("le disque est plein")), qPrintable(message));
    QCOMPARE(Bytes(path), before);
    QCOMPARE(QFileInfo::exists(path), games > 0);
    // Nothing of the failed write is kept: neither log nor shared memory.
    QStringList expected{QStringLiteral("filler")};
    if (games > 0)
        expected << QStringLiteral("historique.sqlite");
    QCOMPARE(Beside(path), expected);

    QVERIFY(QFile::remove(folder + QStringLiteral("/filler")));
    HistoryFigures f;
    QVERIFY2(history.read(f, &message), qPrintable(message));
    QCOMPARE(f.games, games);
}

// The same full disk while the sqlite3 shell has the history open: the log
// and shared memory beside it are the shell's too and stay as they are, and
// once there is room, the shell's work and the program's meet in one file.
void HistoryTest::fullDiskLeavesAnotherProgramsFilesAlone()
{
    ZOVA_RUN_WITH_OWN_MOUNTS();
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        QSKIP("the sqlite3 shell is missing");
    const QString folder = m_dir.filePath(QStringLiteral("full"));
    SmallDisk disk(folder, QStringLiteral("512k"));
    if (!disk.mounted())
        QSKIP("no small disk could be mounted to fill");
    const QString path = folder + QStringLiteral("/historique.sqlite");
    const GameReview review = ReviewGame(m_game, m_strategy);
    MakeHistory(path, 3, m_game, review);

    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(QStringLiteral("sqlite3"), {path});
    QVERIFY(shell.waitForStarted());
    QCOMPARE(Ask(shell, QStringLiteral("SELECT count(*) FROM games;")), QStringList{QStringLiteral("3")});
    const ino_t wal = Inode(path + QStringLiteral("-wal")), shm = Inode(path + QStringLiteral("-shm"));
    QVERIFY(wal != 0 && shm != 0);
    QVERIFY(disk.fill(0));

    History history(path);
    QString message;
    QVERIFY(!history.addGame(m_game, review, QDateTime::currentDateTimeUtc(), &message));
    QVERIFY2(message.contains(QStringLiteral("le disque est plein")), qPrintable(message));
    QCOMPARE(Inode(path + QStringLiteral("-wal")), wal);
    QCOMPARE(Inode(path + QStringLiteral("-shm")), shm);

    QVERIFY(QFile::remove(folder + QStringLiteral("/filler")));
    QCOMPARE(Ask(shell, QStringLiteral("CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES ('vue');")), QStringList());
    QVERIFY2(history.addGame(m_game, review, QDateTime::currentDateTimeUtc(), &message), qPrintable(message));
    QCOMPARE(Ask(shell, QStringLiteral("SELECT count(*) FROM games;")), QStringList{QStringLiteral("4")});
    shell.closeWriteChannel();
    QVERIFY(shell.waitForFinished(30000));
    QCOMPARE(shell.exitCode(), 0);
    history.close();
    QCOMPARE(Count(path, QStringLiteral("SELECT count(*) FROM games")), 4);
    QCOMPARE(Count(path, QStringLiteral("SELECT count(*) FROM notes")), 1);
}

// A later version may add columns or tables, and SQLite its statistics
// (ANALYZE): still our history, read and written, nothing set aside.
void HistoryTest::laterColumnsAreOurs_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("one more column in games") << QStringLiteral("ALTER TABLE games ADD COLUMN duration INTEGER");
    QTest::newRow("one more column in decisions") << QStringLiteral("ALTER TABLE decisions ADD COLUMN hint TEXT");
    QTest::newRow("one more table") << QStringLiteral("CREATE TABLE settings(name TEXT, value TEXT)");
    QTest::newRow("SQLite's statistics") << QStringLiteral("ANALYZE");
}

void HistoryTest::laterColumnsAreOurs()
{
    QFETCH(QString, sql);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("historique.sqlite"));
    const GameReview review = ReviewGame(m_game, m_strategy);
    MakeHistory(path, 2, m_game, review);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("later"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("later"));

    History history(path);
    QString message;
    QVERIFY(history.open(&message));
    QVERIFY2(message.isEmpty(), qPrintable(message));
    QVERIFY(history.addGame(m_game, review, QDateTime::currentDateTimeUtc(), &message));
    HistoryFigures f;
    QVERIFY(history.read(f, &message));
    QCOMPARE(f.games, 3);
    history.close();
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*mis-de-cote*")}), QStringList());
}

// A pipe where SQLite would open the journal, log or shared memory would
// hold the game for ever (opening a pipe waits for its other end): nothing
// is opened, the writer ends at once with the cause, the file is as it was.
void HistoryTest::pipeBesideIsNotOpened_data()
{
    QTest::addColumn<QString>("side");
    QTest::newRow("journal") << QStringLiteral("-journal");
    QTest::newRow("log") << QStringLiteral("-wal");
    QTest::newRow("shared memory") << QStringLiteral("-shm");
}

void HistoryTest::pipeBesideIsNotOpened()
{
    QFETCH(QString, side);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("historique.sqlite"));
    MakeHistory(path, 1, m_game, ReviewGame(m_game, m_strategy));
    const QByteArray before = Bytes(path);
    QCOMPARE(::mkfifo(QFile::encodeName(path + side).constData(), 0600), 0);

    // In a process of its own, so that a hang is a failure and not the end of the suite.
    QProcess writer;
    writer.start(WriterPath(), {path});
    const bool ended = writer.waitForFinished(60000);
    if (!ended)
        writer.kill();
    QVERIFY2(ended, "the writer hung on the pipe");
    QCOMPARE(writer.exitCode(), 3); // not opened
    QVERIFY2(writer.readAllStandardError().contains("ce n'est pas un fichier"), "cause not told");
    QCOMPARE(Bytes(path), before);
    QVERIFY(QFileInfo(path + side).exists() && !QFileInfo(path + side).isFile());
}

// Scores edited by hand into the file: none sizes anything, each is counted
// as out of range, and the figures are those of the games a game can make.
void HistoryTest::scoresNoGameCanMake()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("historique.sqlite"));
    {
        History history(path);
        QString message;
        QVERIFY(history.open(&message));
        QSqlQuery q(QSqlDatabase::database(history.connectionName()));
        for (const char *score : {"100", "200", "10000000", "1000000000", "-5", "'beaucoup'", "250.5", "NULL"})
            QVERIFY(q.exec(QStringLiteral("INSERT INTO games(finished_at, score, bonus, expected_cost) "
                                          "VALUES ('2026-12-16T12:00:05Z', %1, 0, 1)")
                               .arg(QLatin1String(score))));
    }
    History history(path);
    QString message;
    HistoryFigures f;
    QVERIFY(history.read(f, &message));
    QCOMPARE(f.games, 8);
    QCOMPARE(f.outOfRange, 6);
    QCOMPARE(f.best, 200);
    QCOMPARE(f.mean, 150.0);
    QCOMPARE(f.median, 150.0);
    QCOMPARE(int(f.scoreCounts.size()), HighestScore() + 1);
    QCOMPARE(f.scoreCounts[100], 1);
    QCOMPARE(f.scoreCounts[200], 1);
}

void HistoryTest::folderThatCannotHoldIt_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder under a file") << QStringLiteral("file-parent");
    QTest::newRow("the file is a folder") << QStringLiteral("folder");
    QTest::newRow("read-only folder") << QStringLiteral("read-only");
}

void HistoryTest::folderThatCannotHoldIt()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path;
    if (kind == QLatin1String("file-parent")) {
        QFile blocker(dir.filePath(QStringLiteral("ZOVA")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        path = dir.filePath(QStringLiteral("ZOVA/historique.sqlite"));
    } else if (kind == QLatin1String("folder")) {
        path = dir.filePath(QStringLiteral("historique.sqlite"));
        QVERIFY(QDir().mkpath(path));
    } else {
        if (::geteuid() == 0)
            QSKIP("root writes into read-only folders");
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        path = dir.filePath(QStringLiteral("historique.sqlite"));
    }
    History history(path);
    QString message;
    QVERIFY(!history.open(&message));
    QVERIFY2(message.contains(QStringLiteral("la partie continue sans historique")), qPrintable(message));
    QVERIFY(!history.addGame(m_game, ReviewGame(m_game, m_strategy), QDateTime::currentDateTimeUtc(), &message));
    HistoryFigures f;
    QVERIFY(!history.read(f, &message));
    QCOMPARE(f.games, 0);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void HistoryTest::figures()
{
    QTemporaryDir dir;
    History history(dir.filePath(QStringLiteral("historique.sqlite")));
    QString message;
    // Four games: scores 100, 300, 200, 250; bonus in one; costs 10, 20, 30, 40.
    const int scores[] = {100, 300, 200, 250};
    for (int i = 0; i < 4; ++i) {
        GameRecord r;
        r.finished = true;
        r.score = scores[i];
        r.bonus = i == 1 ? 30 : 0;
        GameReview review;
        review.totalCost = 10.0 * (i + 1);
        // One choice: Full on 2,2,2,5,5 (25) in the first game, on 1,2,3,4,6 (0) in the others.
        Decision d;
        d.turn = 1;
        d.contract = Full;
        d.dice = i == 0 ? Dice{2, 2, 2, 5, 5} : Dice{1, 2, 3, 4, 6};
        review.decisions.push_back(d);
        QVERIFY(history.addGame(r, review, QDateTime::currentDateTimeUtc(), &message));
    }
    HistoryFigures f;
    QVERIFY(history.read(f, &message));
    QCOMPARE(f.games, 4);
    QCOMPARE(f.mean, 212.5);
    QCOMPARE(f.median, 225.0);
    QCOMPARE(f.best, 300);
    QCOMPARE(f.bonusShare, 0.25);
    QCOMPARE(f.zeroCount[Full], 3);
    QCOMPARE(f.zeroCount[Chance], 0);
    QCOMPARE(f.contractMean[Full], 6.25);
    QCOMPARE(f.meanCost, 25.0);
    QCOMPARE(f.recentCost, 25.0);
    QCOMPARE(f.costTrend, 10.0); // rising by 10 a game
    QCOMPARE(f.outOfRange, 0);
    QCOMPARE(std::accumulate(f.scoreCounts.begin(), f.scoreCounts.end(), 0), 4);
    for (int s : scores)
        QCOMPARE(f.scoreCounts[s], 1);
}

namespace {

const char *const ContractColumns[] = {"", "un", "deux", "trois", "quatre", "cinq", "six", "carre", "full",
                                       "petite_suite", "grande_suite", "zova", "chance", "triple"};

// A whole game on the dice of `seed`, by the play aid's policy.
GameRecord SeededGame(Seed seed) { return PlayOneGame(Policy::Aid, seed, nullptr); }

void CompareContracts(const HistoryFigures &a, const HistoryFigures &b)
{
    QCOMPARE(a.games, b.games);
    for (int id = 1; id <= ContractCount; ++id) {
        QVERIFY2(std::abs(a.contractMean[id] - b.contractMean[id]) < 1e-9, ContractColumns[id]);
        QCOMPARE(a.zeroCount[id], b.zeroCount[id]);
    }
}

} // namespace

// A game's seed, how it was chosen, Conseils, the optimal player's score on
// its dice and each contract's points are kept with it, and Statistiques'
// luck and play come from them.
void HistoryTest::duplicateColumns()
{
    QTemporaryDir dir;
    History history(dir.filePath(QStringLiteral("historique.sqlite")));
    QString message;
    GameRecord record = SeededGame(77);
    QVERIFY(record.finished);
    record.kind = GameKind::OfTheDay;
    record.advised = true;
    const GameReview review = ReviewGame(record, m_strategy);
    QCOMPARE(review.optimalOnSameDice, PlayOptimalOnSeed(77, m_strategy).score);
    QVERIFY(history.addGame(record, review, QDateTime::currentDateTimeUtc(), &message));
    GameRecord scripted = m_game; // dice not from a seed: no code, no optimal score
    scripted.seeded = false;
    QVERIFY(history.addGame(scripted, ReviewGame(scripted, m_strategy), QDateTime::currentDateTimeUtc(), &message));

    QSqlQuery q(QSqlDatabase::database(history.connectionName()));
    QStringList columns;
    for (int id = 1; id <= ContractCount; ++id)
        columns << QLatin1String(ContractColumns[id]);
    QVERIFY(q.exec(QStringLiteral("SELECT seed, mode, advised, optimal_score, %1 FROM games ORDER BY id")
                       .arg(columns.join(QStringLiteral(", ")))));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString::fromStdString(SeedCode(77)));
    QCOMPARE(q.value(1).toString(), QStringLiteral("jour"));
    QCOMPARE(q.value(2).toInt(), 1);
    QCOMPARE(q.value(3).toInt(), review.optimalOnSameDice);
    for (const TurnRecord &t : record.turns)
        QCOMPARE(q.value(3 + t.contract).toInt(), t.points);
    QVERIFY(q.next());
    QVERIFY(q.value(0).isNull());
    QCOMPARE(q.value(1).toString(), QStringLiteral("ordinaire"));
    QVERIFY(q.value(3).isNull());

    HistoryFigures f;
    QVERIFY(history.read(f, &message));
    QCOMPARE(f.games, 2);
    QCOMPARE(f.splitGames, 1);
    QCOMPARE(f.meanOptimal, double(review.optimalOnSameDice));
    QCOMPARE(f.meanSkill, double(record.score - review.optimalOnSameDice));
    for (int id = 1; id <= ContractCount; ++id) {
        int points = 0;
        for (const GameRecord *r : {&record, &scripted})
            for (const TurnRecord &t : r->turns)
                points += t.contract == id ? t.points : 0;
        QCOMPARE(f.contractMean[id], points / 2.0);
    }
}

// A file written before these columns gains them on first use and keeps every
// game; its games' contract figures come from their choices, the same as
// from the columns.
void HistoryTest::olderFileUpgradedInPlace()
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("new/historique.sqlite"));
    const QString older = dir.filePath(QStringLiteral("old/historique.sqlite"));
    QString message;
    HistoryFigures asNew, asOld;
    {
        History history(fresh);
        for (Seed seed : {Seed(1), Seed(2), Seed(3)}) {
            const GameRecord r = SeededGame(seed);
            QVERIFY(history.addGame(r, ReviewGame(r, m_strategy), QDateTime::currentDateTimeUtc(), &message));
        }
        QVERIFY(history.read(asNew, &message));
    }
    {
        // The same games in the form of before.
        QVERIFY(QDir().mkpath(QFileInfo(older).absolutePath()));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
        db.setDatabaseName(older);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE games(id INTEGER PRIMARY KEY, finished_at TEXT, score INTEGER, "
                                      "bonus INTEGER, expected_cost REAL)")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE decisions(game_id INTEGER, turn INTEGER, step INTEGER, dice TEXT, "
                                      "action TEXT, best_value REAL, chosen_value REAL)")));
        QVERIFY(q.exec(QStringLiteral("ATTACH DATABASE '%1' AS fresh").arg(fresh)));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO games SELECT id, finished_at, score, bonus, expected_cost "
                                      "FROM fresh.games")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO decisions SELECT * FROM fresh.decisions")));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("older"));

    History history(older);
    QVERIFY2(history.read(asOld, &message), qPrintable(message));
    QVERIFY2(message.isEmpty(), qPrintable(message));
    CompareContracts(asOld, asNew);
    QCOMPARE(asOld.mean, asNew.mean);
    QCOMPARE(asOld.splitGames, 0); // the optimal player was not played on them
    QCOMPARE(asNew.splitGames, 3);
    QSqlQuery q(QSqlDatabase::database(history.connectionName()));
    QVERIFY(q.exec(QStringLiteral("SELECT count(*), count(seed), count(un) FROM games")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 3); // every game kept, the new columns empty
    QCOMPARE(q.value(1).toInt(), 0);
    QCOMPARE(q.value(2).toInt(), 0);
    q.finish();

    // A game added now: the figures mix both ways and still agree.
    const GameRecord r = SeededGame(4);
    const GameReview review = ReviewGame(r, m_strategy);
    QVERIFY(history.addGame(r, review, QDateTime::currentDateTimeUtc(), &message));
    HistoryFigures mixed, allNew;
    QVERIFY(history.read(mixed, &message));
    History freshHistory(fresh);
    QVERIFY(freshHistory.addGame(r, review, QDateTime::currentDateTimeUtc(), &message));
    QVERIFY(freshHistory.read(allNew, &message));
    CompareContracts(mixed, allNew);
    QCOMPARE(mixed.splitGames, 1);
}

namespace {

// Whole games on the dice of `seeds`, written by the program's own code.
bool AddSeededGames(History &history, std::initializer_list<Seed> seeds, const Strategy &strategy)
{
    QString message;
    for (Seed seed : seeds) {
        const GameRecord r = SeededGame(seed);
        if (!history.addGame(r, ReviewGame(r, strategy), QDateTime::currentDateTimeUtc(), &message)) {
            qWarning("%s", qPrintable(message));
            return false;
        }
    }
    return true;
}

const QStringList NoTotals = {
    QStringLiteral("DROP TRIGGER IF EXISTS games_totals_insert"), QStringLiteral("DROP TRIGGER IF EXISTS games_totals_delete"),
    QStringLiteral("DROP TRIGGER IF EXISTS games_totals_update"), QStringLiteral("DROP TABLE IF EXISTS games_totals")};

// The figures of the file's games summed afresh: a copy with no totals.
HistoryFigures Afresh(const QString &path)
{
    HistoryFigures f;
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("historique.sqlite"));
    if (!QFile::copy(path, copy) || !RunOn(copy, NoTotals))
        return f;
    History history(copy);
    QString message;
    history.read(f, &message);
    return f;
}

bool Near(double a, double b) { return std::abs(a - b) < 1e-9 * std::max(1.0, std::abs(b)); }

void CompareFigures(const HistoryFigures &a, const HistoryFigures &b)
{
    QCOMPARE(a.games, b.games);
    QCOMPARE(a.outOfRange, b.outOfRange);
    QCOMPARE(a.scoreCounts, b.scoreCounts);
    QCOMPARE(a.best, b.best);
    QVERIFY(Near(a.mean, b.mean));
    QCOMPARE(a.median, b.median);
    QVERIFY(Near(a.bonusShare, b.bonusShare));
    QVERIFY(Near(a.meanCost, b.meanCost));
    QVERIFY(Near(a.recentCost, b.recentCost));
    QCOMPARE(a.splitGames, b.splitGames);
    QVERIFY(Near(a.meanOptimal, b.meanOptimal));
    QVERIFY(Near(a.meanSkill, b.meanSkill));
    QVERIFY(Near(a.luckTrend, b.luckTrend));
    QVERIFY(Near(a.skillTrend, b.skillTrend));
    for (int id = 1; id <= ContractCount; ++id) {
        QVERIFY2(Near(a.contractMean[id], b.contractMean[id]), ContractColumns[id]);
        QCOMPARE(a.zeroCount[id], b.zeroCount[id]);
    }
}

} // namespace

// The totals Statistiques reads are kept by SQLite for any writer, and made
// again when they cannot be trusted: the figures are always the games'.
void HistoryTest::totalsFollowEveryWriter_data()
{
    QTest::addColumn<QStringList>("edits");
    const auto row = [](const char *name, QStringList edits) { QTest::newRow(name) << edits; };
    row("games written by the game", {});
    row("a game removed by hand", {QStringLiteral("DELETE FROM games WHERE id = 2")});
    row("scores edited by hand", {QStringLiteral("UPDATE games SET score = 10000000 WHERE id = 1"),
                                  QStringLiteral("UPDATE games SET score = 'beaucoup', optimal_score = 5 WHERE id = 3"),
                                  QStringLiteral("UPDATE games SET score = 5 WHERE id = 4")});
    row("a contract past its cap", {QStringLiteral("UPDATE games SET full = 99 WHERE id = 1")});
    row("a game of before added by hand", {QStringLiteral("INSERT INTO games(finished_at, score, bonus, expected_cost) "
                                                          "VALUES ('2026-12-17T01:00:00Z', 180, 35, 12.5)")});
    row("triggers dropped, then games changed", {QStringLiteral("DROP TRIGGER games_totals_delete"),
                                                 QStringLiteral("DROP TRIGGER games_totals_update"),
                                                 QStringLiteral("DELETE FROM games WHERE id = 2"),
                                                 QStringLiteral("UPDATE games SET score = 12 WHERE id = 1")});
    row("a trigger of another form", {QStringLiteral("DROP TRIGGER games_totals_update"),
                                      QStringLiteral("CREATE TRIGGER games_totals_update AFTER UPDATE ON games "
                                                     "BEGIN SELECT 1; END"),
                                      QStringLiteral("UPDATE games SET score = 12 WHERE id = 1")});
    row("totals edited by hand", {QStringLiteral("UPDATE games_totals SET bonuses = games + 7")});
    row("totals past any count", {QStringLiteral("UPDATE games_totals SET games = 9223372036854775807, bonuses = 0, "
                                                 "split_games = 0, legacy = 0")});
    row("a score no game makes in the totals", {QStringLiteral("UPDATE games_totals SET score = 100000 "
                                                               "WHERE score = (SELECT max(score) FROM games_totals)")});
    row("totals emptied", {QStringLiteral("DELETE FROM games_totals")});
    row("totals gone", {QStringLiteral("DROP TABLE games_totals")});
}

void HistoryTest::totalsFollowEveryWriter()
{
    QFETCH(QStringList, edits);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("historique.sqlite"));
    QString message;
    HistoryFigures f;
    {
        History history(path);
        QVERIFY(AddSeededGames(history, {5, 6, 7}, m_strategy));
        QVERIFY(history.read(f, &message)); // the totals made
        // A game written once the totals are there: its triggers sum it.
        QVERIFY(AddSeededGames(history, {8}, m_strategy));
    }
    QCOMPARE(Count(path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE 'games_totals%'")), 4);
    QVERIFY(RunOn(path, edits));
    History history(path);
    QVERIFY2(history.read(f, &message), qPrintable(message));
    const HistoryFigures afresh = Afresh(path);
    QVERIFY(afresh.games >= 3);
    CompareFigures(f, afresh);
    // Read once more: the same, from totals that are ours again.
    HistoryFigures again;
    QVERIFY(history.read(again, &message));
    CompareFigures(again, afresh);
    QCOMPARE(Count(path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE 'games_totals%'")), 4);
}

// Totals that are ours are read as they stand, not made again at each
// opening: a row of no games put in by hand stays.
void HistoryTest::totalsKeptWhileOurs()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("historique.sqlite"));
    QString message;
    History history(path);
    QVERIFY(AddSeededGames(history, {9}, m_strategy));
    const GameRecord r = SeededGame(9);
    HistoryFigures f;
    QVERIFY(history.read(f, &message));
    history.close();
    QVERIFY(r.score != 3);
    QStringList none(9 + 2 * ContractCount - 1, QStringLiteral("0"));
    QVERIFY(RunOn(path, {QStringLiteral("INSERT INTO games_totals VALUES (3, %1)").arg(none.join(QLatin1Char(',')))}));
    for (int i = 0; i < 2; ++i) {
        QVERIFY(history.read(f, &message));
        QCOMPARE(f.games, 1);
        QCOMPARE(f.scoreCounts[r.score], 1);
        QCOMPARE(Count(path, QStringLiteral("SELECT count(*) FROM games_totals WHERE score = 3")), 1);
    }
}

// A file whose totals cannot be made now (another program holds it for
// writing) is summed from its games, and keeps its form.
void HistoryTest::totalsThatCannotBeMadeAreSummedAtOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("historique.sqlite"));
    QString message;
    {
        History history(path);
        QVERIFY(AddSeededGames(history, {10, 11}, m_strategy));
    }
    QVERIFY(RunOn(path, NoTotals)); // as a file of before
    const HistoryFigures afresh = Afresh(path);
    QCOMPARE(afresh.games, 2);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
    db.setDatabaseName(path);
    QVERIFY(db.open());
    {
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE"))); // the write lock; readers go on (write-ahead log)
        History history(path);
        HistoryFigures f;
        QVERIFY2(history.read(f, &message), qPrintable(message));
        CompareFigures(f, afresh);
        QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    QCOMPARE(Count(path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE 'games_totals%'")), 0);
}

// A game kept before the optimal-play table was there, its review added
// later: the file and the figures end as if it had been written reviewed;
// until then it counts everywhere but in the costs and the optimal
// player's. A review for a game removed meanwhile (by hand) adds nothing.
void HistoryTest::reviewAddedLater()
{
    QTemporaryDir dir;
    const QString later = dir.filePath(QStringLiteral("later.sqlite")), atOnce = dir.filePath(QStringLiteral("at-once.sqlite"));
    QString message;
    const GameRecord first = SeededGame(12), second = SeededGame(13);
    const GameReview firstReview = ReviewGame(first, m_strategy), secondReview = ReviewGame(second, m_strategy);
    const QDateTime at = QDateTime::fromString(QStringLiteral("2027-01-02T10:00:00Z"), Qt::ISODate);
    {
        History history(atOnce);
        QVERIFY(history.addGame(first, firstReview, at, &message));
        QVERIFY(history.addGame(second, secondReview, at, &message));
    }
    History history(later);
    QVERIFY(history.addGame(first, firstReview, at, &message));
    HistoryFigures f;
    QVERIFY(history.read(f, &message)); // the totals there before
    qint64 row = 0;
    QVERIFY2(history.addUnreviewedGame(second, at, &message, &row), qPrintable(message));
    QVERIFY(row > 0);
    QVERIFY(history.read(f, &message));
    QCOMPARE(f.games, 2);
    QCOMPARE(f.unreviewed, 1);
    QCOMPARE(f.splitGames, 1);
    QCOMPARE(f.meanCost, firstReview.totalCost);
    QCOMPARE(int(f.recentCosts.size()), 1);
    QCOMPARE(f.scoreCounts[second.score], second.score == first.score ? 2 : 1);
    QCOMPARE(Count(later, QStringLiteral("SELECT count(*) FROM decisions WHERE game_id = %1").arg(row)), 0);

    QVERIFY2(history.addReview(row, secondReview, &message), qPrintable(message));
    HistoryFigures reviewed, expected;
    QVERIFY(history.read(reviewed, &message));
    History reference(atOnce);
    QVERIFY(reference.read(expected, &message));
    CompareFigures(reviewed, expected);
    QCOMPARE(reviewed.unreviewed, 0);
    QCOMPARE(Count(later, QStringLiteral("SELECT count(*) FROM decisions WHERE game_id = %1").arg(row)),
             int(secondReview.decisions.size()));
    // The totals the triggers kept are those made afresh from the games.
    history.close(); // its log into the file, which is copied
    CompareFigures(reviewed, Afresh(later));
    // Once only: a second review of the same game changes nothing.
    QVERIFY(history.addReview(row, secondReview, &message));
    QCOMPARE(Count(later, QStringLiteral("SELECT count(*) FROM decisions")),
             int(firstReview.decisions.size() + secondReview.decisions.size()));

    // A game removed by hand before its review came.
    QVERIFY(history.addUnreviewedGame(second, at, &message, &row));
    history.close();
    QVERIFY(RunOn(later, {QStringLiteral("DELETE FROM games WHERE id = %1").arg(row)}));
    QVERIFY(history.addReview(row, secondReview, &message));
    QCOMPARE(Count(later, QStringLiteral("SELECT count(*) FROM games")), 2);
    QCOMPARE(Count(later, QStringLiteral("SELECT count(*) FROM decisions WHERE game_id = %1").arg(row)), 0);
}

// A game kept without its review keeps its record in the file, so that a
// later run (this one ended before the table was there) reviews it: read
// back, it is the same game, and its review the same. A record edited past
// what the rules allow is left out; a game reviewed loses its record.
void HistoryTest::recordsKeptForALaterRun_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("readBack");
    QTest::newRow("as written") << QString() << true;
    QTest::newRow("not a record") << QStringLiteral("UPDATE games SET record = 'abc'") << false;
    QTest::newRow("a throw of six dice") << QStringLiteral("UPDATE games SET record = replace(record, '\"throws\":[\"', "
                                                           "'\"throws\":[\"6') ") << false;
    QTest::newRow("a die of 7")
        << QStringLiteral("UPDATE games SET record = json_set(record, '$.turns[0].throws[0]', '71111')") << false;
    QTest::newRow("a contract twice")
        << QStringLiteral("UPDATE games SET record = replace(record, '\"contract\":1,', '\"contract\":2,')") << false;
    QTest::newRow("twelve turns") << QStringLiteral("UPDATE games SET record = json_remove(record, '$.turns[12]')")
                                  << false;
    QTest::newRow("a number for the dice")
        << QStringLiteral("UPDATE games SET record = json_set(record, '$.turns[0].throws[0]', 12345)") << false;
}

void HistoryTest::recordsKeptForALaterRun()
{
    QFETCH(QString, edit);
    QFETCH(bool, readBack);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("historique.sqlite"));
    GameRecord record = SeededGame(14);
    record.kind = GameKind::OfTheDay;
    record.advised = true;
    QVERIFY(record.finished);
    QString message;
    qint64 row = 0;
    {
        History history(path);
        QVERIFY(history.addUnreviewedGame(record, QDateTime::currentDateTimeUtc(), &message, &row));
    }
    if (!edit.isEmpty())
        QVERIFY(RunOn(path, {edit}));
    History history(path);
    const auto games = history.unreviewedGames(&message);
    QCOMPARE(int(games.size()), readBack ? 1 : 0);
    if (!readBack)
        return;
    QCOMPARE(games[0].first, row);
    const GameRecord &back = games[0].second;
    QCOMPARE(back.score, record.score);
    QCOMPARE(back.bonus, record.bonus);
    QCOMPARE(back.seed, record.seed);
    QCOMPARE(int(back.kind), int(record.kind));
    QCOMPARE(back.seeded, record.seeded);
    QCOMPARE(back.advised, record.advised);
    QCOMPARE(int(back.turns.size()), int(record.turns.size()));
    for (size_t i = 0; i < back.turns.size(); ++i) {
        const TurnRecord &a = back.turns[i], &b = record.turns[i];
        QVERIFY(a.throws == b.throws && a.holds == b.holds && a.stopped == b.stopped);
        QCOMPARE(a.contract, b.contract);
        QCOMPARE(a.points, b.points);
        QCOMPARE(a.totalBefore, b.totalBefore);
        QCOMPARE(a.upperBefore, b.upperBefore);
        QCOMPARE(a.filledBefore, b.filledBefore);
    }
    const GameReview review = ReviewGame(back, m_strategy), expected = ReviewGame(record, m_strategy);
    QCOMPARE(review.totalCost, expected.totalCost);
    QCOMPARE(review.optimalOnSameDice, expected.optimalOnSameDice);
    QVERIFY(history.addReview(row, review, &message));
    QVERIFY(history.unreviewedGames(&message).empty());
    QCOMPARE(Count(path, QStringLiteral("SELECT count(*) FROM games WHERE record IS NULL")), 1);
}

ZOVA_TEST_MAIN(HistoryTest)
#include "tst_history.moc"
