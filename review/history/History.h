#pragma once
// The history database: one row per finished game in `games`, one per
// decision in `decisions`, each game written in one transaction. A file that
// is not such a database is set aside under another name and a new one
// begun; a folder that cannot be written leaves the game without history.

#include "engine/Review.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace zova {

// What "Statistiques" shows, read from the database.
struct HistoryFigures {
    int games = 0;
    double mean = 0;
    double median = 0;
    int best = 0;
    double bonusShare = 0;                               // games with the bonus
    std::array<int, ContractCount + 1> zeroCount{};     // by contract: games it scored 0
    std::array<double, ContractCount + 1> contractMean{}; // by contract: mean points
    double meanCost = 0;                                 // expected cost per game
    double recentCost = 0;                               // the same over the last 50 games
    double costTrend = 0;                                // points per game over the last 50 (least squares)
    std::vector<int> scores;                             // every final score, oldest first
    std::vector<double> recentCosts;                     // the last 50, oldest first
};

class History {
public:
    // <AppDataLocation>/historique.sqlite
    static QString DefaultPath();

    explicit History(QString path);
    ~History();
    History(const History &) = delete;
    History &operator=(const History &) = delete;

    // Opens the database, making it when missing. A damaged or foreign file
    // is renamed aside and a new one made; `message` then tells where it went.
    bool open(QString *message);
    bool isOpen() const { return m_open; }
    void close();

    // One game, all or nothing.
    bool addGame(const GameRecord &record, const GameReview &review, const QDateTime &finishedAt, QString *message);
    bool read(HistoryFigures &figures, QString *message);

    QString path() const { return m_path; }
    // Runs after each decision row is written, inside the game's transaction
    // (the tests end a process there).
    void setRowHook(std::function<void()> hook) { m_rowHook = std::move(hook); }
    QString connectionName() const { return m_connection; }

private:
    bool openFile(QString *why);
    bool hasOurSchema(QString *why);
    bool setAside(QString *message);

    QString m_path;
    QString m_connection;
    bool m_open = false;
    std::function<void()> m_rowHook;
};

} // namespace zova
