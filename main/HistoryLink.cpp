#include "main/HistoryLink.h"

#include "main/StrategyTable.h"
#include "platform/desktop/BossKey.h"
#include "platform/desktop/Dialogs.h"
#include "platform/desktop/Modal.h"
#include "platform/widgets/PlainMessage.h"
#include "review/HistoryModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QMessageBox>

namespace zova {
namespace {

void Show(const QString &text)
{
    QMessageBox *box = NewPlainMessage(QStringLiteral("ZOVA"), text, BossKey::instance()->mainWindow());
    box->setObjectName(QStringLiteral("HistoryMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

// Told at most once a run: the history is a bonus, not a reason to nag.
void Tell(const QString &text)
{
    static bool told = false;
    if (text.isEmpty() || told)
        return;
    told = true;
    Show(text);
}

// The answer to "Statistiques", given each time it is asked for.
void Answer(const QString &text)
{
    if (!text.isEmpty())
        Show(text);
}

QLibrary &Library()
{
    static QLibrary library;
    return library;
}

} // namespace

const HistoryModule *LoadedHistoryModule()
{
    static const HistoryModule *module = nullptr;
    static bool tried = false;
    if (tried)
        return module;
    tried = true;
#ifdef ZOVA_HISTORY
    // Installed: beside the program's own folder; from the build tree: where it was built.
    const QStringList places = {
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(ZOVA_HISTORY_FROM_BIN "/zova-history")),
        QStringLiteral(ZOVA_HISTORY_BUILD_PATH),
    };
    QString errors;
    for (const QString &place : places) {
        QLibrary &library = Library();
        library.setFileName(place);
        if (auto entry = reinterpret_cast<const HistoryModule *(*)()>(library.resolve("zova_history_module"))) {
            module = entry();
            return module;
        }
        errors += QStringLiteral("\n") + library.errorString();
    }
    qWarning("ZOVA: the history module could not be loaded:%s", qPrintable(errors));
#endif
    return nullptr;
}

void KeepInHistory(const GameRecord &record)
{
#ifndef ZOVA_HISTORY
    // This build keeps no history: nothing to review the game for.
    Q_UNUSED(record);
    return;
#endif
    StrategyTable *table = StrategyTable::instance();
    if (!table->table()) {
        // Reviewed and kept as soon as the table is there; the game goes on meanwhile.
        QObject::connect(table, &StrategyTable::ready, table, [record](std::shared_ptr<const Strategy> t) {
            if (t)
                KeepInHistory(record);
        }, Qt::SingleShotConnection);
        table->request();
        return;
    }
    const HistoryModule *module = LoadedHistoryModule();
    if (!module) {
        Tell(QStringLiteral("L'historique des parties n'est pas disponible (module zova-history introuvable) : "
                            "la partie continue sans historique."));
        return;
    }
    QString message;
    module->keepGame(record, ReviewGame(record, *table->table()), &message);
    Tell(message);
}

void OpenStatistics()
{
    const HistoryModule *module = LoadedHistoryModule();
    if (!module) {
#ifdef ZOVA_HISTORY
        Answer(QStringLiteral("Les statistiques ne sont pas disponibles (module zova-history introuvable)."));
#else
        Answer(QStringLiteral("Les statistiques ne font pas partie de cette version de ZOVA : elle ne garde pas "
                              "d'historique des parties. Le Bilan de la partie reste disponible."));
#endif
        return;
    }
    HistoryHost host;
    host.hideToTray = [] { BossKey::instance()->HideToTray(true); };
    host.showModal = [](QDialog *window) {
        if (!window->isVisible())
            CentreOnScreen(window);
        ShowModal(window);
    };
    QString message;
    module->showStatistics(host, &message);
    Answer(message);
}

void CloseHistory()
{
    // Only a module already loaded has anything to close.
    if (Library().isLoaded())
        if (const HistoryModule *module = LoadedHistoryModule())
            module->shutdown();
}

} // namespace zova
