#pragma once
// Helpers shared by the score tests: set the per-user store to a given table
// and read back what a fresh reader finds there.

#include "platform/store/UserStore.h"
#include "scores/ScoreTable.h"

#include <QtTest>

namespace zova::testing {

inline QString ScoresValue(const char *value, int row)
{
    return QStringLiteral("%1/%2%3").arg(QLatin1String(ScoresKey), QLatin1String(value)).arg(row);
}
inline QString ConfigValue() { return QStringLiteral("%1/Default").arg(QLatin1String(ConfigKey)); }
inline QString StorePath() { return UserStorePath(); }

inline ScoreTable MakeTable(const QStringList &scores, const QStringList &names)
{
    ScoreTable t;
    for (int i = 0; i < ScoreRows; ++i) {
        t.rows[i].score = scores.value(i);
        t.rows[i].name = names.value(i);
    }
    return t;
}

inline QStringList Scores(const ScoreTable &t)
{
    QStringList out;
    for (const ScoreEntry &e : t.rows)
        out << e.score;
    return out;
}

inline QStringList Names(const ScoreTable &t)
{
    QStringList out;
    for (const ScoreEntry &e : t.rows)
        out << e.name;
    return out;
}

// Replaces the whole store with these values (name under ScoresKey -> value),
// plus the play-aid setting beside them, which no score operation may touch.
inline bool SetStore(const QVariantMap &scores, bool withConfig = true)
{
    auto s = OpenUserStore();
    s->clear();
    for (auto it = scores.cbegin(); it != scores.cend(); ++it)
        s->setValue(QStringLiteral("%1/%2").arg(QLatin1String(ScoresKey), it.key()), it.value());
    if (withConfig)
        s->setValue(ConfigValue(), QStringLiteral("1"));
    return CommitUserStore(*s);
}

inline bool SetStore(const ScoreTable &t)
{
    QVariantMap values;
    for (int i = 0; i < ScoreRows; ++i) {
        values.insert(QStringLiteral("Score%1").arg(i + 1), t.rows[i].score);
        values.insert(QStringLiteral("Nom%1").arg(i + 1), t.rows[i].name);
    }
    return SetStore(values);
}

// What a fresh reader finds under "Score1".."Score5" or "Nom1".."Nom5"; a
// value that is not plain text shows as "<missing>".
inline QStringList Stored(const char *value)
{
    auto s = OpenUserStore();
    QStringList out;
    for (int i = 1; i <= ScoreRows; ++i) {
        const QVariant v = s->value(ScoresValue(value, i));
        out << (v.typeId() == QMetaType::QString ? v.toString() : QStringLiteral("<missing>"));
    }
    return out;
}

// A name far longer than anyone types. Qt's INI writer grows its buffer in a
// way that turns quadratic under AddressSanitizer, so that build uses less.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int HugeNameLength = 1 << 14;
#else
inline constexpr int HugeNameLength = 1 << 20; // 1 MB of characters
#endif

inline const QStringList Zeros{"0", "0", "0", "0", "0"};
inline const QStringList NoNames{"", "", "", "", ""};

} // namespace zova::testing
