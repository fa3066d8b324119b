#include "review/history/History.h"

#include "engine/Duplicate.h"
#include "review/history/HistoryErrors.h"
#include "review/history/HistoryRecord.h"
#include "review/history/HistorySchema.h"
#include "review/history/HistoryTotals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <optional>

namespace zova {
using history::AddedGamesColumns;
using history::Cause;
using history::Condition;
using history::ContractColumn;
using history::Held;
using history::Schema;
using history::Trend;
using history::When;

namespace {

const char *ModeText(GameKind kind)
{
    switch (kind) {
    case GameKind::OfTheDay: return "jour";
    case GameKind::Replayed: return "code";
    case GameKind::Ordinary: break;
    }
    return "ordinaire";
}

QString Native(const QString &path) { return QDir::toNativeSeparators(path); }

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
    Schema schema = history::ReadSchema(QSqlDatabase::database(m_connection, false), &error);
    if (schema == Schema::NotOurs) {
        if (!setAside(message))
            return false;
        if (!openFile(&why)) {
            *message = Joined(*message, cannot.arg(Native(m_path), why));
            close();
            return false;
        }
        schema = history::ReadSchema(QSqlDatabase::database(m_connection, false), &error);
    }
    // Schema creation on an empty file is the first write; it may fail too.
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (schema == Schema::Empty) {
        // Through queries, not QSqlDatabase::transaction(): their errors keep SQLite's code.
        QSqlQuery q(db);
        bool made = true;
        // The totals come with a new file, kept from its first game on.
        const QStringList statements = QStringList{QStringLiteral("BEGIN"), history::GamesTable(),
                                                   QString::fromLatin1(history::DecisionsTable)}
            + history::TotalsSchema() + QStringList{QStringLiteral("COMMIT")};
        for (const QString &statement : statements)
            if (made && !q.exec(statement)) {
                error = q.lastError();
                made = false;
            }
        if (!made)
            q.exec(QStringLiteral("ROLLBACK"));
        schema = made ? Schema::Ours : Schema::Unread;
    }
    if (schema == Schema::Ours && !history::AddMissingColumns(db, &error))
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
    return inTransaction(failedText, message, [&](QSqlDatabase db, QSqlError *error) {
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
        game.addBindValue(review ? QVariant(QMetaType(QMetaType::QString)) : QVariant(history::RecordText(record)));
        if (!game.exec()) {
            *error = game.lastError();
            return false;
        }
        const qlonglong id = game.lastInsertId().toLongLong();
        if (review && !addDecisions(id, *review, error))
            return false;
        if (row)
            *row = id;
        return true;
    });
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
            if (std::optional<GameRecord> record = history::RecordFromText(q.value(1).toString()))
                games.emplace_back(q.value(0).toLongLong(), std::move(*record));
    }
    return games;
}

bool History::addReviewNow(qint64 row, const GameReview &review, QString *message)
{
    const QString failedText = QStringLiteral("Le bilan de la partie n'a pas pu être ajouté à l'historique (%1) : %2");
    return inTransaction(failedText, message, [&](QSqlDatabase db, QSqlError *error) {
        // Only the game as it was kept: one removed or reviewed since (by hand,
        // by another copy) is left as it is.
        QSqlQuery game(db);
        game.prepare(QStringLiteral("UPDATE games SET expected_cost = ?, optimal_score = ?, record = NULL WHERE id = ? "
                                    "AND expected_cost IS NULL AND NOT EXISTS (SELECT 1 FROM decisions WHERE game_id = ?)"));
        game.addBindValue(review.totalCost);
        game.addBindValue(review.optimalOnSameDice >= 0 ? QVariant(review.optimalOnSameDice) : QVariant(QMetaType(QMetaType::Int)));
        game.addBindValue(row);
        game.addBindValue(row);
        if (!game.exec()) {
            *error = game.lastError();
            return false;
        }
        return game.numRowsAffected() != 1 || addDecisions(row, review, error);
    });
}

bool History::inTransaction(const QString &failedText, QString *message,
                            const std::function<bool(QSqlDatabase, QSqlError *)> &write)
{
    m_held = false;
    if (!m_open && !open(message, failedText))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // The transaction through a query, whose error keeps SQLite's code.
    QSqlQuery transaction(db);
    QSqlError error;
    bool ok = transaction.exec(QStringLiteral("BEGIN"));
    if (!ok) {
        error = transaction.lastError();
    } else {
        ok = write(db, &error);
        if (ok && !transaction.exec(QStringLiteral("COMMIT"))) {
            ok = false;
            error = transaction.lastError();
        }
        if (!ok)
            transaction.exec(QStringLiteral("ROLLBACK"));
    }
    if (!ok) {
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
    history::Totals totals;
    if (!history::SumGames(db, q, &totals))
        return fail();
    history::ScoreFigures(totals, f);
    if (totals.games == 0)
        return true;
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
