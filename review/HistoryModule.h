#pragma once
// The players' history (SQLite through Qt SQL) and the "Statistiques" window
// (Qt Charts) live in a module of their own, loaded the first time a game
// ends or the window is asked for: a start of the game maps neither library.
// The board hands the module what it must not own twice: the boss key and
// the way its secondary windows are shown.

#include "engine/Review.h"

#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace zova {

struct HistoryHost {
    std::function<void()> hideToTray;            // the boss key
    std::function<void(QDialog *)> showModal;    // placed, tied to the board, shown
};

struct HistoryModule {
    // Adds a finished game to the history; false, with `message` set to what
    // the player is told, when it could not be kept. A message may also come
    // with true: the store was damaged and has been set aside.
    bool (*keepGame)(const GameRecord &record, const GameReview &review, QString *message);
    // Opens "Statistiques"; false, with `message`, when the history cannot be read.
    bool (*showStatistics)(const HistoryHost &host, QString *message);
    // The window made by the module, null until first shown.
    QDialog *(*statisticsWindow)();
    // Closes the database and destroys the window (end of the program).
    void (*shutdown)();
};

} // namespace zova

// The module's one entry point.
extern "C" const zova::HistoryModule *zova_history_module();
