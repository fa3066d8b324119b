#pragma once
// What an error of SQLite says about the history file: held by another
// connection, a full disk, a file that is no database; and the cause as the
// player reads it.

#include <QSqlError>
#include <QString>

namespace zova::history {

// SQLite's primary result codes, the low byte of the native code Qt gives.
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteIoError = 10;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteFull = 13;
constexpr int SqliteNotADatabase = 26;

// The primary code of `error`, or -1 when it has none.
int PrimaryCode(const QSqlError &error);

// Another connection holds the file: worth trying again.
bool Held(const QSqlError &error);

// A full disk shows as SQLITE_FULL, or as an I/O error when it is the shared
// memory beside the file that cannot be sized: the free space tells.
bool DiskFull(const QSqlError &error, const QString &path);

// Why a file that is left as it is could not be used, in the player's words.
QString Cause(const QSqlError &error, const QString &path);

} // namespace zova::history
