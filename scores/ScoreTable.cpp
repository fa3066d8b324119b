#include "scores/ScoreTable.h"

#include "platform/store/RegularFile.h"
#include "platform/store/UserStore.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace zova {

namespace {

bool HasScoresKey(QSettings &store)
{
    store.beginGroup(QLatin1String(ScoresKey));
    const bool there = !store.allKeys().isEmpty();
    store.endGroup();
    return there;
}

QString ScoreValue(int row) { return SettingKey(Settings::Score, row + 1); }
QString NameValue(int row) { return SettingKey(Settings::Name, row + 1); }

// One operation on the store: reads, takes the writes and commits them all
// at once. The store is replaced whole, so a failure or a crash leaves the
// old table or the new one.
class ScoresStore {
public:
    // Every operation that writes holds the store's lock from its first read
    // to its write, so that what another copy saved in between is not lost.
    ScoresStore() : m_lock(LockUserStore(&m_lockProblem)), m_store(OpenUserStore()) {}

    // An unreadable store is not written either: writing would replace what
    // could not be read. A store that is no regular file is neither.
    bool readable() const { return m_store && UserStoreReadable(*m_store); }

    bool keyMissing() { return !HasScoresKey(*m_store); }

    // The text of a value, or nothing when it is missing or not text at all.
    // A hand-written list ("a, b") reads back as the text it was typed as.
    std::optional<QString> readText(const QString &key) const
    {
        if (!m_store->contains(key))
            return std::nullopt;
        const QVariant v = m_store->value(key);
        switch (v.typeId()) {
        case QMetaType::QString:
            return v.toString();
        case QMetaType::QStringList:
            return v.toStringList().join(QStringLiteral(", "));
        default:
            return std::nullopt;
        }
    }

    void write(const QString &key, const QString &text)
    {
        m_written = true;
        m_store->setValue(key, text);
    }

    bool commit(QString *reason)
    {
        if (!m_written)
            return true;
        // Another copy keeps the lock: nothing is written rather than its
        // rows lost.
        if (!m_lockProblem.isEmpty()) {
            if (reason)
                *reason = m_lockProblem;
            return false;
        }
        return CommitUserStore(*m_store, reason);
    }

    QString problem() const { return DescribeStoreProblem(UserStorePath()); }

private:
    QString m_lockProblem;
    std::unique_ptr<QLockFile> m_lock; // released last, after the write
    std::unique_ptr<QSettings> m_store;
    bool m_written = false;
};

void WriteDefaults(ScoresStore &store)
{
    for (int i = 0; i < ScoreRows; ++i)
        store.write(ScoreValue(i), SettingDefault(Settings::Score));
    for (int i = 0; i < ScoreRows; ++i)
        store.write(NameValue(i), SettingDefault(Settings::Name));
}

// The rows as stored; values that are missing or not text get their default
// in `table` and are written back with the store's next commit.
void ReadRows(ScoresStore &store, ScoreTable &table)
{
    for (int i = 0; i < ScoreRows; ++i) {
        if (const auto text = store.readText(ScoreValue(i)))
            table.rows[i].score = *text;
        else
            store.write(ScoreValue(i), table.rows[i].score);
    }
    for (int i = 0; i < ScoreRows; ++i) {
        if (const auto text = store.readText(NameValue(i)))
            table.rows[i].name = *text;
        else
            store.write(NameValue(i), table.rows[i].name);
    }
}

void WriteRows(ScoresStore &store, const ScoreTable &table)
{
    for (int i = 0; i < ScoreRows; ++i)
        store.write(ScoreValue(i), table.rows[i].score);
    for (int i = 0; i < ScoreRows; ++i)
        store.write(NameValue(i), table.rows[i].name);
}

} // namespace

std::optional<qint32> ParseScore(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

bool LoadScoreTable(ScoreTable &table, QString *reason)
{
    table = ScoreTable{};
    ScoresStore store;
    if (!store.readable()) {
        if (reason)
            *reason = store.problem();
        return false;
    }
    if (store.keyMissing()) {
        WriteDefaults(store);
        return store.commit(reason);
    }
    // Keep whatever is there; only what is missing gets its default.
    ReadRows(store, table);
    return store.commit(reason);
}

bool CreateScoreTableIfMissing(QString *reason)
{
    // Every start asks, and nearly every start finds the table: a plain read
    // tells, without taking the save lock (a file made and removed in the
    // store's folder, or a wait while another copy saves). A missing table
    // is made under the lock, read again there.
    if (const std::unique_ptr<QSettings> plain = OpenUserStore();
        plain && UserStoreReadable(*plain) && HasScoresKey(*plain))
        return true;
    ScoresStore store;
    if (!store.readable()) {
        if (reason)
            *reason = store.problem();
        return false;
    }
    if (store.keyMissing())
        WriteDefaults(store);
    return store.commit(reason);
}

bool SaveScoreEntry(const ScoreTable &known, std::optional<qint32> score, const QString &name,
                    ScoreTable &table, std::optional<int> *row, QString *reason)
{
    ScoresStore store;
    if (!store.readable()) {
        if (reason)
            *reason = store.problem();
        return false;
    }
    ScoreTable now = known;
    if (!store.keyMissing()) {
        now = ScoreTable{};
        ReadRows(store, now);
    }
    std::optional<int> place;
    if (score) {
        place = InsertScore(now, *score);
        if (place)
            now.rows[*place - 1].name = name;
    }
    WriteRows(store, now);
    if (!store.commit(reason))
        return false;
    table = now;
    if (row)
        *row = place;
    return true;
}

bool SaveScoreTable(const ScoreTable &table, QString *reason)
{
    ScoresStore store;
    if (!store.readable()) {
        if (reason)
            *reason = store.problem();
        return false;
    }
    WriteRows(store, table);
    return store.commit(reason);
}

bool ClearScoreTable(ScoreTable &table, QString *reason)
{
    ScoresStore store;
    if (!store.readable()) {
        if (reason)
            *reason = store.problem();
        return false;
    }
    WriteDefaults(store);
    if (!store.commit(reason))
        return false;
    ScoreTable readBack;
    for (int i = 0; i < ScoreRows; ++i) {
        readBack.rows[i].score = store.readText(ScoreValue(i)).value_or(SettingDefault(Settings::Score));
        readBack.rows[i].name = store.readText(NameValue(i)).value_or(SettingDefault(Settings::Name));
    }
    table = readBack;
    return true;
}

std::optional<int> InsertScore(ScoreTable &table, qint32 score)
{
    // Six places: the sixth takes the old row 5 as it drops out.
    std::array<qint32, ScoreRows + 1> scores{};
    std::array<QString, ScoreRows + 1> names;
    for (int i = 0; i < ScoreRows; ++i) {
        scores[i] = ParseScore(table.rows[i].score).value_or(0); // a damaged row counts as empty
        names[i] = table.rows[i].name;
    }

    std::optional<int> place;
    for (int i = 0; i < ScoreRows && !place; ++i)
        if (scores[i] <= score)
            place = i;

    if (place) {
        for (int k = ScoreRows - 1; k >= *place; --k) {
            scores[k + 1] = scores[k];
            names[k + 1] = names[k];
        }
        scores[*place] = score;
        names[*place].clear();
    }

    for (int i = 0; i < ScoreRows; ++i) {
        table.rows[i].score = QString::number(scores[i]);
        table.rows[i].name = names[i];
    }
    if (!place)
        return std::nullopt;
    return *place + 1;
}

} // namespace zova
