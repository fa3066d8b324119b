#pragma once
// What happened in one game, turn by turn: the dice of every throw, the dice
// held before each next throw or the stop, and the contract filled. Written by
// Game as the player plays; a finished game is a plain value that can be
// reviewed against the best play and kept in the history.

#include "engine/Contracts.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zova {

// Where a game's dice come from (see Duplicate.h).
using Seed = std::uint64_t;

// How a game's seed was chosen.
enum class GameKind : int {
    Ordinary = 0, // drawn from the system's entropy source
    OfTheDay = 1, // "Partie du jour": from the local date
    Replayed = 2, // a code typed in
};

struct TurnRecord {
    int turn = 0;                           // 1..13
    // Where the game stood when the turn's first throw was made.
    int totalBefore = 0;
    int upperBefore = 0;
    int filledBefore = 0;                   // bit id-1 for every filled contract
    std::vector<Dice> throws;               // the dice after each throw, 1 to 3 of them
    std::vector<std::array<bool, 5>> holds; // held before throw 2 and 3: one fewer than throws
    bool stopped = false;                   // "ARRETER" before the third throw
    int contract = 0;                       // 0 while the turn is not over
    int points = 0;

    bool complete() const { return contract != 0; }
    // The faces held before throw `next` (2 or 3), in die order.
    std::vector<int> heldFaces(int next) const;
};

struct GameRecord {
    std::vector<TurnRecord> turns;          // in the order played; the last may be unfinished
    bool finished = false;                  // all thirteen contracts filled
    int score = 0;                          // final total, bonus included, once finished
    int bonus = 0;
    Seed seed = 0;                          // the game's dice, whatever was held
    GameKind kind = GameKind::Ordinary;
    // Dice from the game's own roll instead of the seed (tests, self-play
    // from one long stream): the seed does not give them back.
    bool seeded = true;
    bool advised = false;                   // the best play was shown ("Conseils") at some moment of it

    int completeTurns() const;
};

// The caption of a contract's row on the board (UTF-8), "" for no contract.
const char *ContractCaption(int id);

// "5,4,6,2,6": values joined by commas.
std::string JoinValues(const std::vector<int> &values);
std::string DiceText(const Dice &dice);

} // namespace zova
