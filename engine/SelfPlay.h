#pragma once
// Whole games played by a fixed policy through the same Game the board uses,
// with dice from a seeded generator: how good a way of playing is, measured.

#include "engine/Game.h"
#include "engine/Strategy.h"

#include <array>
#include <cstdint>
#include <string>

namespace zova {

enum class Policy {
    Optimal, // the exact best play of Strategy
    Aid,     // three throws, keep the most frequent value, the play aid's first contract
    Random,  // random holds and stops, a random open contract
};

bool ParsePolicy(const std::string &name, Policy &policy);
const char *PolicyName(Policy policy);

struct SelfPlayResult {
    long games = 0;
    double mean = 0;
    double standardError = 0;
    double bonusShare = 0; // games that got the upper-section bonus
    // By contract id 1..13: mean points scored in it, share of games it got 0.
    std::array<double, ContractCount + 1> contractMean{};
    std::array<double, ContractCount + 1> contractZeroShare{};
};

// Plays `games` games from `seed`; `strategy` is needed only by Optimal.
SelfPlayResult PlayGames(Policy policy, long games, std::uint64_t seed, const Strategy *strategy);

// One whole game on the dice of `seed` (Duplicate.h): the record of it, empty
// when the policy cannot play.
GameRecord PlayOneGame(Policy policy, Seed seed, const Strategy *strategy);

} // namespace zova
