#pragma once
// The top-5 table and its place in the per-user store: ten text values,
// "Score1".."Score5" and "Nom1".."Nom5", under ScoresKey, as declared in
// platform/store/Settings.h (Settings::Score, Settings::Name).

#include "platform/store/Settings.h"

#include <QString>

#include <array>
#include <optional>

namespace zova {

struct ScoreEntry {
    QString name = SettingDefault(Settings::Name);   // may be empty; typed up to 20 characters
    QString score = SettingDefault(Settings::Score); // decimal text exactly as stored
};

// Row 1 (rows[0]) holds the best score. An empty row has an empty name and "0".
struct ScoreTable {
    std::array<ScoreEntry, 5> rows;
};

inline constexpr int ScoreRows = Settings::Score.rows;
static_assert(Settings::Name.rows == ScoreRows, "a name for every score");

// Reads the table. A missing key is created with the defaults; otherwise every
// value found is kept and only missing ones (or values that are not text) are
// filled with the defaults and written back. `table` always receives what could
// be read. Returns false, with a French reason, when the store could not be
// read or the fills could not be written.
bool LoadScoreTable(ScoreTable &table, QString *reason = nullptr);

// At start-up: a store without the scores key gets the default table; a
// store that has one is neither changed nor written. Returns false, with a
// French reason, when the store could not be read or the defaults could not
// be written.
bool CreateScoreTableIfMissing(QString *reason = nullptr);

// Writes all ten values, creating the key when it is missing. The old table
// stays in the store when this fails.
bool SaveScoreTable(const ScoreTable &table, QString *reason = nullptr);

// Saves a finished game's entry: reads the table as stored at this moment,
// places `score` in it as InsertScore does and gives the row it takes `name`,
// then writes all ten values. The store stays locked from the read to the
// write, so rows saved meanwhile by another copy of the program are kept.
// When the store holds no table (its file was removed meanwhile) the `known`
// rows take its place. Without a score the table is written back as it is.
// On success `table` receives the table written and `row` the score's row
// 1..5 (or nothing); on failure both are left alone and the store keeps its
// old table.
bool SaveScoreEntry(const ScoreTable &known, std::optional<qint32> score, const QString &name,
                    ScoreTable &table, std::optional<int> *row = nullptr, QString *reason = nullptr);

// Writes the defaults and reads the table back into `table`. On failure the
// store and `table` are left as they were.
bool ClearScoreTable(ScoreTable &table, QString *reason = nullptr);

// Places `score` in the table: the first row whose score is less than or equal
// to it, the rows below moving down one place and the old row 5 dropping out;
// the new row gets an empty name. Every score is written back as plain decimal;
// a stored score that is not a whole 32-bit number counts as 0. Returns the
// row 1..5, or nothing when the score does not rank.
std::optional<int> InsertScore(ScoreTable &table, qint32 score);

// A score text read as the insertion reads it: nothing when it is not a whole
// 32-bit number.
std::optional<qint32> ParseScore(const QString &text);

} // namespace zova
