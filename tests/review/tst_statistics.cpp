// The history as the board uses it: a start maps neither Qt SQL nor Qt
// Charts; a finished game goes into the history once its score is saved;
// "Statistiques" shows it and keeps the keys of the other secondary windows;
// a data folder that cannot hold the history, a pipe beside it or a full
// disk leave the game playable and the top-5 row saved, with one message;
// scores edited by hand into the file size nothing; a game ended before the
// optimal-play table is there is kept at once, its figures following; one
// ended while Statistiques makes the totals of a long history is kept too.

#include "SmallDisk.h"
#include "BoardCase.h"
#include "TestMain.h"
#include "Typed.h"
#include "WholeGame.h"

#include "main/Forms.h"
#include "main/services/HistoryLink.h"
#include "main/services/StrategyTable.h"
#include "main/Unit1.h"
#include "engine/Review.h"
#include "platform/tray/BossKey.h"
#include "review/HistoryModule.h"
#include "scores/ScoreTable.h"
#include "scores/Unit2.h"

#include <QAction>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableWidget>

#include <sys/stat.h>

using namespace zova;

namespace {

QString Maps()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? QString::fromLatin1(maps.readAll()) : QString();
}

void EndOneGame(unsigned seed)
{
    Form1->New1Click();
    PlayWholeGame(Form1, seed);
    QTRY_VERIFY_WITH_TIMEOUT(Form2 && Form2->isVisible(), 5000);
    Form2->close();
    QTRY_VERIFY(!Form2->isVisible());
}

QString HistoryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/historique.sqlite");
}

// A history of ours made by the sqlite3 shell, as a player's would be;
// false when the shell is missing.
bool MakeHistory(const QString &path, const QStringList &scores, bool wal)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        return false;
    // In place of what an earlier case left.
    QDir(QFileInfo(path).absolutePath()).removeRecursively();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString sql = QStringLiteral(
        "CREATE TABLE games(id INTEGER PRIMARY KEY, finished_at TEXT, score INTEGER, bonus INTEGER, expected_cost REAL);\n"
        "CREATE TABLE decisions(game_id INTEGER, turn INTEGER, step INTEGER, dice TEXT, action TEXT, best_value REAL, "
        "chosen_value REAL);\n");
    for (const QString &score : scores)
        sql += QStringLiteral("INSERT INTO games(finished_at, score, bonus, expected_cost) "
                              "VALUES ('2026-12-16T12:00:05Z', %1, 0, 3.5);\n").arg(score);
    if (wal)
        sql += QStringLiteral("PRAGMA journal_mode = WAL;\n");
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {path});
    shell.write(sql.toUtf8());
    shell.closeWriteChannel();
    return shell.waitForFinished(30000) && shell.exitCode() == 0;
}

int GamesIn(const QString &path)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {path, QStringLiteral("SELECT count(*) FROM games")});
    return shell.waitForFinished(30000) ? shell.readAllStandardOutput().trimmed().toInt() : -1;
}

// One number the sqlite3 shell reads from the file; -1 when it cannot.
qint64 Number(const QString &path, const QString &sql)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {path, sql});
    bool ok = false;
    const qint64 n = shell.waitForFinished(30000) ? shell.readAllStandardOutput().trimmed().toLongLong(&ok) : -1;
    return ok && shell.exitCode() == 0 ? n : -1;
}

// A whole game whose score is saved under `name`, the scores window then closed.
void EndOneGameNamed(unsigned seed, const QString &name)
{
    Form1->New1Click();
    PlayWholeGame(Form1, seed);
    QTRY_VERIFY_WITH_TIMEOUT(Form2 && Form2->isVisible(), 5000);
    QLineEdit *field = nullptr; // the row the score took
    for (QLineEdit *edit : {Form2->Edit1, Form2->Edit2, Form2->Edit3, Form2->Edit4, Form2->Edit5})
        if (edit->isVisible())
            field = edit;
    QVERIFY(field);
    QTest::keyClicks(field, name);
    Form2->Button1->click();
    QCOMPARE(Form2->Button1->text(), QStringLiteral("&FERMER")); // saved
    Form2->close();
    QTRY_VERIFY(!Form2->isVisible());
}

QStringList StoredNames()
{
    ScoreTable table;
    LoadScoreTable(table);
    QStringList names;
    for (const ScoreEntry &row : table.rows)
        names << row.name;
    return names;
}

// The optimal-play table the review needs, there before the game ends: the
// history is then written as soon as the board lets it.
void TableReady()
{
    StrategyTable::instance()->request();
    QTRY_VERIFY_WITH_TIMEOUT(StrategyTable::instance()->table(), 120000);
}

QDialog *Statistics() { return LoadedHistoryModule() ? LoadedHistoryModule()->statisticsWindow() : nullptr; }

QList<QMessageBox *> HistoryMessages()
{
    QList<QMessageBox *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("HistoryMessage") && w->isVisible())
            boxes << static_cast<QMessageBox *>(w);
    return boxes;
}

} // namespace

class StatisticsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { ShowBoard(); }
    void cleanup()
    {
        BossKey::instance()->Restore();
        for (QMessageBox *box : HistoryMessages())
            box->close();
        DestroyForms();
    }

    void finishedGamesGoIntoTheHistory();
    void unwritableDataFolder();
    void pipeBesideTheHistoryKeepsTheScore();
    void fullDiskKeepsTheScore();
    void scoresNoGameCanMake();
    void gameKeptBeforeTheTable();
    void gameEndingWhileTotalsAreMade();
    void gameWaitsForAnotherWriter();
};

void StatisticsTest::finishedGamesGoIntoTheHistory()
{
    if (!qEnvironmentVariableIsEmpty("ZOVA_BAD_DATA_FOLDER"))
        QSKIP("run with a data folder that works");
    // The start mapped neither library.
    QVERIFY(!Maps().contains(QStringLiteral("libQt6Sql")));
    QVERIFY(!Maps().contains(QStringLiteral("libQt6Charts")));

    EndOneGame(11);
    QTRY_VERIFY_WITH_TIMEOUT(Maps().contains(QStringLiteral("libQt6Sql")), 60000);
    const int first = Form1->game().state().total;
    TableReady(); // the first game's review added: both games have their figures
    EndOneGame(12);
    const int second = Form1->game().state().total;

    QAction *item = Form1->findChild<QAction *>(QStringLiteral("Statistiques1"));
    QVERIFY(item && item->isEnabled());
    item->trigger();
    QDialog *window = Statistics();
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("ZOVA - Statistiques"));
    QVERIFY(Maps().contains(QStringLiteral("libQt6Charts")));
    auto *summary = window->findChild<QLabel *>(QStringLiteral("Label1"));
    QVERIFY(summary);
    QTRY_VERIFY2(summary->text().startsWith(Typed("Parties jouées~: 2\n")), qPrintable(summary->text()));
    QVERIFY2(summary->text().contains(Typed("Meilleur~: %1").arg(std::max(first, second))),
             qPrintable(summary->text()));
    QVERIFY(summary->text().contains(Typed("Joueur optimal~: 235,1")));
    QVERIFY2(summary->text().contains(Typed("\nSur les 2 dernières parties~: ")), qPrintable(summary->text()));
    auto *grid = window->findChild<QTableWidget *>(QStringLiteral("StringGrid1"));
    QVERIFY(grid);
    QCOMPARE(grid->rowCount(), 13);
    QVERIFY(grid->item(0, 1)->data(Qt::AccessibleDescriptionRole).toString().startsWith(QStringLiteral("Un, laissé à zéro ")));
    QVERIFY(window->findChild<QWidget *>(QStringLiteral("Chart1"))->accessibleDescription().contains(Typed("~: ")));
    QVERIFY(window->findChild<QWidget *>(QStringLiteral("Chart2"))->accessibleDescription().startsWith(Typed("Un~: vous ")));

    // Esc is the boss key from any of its controls; the window comes back open.
    auto *pages = window->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    for (QWidget *target : {static_cast<QWidget *>(grid), static_cast<QWidget *>(window)}) {
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(BossKey::instance()->isHidden());
        BossKey::instance()->Restore();
        QTRY_VERIFY(window->isVisible());
    }
    // The pages turn by keyboard.
    pages->setFocus();
    QTest::keyClick(pages, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages->currentIndex(), 1);
    window->close();
    QTRY_VERIFY(!window->isVisible());
    QVERIFY(HistoryMessages().isEmpty());
}

void StatisticsTest::unwritableDataFolder()
{
    if (qEnvironmentVariableIsEmpty("ZOVA_BAD_DATA_FOLDER"))
        QSKIP("run by review_history_unwritable, in a process of its own");
    // The data folder is under a file: nothing can be made there.
    QFile blocker(qEnvironmentVariable("XDG_DATA_HOME"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EndOneGame(11);
    QTRY_VERIFY_WITH_TIMEOUT(HistoryMessages().size() == 1, 60000);
    QVERIFY2(HistoryMessages().first()->text().contains(QStringLiteral("la partie continue sans historique")),
             qPrintable(HistoryMessages().first()->text()));
    HistoryMessages().first()->close();
    // The game goes on, and says it once only.
    EndOneGame(12);
    QTest::qWait(200);
    QVERIFY(HistoryMessages().isEmpty());
    QCOMPARE(Form1->game().record().completeTurns(), 13);
}

// A pipe where SQLite looks for the history's journal held the board for
// ever at the game's end, and the name typed was never saved. Now the score
// is saved first, the pipe is not opened, and one message says why.
void StatisticsTest::pipeBesideTheHistoryKeepsTheScore()
{
    if (!qEnvironmentVariableIsEmpty("ZOVA_BAD_DATA_FOLDER"))
        QSKIP("run with a data folder that works");
    if (!MakeHistory(HistoryPath(), {QStringLiteral("200")}, false))
        QSKIP("the sqlite3 shell is missing (scripts/setup installs it)");
    QCOMPARE(::mkfifo(QFile::encodeName(HistoryPath() + QStringLiteral("-journal")).constData(), 0600), 0);
    TableReady();

    EndOneGameNamed(11, QStringLiteral("Zoe"));
    QVERIFY(StoredNames().contains(QStringLiteral("Zoe")));
    QTRY_VERIFY_WITH_TIMEOUT(HistoryMessages().size() == 1, 30000);
    QVERIFY2(HistoryMessages().first()->text().contains(QStringLiteral("ce n'est pas un fichier")),
             qPrintable(HistoryMessages().first()->text()));
    HistoryMessages().first()->close();
    // The pipe is where it was, and the history as it was.
    QVERIFY(QFileInfo(HistoryPath() + QStringLiteral("-journal")).exists());
    QVERIFY(QFile::remove(HistoryPath() + QStringLiteral("-journal")));
    QCOMPARE(GamesIn(HistoryPath()), 1);
    // The board goes on.
    Form1->New1Click();
    Form1->Button1Click();
    QCOMPARE(Form1->game().state().throwCount, 1);
}

// One nearly full disk holds the store and the history: the failed history
// write kept its log and shared memory for the whole run, and the score's
// save then found the disk full. Now the score is saved first and the
// history gives its space back: two games in a row keep their names.
void StatisticsTest::fullDiskKeepsTheScore()
{
    if (!qEnvironmentVariableIsEmpty("ZOVA_BAD_DATA_FOLDER"))
        QSKIP("run with a data folder that works");
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        QSKIP("the sqlite3 shell is missing (scripts/setup installs it)");
    ZOVA_RUN_WITH_OWN_MOUNTS();
    // The test's own folders, on a small disk of their own.
    DestroyForms();
    const QString home = QFileInfo(qEnvironmentVariable("XDG_DATA_HOME")).absolutePath();
    SmallDisk disk(home, QStringLiteral("1m"));
    if (!disk.mounted())
        QSKIP("no small disk could be mounted to fill");
    QDir().mkpath(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    QFile::setPermissions(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(MakeHistory(HistoryPath(), {QStringLiteral("150"), QStringLiteral("200"), QStringLiteral("250")}, true));
    CreateForms(); // writes the store's defaults
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    TableReady();
    // Room for a save of the store, not for the history's shared memory.
    QVERIFY(disk.fill(12 * 1024));

    const QStringList names = {QStringLiteral("Zoe"), QStringLiteral("Yann")};
    for (int game = 0; game < 2; ++game) {
        EndOneGameNamed(11 + game, names[game]);
        QVERIFY2(StoredNames().contains(names[game]), qPrintable(StoredNames().join(QLatin1Char(','))));
        if (game == 0) {
            QTRY_VERIFY_WITH_TIMEOUT(HistoryMessages().size() == 1, 30000);
            QVERIFY2(HistoryMessages().first()->text().contains(QStringLiteral("le disque est plein")),
                     qPrintable(HistoryMessages().first()->text()));
            HistoryMessages().first()->close();
        }
        // Nothing of the failed write is left beside the history.
        QCOMPARE(QDir(QFileInfo(HistoryPath()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("historique.sqlite")});
    }
    // The history is as it was, not set aside.
    QVERIFY(QFile::remove(home + QStringLiteral("/filler")));
    QCOMPARE(GamesIn(HistoryPath()), 3);
    DestroyForms();
    CreateForms();
}

// Scores edited by hand into the history (10^9 made a bin for every 10
// points up to it: the window ended in SIGSEGV): the spread covers the
// scores a game can make, and the summary says how many were left out.
void StatisticsTest::scoresNoGameCanMake()
{
    if (!qEnvironmentVariableIsEmpty("ZOVA_BAD_DATA_FOLDER"))
        QSKIP("run with a data folder that works");
    if (!MakeHistory(HistoryPath(), {QStringLiteral("120"), QStringLiteral("240"), QStringLiteral("10000000"),
                                     QStringLiteral("1000000000"), QStringLiteral("-3")},
                     true))
        QSKIP("the sqlite3 shell is missing (scripts/setup installs it)");
    Form1->Statistiques1Click();
    QDialog *window = Statistics();
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(window->property("filled").toBool(), 30000);
    auto *summary = window->findChild<QLabel *>(QStringLiteral("Label1"));
    QVERIFY2(summary->text().startsWith(Typed("Parties jouées~: 5\n")), qPrintable(summary->text()));
    QVERIFY2(summary->text().contains(Typed("Meilleur~: 240")), qPrintable(summary->text()));
    QVERIFY2(summary->text().contains(QStringLiteral("3 parties au score impossible (hors de 0 à %1)")
                                          .arg(HighestScore())),
             qPrintable(summary->text()));
    // The spread, as said to a screen reader: the two games in range, in
    // bins that end at the highest score a game can make.
    const QString spread = window->findChild<QWidget *>(QStringLiteral("Chart1"))->accessibleDescription();
    QCOMPARE(spread, Typed("de 120 à 129~: 1~; de 240 à 249~: 1"));
    window->close();
    QVERIFY(QFile::remove(HistoryPath()));
}

// A game ends before the optimal-play table is there (a first run, a cache
// cleared): it is in the file at once, so that a program ended then loses
// nothing; its review's figures follow the table, in this run or, from the
// record kept with it, in the next. Run on its own
// (review_history_kept_at_once): the table must not be there yet.
void StatisticsTest::gameKeptBeforeTheTable()
{
    if (!qEnvironmentVariableIsEmpty("ZOVA_BAD_DATA_FOLDER"))
        QSKIP("run with a data folder that works");
    if (StrategyTable::instance()->table())
        QSKIP("the optimal-play table is there already: run on its own (review_history_kept_at_once)");
    QFile::remove(HistoryPath());
    // The scores window closed: the game goes to the history then, the
    // table asked for at that moment; the file is read with no event between.
    const auto endGame = [](unsigned seed) {
        Form1->New1Click();
        PlayWholeGame(Form1, seed);
        const GameRecord record = Form1->game().record();
        if (QTest::qWaitFor([] { return Form2 && Form2->isVisible(); }, 5000))
            Form2->close();
        return record;
    };
    const GameRecord earlier = endGame(21);
    QVERIFY(earlier.finished);
    QVERIFY(!StrategyTable::instance()->table());
    QCOMPARE(Number(HistoryPath(), QStringLiteral("SELECT count(*) FROM games")), 1);
    QCOMPARE(Number(HistoryPath(), QStringLiteral("SELECT score FROM games")), qint64(earlier.score));
    QCOMPARE(Number(HistoryPath(), QStringLiteral("SELECT count(*) FROM games WHERE expected_cost IS NULL")), 1);
    // That run ends before the table is there: the game stays, with its record.
    QString message;
    LoadedHistoryModule()->shutdown(&message);
    QVERIFY2(message.isEmpty(), qPrintable(message));
    QCOMPARE(Number(HistoryPath(), QStringLiteral("SELECT count(*) FROM games WHERE expected_cost IS NULL "
                                                  "AND record IS NOT NULL")),
             1);

    // The next one: a game of its own, before the table too.
    const GameRecord later = endGame(22);
    QVERIFY(later.finished);
    QCOMPARE(Number(HistoryPath(), QStringLiteral("SELECT count(*) FROM games")), 2);
    // Statistiques reads them as games still without their review.
    QAction *item = Form1->findChild<QAction *>(QStringLiteral("Statistiques1"));
    QVERIFY(item);
    item->trigger();
    QDialog *window = Statistics();
    QVERIFY(window);
    auto *summary = window->findChild<QLabel *>(QStringLiteral("Label1"));
    QTRY_VERIFY(window->property("filled").toBool());
    if (!StrategyTable::instance()->table()) {
        QVERIFY2(summary->text().startsWith(Typed("Parties jouées~: 2\n")), qPrintable(summary->text()));
        QVERIFY2(summary->text().contains(Typed("2 parties n’ont pas encore de bilan")),
                 qPrintable(summary->text()));
        QVERIFY2(summary->text().contains(Typed("Coût moyen par partie~: pas encore calculé")),
                 qPrintable(summary->text()));
    }
    window->close();

    // The table there: the same games, now with their figures.
    TableReady();
    QCOMPARE(Number(HistoryPath(), QStringLiteral("SELECT count(*) FROM games")), 2);
    QCOMPARE(Number(HistoryPath(), QStringLiteral("SELECT count(*) FROM games WHERE expected_cost IS NULL "
                                                  "OR record IS NOT NULL")),
             0);
    const Strategy &table = *StrategyTable::instance()->table();
    int id = 0;
    for (const GameRecord &r : {earlier, later})
        QCOMPARE(Number(HistoryPath(), QStringLiteral("SELECT CAST(round(expected_cost * 1000000) AS INTEGER) FROM games "
                                                      "WHERE id = %1").arg(++id)),
                 qint64(std::llround(ReviewGame(r, table).totalCost * 1e6)));
    QCOMPARE(Number(HistoryPath(), QStringLiteral("SELECT count(*) FROM decisions")),
             qint64(ReviewGame(earlier, table).decisions.size() + ReviewGame(later, table).decisions.size()));
    item->trigger();
    QTRY_VERIFY(window->isVisible() && window->property("filled").toBool());
    QVERIFY2(!summary->text().contains(QStringLiteral("pas encore")), qPrintable(summary->text()));
    window->close();
    QVERIFY(HistoryMessages().isEmpty());
}

// A game that ends while Statistiques makes the totals of a long history
// of before (they take seconds; the file's write lock is theirs meanwhile)
// waits in memory and is written once the file is free, without a word.
void StatisticsTest::gameEndingWhileTotalsAreMade()
{
    if (!qEnvironmentVariableIsEmpty("ZOVA_BAD_DATA_FOLDER"))
        QSKIP("run with a data folder that works");
    TableReady();
    // A history of two million games, as an earlier version left it: no totals yet.
    constexpr qint64 Games = 2'000'000;
    QVERIFY(MakeHistory(HistoryPath(), {}, true));
    QCOMPARE(Number(HistoryPath(),
                    QStringLiteral("ALTER TABLE games ADD COLUMN seed TEXT; ALTER TABLE games ADD COLUMN mode TEXT; "
                                   "ALTER TABLE games ADD COLUMN advised INTEGER; "
                                   "ALTER TABLE games ADD COLUMN optimal_score INTEGER; "
                                   "ALTER TABLE games ADD COLUMN un INTEGER; ALTER TABLE games ADD COLUMN deux INTEGER; "
                                   "ALTER TABLE games ADD COLUMN trois INTEGER; ALTER TABLE games ADD COLUMN quatre INTEGER; "
                                   "ALTER TABLE games ADD COLUMN cinq INTEGER; ALTER TABLE games ADD COLUMN six INTEGER; "
                                   "ALTER TABLE games ADD COLUMN carre INTEGER; ALTER TABLE games ADD COLUMN full INTEGER; "
                                   "ALTER TABLE games ADD COLUMN petite_suite INTEGER; "
                                   "ALTER TABLE games ADD COLUMN grande_suite INTEGER; ALTER TABLE games ADD COLUMN zova INTEGER; "
                                   "ALTER TABLE games ADD COLUMN chance INTEGER; ALTER TABLE games ADD COLUMN triple INTEGER; "
                                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                   "INSERT INTO games(finished_at, score, bonus, expected_cost, mode, advised, optimal_score, "
                                   "un, deux, trois, quatre, cinq, six, carre, full, petite_suite, grande_suite, zova, "
                                   "chance, triple) SELECT '2026-12-16T12:00:05Z', 100 + i % 200, 0, (i % 70) / 10.0, "
                                   "'ordinaire', 0, 150 + i % 150, i % 6, 2 * (i % 6), 3, 4, 5, 6, 0, 25, 30, 40, 0, 20, 0 "
                                   "FROM n; SELECT count(*) FROM games")
                        .arg(Games)),
             Games);

    QAction *item = Form1->findChild<QAction *>(QStringLiteral("Statistiques1"));
    QVERIFY(item);
    item->trigger();
    QDialog *window = Statistics();
    QVERIFY(window);
    QVERIFY(!window->property("filled").toBool());
    EndOneGame(31);
    const int score = Form1->game().state().total;
    if (window->property("filled").toBool())
        QFAIL("the totals were made before the game ended: the case is not shown");
    QTRY_VERIFY_WITH_TIMEOUT(window->property("filled").toBool(), 300000);
    QCOMPARE(Number(HistoryPath(), QStringLiteral("SELECT count(*) FROM games")), Games + 1);
    QCOMPARE(Number(HistoryPath(), QStringLiteral("SELECT score FROM games ORDER BY id DESC LIMIT 1")), qint64(score));
    QVERIFY(HistoryMessages().isEmpty());
    window->close();
}

// Another program writing the file when a game ends (the sqlite3 shell in
// a transaction): the game waits in memory, without a word, and is written
// at the next chance once the file is free, at the end of the program here.
void StatisticsTest::gameWaitsForAnotherWriter()
{
    if (!qEnvironmentVariableIsEmpty("ZOVA_BAD_DATA_FOLDER"))
        QSKIP("run with a data folder that works");
    TableReady();
    QVERIFY(MakeHistory(HistoryPath(), {QStringLiteral("200")}, true));
    QProcess shell; // the write lock, held by a transaction of the shell
    shell.start(QStringLiteral("sqlite3"), {HistoryPath()});
    shell.write("BEGIN IMMEDIATE;\n");
    // Held once another writer is refused (the shell waits for no one).
    QTRY_COMPARE_WITH_TIMEOUT(Number(HistoryPath(), QStringLiteral("BEGIN IMMEDIATE; ROLLBACK; SELECT 1")), qint64(-1),
                              30000);
    EndOneGame(41);
    QVERIFY(HistoryMessages().isEmpty());
    QCOMPARE(Number(HistoryPath(), QStringLiteral("SELECT count(*) FROM games")), 1);
    shell.write("ROLLBACK;\n.quit\n");
    shell.closeWriteChannel();
    QVERIFY(shell.waitForFinished(30000));
    const int score = Form1->game().state().total;
    DestroyForms(); // the end of the program
    QCOMPARE(Number(HistoryPath(), QStringLiteral("SELECT count(*) FROM games")), 2);
    QCOMPARE(Number(HistoryPath(), QStringLiteral("SELECT score FROM games ORDER BY id DESC LIMIT 1")), qint64(score));
    ShowBoard(); // for cleanup()
}

ZOVA_TEST_MAIN(StatisticsTest)
#include "tst_statistics.moc"
