#pragma once
// Ranking of the open contracts for the play aid.

#include "engine/GameState.h"

#include <vector>

namespace zova {

// The open contracts worth the most points on the dice as they lie, higher id
// first when several tie; empty when every open contract is worth 0.
// Scores through ScoreContract in Preview mode, so `total` and `upperSum` stay
// and `preview` is left at 0.
std::vector<int> BestOpenContracts(GameState &state);

} // namespace zova
