#pragma once
// The state of one game: plain numbers and flags.

#include "engine/Contracts.h"

#include <array>

namespace zova {

enum class TurnPhase { AwaitingThrow, Throwing, Choosing };

struct GameState {
    Dice dice{};                    // 0 before any throw since start-up, then 1..6
    std::array<bool, 5> held{};
    int throwCount = 0;             // 0..3
    int turnCount = 0;              // 0..13
    int total = 0;                  // committed points plus bonus
    int upperSum = 0;               // points committed to Un..Six
    int bonus = 0;
    int preview = 0;                // last Preview score
    std::array<bool, ContractCount + 1> open{}; // index 1..13
    bool aidOn = true;
    TurnPhase phase = TurnPhase::AwaitingThrow;

    GameState() { open.fill(true); open[0] = false; }
    bool isOpen(int id) const { return id >= 1 && id <= ContractCount && open[id]; }
    int filledCount() const
    {
        int n = 0;
        for (int id = 1; id <= ContractCount; ++id)
            n += open[id] ? 0 : 1;
        return n;
    }
};

// Scores contract `id` on the current dice: Preview writes only `preview`,
// Commit adds to `total` (and `upperSum` for Un..Six). `preview` is 0 first in both modes.
void ScoreContract(GameState &state, int id, ScoreMode mode);

} // namespace zova
