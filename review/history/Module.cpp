// The module's entry: one history store and one "Statistiques" window for
// the run, made when first needed.

#include "review/HistoryModule.h"
#include "review/history/History.h"
#include "review/history/Unit6.h"

#include <QCoreApplication>
#include <QDir>
#include <QDateTime>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace zova;

// Not a static object: its destructor would run after Qt SQL's own statics
// are gone. Closed by shutdown() or, at the latest, as the application ends.
std::unique_ptr<History> &Store()
{
    static auto *store = new std::unique_ptr<History>;
    return *store;
}

void StopReading();

bool Write(QString *message, bool last);

void CloseStore()
{
    StopReading();
    QString message;
    if (!Write(&message, true))
        qWarning("ZOVA: %s", qPrintable(message));
    Store().reset();
}

QPointer<TForm6> &Window()
{
    static QPointer<TForm6> window;
    return window;
}

// The first failure to open is told once; later games are not written.
bool Opened(QString *message)
{
    static bool told = false;
    auto &store = Store();
    if (!store) {
        store = std::make_unique<History>(History::DefaultPath());
        static bool routine = false;
        if (!routine)
            qAddPostRoutine(CloseStore);
        routine = true;
    }
    if (store->isOpen())
        return true;
    QString why;
    const bool ok = store->open(&why);
    if (!why.isEmpty() && !(told && !ok))
        *message = why;
    told = told || !ok;
    return ok;
}

// Finished games not in the file yet, or there without their review's
// figures: kept in memory until they are written, in the order played.
struct Waiting {
    GameRecord record;
    QDateTime finishedAt;
    std::optional<GameReview> review; // none until the optimal-play table is there
    qint64 row = 0;                   // where it was written without its review; 0: not written
};

std::vector<Waiting> &Games()
{
    static auto *games = new std::vector<Waiting>;
    return *games;
}

bool BeingRead();

// Writes what waits. Held by another connection (the totals being made by a
// reading, another program), it waits for a later chance: the end of the
// reading, the next game, the end of the program (`last`), when a failure
// is told. Any other failure is told at once.
bool Write(QString *message, bool last)
{
    auto &games = Games();
    if (games.empty() || (BeingRead() && !last))
        return true; // written when the reading is over
    QString why;
    if (!Opened(&why)) {
        const bool held = Store()->wasHeld();
        if (held && !last)
            return true;
        if (held && why.isEmpty()) // the first failure to open was told, not this loss
            why = QStringLiteral("La partie n'a pas pu être ajoutée à l'historique (%1) : un autre programme le "
                                 "tient occupé.")
                      .arg(QDir::toNativeSeparators(Store()->path()));
        *message = why; // a folder or a file that cannot hold them is said once
        games.clear();
        return false;
    }
    History &store = *Store();
    bool ok = true;
    for (auto it = games.begin(); it != games.end();) {
        why.clear();
        bool done = false, written = true;
        if (it->row == 0 && it->review) {
            written = store.addGame(it->record, *it->review, it->finishedAt, &why);
            done = written;
        } else if (it->row == 0) {
            written = store.addUnreviewedGame(it->record, it->finishedAt, &why, &it->row);
        } else if (it->review) {
            written = store.addReview(it->row, *it->review, &why);
            done = written;
        }
        if (!written) {
            if (store.wasHeld() && !last)
                return ok;
            // Told; the game is not kept (or stays without its figures).
            if (message->isEmpty())
                *message = why;
            ok = false;
            done = true;
        }
        it = done ? games.erase(it) : it + 1;
    }
    return ok;
}

bool KeepGame(const GameRecord &record, const GameReview *review, QString *message)
{
    message->clear();
    Waiting game{record, QDateTime::currentDateTimeUtc(), std::nullopt, 0};
    if (review)
        game.review = *review;
    Games().push_back(std::move(game));
    return Write(message, false);
}

void AddReviews(const Strategy &table, QString *message)
{
    message->clear();
    for (Waiting &game : Games())
        if (!game.review)
            game.review = ReviewGame(game.record, table);
    // Once a run, those an earlier run kept without them (it ended before
    // the table was there), whose records are in the file.
    static bool earlier = false;
    if (!earlier && !BeingRead() && Opened(message)) {
        earlier = true;
        QString why;
        for (const auto &[row, record] : Store()->unreviewedGames(&why))
            if (std::none_of(Games().begin(), Games().end(), [row = row](const Waiting &w) { return w.row == row; }))
                Games().push_back({record, QDateTime(), ReviewGame(record, table), row});
    }
    Write(message, false);
}

bool AwaitsReviews()
{
    for (const Waiting &game : Games())
        if (!game.review)
            return true;
    return false;
}

// The figures are summed up on a thread of their own, with a connection of
// its own: a long history takes seconds, and the board and the window answer
// meanwhile. One reading at a time; one asked for during it follows it.
struct ReadingState {
    QThread *thread = nullptr;
    std::atomic<bool> stop{false};
    bool again = false;
};

ReadingState &Reader()
{
    static auto *reading = new ReadingState;
    return *reading;
}

bool BeingRead() { return Reader().thread != nullptr; }

void StopReading()
{
    ReadingState &r = Reader();
    r.stop = true;
    if (r.thread) {
        r.thread->wait();
        delete r.thread;
        r.thread = nullptr;
    }
}

void Read();

void Done(const HistoryFigures &figures, const QString &message)
{
    ReadingState &r = Reader();
    if (!r.thread)
        return; // stopped: the program is ending
    r.thread->wait();
    delete r.thread;
    r.thread = nullptr;
    // The games that ended meanwhile, now that the file is free.
    QString unwritten;
    Write(&unwritten, false);
    if (r.again) {
        r.again = false;
        Read();
        return;
    }
    if (Window())
        Window()->setFigures(figures, unwritten.isEmpty() ? message : unwritten + QLatin1Char('\n') + message);
}

void Read()
{
    ReadingState &r = Reader();
    if (r.thread) {
        r.again = true;
        return;
    }
    r.stop = false;
    r.thread = QThread::create([path = Store()->path()] {
        HistoryFigures figures;
        QString message;
        {
            History reader(path);
            reader.setStop(&Reader().stop);
            reader.read(figures, &message);
        }
        QMetaObject::invokeMethod(qApp, [figures, message] { Done(figures, message); }, Qt::QueuedConnection);
    });
    r.thread->start(QThread::LowPriority);
}

bool ShowStatistics(const HistoryHost &host, QString *message)
{
    message->clear();
    // What keeps the file from being opened is answered at once; the
    // figures follow into the window already shown.
    const bool ok = Opened(message);
    if (!Window())
        Window() = new TForm6(host);
    if (ok) {
        Window()->setReading();
        Read();
    } else {
        Window()->setFigures(HistoryFigures());
    }
    if (host.showModal)
        host.showModal(Window());
    return ok;
}

QDialog *StatisticsWindow() { return Window(); }

void Shutdown(QString *message)
{
    message->clear();
    StopReading();
    Write(message, true);
    // What waits now is kept without its review's figures: nothing later adds them.
    Games().clear();
    delete Window();
    Store().reset();
}

const HistoryModule Module = {KeepGame, AddReviews, AwaitsReviews, ShowStatistics, StatisticsWindow, Shutdown};

} // namespace

extern "C" Q_DECL_EXPORT const zova::HistoryModule *zova_history_module()
{
    return &Module;
}
