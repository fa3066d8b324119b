#pragma once
// Every value the program keeps in the per-user store (platform/store/
// UserStore.h), declared here once: its key, its type, the text a missing
// value stands for, and the code that reads and writes it. That code takes
// its keys and defaults from this table, so the table cannot drift from what
// is stored. The keys are registry paths; on Windows they are the registry's
// own, elsewhere the groups and keys of the INI file.
//
// The program's files are kept apart: the store's own file and its locks
// (UserStore.h), the advice's table (main/services/StrategyCache.h) and the history
// (review/history/HistoryPaths.h).

#include "platform/store/UserStore.h"

#include <QString>

namespace zova {

enum class SettingType {
    Switch, // the text "1" or "0"; anything else reads as "0"
    Score,  // a whole number as decimal text
    Text,   // any text
};

struct Setting {
    const char *group;       // the key of the group, e.g. ConfigKey
    const char *name;        // the value's name; "Default" is the group's own (unnamed) value
    int rows;                // 0: one value; n: name1 .. name<n>, a row each
    SettingType type;
    const char *defaultText; // what a missing value stands for, and what a new table gets
    const char *readBy;      // who reads and writes it
};

namespace Settings {

// "1" when the play aid (Options → Aide au Jeu) is off: on by default.
inline constexpr Setting AidOff{ConfigKey, "Default", 0, SettingType::Switch, "0",
                                "main/services/Config.h: StoredAidOff, StoreAidSetting (the board)"};
// "1" when the best play (Options → Conseils) is shown: off by default.
inline constexpr Setting Advice{ConfigKey, "Conseils", 0, SettingType::Switch, "0",
                                "main/Advice.h: StoredAdviceOn, StoreAdviceSetting (the board's advice layer)"};
// The top-5 table, row 1 the best: the scores and the players' names.
inline constexpr Setting Score{ScoresKey, "Score", 5, SettingType::Score, "0",
                               "scores/ScoreTable.h (the scores window)"};
inline constexpr Setting Name{ScoresKey, "Nom", 5, SettingType::Text, "",
                              "scores/ScoreTable.h (the scores window)"};

inline constexpr Setting All[] = {AidOff, Advice, Score, Name};

} // namespace Settings

// The full key of a setting's value: "Software/Zova_GASPERINDO/Config/Conseils",
// or for a row 1..rows "Software/Zova_GASPERINDO/Scores/Nom3".
inline QString SettingKey(const Setting &setting, int row = 0)
{
    QString key = QLatin1String(setting.group) + QLatin1Char('/') + QLatin1String(setting.name);
    if (setting.rows > 0)
        key += QString::number(row);
    return key;
}

inline QString SettingDefault(const Setting &setting) { return QString::fromUtf8(setting.defaultText); }

} // namespace zova
