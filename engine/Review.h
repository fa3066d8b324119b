#pragma once
// A recorded game measured against the best play. For each decision (the
// keep before throw 2, the keep before throw 3 or the stop, the contract) the
// optimal-play table gives the final score to expect from there with the best
// play and with the play actually made, the best play following in both
// cases. Their difference is what the decision cost on average: 0 when the
// advice was followed.

#include "engine/GameRecord.h"
#include "engine/Strategy.h"

#include <array>
#include <vector>

namespace zova {

enum class DecisionStep : int {
    BeforeThrow2 = 1, // keep (or stop) after the first throw
    BeforeThrow3 = 2, // keep (or stop) after the second throw
    Choice = 3,       // the contract
};

struct Decision {
    int turn = 0;                 // 1..13
    DecisionStep step = DecisionStep::Choice;
    Dice dice{};                  // as thrown just before the decision
    // What was done: held faces in die order, the stop, or the contract.
    std::vector<int> kept;
    bool stopped = false;
    int contract = 0;
    // The best play from the same point: the keep (or stop) or the contract.
    std::array<int, 7> bestKept{}; // index 1..6: dice of each face
    bool bestStop = false;
    int bestContract = 0;
    // Final scores to expect; false where the position is in no table (a die
    // never thrown, held before the first throw of the program).
    bool valued = false;
    double bestValue = 0;
    double chosenValue = 0;

    double cost() const { return valued ? bestValue - chosenValue : 0; }
    // Whether the play made was worse than the best, beyond rounding.
    bool differs() const;
    // "ARRETER", the held faces "6,6" ("" when every die was thrown again),
    // or the contract's caption.
    std::string actionText() const;
    std::string bestActionText() const;
};

struct GameReview {
    std::vector<Decision> decisions;     // in the order they were made
    std::array<double, ContractCount + 1> turnCost{}; // index 1..13
    double totalCost = 0;
    double bestFromStart = 0;            // expected final score of best play from a new game
    // The optimal player's final score on this game's own dice (Duplicate.h):
    // for a finished game dealt from its seed, -1 otherwise.
    int optimalOnSameDice = -1;
};

// Reviews every complete turn of `record`; `strategy` must be ready.
GameReview ReviewGame(const GameRecord &record, const Strategy &strategy);

// The faces of `kept` as counts.
std::array<int, 7> FaceCounts(const std::vector<int> &faces);

} // namespace zova
