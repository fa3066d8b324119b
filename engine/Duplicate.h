#pragma once
// Duplicate play: a game's dice come from one 64-bit seed, so the same seed
// deals the same five values at the same (turn, throw) whatever the player
// held, and anyone can play the same dice again. The optimal player can then
// be played on those very dice, which tells luck from play.
//
// A seed is written for people as a code: 13 Crockford base-32 letters (no
// I, L, O or U) and a check letter, grouped 5-5-4. Reading one forgives case,
// spaces and dashes, and takes I and L for 1, O for 0.

#include "engine/GameRecord.h"
#include "engine/Review.h"
#include "engine/Strategy.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zova {

// The five values of throw `throwNo` (1..3) of turn `turn` (1..13).
Dice ThrowValues(Seed seed, int turn, int throwNo);

// A fresh seed from the system's entropy source.
Seed NewSeed();
// The day's game: the same seed for everyone on that calendar date.
Seed DaySeed(int year, int month, int day);

std::string SeedCode(Seed seed);                        // "K3F9Q-7M2DX-8HT4"
std::optional<Seed> ParseSeedCode(const std::string &text); // none for a code that is not one
// Fourteen letters of the code's alphabet, whatever the check letter says:
// a code mistyped rather than something else.
bool HasCodeForm(const std::string &text);

// The optimal player's whole game on `seed`: the same five values at every
// (turn, throw) it reaches. Empty without a ready table.
GameRecord PlayOptimalOnSeed(Seed seed, const Strategy &strategy);

// A finished game split in two: what the dice gave (the optimal player's
// score on them against its mean over all dice) and what the play gave
// (the player's score against the optimal player's on the same dice).
// luck + skill = score - the optimal mean.
struct LuckAndSkill {
    int optimalScore = 0;
    double optimalMean = 0;
    double luck = 0;
    double skill = 0;
};
// From the game's review, which played the optimal player on its dice: none
// for a game unfinished or not dealt from its seed.
std::optional<LuckAndSkill> SplitLuckAndSkill(const GameRecord &played, const GameReview &review);

} // namespace zova
