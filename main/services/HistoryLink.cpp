#include "main/services/HistoryLink.h"

#include "main/services/StrategyTable.h"
#include "platform/tray/BossKey.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/Modal.h"
#include "platform/store/TrustedModule.h"
#include "platform/widgets/PlainMessage.h"
#include "review/HistoryModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

namespace zova {
namespace {

// How long the end of the program waits for the optimal-play table to add
// the figures of a game kept without them.
constexpr int ReviewWaitMs = 5000;
// How long the end of the program shows that a game could not be kept.
constexpr int EndMessageMs = 30000;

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

// Why the module is not there, as the messages about it say.
QString &Missing()
{
    static QString why = QStringLiteral("introuvable");
    return why;
}

TrustedModule &Library()
{
    static TrustedModule library;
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
    // One place only, relative to the program: where it is installed, and in
    // the build tree, where the build lays it out the same way. Nothing else
    // is tried, so no other file can stand in for a missing module.
    const QString place = QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                                              .filePath(QStringLiteral(ZOVA_HISTORY_FROM_BIN "/" ZOVA_HISTORY_FILE)));
    if (!QFileInfo::exists(place)) {
        qWarning("ZOVA: the history module could not be loaded: no %s", qPrintable(place));
        return nullptr;
    }
    // Checked and loaded through one open file: nothing renamed in between
    // can stand in for it.
    TrustedModule &library = Library();
    const QString refused = library.open(place);
    if (!refused.isEmpty()) {
        qWarning("ZOVA: the history module is not loaded: %s", qPrintable(refused));
        Missing() = QStringLiteral("refusé : ") + refused;
        return nullptr;
    }
    QString error;
    if (auto entry = reinterpret_cast<const HistoryModule *(*)()>(library.resolve("zova_history_module", &error))) {
        module = entry();
        return module;
    }
    qWarning("ZOVA: the history module could not be loaded: %s", qPrintable(error));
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
    const HistoryModule *module = LoadedHistoryModule();
    if (!module) {
        Tell(QStringLiteral("L'historique des parties n'est pas disponible (module zova-history %1) : "
                            "la partie continue sans historique.").arg(Missing()));
        return;
    }
    QString message;
    StrategyTable *table = StrategyTable::instance();
    if (const std::shared_ptr<const Strategy> t = table->table()) {
        const GameReview review = ReviewGame(record, *t);
        module->keepGame(record, &review, &message);
        Tell(message);
        // And the games an earlier run kept before it had the table.
        module->addReviews(*t, &message);
        Tell(message);
        return;
    }
    // The game is kept at once, its review's figures once the table is
    // there: a program ended meanwhile loses no game.
    module->keepGame(record, nullptr, &message);
    Tell(message);
    static bool asked = false;
    if (!asked) {
        asked = true;
        QObject::connect(table, &StrategyTable::ready, table, [module](std::shared_ptr<const Strategy> t) {
            asked = false;
            QString why;
            if (t)
                module->addReviews(*t, &why);
            Tell(why);
        }, Qt::SingleShotConnection);
    }
    table->request();
}

void OpenStatistics()
{
    const HistoryModule *module = LoadedHistoryModule();
    if (!module) {
#ifdef ZOVA_HISTORY
        Answer(QStringLiteral("Les statistiques ne sont pas disponibles (module zova-history %1).").arg(Missing()));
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
    if (!Library().isLoaded())
        return;
    const HistoryModule *module = LoadedHistoryModule();
    if (!module)
        return;
    // A game of this run still waiting for the table (the program ended
    // while it was being built) is kept already; its figures are added if
    // the table comes within a while, or the game stays without them.
    if (module->awaitsReviews())
        if (const std::shared_ptr<const Strategy> t = StrategyTable::instance()->waitForTable(ReviewWaitMs)) {
            QString ignored; // the end of the program: only a game not kept is told
            module->addReviews(*t, &ignored);
        }
    QString message;
    module->shutdown(&message);
    if (!message.isEmpty()) {
        qWarning("ZOVA: %s", qPrintable(message));
        QMessageBox *box = NewPlainMessage(QStringLiteral("ZOVA"), message, nullptr);
        box->setObjectName(QStringLiteral("HistoryMessage"));
        // Read before the program goes; a session ending is not held by it for long.
        QTimer::singleShot(EndMessageMs, box, &QMessageBox::accept);
        box->exec();
        delete box;
    }
}

} // namespace zova
