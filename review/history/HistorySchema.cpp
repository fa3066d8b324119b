#include "review/history/HistorySchema.h"

#include "review/history/HistoryErrors.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace zova::history {
namespace {

// Read as ours when these are there: what earlier versions wrote.
const QStringList GamesColumns = {"id", "finished_at", "score", "bonus", "expected_cost"};
const QStringList DecisionsColumns = {"game_id", "turn", "step", "dice", "action", "best_value", "chosen_value"};

} // namespace

QString GamesTable()
{
    QString sql = QStringLiteral("CREATE TABLE games(id INTEGER PRIMARY KEY, finished_at TEXT, score INTEGER, "
                                 "bonus INTEGER, expected_cost REAL");
    for (const auto &column : AddedGamesColumns)
        sql += QStringLiteral(", %1 %2").arg(QLatin1String(column[0]), QLatin1String(column[1]));
    return sql + QLatin1Char(')');
}

const char *const DecisionsTable = "CREATE TABLE decisions(game_id INTEGER, turn INTEGER, step INTEGER, dice TEXT, "
                                   "action TEXT, best_value REAL, chosen_value REAL)";

Schema ReadSchema(QSqlDatabase db, QSqlError *error)
{
    QSqlQuery q(db);
    // Only a file that was read and is no database of ours is set aside;
    // one that could not be read (held, full disk, I/O) is left alone.
    const auto unread = [&] {
        *error = q.lastError();
        const int code = PrimaryCode(*error);
        return code == SqliteNotADatabase || code == SqliteCorrupt ? Schema::NotOurs : Schema::Unread;
    };
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        return unread();
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    if (q.lastError().isValid())
        return unread();
    if (tables.isEmpty())
        return Schema::Empty; // a new file: the tables are made by History::open()
    // Ours when both tables hold at least our columns: what a later version
    // adds (columns, tables, SQLite's own statistics) is kept and left alone.
    const std::pair<QString, QStringList> ours[] = {{QStringLiteral("games"), GamesColumns},
                                                    {QStringLiteral("decisions"), DecisionsColumns}};
    for (const auto &[table, columns] : ours) {
        if (!tables.contains(table))
            return Schema::NotOurs;
        if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
            return unread();
        QStringList names;
        while (q.next())
            names << q.value(1).toString();
        if (q.lastError().isValid())
            return unread();
        for (const QString &column : columns)
            if (!names.contains(column))
                return Schema::NotOurs;
    }
    return Schema::Ours;
}

bool AddMissingColumns(QSqlDatabase db, QSqlError *error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(games)"))) {
        *error = q.lastError();
        return false;
    }
    QStringList names;
    while (q.next())
        names << q.value(1).toString();
    QStringList statements;
    for (const auto &column : AddedGamesColumns)
        if (!names.contains(QLatin1String(column[0])))
            statements << QStringLiteral("ALTER TABLE games ADD COLUMN %1 %2")
                              .arg(QLatin1String(column[0]), QLatin1String(column[1]));
    if (statements.isEmpty())
        return true;
    // All or none: a file held or full half way keeps its old form.
    bool ok = q.exec(QStringLiteral("BEGIN"));
    for (const QString &statement : statements)
        ok = ok && q.exec(statement);
    ok = ok && q.exec(QStringLiteral("COMMIT"));
    if (!ok) {
        *error = q.lastError();
        q.exec(QStringLiteral("ROLLBACK"));
    }
    return ok;
}

} // namespace zova::history
