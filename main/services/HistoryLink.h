#pragma once
// The board's side of the history: finished games go into it, "Statistiques"
// shows it. The module behind both is loaded the first time either is needed.

#include "engine/GameRecord.h"


namespace zova {

struct HistoryModule;

// The module, loaded on first use; null when it cannot be loaded.
const HistoryModule *LoadedHistoryModule();

// Adds a finished game, once the optimal-play table is there to review it.
void KeepInHistory(const GameRecord &record);
// Opens "Statistiques".
void OpenStatistics();
// The module's window (null until made); for the program's end and tests.
void CloseHistory();

} // namespace zova
