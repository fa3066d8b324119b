// The history database: its schema as documented, one transaction a game
// (a writer killed in the middle leaves the file as it was), damaged or
// foreign files set aside with one message, folders that cannot hold it, and
// the figures read back for "Statistiques".

#include "TestMain.h"

#include "engine/Game.h"
#include "engine/Review.h"
#include "engine/Strategy.h"
#include "review/history/History.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>
#include <random>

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

QString WriterPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/history_writer");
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
    void folderThatCannotHoldIt_data();
    void folderThatCannotHoldIt();
    void figures();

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
    QVERIFY(q.exec(QStringLiteral("SELECT name, sql FROM sqlite_master ORDER BY name")));
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
    QCOMPARE(tables, QStringList({
        QStringLiteral("decisions:CREATE TABLE decisions(game_id INTEGER, turn INTEGER, step INTEGER, dice TEXT, "
                       "action TEXT, best_value REAL, chosen_value REAL)"),
        QStringLiteral("games:CREATE TABLE games(id INTEGER PRIMARY KEY, finished_at TEXT, score INTEGER, "
                       "bonus INTEGER, expected_cost REAL)"),
    }));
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
    HistoryFigures f;
    QVERIFY(history.read(f, &message));
    QCOMPARE(f.games, 1);
    history.close();
    QCOMPARE(Count(path, QStringLiteral("SELECT count(*) FROM decisions")), 39);
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), kept);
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
    QCOMPARE(f.scores, (std::vector<int>{100, 300, 200, 250}));
}

ZOVA_TEST_MAIN(HistoryTest)
#include "tst_history.moc"
