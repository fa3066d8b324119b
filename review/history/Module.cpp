// The module's entry: one history store and one "Statistiques" window for
// the run, made when first needed.

#include "review/HistoryModule.h"
#include "review/history/History.h"
#include "review/history/Unit6.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <memory>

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

void CloseStore()
{
    StopReading();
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

bool KeepGame(const GameRecord &record, const GameReview &review, QString *message)
{
    message->clear();
    if (!Opened(message))
        return false;
    QString why;
    const bool ok = Store()->addGame(record, review, QDateTime::currentDateTimeUtc(), &why);
    if (!ok && message->isEmpty())
        *message = why;
    return ok;
}

// The figures are summed up on a thread of their own, with a connection of
// its own: a long history takes seconds, and the board and the window answer
// meanwhile. One reading at a time; one asked for during it follows it.
struct Reading {
    QThread *thread = nullptr;
    std::atomic<bool> stop{false};
    bool again = false;
};

Reading &Reader()
{
    static auto *reading = new Reading;
    return *reading;
}

void StopReading()
{
    Reading &r = Reader();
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
    Reading &r = Reader();
    if (!r.thread)
        return; // stopped: the program is ending
    r.thread->wait();
    delete r.thread;
    r.thread = nullptr;
    if (r.again) {
        r.again = false;
        Read();
        return;
    }
    if (Window())
        Window()->setFigures(figures, message);
}

void Read()
{
    Reading &r = Reader();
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

void Shutdown()
{
    StopReading();
    delete Window();
    Store().reset();
}

const HistoryModule Module = {KeepGame, ShowStatistics, StatisticsWindow, Shutdown};

} // namespace

extern "C" Q_DECL_EXPORT const zova::HistoryModule *zova_history_module()
{
    return &Module;
}
