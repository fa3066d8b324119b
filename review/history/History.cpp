#include "review/history/History.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace zova {
namespace {

const char *const Schema[] = {
    "CREATE TABLE games(id INTEGER PRIMARY KEY, finished_at TEXT, score INTEGER, bonus INTEGER, expected_cost REAL)",
    "CREATE TABLE decisions(game_id INTEGER, turn INTEGER, step INTEGER, dice TEXT, action TEXT, best_value REAL, "
    "chosen_value REAL)",
};

const QStringList GamesColumns = {"id", "finished_at", "score", "bonus", "expected_cost"};
const QStringList DecisionsColumns = {"game_id", "turn", "step", "dice", "action", "best_value", "chosen_value"};

QString Native(const QString &path) { return QDir::toNativeSeparators(path); }

QStringList Columns(QSqlDatabase &db, const QString &table, bool *ok)
{
    QSqlQuery q(db);
    QStringList names;
    *ok = q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (*ok && q.next())
        names << q.value(1).toString();
    return names;
}

int ContractOfCaption(const QString &caption)
{
    static const QStringList captions = [] {
        QStringList all;
        for (int id = 1; id <= ContractCount; ++id)
            all << QString::fromUtf8(ContractCaption(id));
        return all;
    }();
    return int(captions.indexOf(caption)) + 1; // 0 when none
}

// "5,4,6,2,6", read without making a string per die: a long history holds
// a hundred thousand of these and more.
bool ParseDice(QStringView text, Dice &dice)
{
    if (text.size() != 9)
        return false;
    for (int i = 0; i < 5; ++i) {
        const QChar c = text[2 * i];
        if (c < QLatin1Char('1') || c > QLatin1Char('6') || (i < 4 && text[2 * i + 1] != QLatin1Char(',')))
            return false;
        dice[i] = c.unicode() - '0';
    }
    return true;
}

} // namespace

QString History::DefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/historique.sqlite");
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

bool History::hasOurSchema(QString *why)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        *why = q.lastError().text();
        return false;
    }
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    tables.sort();
    if (tables.isEmpty())
        return true; // a new file: the tables are made below
    if (tables != QStringList{QStringLiteral("decisions"), QStringLiteral("games")}) {
        *why = QStringLiteral("tables inconnues");
        return false;
    }
    bool ok1 = false, ok2 = false;
    if (Columns(db, QStringLiteral("games"), &ok1) != GamesColumns
        || Columns(db, QStringLiteral("decisions"), &ok2) != DecisionsColumns || !ok1 || !ok2) {
        *why = QStringLiteral("colonnes inconnues");
        return false;
    }
    return true;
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
    if (m_open)
        return true;
    message->clear();
    const QFileInfo file(m_path);
    const QString folder = file.absolutePath();
    const QString cannot = QStringLiteral("L'historique des parties ne peut pas être enregistré dans %1 (%2) : "
                                          "la partie continue sans historique.");
    if (!QDir().mkpath(folder)) {
        *message = cannot.arg(Native(folder), QStringLiteral("dossier impossible à créer"));
        return false;
    }
    if (file.exists() && !file.isFile()) {
        *message = cannot.arg(Native(m_path), QStringLiteral("ce n'est pas un fichier"));
        return false;
    }
    QString why;
    if (!openFile(&why)) {
        *message = cannot.arg(Native(m_path), why);
        return false;
    }
    if (!hasOurSchema(&why)) {
        if (!setAside(message) || !openFile(&why))
            return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")) || !q.next()) {
        *message = cannot.arg(Native(m_path), q.lastError().text());
        close();
        return false;
    }
    if (q.value(0).toInt() == 0) {
        db.transaction();
        for (const char *statement : Schema)
            if (!q.exec(QString::fromLatin1(statement))) {
                const QString error = q.lastError().text();
                db.rollback();
                *message = (message->isEmpty() ? QString() : *message + QLatin1Char('\n'))
                    + cannot.arg(Native(m_path), error);
                close();
                return false;
            }
        if (!db.commit()) {
            *message = cannot.arg(Native(m_path), db.lastError().text());
            close();
            return false;
        }
    }
    // Only a file known to be ours is switched to the write-ahead log: a game
    // is then one sequential append, still all or nothing, without waiting
    // for the disk twice per game.
    q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    m_open = true;
    return true;
}

bool History::addGame(const GameRecord &record, const GameReview &review, const QDateTime &finishedAt,
                      QString *message)
{
    if (!m_open && !open(message))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const QString failed = QStringLiteral("La partie n'a pas pu être ajoutée à l'historique (%1) : %2");
    if (!db.transaction()) {
        *message = failed.arg(Native(m_path), db.lastError().text());
        return false;
    }
    QSqlQuery game(db);
    game.prepare(QStringLiteral("INSERT INTO games(finished_at, score, bonus, expected_cost) VALUES (?, ?, ?, ?)"));
    game.addBindValue(finishedAt.toUTC().toString(Qt::ISODate));
    game.addBindValue(record.score);
    game.addBindValue(record.bonus);
    game.addBindValue(review.totalCost);
    bool ok = game.exec();
    QString error = game.lastError().text();
    const qlonglong id = game.lastInsertId().toLongLong();

    QSqlQuery decision(db);
    ok = ok && decision.prepare(QStringLiteral("INSERT INTO decisions(game_id, turn, step, dice, action, best_value, "
                                               "chosen_value) VALUES (?, ?, ?, ?, ?, ?, ?)"));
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
            error = decision.lastError().text();
        else if (m_rowHook)
            m_rowHook();
    }
    if (ok && !db.commit()) {
        ok = false;
        error = db.lastError().text();
    }
    if (!ok) {
        db.rollback();
        *message = failed.arg(Native(m_path), error);
    }
    return ok;
}

bool History::read(HistoryFigures &f, QString *message)
{
    f = HistoryFigures();
    if (!m_open && !open(message))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const QString failed = QStringLiteral("L'historique des parties (%1) n'a pas pu être lu : %2");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT score, bonus, expected_cost FROM games ORDER BY id"))) {
        *message = failed.arg(Native(m_path), q.lastError().text());
        return false;
    }
    std::vector<double> costs;
    long bonuses = 0;
    double sum = 0, costSum = 0;
    while (q.next()) {
        const int score = q.value(0).toInt();
        f.scores.push_back(score);
        sum += score;
        bonuses += q.value(1).toInt() > 0 ? 1 : 0;
        costs.push_back(q.value(2).toDouble());
        costSum += costs.back();
    }
    f.games = int(f.scores.size());
    if (f.games == 0)
        return true;
    f.mean = sum / f.games;
    f.best = *std::max_element(f.scores.begin(), f.scores.end());
    std::vector<int> sorted = f.scores;
    std::sort(sorted.begin(), sorted.end());
    f.median = f.games % 2 ? sorted[f.games / 2] : (sorted[f.games / 2 - 1] + sorted[f.games / 2]) / 2.0;
    f.bonusShare = double(bonuses) / f.games;
    f.meanCost = costSum / f.games;
    const int recent = std::min<int>(50, int(costs.size()));
    f.recentCosts.assign(costs.end() - recent, costs.end());
    double rs = 0, xs = 0, xx = 0, xy = 0;
    for (int i = 0; i < recent; ++i) {
        rs += f.recentCosts[i];
        xs += i;
        xx += double(i) * i;
        xy += i * f.recentCosts[i];
    }
    f.recentCost = rs / recent;
    const double spread = recent * xx - xs * xs;
    f.costTrend = spread > 0 ? (recent * xy - xs * rs) / spread : 0;

    // The points of each contract come from its dice.
    std::array<double, ContractCount + 1> points{};
    if (!q.exec(QStringLiteral("SELECT dice, action FROM decisions WHERE step = 3"))) {
        *message = failed.arg(Native(m_path), q.lastError().text());
        return false;
    }
    QString lastCaption;
    int lastId = 0;
    while (q.next()) {
        const QString caption = q.value(1).toString();
        if (caption != lastCaption) {
            lastCaption = caption;
            lastId = ContractOfCaption(caption);
        }
        Dice dice{};
        if (!lastId || !ParseDice(q.value(0).toString(), dice))
            continue;
        const int p = ContractPoints(dice, lastId);
        points[lastId] += p;
        f.zeroCount[lastId] += p == 0 ? 1 : 0;
    }
    for (int id = 1; id <= ContractCount; ++id)
        f.contractMean[id] = points[id] / f.games;
    return true;
}

} // namespace zova
