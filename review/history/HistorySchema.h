#pragma once
// The history's tables: `games`, one row per finished game, and `decisions`,
// one per decision; how a file is read as ours, and how one of an earlier
// version gets the columns that came since.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace zova::history {

// A game's columns beyond the first five came with duplicate play and the
// points of each contract; a file from before gets them on first use, its
// games keeping NULL there (their points are then read from `decisions`).
inline constexpr const char *AddedGamesColumns[][2] = {
    {"seed", "TEXT"}, {"mode", "TEXT"}, {"advised", "INTEGER"}, {"optimal_score", "INTEGER"},
    {"un", "INTEGER"}, {"deux", "INTEGER"}, {"trois", "INTEGER"}, {"quatre", "INTEGER"}, {"cinq", "INTEGER"},
    {"six", "INTEGER"}, {"carre", "INTEGER"}, {"full", "INTEGER"}, {"petite_suite", "INTEGER"},
    {"grande_suite", "INTEGER"}, {"zova", "INTEGER"}, {"chance", "INTEGER"}, {"triple", "INTEGER"},
    // A game kept before it could be reviewed: its record, until its review is added.
    {"record", "TEXT"},
};
// The column of contract `id` (1..13) among them.
inline const char *ContractColumn(int id) { return AddedGamesColumns[3 + id][0]; }

// The statements that make the two tables in a new file.
QString GamesTable();
extern const char *const DecisionsTable;

enum class Schema { Ours, Empty, NotOurs, Unread };
// What the file open on `db` holds. Only a file that was read and is no
// database of ours is NotOurs; one that could not be read (held, full disk,
// I/O) is Unread, with the error in `error`.
Schema ReadSchema(QSqlDatabase db, QSqlError *error);

// Adds to `games` the columns of AddedGamesColumns it lacks, all or none.
bool AddMissingColumns(QSqlDatabase db, QSqlError *error);

} // namespace zova::history
