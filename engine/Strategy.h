#pragma once
// Optimal play, worked out exactly. Between turns a game is only the set of
// filled contracts and the upper-section sum (capped at 62, where the bonus
// is given), so the expected points still to come under the best play are a
// table of 2^13 x 63 numbers, filled backwards from the last turn. Within a
// turn the few hundred distinct hands and holds are walked from that table.

#include "engine/GameState.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zova {

// Which dice to keep before the next throw; keeping all five is "ARRETER".
struct KeepOption {
    std::array<int, 7> counts{};   // index 1..6: how many dice of that face are kept
    std::array<bool, 5> hold{};    // the dice to hold for it, those already held first
    bool stop = false;             // all five kept
    double expected = 0;           // final score of the game with best play after it
};

struct ContractOption {
    int id = 0;
    double expected = 0;           // final score of the game when `id` is filled now
};

struct Advice {
    bool valid = false;            // false for a state no game reaches (dice not thrown)
    double expected = 0;           // final score of the game with best play from here
    // While throws are left: every distinct keep, all five first, then fewer
    // dice, keeps of higher faces first among those of one size.
    std::vector<KeepOption> keeps;
    int bestKeep = -1;             // index into keeps; the first of equal values
    std::vector<ContractOption> contracts; // while choosing: every open contract, by id
    int bestContract = 0;          // its id; the lowest of equal values
};

class Strategy {
public:
    static constexpr int UpperCap = 62;            // the bonus is given at this upper sum
    static constexpr int UpperBonus = 30;
    static constexpr int UpperValues = UpperCap + 1;
    static constexpr int FilledSets = 1 << ContractCount;
    static constexpr std::size_t ValueCount = std::size_t(FilledSets) * UpperValues;
    // Raised whenever the rules the table is worked out from change, so a
    // table kept from an older build is not used.
    static constexpr std::uint32_t RulesVersion = 1;

    // Fills the table; `threads` 0 uses every core (at most two help here).
    static Strategy Build(int threads = 0);
    // A table kept from an earlier build; empty when it has the wrong size.
    static Strategy FromValues(std::vector<float> values);

    bool isReady() const { return m_values.size() == ValueCount; }
    const std::vector<float> &values() const { return m_values; }
    std::size_t memoryBytes() const { return m_values.size() * sizeof(float); }

    // Expected points still to come from the start of a turn. Upper sums that
    // the filled upper contracts cannot make are in no game and left at 0.
    double futureValue(int filledMask, int upperSum) const;
    // Expected final score of a new game.
    double startValue() const { return futureValue(0, 0); }

    // The best play from where `state` stands, in final-score terms (the
    // points already scored included).
    Advice advise(const GameState &state) const;
    // While throws are left: the final score expected when the dice counted
    // in `kept` stay and the others are thrown again; with `stop`, when
    // throwing ends here ("ARRETER"). Keeping all five and throwing wastes a
    // throw but not the turn. NaN where advise() has no advice.
    double keepValue(const GameState &state, const std::array<int, 7> &kept, bool stop) const;

    // Bit id-1 set for every filled contract.
    static int FilledMask(const GameState &state);

private:
    std::vector<float> m_values; // [filledMask * 63 + min(upperSum, 62)]
};

} // namespace zova
