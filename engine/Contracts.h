#pragma once
// The thirteen contracts and how many points each is worth on five dice.

#include <array>

namespace zova {

// Numbering used everywhere else in the program (board rows are in another order).
enum ContractId : int {
    Un = 1, Deux, Trois, Quatre, Cinq, Six,
    Carre = 7, Full = 8, PetiteSuite = 9, GrandeSuite = 10, Zova = 11, Chance = 12, Triple = 13
};
constexpr int ContractCount = 13;

// The rows of the board, top to bottom: Triple stands between Six and Carré.
// Every list of contracts the player reads follows it.
constexpr std::array<ContractId, ContractCount> BoardOrder = {
    Un, Deux, Trois, Quatre, Cinq, Six, Triple, Carre, Full, PetiteSuite, GrandeSuite, Zova, Chance};

enum class ScoreMode : int { Preview = 0, Commit = 1 };

using Dice = std::array<int, 5>;

// Points contract `id` is worth on `dice`; 0 for an id outside 1..13.
int ContractPoints(const Dice &dice, int id);

// Count of ordered pairs of different dice showing the same value.
int EqualPairCount(const Dice &dice);

// The bonus, given once a game when the upper contracts reach 62.
constexpr int BonusPoints = 30;

// The most contract `id` can give on any five dice; 0 for an id outside 1..13.
int HighestPoints(int id);

// The best final score the rules allow: every contract at its most, and the
// bonus. A stored score above it (or below 0) was not made by a game.
int HighestScore();

// Whether the contract's points go into the upper-section sum.
constexpr bool IsUpperContract(int id) { return id >= Un && id <= Six; }

} // namespace zova
