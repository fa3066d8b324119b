#pragma once
// "Bilan de la partie" opened from the board, on the run's one optimal-play
// table (main/services/StrategyTable.h).

#include "engine/Game.h"

namespace zova {

// "Bilan de la partie" on the game the board plays, or the last one.
void OpenBilan(const Game &game);

} // namespace zova
