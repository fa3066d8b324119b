// The history's costs, with a database of many games: writing one game at
// the end of a game, and opening "Statistiques" (module load, the window
// shown, then filled in once the history is read). Printed, never judged.
// Goals at 10^6 games: the window within 300 ms, complete within 2 s.
//   zova_history_bench [GAMES [FILLED]]   default 10 000 games; FILLED, a history of that many games
//                                         made beforehand, is used (hard-linked) in place of filling one

#include "review/HistoryModule.h"
#include "MakeGame.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>

#include <unistd.h>

using namespace zova;

namespace {

// Processor time of this process, in ms: what the work costs whatever else
// the machine is doing (the wall-clock figures also wait for it and the disk).
// (std::clock is processor time on POSIX systems; on Windows it is wall time.)
double CpuMs()
{
    return std::clock() * 1000.0 / CLOCKS_PER_SEC;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QCoreApplication::setOrganizationName(QStringLiteral("GASPERINDO"));
    QCoreApplication::setApplicationName(QStringLiteral("ZOVA"));
    const QString path = data.path() + QStringLiteral("/GASPERINDO/ZOVA/historique.sqlite");
    QDir().mkpath(QFileInfo(path).absolutePath());

    QElapsedTimer clock;
    clock.start();
    if (argc > 2) {
        // A million games take long to fill: one made once serves every run.
        if (::link(argv[2], QFile::encodeName(path).constData()) != 0 && !QFile::copy(QString::fromLocal8Bit(argv[2]), path))
            return 1;
        std::printf("history of %d games from %s (%.1f MB)\n", games, argv[2], QFileInfo(path).size() / 1e6);
    } else {
        // Filled by another process, so that this one maps Qt SQL only with the module.
        if (QProcess::execute(QCoreApplication::applicationDirPath() + QStringLiteral("/zova_history_fill"),
                              {path, QString::number(games)}) != 0)
            return 1;
        std::printf("filled %d games in %.1f s (%.1f MB)\n", games, clock.nsecsElapsed() / 1e9,
                    QFileInfo(path).size() / 1e6);
    }

    // Opening "Statistiques" from nothing: the module and the two libraries
    // loaded, the history read, the plots made and the window painted.
    clock.restart();
    const double cpu0 = CpuMs();
    QLibrary library(QStringLiteral(ZOVA_HISTORY_MODULE));
    auto entry = reinterpret_cast<const HistoryModule *(*)()>(library.resolve("zova_history_module"));
    if (!entry) {
        std::fprintf(stderr, "%s\n", qPrintable(library.errorString()));
        return 1;
    }
    const HistoryModule *module = entry();
    const double loadMs = clock.nsecsElapsed() / 1e6;
    HistoryHost host;
    host.showModal = [](QDialog *w) { w->show(); };
    QString message;
    // To the window: shown and painted; to complete: the figures read (on a
    // thread of the module's) and drawn into it.
    const auto open = [&](double *shownMs, double *completeMs) {
        QElapsedTimer t;
        t.start();
        module->showStatistics(host, &message);
        QDialog *window = module->statisticsWindow();
        if (!window || !QTest::qWaitForWindowExposed(window))
            return false;
        *shownMs = t.nsecsElapsed() / 1e6;
        if (!QTest::qWaitFor([window] { return window->property("filled").toBool(); }, 600000))
            return false;
        window->grab(); // every page drawn once
        *completeMs = t.nsecsElapsed() / 1e6;
        return true;
    };
    double firstShownMs = 0, firstCompleteMs = 0;
    if (!open(&firstShownMs, &firstCompleteMs)) {
        std::fprintf(stderr, "the window did not show or fill: %s\n", qPrintable(message));
        return 1;
    }
    const double firstOpenCpu = CpuMs() - cpu0;
    QDialog *window = module->statisticsWindow();
    std::vector<double> reopenShown, reopenComplete;
    for (int i = 0; i < 5; ++i) {
        window->hide();
        double shown = 0, complete = 0;
        if (!open(&shown, &complete)) {
            std::fprintf(stderr, "Statistiques was not shown again\n");
            return 1;
        }
        reopenShown.push_back(shown);
        reopenComplete.push_back(complete);
    }
    window->hide();
    std::printf("Statistiques with %d games: module load %.1f ms; first opening: window %.1f ms (with the load "
                "%.1f ms), complete %.1f ms, processor %.1f ms; later openings (median of 5): window %.1f ms, "
                "complete %.1f ms\n",
                games, loadMs, firstShownMs, loadMs + firstShownMs, firstCompleteMs, firstOpenCpu,
                Median(reopenShown), Median(reopenComplete));

    // Writing one game at the end of a game, into that history, with the
    // disk waited for as the game does.
    std::mt19937 rng(2);
    GameRecord record;
    GameReview review;
    std::vector<double> writes, writesCpu;
    for (int i = 0; i < 21; ++i) {
        MakeGame(rng, record, review);
        clock.restart();
        const double c = CpuMs();
        if (!module->keepGame(record, &review, &message)) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
            return 1;
        }
        writes.push_back(clock.nsecsElapsed() / 1e6);
        writesCpu.push_back(CpuMs() - c);
    }
    std::printf("one game written: %.2f ms median of 21, %.2f ms at worst; processor %.2f ms median\n",
                Median(writes), *std::max_element(writes.begin(), writes.end()), Median(writesCpu));
    module->shutdown(&message);
    return 0;
}
