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
    // with true: the store was damaged and has been set aside. `review` is
    // null while the optimal-play table is not there: the game is kept at
    // once, its review's figures added by addReviews(). A game the history
    // cannot take now (Statistiques making its totals, another program
    // writing) waits in memory and is written once the file is free.
    bool (*keepGame)(const GameRecord &record, const GameReview *review, QString *message);
    // Reviews with `table` the games of this run kept without their figures.
    void (*addReviews)(const Strategy &table, QString *message);
    // Whether games of this run still wait for their review.
    bool (*awaitsReviews)();
    // Opens "Statistiques"; false, with `message`, when the history cannot be read.
    bool (*showStatistics)(const HistoryHost &host, QString *message);
    // The window made by the module, null until first shown.
    QDialog *(*statisticsWindow)();
    // Writes what still waits in memory, closes the database and destroys
    // the window (end of the program); `message` tells what could not be kept.
    void (*shutdown)(QString *message);
};

} // namespace zova

// The module's one entry point.
extern "C" const zova::HistoryModule *zova_history_module();
