#include "review/history/History.h"

#include "engine/Duplicate.h"
#include "engine/Game.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

namespace zova {
namespace {

// A game's columns beyond the first five came with duplicate play and the
// points of each contract; a file from before gets them on first use, its
// games keeping NULL there (their points are then read from `decisions`).
const char *const AddedGamesColumns[][2] = {
    {"seed", "TEXT"}, {"mode", "TEXT"}, {"advised", "INTEGER"}, {"optimal_score", "INTEGER"},
    {"un", "INTEGER"}, {"deux", "INTEGER"}, {"trois", "INTEGER"}, {"quatre", "INTEGER"}, {"cinq", "INTEGER"},
    {"six", "INTEGER"}, {"carre", "INTEGER"}, {"full", "INTEGER"}, {"petite_suite", "INTEGER"},
    {"grande_suite", "INTEGER"}, {"zova", "INTEGER"}, {"chance", "INTEGER"}, {"triple", "INTEGER"},
    // A game kept before it could be reviewed: its record, until its review is added.
    {"record", "TEXT"},
};
// The column of contract `id` (1..13) among them.
const char *ContractColumn(int id) { return AddedGamesColumns[3 + id][0]; }

// A game's expected cost, at most: every decision (three a turn) losing all
// a game can score. A value past it, or below 0, was made by no review.
double CostCap() { return 3.0 * ContractCount * HighestScore(); }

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

// Read as ours when these are there: what earlier versions wrote.
const QStringList GamesColumns = {"id", "finished_at", "score", "bonus", "expected_cost"};
const QStringList DecisionsColumns = {"game_id", "turn", "step", "dice", "action", "best_value", "chosen_value"};

const char *ModeText(GameKind kind)
{
    switch (kind) {
    case GameKind::OfTheDay: return "jour";
    case GameKind::Replayed: return "code";
    case GameKind::Ordinary: break;
    }
    return "ordinaire";
}

// A game's record as kept for its review to come: the dice of each throw,
// the dice held and the stop, the contract; the rest follows from them.
QString RecordText(const GameRecord &record)
{
    const auto dice = [](const Dice &d) {
        QString text;
        for (int v : d)
            text += QChar(u'0' + v);
        return text;
    };
    QJsonArray turns;
    for (const TurnRecord &t : record.turns) {
        QJsonArray throws, holds;
        for (const Dice &d : t.throws)
            throws << dice(d);
        for (const auto &h : t.holds) {
            QString text;
            for (bool held : h)
                text += QLatin1Char(held ? '1' : '0');
            holds << text;
        }
        turns << QJsonObject{{"throws", throws}, {"holds", holds}, {"stopped", t.stopped}, {"contract", t.contract}};
    }
    const QJsonObject o{{"seed", QString::number(record.seed)}, {"kind", int(record.kind)}, {"seeded", record.seeded},
                        {"advised", record.advised}, {"turns", turns}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The record back, played again by the game's own rules on its dice: a
// text that is not a whole game the rules allow (edited by hand) gives none.
std::optional<GameRecord> RecordFromText(const QString &text)
{
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    const QJsonArray turns = o.value(QLatin1String("turns")).toArray();
    if (turns.size() != ContractCount)
        return std::nullopt;
    std::vector<Dice> feed;
    const auto dice = [](const QJsonValue &v, Dice *d) {
        const QString t = v.toString();
        if (t.size() != 5)
            return false;
        for (int i = 0; i < 5; ++i) {
            (*d)[i] = t[i].unicode() - u'0';
            if ((*d)[i] < 1 || (*d)[i] > 6)
                return false;
        }
        return true;
    };
    size_t next = 0;
    int die = 0;
    Game game([&] {
        // Five values a throw, die i taking the i-th.
        const int v = next < feed.size() ? feed[next][die] : 1;
        if (++die == 5) {
            die = 0;
            ++next;
        }
        return v;
    });
    game.NewGame();
    for (const QJsonValue &value : turns) {
        const QJsonObject t = value.toObject();
        const QJsonArray throws = t.value(QLatin1String("throws")).toArray();
        const QJsonArray holds = t.value(QLatin1String("holds")).toArray();
        if (throws.isEmpty() || throws.size() > 3 || holds.size() != throws.size() - 1)
            return std::nullopt;
        for (int k = 0; k < throws.size(); ++k) {
            Dice d{};
            if (!dice(throws[k], &d))
                return std::nullopt;
            feed.push_back(d);
            if (k > 0) {
                const QString h = holds[k - 1].toString();
                if (h.size() != 5)
                    return std::nullopt;
                for (int i = 0; i < 5; ++i)
                    if (game.state().held[i] != (h[i] == QLatin1Char('1')))
                        game.ToggleHold(i + 1);
            }
            game.ThrowDice();
        }
        if (t.value(QLatin1String("stopped")).toBool())
            game.StopThrowing();
        game.ChooseContract(t.value(QLatin1String("contract")).toInt());
    }
    GameRecord record = game.record();
    if (!record.finished)
        return std::nullopt;
    bool seedRead = false;
    record.seed = o.value(QLatin1String("seed")).toString().toULongLong(&seedRead);
    const int kind = o.value(QLatin1String("kind")).toInt(-1);
    if (!seedRead || kind < 0 || kind > int(GameKind::Replayed))
        return std::nullopt;
    record.kind = GameKind(kind);
    record.seeded = o.value(QLatin1String("seeded")).toBool();
    record.advised = o.value(QLatin1String("advised")).toBool();
    // The same game only if every throw, hold and choice was taken as written.
    if (RecordText(record) != QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)))
        return std::nullopt;
    return record;
}

// The slope of `values` against their order (least squares), per step.
double Trend(const std::vector<double> &values)
{
    const int n = int(values.size());
    double s = 0, xs = 0, xx = 0, xy = 0;
    for (int i = 0; i < n; ++i) {
        s += values[i];
        xs += i;
        xx += double(i) * i;
        xy += i * values[i];
    }
    const double spread = n * xx - xs * xs;
    return spread > 0 ? (n * xy - xs * s) / spread : 0;
}


// "Statistiques" reads its figures from `games_totals`, one row per final
// score (-1 for every score no game can make), which SQLite keeps up to date
// itself: triggers add each game written and take back each one removed,
// whoever writes the file (the game, or `sqlite3` by hand). Summing a
// million games at every opening took seconds of processor; these rows are a
// few hundred. The table is made again from `games` when it is missing (a
// file of before), when its triggers are not ours (dropped, edited by hand,
// another version's), or when its count of games disagrees with `games`.
//
// The figures a game adds to its score's row, `r` naming the game's row
// (NEW, OLD, or games itself). Some count only under a condition of the
// whole game: luck and play when both its scores are in range, the
// contracts' points when all thirteen are points a contract can give, the
// cost when the game was reviewed (a game kept before the optimal-play table
// was there has none yet) and its value is one a review can give.
enum class When { Always, Split, Valid, Costed };

struct TotalColumn {
    const char *name;
    const char *type;
    QString value; // never NULL, whatever was typed into the file
    When when = When::Always;
};

QString Scored(const QString &r)
{
    return QStringLiteral("typeof(%1.score) = 'integer' AND %1.score BETWEEN 0 AND %2").arg(r).arg(HighestScore());
}

QString Condition(When when, const QString &r)
{
    if (when == When::Split)
        return QStringLiteral("coalesce(%1 AND typeof(%2.optimal_score) = 'integer' AND %2.optimal_score BETWEEN 0 AND %3, 0)")
            .arg(Scored(r), r)
            .arg(HighestScore());
    if (when == When::Costed)
        return QStringLiteral("coalesce(typeof(%1.expected_cost) IN ('integer', 'real') AND %1.expected_cost "
                              "BETWEEN 0 AND %2, 0)")
            .arg(r)
            .arg(CostCap());
    // BETWEEN also refuses NULL and text.
    QStringList each;
    for (int id = 1; id <= ContractCount; ++id)
        each << QStringLiteral("%1.%2 BETWEEN 0 AND %3").arg(r, QLatin1String(ContractColumn(id))).arg(HighestPoints(id));
    return QStringLiteral("coalesce(%1, 0)").arg(each.join(QStringLiteral(" AND ")));
}

std::vector<TotalColumn> TotalColumns(const QString &r)
{
    std::vector<TotalColumn> columns = {
        {"score", "INTEGER PRIMARY KEY", QStringLiteral("CASE WHEN %1 THEN %2.score ELSE -1 END").arg(Scored(r), r)},
        {"games", "INTEGER", QStringLiteral("1")},
        {"bonuses", "INTEGER", QStringLiteral("coalesce(%1.bonus > 0, 0)").arg(r)},
        {"cost", "REAL", QStringLiteral("%1.expected_cost").arg(r), When::Costed},
        {"split_games", "INTEGER", QStringLiteral("1"), When::Split},
        {"optimal", "REAL", QStringLiteral("%1.optimal_score").arg(r), When::Split},
        {"skill", "REAL", QStringLiteral("%1.score - %1.optimal_score").arg(r), When::Split},
        // A game from before the per-contract columns: its points are in `decisions`.
        {"legacy", "INTEGER", QStringLiteral("%1.%2 IS NULL").arg(r, QLatin1String(ContractColumn(1)))},
    };
    static const auto zeros = [] {
        std::array<QByteArray, ContractCount + 1> names;
        for (int id = 1; id <= ContractCount; ++id)
            names[id] = QByteArray(ContractColumn(id)) + "_zeros";
        return names;
    }();
    for (int id = 1; id <= ContractCount; ++id) {
        const QString c = QStringLiteral("%1.%2").arg(r, QLatin1String(ContractColumn(id)));
        columns.push_back({ContractColumn(id), "REAL", c, When::Valid});
        columns.push_back({zeros[id].constData(), "INTEGER", QStringLiteral("%1 = 0").arg(c), When::Valid});
    }
    columns.push_back({"costed", "INTEGER", QStringLiteral("1"), When::Costed});
    return columns;
}

// A column's value for one game, its condition included.
QString GameValue(const TotalColumn &c, const QString &r)
{
    return c.when == When::Always ? c.value
                                  : QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END").arg(Condition(c.when, r), c.value);
}

const char *const TotalsTriggers[] = {"games_totals_insert", "games_totals_delete", "games_totals_update"};

// The statements that make `games_totals`, in the order they are run; the
// text SQLite keeps of each is compared with them before the table is trusted.
QStringList TotalsSchema()
{
    QStringList definitions;
    for (const TotalColumn &c : TotalColumns(QStringLiteral("r")))
        definitions << QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(c.type));
    QStringList schema{QStringLiteral("CREATE TABLE games_totals(%1)").arg(definitions.join(QStringLiteral(", ")))};
    // One game's row added (+) or taken back (-).
    const auto change = [](const QString &r, const char *sign) {
        QStringList values, sums;
        for (const TotalColumn &c : TotalColumns(r)) {
            const QString name = QLatin1String(c.name);
            if (name == QLatin1String("score")) {
                values << c.value;
                continue;
            }
            values << QStringLiteral("%1(%2)").arg(QLatin1String(sign), GameValue(c, r));
            sums << QStringLiteral("%1 = %1 + excluded.%1").arg(name);
        }
        return QStringLiteral("INSERT INTO games_totals VALUES (%1) ON CONFLICT(score) DO UPDATE SET %2; ")
            .arg(values.join(QStringLiteral(", ")), sums.join(QStringLiteral(", ")));
    };
    const QString add = change(QStringLiteral("NEW"), "+"), remove = change(QStringLiteral("OLD"), "-");
    schema << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON games BEGIN %2END").arg(QLatin1String(TotalsTriggers[0]), add)
           << QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON games BEGIN %2END").arg(QLatin1String(TotalsTriggers[1]), remove)
           << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON games BEGIN %2%3END")
                  .arg(QLatin1String(TotalsTriggers[2]), remove, add);
    return schema;
}

// The same rows summed from `games` itself, in the table's column order:
// what the table is made from, and what is read when it cannot be made.
// The games are first grouped by score and by their three conditions, each
// worked out once per game (written into every column, the thirteen
// contracts' test alone made it six times slower at 10^6 games).
QString TotalsFromGames()
{
    QStringList inner, outer;
    for (const TotalColumn &c : TotalColumns(QStringLiteral("games"))) {
        const QString name = QLatin1String(c.name);
        if (name == QLatin1String("score")) {
            inner << c.value + QStringLiteral(" AS score")
                  << Condition(When::Split, QStringLiteral("games")) + QStringLiteral(" AS split_game")
                  << Condition(When::Valid, QStringLiteral("games")) + QStringLiteral(" AS valid_game")
                  << Condition(When::Costed, QStringLiteral("games")) + QStringLiteral(" AS costed_game");
            outer << name;
            continue;
        }
        // total(): a sum over games whose condition fails may hold anything.
        inner << QStringLiteral("total(%1) AS %2").arg(c.value, name);
        const char *const condition[] = {"", "split_game", "valid_game", "costed_game"};
        const QString sum = c.when == When::Always
            ? name
            : QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END").arg(QLatin1String(condition[int(c.when)]), name);
        outer << (QLatin1String(c.type) == QLatin1String("INTEGER") ? QStringLiteral("CAST(total(%1) AS INTEGER)")
                                                                   : QStringLiteral("total(%1)"))
                     .arg(sum);
    }
    return QStringLiteral("SELECT %1 FROM (SELECT %2 FROM games GROUP BY 1, 2, 3, 4) GROUP BY score")
        .arg(outer.join(QStringLiteral(", ")), inner.join(QStringLiteral(", ")));
}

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

// Adds the rows `q` has just selected, in the table's column order. False
// when a row is none that the triggers or the sums could have made (a table
// edited by hand), or on an error (then in q.lastError()). Every sum must
// lie within what its count of games can make, each game within the rules'
// limits: the figures drawn from them size the window's plots.
bool ReadTotalRows(QSqlQuery &q, Totals *t)
{
    const auto whole = [&](int i, qint64 low, qint64 high, qint64 *value) {
        const QVariant v = q.value(i);
        *value = v.toLongLong();
        return v.typeId() == QMetaType::LongLong && *value >= low && *value <= high;
    };
    // Sums of real numbers: a little rounding is allowed past the bounds.
    const auto number = [&](int i, double low, double high, double *value) {
        const QVariant v = q.value(i);
        *value = v.toDouble();
        const double slack = 1e-6 * (1 + std::max(std::abs(low), std::abs(high)));
        return (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double) && std::isfinite(*value)
            && *value >= low - slack && *value <= high + slack;
    };
    const double highest = HighestScore();
    constexpr qint64 Many = qint64(1) << 40;
    while (q.next()) {
        qint64 score = 0, games = 0, bonuses = 0, split = 0, legacy = 0, costed = 0;
        double cost = 0, optimal = 0, skill = 0;
        if (!whole(0, -1, HighestScore(), &score) || !whole(1, 0, Many, &games) || !whole(2, 0, games, &bonuses)
            || !whole(8 + 2 * ContractCount, 0, games, &costed) || !number(3, 0, costed * CostCap(), &cost)
            || !whole(4, 0, games, &split) || !number(5, 0, split * highest, &optimal)
            || !number(6, -split * highest, split * highest, &skill) || !whole(7, 0, games, &legacy))
            return false;
        for (int id = 1; id <= ContractCount; ++id) {
            double points = 0;
            qint64 zeros = 0;
            if (!number(6 + 2 * id, 0, double(games) * HighestPoints(id), &points) || !whole(7 + 2 * id, 0, games, &zeros))
                return false;
            t->points[id] += points;
            t->zeros[id] += int(zeros);
        }
        t->games += games;
        if (score >= 0)
            t->scoreCounts[score] += games;
        t->bonuses += bonuses;
        t->cost += cost;
        t->splitGames += split;
        t->optimal += optimal;
        t->skill += skill;
        t->legacy += legacy;
        t->costed += costed;
        if (t->games > Many)
            return false;
    }
    return !q.lastError().isValid();
}

enum class TotalsRead { Ok, Untrusted, Failed };

// `games_totals` read when it is ours and agrees with `games`.
TotalsRead ReadTotals(QSqlDatabase db, QSqlQuery &q, Totals *t)
{
    const QStringList schema = TotalsSchema();
    QStringList names{QStringLiteral("games_totals")};
    for (const char *trigger : TotalsTriggers)
        names << QLatin1String(trigger);
    if (!q.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE name IN ('%1')")
                    .arg(names.join(QStringLiteral("', '")))))
        return TotalsRead::Failed;
    QStringList found;
    while (q.next())
        found << q.value(0).toString() + QLatin1Char('\n') + q.value(1).toString();
    if (q.lastError().isValid())
        return TotalsRead::Failed;
    QStringList ours;
    for (int i = 0; i < names.size(); ++i)
        ours << names[i] + QLatin1Char('\n') + schema[i];
    found.sort();
    ours.sort();
    if (found != ours)
        return TotalsRead::Untrusted;
    // The rows and the count of games from one moment of the file: a game
    // written in between would make them disagree.
    QSqlQuery moment(db);
    if (!moment.exec(QStringLiteral("BEGIN"))) {
        q.exec(QStringLiteral("BEGIN")); // its error, where the caller looks
        return TotalsRead::Failed;
    }
    TotalsRead got = TotalsRead::Ok;
    if (!q.exec(QStringLiteral("SELECT * FROM games_totals")))
        got = TotalsRead::Failed;
    else if (!ReadTotalRows(q, t))
        got = q.lastError().isValid() ? TotalsRead::Failed : TotalsRead::Untrusted;
    else if (!q.exec(QStringLiteral("SELECT count(*) FROM games")) || !q.next())
        got = TotalsRead::Failed;
    else if (q.value(0).toLongLong() != t->games)
        got = TotalsRead::Untrusted;
    const QSqlError error = q.lastError();
    q.finish();
    moment.exec(QStringLiteral("COMMIT"));
    if (got != TotalsRead::Ok)
        *t = Totals();
    if (got == TotalsRead::Failed && !error.isValid())
        q.exec(QStringLiteral("SELECT count(*) FROM games")); // keeps an error for the caller
    return got;
}

// `games_totals` and its triggers made anew from `games`, all or none. A
// file that cannot be written now (held, full, read-only) keeps what it had.
bool MakeTotals(QSqlDatabase db)
{
    QSqlQuery q(db);
    const QStringList schema = TotalsSchema();
    bool ok = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    for (const char *trigger : TotalsTriggers)
        ok = ok && q.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(trigger)));
    ok = ok && q.exec(QStringLiteral("DROP TABLE IF EXISTS games_totals")) && q.exec(schema[0])
        && q.exec(QStringLiteral("INSERT INTO games_totals ") + TotalsFromGames());
    for (int i = 1; i < schema.size(); ++i)
        ok = ok && q.exec(schema[i]);
    ok = ok && q.exec(QStringLiteral("COMMIT"));
    if (!ok)
        q.exec(QStringLiteral("ROLLBACK"));
    return ok;
}

QString Native(const QString &path) { return QDir::toNativeSeparators(path); }

// SQLite's primary result codes, the low byte of the native code Qt gives.
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteIoError = 10;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteFull = 13;
constexpr int SqliteNotADatabase = 26;

int PrimaryCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : -1;
}

bool Held(const QSqlError &error)
{
    const int code = PrimaryCode(error);
    return code == SqliteBusy || code == SqliteLocked;
}

// A full disk shows as SQLITE_FULL, or as an I/O error when it is the shared
// memory beside the file that cannot be sized: the free space tells.
bool DiskFull(const QSqlError &error, const QString &path)
{
    constexpr qint64 LittleRoom = 64 * 1024; // less than a log and its shared memory
    const int code = PrimaryCode(error);
    return code == SqliteFull
        || (code == SqliteIoError
            && QStorageInfo(QFileInfo(path).absolutePath()).bytesAvailable() < LittleRoom);
}

// Why a file that is left as it is could not be used, in the player's words.
QString Cause(const QSqlError &error, const QString &path)
{
    if (Held(error))
        return QStringLiteral("un autre programme le tient occupé");
    if (DiskFull(error, path))
        return QStringLiteral("le disque est plein");
    return error.text();
}

// Removes an empty log and its shared memory beside path, only while no
// other connection has the file open: another program (the sqlite3 shell)
// may hold them, and a writer after it would then work on a shared memory
// of its own. The proof is SQLite's own: an exclusive lock on the file,
// which any connection reading it in WAL mode prevents by holding a shared
// one. In exclusive locking mode SQLite keeps its index in memory, so the
// files are not used for the proof; nothing is written, and nothing is
// waited for.
void DropEmptyLogWhenAlone(const QString &path, const QString &connection)
{
    const QFileInfo wal(path + QStringLiteral("-wal"));
    if (!wal.isFile() || wal.size() != 0)
        return;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")) && q.exec(QStringLiteral("BEGIN EXCLUSIVE"))) {
                QFile::remove(path + QStringLiteral("-shm"));
                if (QFileInfo(wal.filePath()).size() == 0)
                    QFile::remove(wal.filePath());
                q.exec(QStringLiteral("ROLLBACK"));
            }
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
}

QString Joined(const QString &first, const QString &then)
{
    return first.isEmpty() ? then : first + QLatin1Char('\n') + then;
}

} // namespace

QString History::DefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/historique.sqlite");
}

History::History(QString path) : m_path(std::move(path))
{
    static std::atomic<int> made{0};
    m_connection = QStringLiteral("zova-history-%1").arg(made++);
}

History::~History()
{
    close();
}

void History::close()
{
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_open = false;
}

bool History::openFile(QString *why)
{
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!db.isValid()) {
        *why = QStringLiteral("pilote SQLite de Qt absent");
        return false;
    }
    db.setDatabaseName(m_path);
    if (!db.open()) {
        *why = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    // A file still being read must not be written over by a second copy of
    // the game: wait for it a little rather than fail at once.
    q.exec(QStringLiteral("PRAGMA busy_timeout = 2000"));
    return true;
}

History::Schema History::readSchema(QSqlError *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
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
        return Schema::Empty; // a new file: the tables are made by open()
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

bool History::addMissingColumns(QSqlError *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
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

void History::closeAfterFailure(const QSqlError &error)
{
    // Closed, so that what SQLite made beside the file for the failed
    // operation (tens of kilobytes, on a disk that may be full) is given
    // back. SQLite removes its log and shared memory itself when it can; a
    // full disk may leave them, an empty log with its shared memory, which
    // hold nothing. Not while another program holds the file: they are its.
    close();
    if (!Held(error))
        DropEmptyLogWhenAlone(m_path, m_connection + QStringLiteral("-alone"));
    dropEmptyFile();
}

void History::dropEmptyFile()
{
    // A file that holds nothing, with no log beside it that might, is what a
    // failed first write leaves: it would only stand for a history.
    const QFileInfo file(m_path);
    const QFileInfo wal(m_path + QStringLiteral("-wal"));
    if (file.isFile() && !file.isSymLink() && file.size() == 0 && !(wal.exists() && wal.size() > 0)) {
        QFile::remove(m_path);
        for (const QString &side : {QStringLiteral("-journal"), QStringLiteral("-wal")})
            if (QFileInfo(m_path + side).isFile() && QFileInfo(m_path + side).size() == 0)
                QFile::remove(m_path + side);
    }
}

bool History::setAside(QString *message)
{
    close();
    const QString aside = m_path + QStringLiteral(".mis-de-cote-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // A journal or log left beside the file belongs to it.
    for (const QString &side : {QStringLiteral("-journal"), QStringLiteral("-wal")})
        QFile::rename(m_path + side, aside + side);
    QFile::remove(m_path + QStringLiteral("-shm"));
    if (!QFile::rename(m_path, aside)) {
        *message = QStringLiteral("L'historique des parties (%1) est illisible et n'a pas pu être mis de côté : "
                                  "la partie continue sans historique.")
                       .arg(Native(m_path));
        return false;
    }
    *message = QStringLiteral("L'historique des parties était illisible : il a été mis de côté sous le nom %1 "
                              "et un nouvel historique commence.")
                   .arg(Native(aside));
    return true;
}

bool History::open(QString *message)
{
    return open(message, QStringLiteral("L'historique des parties (%1) n'a pas pu être ouvert, il reste tel quel : %2"));
}

// A failure closes the database once the operation's queries are gone.
bool History::open(QString *message, const QString &failedText)
{
    const bool ok = openNow(message, failedText);
    settle();
    return ok;
}

bool History::addGame(const GameRecord &record, const GameReview &review, const QDateTime &finishedAt,
                      QString *message)
{
    const bool ok = addGameNow(record, &review, finishedAt, message, nullptr);
    settle();
    return ok;
}

bool History::addUnreviewedGame(const GameRecord &record, const QDateTime &finishedAt, QString *message, qint64 *row)
{
    const bool ok = addGameNow(record, nullptr, finishedAt, message, row);
    settle();
    return ok;
}

bool History::addReview(qint64 row, const GameReview &review, QString *message)
{
    const bool ok = addReviewNow(row, review, message);
    settle();
    return ok;
}

bool History::read(HistoryFigures &figures, QString *message)
{
    const bool ok = readNow(figures, message);
    settle();
    return ok;
}

void History::failed(const QSqlError &error)
{
    m_held = Held(error);
    m_failure = error;
    m_failurePending = true;
}

void History::settle()
{
    if (m_failurePending) {
        m_failurePending = false;
        closeAfterFailure(m_failure);
    }
}

bool History::openNow(QString *message, const QString &failedText)
{
    if (m_open)
        return true;
    message->clear();
    m_held = false;
    const QFileInfo file(m_path);
    const QString folder = file.absolutePath();
    const QString cannot = QStringLiteral("L'historique des parties ne peut pas être enregistré dans %1 (%2) : "
                                          "la partie continue sans historique.");
    if (!QDir().mkpath(folder)) {
        *message = cannot.arg(Native(folder), QStringLiteral("dossier impossible à créer"));
        return false;
    }
    // SQLite opens the file and, beside it, its journal, log and shared
    // memory: anything there but a plain file (a pipe would hold the game
    // for ever) is not opened at all.
    for (const QString &side : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QFileInfo at(m_path + side);
        if (at.exists() && !at.isFile()) {
            *message = cannot.arg(Native(at.filePath()), QStringLiteral("ce n'est pas un fichier"));
            return false;
        }
    }
    QString why;
    if (!openFile(&why)) {
        *message = cannot.arg(Native(m_path), why);
        close();
        dropEmptyFile();
        return false;
    }
    QSqlError error;
    Schema schema = readSchema(&error);
    if (schema == Schema::NotOurs) {
        if (!setAside(message))
            return false;
        if (!openFile(&why)) {
            *message = Joined(*message, cannot.arg(Native(m_path), why));
            close();
            return false;
        }
        schema = readSchema(&error);
    }
    // Schema creation on an empty file is the first write; it may fail too.
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (schema == Schema::Empty) {
        // Through queries, not QSqlDatabase::transaction(): their errors keep SQLite's code.
        QSqlQuery q(db);
        bool made = true;
        // The totals come with a new file, kept from its first game on.
        const QStringList statements = QStringList{QStringLiteral("BEGIN"), GamesTable(),
                                                   QString::fromLatin1(DecisionsTable)}
            + TotalsSchema() + QStringList{QStringLiteral("COMMIT")};
        for (const QString &statement : statements)
            if (made && !q.exec(statement)) {
                error = q.lastError();
                made = false;
            }
        if (!made)
            q.exec(QStringLiteral("ROLLBACK"));
        schema = made ? Schema::Ours : Schema::Unread;
    }
    if (schema == Schema::Ours && !addMissingColumns(&error))
        schema = Schema::Unread;
    if (schema != Schema::Ours) {
        // Held by another program, a full disk, an I/O error: the file stays
        // as it is, and is tried again next time.
        *message = Joined(*message, failedText.arg(Native(m_path), Cause(error, m_path)));
        failed(error);
        return false;
    }
    // Only a file known to be ours is switched to the write-ahead log: a game
    // is then one sequential append, still all or nothing, without waiting
    // for the disk twice per game.
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    m_open = true;
    return true;
}

bool History::addGameNow(const GameRecord &record, const GameReview *review, const QDateTime &finishedAt,
                         QString *message, qint64 *row)
{
    const QString failedText = QStringLiteral("La partie n'a pas pu être ajoutée à l'historique (%1) : %2");
    m_held = false;
    if (!m_open && !open(message, failedText))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // The transaction through a query, whose error keeps SQLite's code.
    QSqlQuery transaction(db);
    if (!transaction.exec(QStringLiteral("BEGIN"))) {
        *message = failedText.arg(Native(m_path), Cause(transaction.lastError(), m_path));
        failed(transaction.lastError());
        return false;
    }
    QSqlQuery game(db);
    QStringList columns = {QStringLiteral("finished_at"), QStringLiteral("score"), QStringLiteral("bonus"),
                           QStringLiteral("expected_cost")};
    for (const auto &column : AddedGamesColumns)
        columns << QLatin1String(column[0]);
    game.prepare(QStringLiteral("INSERT INTO games(%1) VALUES (?%2)")
                     .arg(columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columns.size() - 1)));
    const QVariant none(QMetaType(QMetaType::Int));
    game.addBindValue(finishedAt.toUTC().toString(Qt::ISODate));
    game.addBindValue(record.score);
    game.addBindValue(record.bonus);
    // A game not reviewed yet: no cost, no optimal player, no decisions.
    const QVariant noValue(QMetaType(QMetaType::Double));
    game.addBindValue(review ? QVariant(review->totalCost) : noValue);
    game.addBindValue(record.seeded ? QVariant(QString::fromStdString(SeedCode(record.seed))) : QVariant(QMetaType(QMetaType::QString)));
    game.addBindValue(QString::fromLatin1(ModeText(record.kind)));
    game.addBindValue(record.advised ? 1 : 0);
    game.addBindValue(review && review->optimalOnSameDice >= 0 ? QVariant(review->optimalOnSameDice) : none);
    std::array<QVariant, ContractCount + 1> points;
    points.fill(none);
    for (const TurnRecord &t : record.turns)
        if (t.complete() && t.contract >= 1 && t.contract <= ContractCount)
            points[t.contract] = t.points;
    for (int id = 1; id <= ContractCount; ++id)
        game.addBindValue(points[id]);
    game.addBindValue(review ? QVariant(QMetaType(QMetaType::QString)) : QVariant(RecordText(record)));
    bool ok = game.exec();
    QSqlError error = game.lastError();
    const qlonglong id = game.lastInsertId().toLongLong();
    if (ok && review)
        ok = addDecisions(id, *review, &error);
    if (ok && !transaction.exec(QStringLiteral("COMMIT"))) {
        ok = false;
        error = transaction.lastError();
    }
    if (!ok) {
        transaction.exec(QStringLiteral("ROLLBACK"));
        *message = failedText.arg(Native(m_path), Cause(error, m_path));
        failed(error);
    } else if (row) {
        *row = id;
    }
    return ok;
}

bool History::addDecisions(qint64 id, const GameReview &review, QSqlError *error)
{
    QSqlQuery decision(QSqlDatabase::database(m_connection, false));
    bool ok = decision.prepare(QStringLiteral("INSERT INTO decisions(game_id, turn, step, dice, action, best_value, "
                                              "chosen_value) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    if (!ok)
        *error = decision.lastError();
    for (const Decision &d : review.decisions) {
        if (!ok)
            break;
        decision.addBindValue(id);
        decision.addBindValue(d.turn);
        decision.addBindValue(int(d.step));
        decision.addBindValue(QString::fromStdString(DiceText(d.dice)));
        decision.addBindValue(QString::fromStdString(d.actionText()));
        decision.addBindValue(d.valued ? QVariant(d.bestValue) : QVariant(QMetaType(QMetaType::Double)));
        decision.addBindValue(d.valued ? QVariant(d.chosenValue) : QVariant(QMetaType(QMetaType::Double)));
        ok = decision.exec();
        if (!ok)
            *error = decision.lastError();
        else if (m_rowHook)
            m_rowHook();
    }
    return ok;
}

std::vector<std::pair<qint64, GameRecord>> History::unreviewedGames(QString *message)
{
    std::vector<std::pair<qint64, GameRecord>> games;
    const QString failedText = QStringLiteral("L'historique des parties (%1) n'a pas pu être lu : %2");
    if (!m_open && !open(message, failedText)) {
        settle();
        return games;
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT id, record FROM games WHERE typeof(record) = 'text' AND expected_cost IS NULL "
                              "ORDER BY id LIMIT 1000"))) {
        while (q.next())
            if (std::optional<GameRecord> record = RecordFromText(q.value(1).toString()))
                games.emplace_back(q.value(0).toLongLong(), std::move(*record));
    }
    return games;
}

bool History::addReviewNow(qint64 row, const GameReview &review, QString *message)
{
    const QString failedText = QStringLiteral("Le bilan de la partie n'a pas pu être ajouté à l'historique (%1) : %2");
    m_held = false;
    if (!m_open && !open(message, failedText))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery transaction(db);
    if (!transaction.exec(QStringLiteral("BEGIN"))) {
        *message = failedText.arg(Native(m_path), Cause(transaction.lastError(), m_path));
        failed(transaction.lastError());
        return false;
    }
    // Only the game as it was kept: one removed or reviewed since (by hand,
    // by another copy) is left as it is.
    QSqlQuery game(db);
    game.prepare(QStringLiteral("UPDATE games SET expected_cost = ?, optimal_score = ?, record = NULL WHERE id = ? "
                                "AND expected_cost IS NULL AND NOT EXISTS (SELECT 1 FROM decisions WHERE game_id = ?)"));
    game.addBindValue(review.totalCost);
    game.addBindValue(review.optimalOnSameDice >= 0 ? QVariant(review.optimalOnSameDice) : QVariant(QMetaType(QMetaType::Int)));
    game.addBindValue(row);
    game.addBindValue(row);
    bool ok = game.exec();
    QSqlError error = game.lastError();
    if (ok && game.numRowsAffected() == 1)
        ok = addDecisions(row, review, &error);
    if (ok && !transaction.exec(QStringLiteral("COMMIT"))) {
        ok = false;
        error = transaction.lastError();
    }
    if (!ok) {
        transaction.exec(QStringLiteral("ROLLBACK"));
        *message = failedText.arg(Native(m_path), Cause(error, m_path));
        failed(error);
    }
    return ok;
}

bool History::readNow(HistoryFigures &f, QString *message)
{
    f = HistoryFigures();
    const QString failedText = QStringLiteral("L'historique des parties (%1) n'a pas pu être lu : %2");
    if (!m_open && !open(message, failedText))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const auto fail = [&] {
        *message = failedText.arg(Native(m_path), Cause(q.lastError(), m_path));
        failed(q.lastError());
        f = HistoryFigures();
        return false;
    };
    // The games, summed up a score at a time: from the totals SQLite keeps,
    // or, when they cannot be kept (a file that cannot be written), from the
    // games themselves.
    Totals totals;
    TotalsRead got = ReadTotals(db, q, &totals);
    if (got == TotalsRead::Untrusted && MakeTotals(db))
        got = ReadTotals(db, q, &totals);
    if (got == TotalsRead::Untrusted) {
        if (!q.exec(TotalsFromGames()))
            return fail();
        got = ReadTotalRows(q, &totals) ? TotalsRead::Ok : TotalsRead::Failed;
    }
    if (got == TotalsRead::Failed)
        return fail();
    const int highest = HighestScore();
    f.scoreCounts.assign(highest + 1, 0);
    qint64 inRange = 0;
    double sum = 0;
    for (int s = 0; s <= highest; ++s) {
        const qint64 n = totals.scoreCounts[s];
        f.scoreCounts[s] = int(n);
        inRange += n;
        sum += double(s) * n;
        if (n > 0)
            f.best = s;
    }
    f.outOfRange = int(totals.games - inRange);
    f.games = int(totals.games);
    if (totals.games == 0)
        return true;
    if (inRange > 0) {
        f.mean = sum / inRange;
        // The median from the counts: the middle game, or the two middle ones.
        const auto nth = [&](qint64 k) {
            qint64 seen = 0;
            for (int s = 0; s <= highest; ++s)
                if ((seen += f.scoreCounts[s]) > k)
                    return s;
            return highest;
        };
        f.median = inRange % 2 ? nth(inRange / 2) : (nth(inRange / 2 - 1) + nth(inRange / 2)) / 2.0;
    }
    f.bonusShare = double(totals.bonuses) / totals.games;
    // The costs of the games reviewed, their values checked as the totals check them.
    const QString costed = Condition(When::Costed, QStringLiteral("games"));
    f.unreviewed = int(totals.games - totals.costed);
    f.meanCost = totals.costed ? totals.cost / totals.costed : 0;
    if (!q.exec(QStringLiteral("SELECT expected_cost FROM (SELECT id, expected_cost FROM games WHERE %1 "
                               "ORDER BY id DESC LIMIT 50) ORDER BY id").arg(costed)))
        return fail();
    while (q.next())
        f.recentCosts.push_back(q.value(0).toDouble());
    if (q.lastError().isValid())
        return fail();
    const int recent = int(f.recentCosts.size());
    double rs = 0;
    for (double c : f.recentCosts)
        rs += c;
    f.recentCost = recent ? rs / recent : 0;
    f.costTrend = Trend(f.recentCosts);

    // Luck and play, for the games whose optimal player on the same dice is
    // known: both scores checked as the totals check them.
    const QString split = Condition(When::Split, QStringLiteral("games"));
    f.splitGames = int(totals.splitGames);
    if (f.splitGames > 0) {
        f.meanOptimal = totals.optimal / f.splitGames;
        f.meanSkill = totals.skill / f.splitGames;
        if (!q.exec(QStringLiteral("SELECT optimal_score, score FROM (SELECT id, optimal_score, score FROM games "
                                   "WHERE %1 ORDER BY id DESC LIMIT 50) ORDER BY id").arg(split)))
            return fail();
        std::vector<double> optimal, skill;
        while (q.next()) {
            optimal.push_back(q.value(0).toDouble());
            skill.push_back(q.value(1).toDouble() - q.value(0).toDouble());
        }
        if (q.lastError().isValid())
            return fail();
        f.recentSplits = int(optimal.size());
        // Luck is the optimal score less a constant: the same slope.
        f.luckTrend = Trend(optimal);
        f.skillTrend = Trend(skill);
    }

    // The points of each contract, kept with each game since the per-contract
    // columns came. A value edited by hand past what a contract can give
    // leaves the game's contracts out.
    std::array<double, ContractCount + 1> points = totals.points;
    f.zeroCount = totals.zeros;
    if (totals.legacy == 0) {
        for (int id = 1; id <= ContractCount; ++id)
            f.contractMean[id] = points[id] / f.games;
        return true;
    }

    // Games from before the per-contract columns: the points come from the
    // choices' dice. SQLite hands over one whole number per choice, the
    // contract's number then its five dice (11 and 5,5,5,5,5 give 1155555),
    // which a long history reads much faster than two texts; a part of the
    // file at a time, so that a read can stop.
    QString contractOf = QStringLiteral("CASE action");
    for (int id = 1; id <= ContractCount; ++id)
        contractOf += QStringLiteral(" WHEN '%1' THEN %2").arg(QString::fromUtf8(ContractCaption(id))).arg(id);
    contractOf += QStringLiteral(" ELSE 0 END");
    if (!q.exec(QStringLiteral("SELECT min(rowid), max(rowid) FROM decisions")) || !q.next())
        return fail();
    const qint64 first = q.value(0).toLongLong(), last = q.value(1).toLongLong();
    constexpr qint64 Part = 4'000'000;
    for (qint64 from = first; from <= last; from += Part) {
        if (m_stop && *m_stop) {
            message->clear();
            f = HistoryFigures();
            return false;
        }
        q.prepare(QStringLiteral("SELECT %1 * 100000 + CAST(replace(dice, ',', '') AS INTEGER) FROM decisions "
                                 "WHERE rowid BETWEEN ? AND ? AND step = 3 AND length(dice) = 9 "
                                 "AND game_id IN (SELECT id FROM games WHERE %2 IS NULL)")
                      .arg(contractOf, QLatin1String(ContractColumn(1))));
        q.addBindValue(from);
        q.addBindValue(from + Part - 1);
        if (!q.exec())
            return fail();
        while (q.next()) {
            const qint64 code = q.value(0).toLongLong();
            const int id = int(code / 100000);
            Dice dice{};
            bool valid = id >= 1 && id <= ContractCount;
            for (int i = 4, rest = int(code % 100000); i >= 0; --i, rest /= 10) {
                dice[i] = rest % 10;
                valid = valid && dice[i] >= 1 && dice[i] <= 6;
            }
            if (!valid)
                continue; // not a choice of five dice: edited by hand
            const int p = ContractPoints(dice, id);
            points[id] += p;
            f.zeroCount[id] += p == 0 ? 1 : 0;
        }
        if (q.lastError().isValid())
            return fail();
    }
    for (int id = 1; id <= ContractCount; ++id)
        f.contractMean[id] = points[id] / f.games;
    return true;
}

} // namespace zova
