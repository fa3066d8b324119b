#include "review/history/HistoryTotals.h"

#include "review/history/HistorySchema.h"

#include <QByteArray>
#include <QSqlError>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace zova::history {
namespace {

// A game's expected cost, at most: every decision (three a turn) losing all
// a game can score. A value past it, or below 0, was made by no review.
double CostCap() { return 3.0 * ContractCount * HighestScore(); }

// The figures a game adds to its score's row, `r` naming the game's row
// (NEW, OLD, or games itself), each under its condition (When).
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

} // namespace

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

namespace {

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

} // namespace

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

namespace {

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

} // namespace

bool SumGames(QSqlDatabase db, QSqlQuery &q, Totals *t)
{
    TotalsRead got = ReadTotals(db, q, t);
    if (got == TotalsRead::Untrusted && MakeTotals(db))
        got = ReadTotals(db, q, t);
    if (got == TotalsRead::Untrusted) {
        if (!q.exec(TotalsFromGames()))
            return false;
        got = ReadTotalRows(q, t) ? TotalsRead::Ok : TotalsRead::Failed;
    }
    return got != TotalsRead::Failed;
}

void ScoreFigures(const Totals &totals, HistoryFigures &f)
{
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
        return;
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
}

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

} // namespace zova::history
