// The module's entry: one history store and one "Statistiques" window for
// the run, made when first needed.

#include "review/HistoryModule.h"
#include "review/history/History.h"
#include "review/history/Unit6.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>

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

void CloseStore() { Store().reset(); }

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

bool ShowStatistics(const HistoryHost &host, QString *message)
{
    message->clear();
    HistoryFigures figures;
    bool ok = Opened(message);
    QString why;
    if (ok && !Store()->read(figures, &why)) {
        *message = why;
        ok = false;
    }
    if (!Window())
        Window() = new TForm6(host);
    Window()->setFigures(figures);
    if (host.showModal)
        host.showModal(Window());
    return ok;
}

QDialog *StatisticsWindow() { return Window(); }

void Shutdown()
{
    delete Window();
    Store().reset();
}

const HistoryModule Module = {KeepGame, ShowStatistics, StatisticsWindow, Shutdown};

} // namespace

extern "C" Q_DECL_EXPORT const zova::HistoryModule *zova_history_module()
{
    return &Module;
}
