#pragma once
// "Statistiques" reads its figures from `games_totals`, one row per final
// score (-1 for every score no game can make), which SQLite keeps up to date
// itself: triggers add each game written and take back each one removed,
// whoever writes the file (the game, or `sqlite3` by hand). Summing a
// million games at every opening took seconds of processor; these rows are a
// few hundred. The table is made again from `games` when it is missing (a
// file of before), when its triggers are not ours (dropped, edited by hand,
// another version's), or when its count of games disagrees with `games`.

#include "engine/Contracts.h"
#include "review/history/History.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace zova::history {

// Some of the figures a game adds count only under a condition of the whole
// game: luck and play when both its scores are in range (Split), the
// contracts' points when all thirteen are points a contract can give
// (Valid), the cost when the game was reviewed (a game kept before the
// optimal-play table was there has none yet) and its value is one a review
// can give (Costed).
enum class When { Always, Split, Valid, Costed };

// The SQL test of `when` (Split, Valid or Costed) on the game's row `r`
// (NEW, OLD, or games itself): 1 when it holds, 0 otherwise, never NULL.
QString Condition(When when, const QString &r);

// The statements that make `games_totals` and its triggers, in the order
// they are run; the text SQLite keeps of each is compared with them before
// the table is trusted.
QStringList TotalsSchema();

// The sums of a history, as read from `games_totals` or from `games`.
struct Totals {
    qint64 games = 0;
    std::vector<qint64> scoreCounts = std::vector<qint64>(HighestScore() + 1, 0); // the rest is out of range
    qint64 bonuses = 0;
    double cost = 0;
    qint64 splitGames = 0;
    double optimal = 0;
    double skill = 0;
    qint64 legacy = 0;
    qint64 costed = 0;
    std::array<double, ContractCount + 1> points{};
    std::array<int, ContractCount + 1> zeros{};
};

// The games, summed up a score at a time: from the totals SQLite keeps
// (made again first when they are not to be trusted), or, when they cannot
// be kept (a file that cannot be written), from the games themselves. False
// on an error, then in q.lastError().
bool SumGames(QSqlDatabase db, QSqlQuery &q, Totals *t);

// The figures of the final scores drawn from the totals: the games, their
// counts by score and those out of range, best, mean, median, the share
// with the bonus.
void ScoreFigures(const Totals &totals, HistoryFigures &f);

// The slope of `values` against their order (least squares), per step.
double Trend(const std::vector<double> &values);

} // namespace zova::history
