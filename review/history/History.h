#pragma once
// The history database: one row per finished game in `games`, one per
// decision in `decisions`, each game written in one transaction. A file that
// is read and found not to be such a database is set aside under another
// name and a new one begun; a file that cannot be read for now (held by
// another program, a full disk) is left as it is, and so is a folder that
// cannot be written: the game then goes on without history.

#include "engine/Review.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <utility>
#include <vector>

namespace zova {

// What "Statistiques" shows, read from the database.
struct HistoryFigures {
    int games = 0;
    double mean = 0;
    double median = 0;
    int best = 0;                                        // mean, median, best: of the games in range
    double bonusShare = 0;                               // games with the bonus
    std::array<int, ContractCount + 1> zeroCount{};     // by contract: games it scored 0
    std::array<double, ContractCount + 1> contractMean{}; // by contract: mean points
    int unreviewed = 0;                                  // games kept before they could be reviewed,
                                                         // left out of the costs
    double meanCost = 0;                                 // expected cost per game
    double recentCost = 0;                               // the same over the last 50 games
    double costTrend = 0;                                // points per game over the last 50 (least squares)
    std::vector<int> scoreCounts;                        // games by final score, 0 to HighestScore()
    int outOfRange = 0;                                  // games whose stored score no game can make,
                                                         // left out of the score figures
    std::vector<double> recentCosts;                     // the last 50, oldest first
    // Games whose dice the optimal player was played on: its mean score on
    // them, the players' mean score less it, and over the last 50 of them
    // the trends of both (points per game, least squares).
    int splitGames = 0;
    double meanOptimal = 0;
    double meanSkill = 0;
    int recentSplits = 0;
    double luckTrend = 0;
    double skillTrend = 0;
};

class History {
public:
    // <AppLocalDataLocation>/historique.sqlite: on Windows the machine's own
    // AppData\Local (a history is not worth roaming), elsewhere the same as
    // AppDataLocation.
    static QString DefaultPath();

    explicit History(QString path);
    ~History();
    History(const History &) = delete;
    History &operator=(const History &) = delete;

    // Opens the database, making it when missing. A damaged or foreign file
    // is renamed aside and a new one made; `message` then tells where it went.
    // A file held by another program, or one that a full disk or an I/O error
    // keeps from being read, is left untouched: false, with the cause.
    bool open(QString *message);
    bool isOpen() const { return m_open; }
    void close();

    // One game, all or nothing. A failed write closes the database, so that
    // what SQLite made beside it for the write is given back.
    bool addGame(const GameRecord &record, const GameReview &review, const QDateTime &finishedAt, QString *message);
    // A game kept before the optimal-play table is there to review it: its
    // record now (`row` tells where), its review's figures later by
    // addReview(). Until then it counts in every figure but the costs and
    // the optimal player's.
    bool addUnreviewedGame(const GameRecord &record, const QDateTime &finishedAt, QString *message, qint64 *row);
    bool addReview(qint64 row, const GameReview &review, QString *message);
    // Games kept without their review by an earlier run, their records
    // played again by the rules (one edited past them is left out).
    std::vector<std::pair<qint64, GameRecord>> unreviewedGames(QString *message);
    // Whether the last write failed because another connection held the
    // file (a reading making the totals, the sqlite3 shell): worth trying again.
    bool wasHeld() const { return m_held; }
    bool read(HistoryFigures &figures, QString *message);
    // Set while another thread reads: a read in progress gives up between
    // two parts of the file (false, with no message) once it holds true.
    void setStop(const std::atomic<bool> *stop) { m_stop = stop; }

    QString path() const { return m_path; }
    // Runs after each decision row is written, inside the game's transaction
    // (the tests end a process there).
    void setRowHook(std::function<void()> hook) { m_rowHook = std::move(hook); }
    QString connectionName() const { return m_connection; }

private:
    bool open(QString *message, const QString &failedText);
    bool openNow(QString *message, const QString &failedText);
    bool addGameNow(const GameRecord &record, const GameReview *review, const QDateTime &finishedAt, QString *message,
                    qint64 *row);
    bool addDecisions(qint64 id, const GameReview &review, QSqlError *error);
    bool addReviewNow(qint64 row, const GameReview &review, QString *message);
    // Opens the file if need be and runs write in one transaction; a failure
    // rolls it back, sets message from failedText and closes the file.
    bool inTransaction(const QString &failedText, QString *message,
                       const std::function<bool(QSqlDatabase, QSqlError *)> &write);
    bool readNow(HistoryFigures &figures, QString *message);
    void failed(const QSqlError &error);
    void settle();
    bool openFile(QString *why);
    void closeAfterFailure(const QSqlError &error);
    void dropEmptyFile();
    bool setAside(QString *message);

    QString m_path;
    QString m_connection;
    bool m_open = false;
    std::function<void()> m_rowHook;
    const std::atomic<bool> *m_stop = nullptr;
    QSqlError m_failure;
    bool m_failurePending = false;
    bool m_held = false;
};

} // namespace zova
