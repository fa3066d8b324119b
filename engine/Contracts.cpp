/*
 * Scores five dice against a contract and derives the highest totals from those same rules.
 * ContractPoints reduces the dice to face counts, a face mask and a pair count, and each contract
 * tests what it needs. HighestPoints runs it over every possible throw and HighestScore sums the
 * maxima, so both follow a change in scoring.
 */
#include "engine/Contracts.h"

#include <algorithm>

namespace zova {
namespace {

using Counts = std::array<int, 7>; // index 1..6: how many dice show that face

Counts FaceCounts(const Dice &dice)
{
    // Values outside 1 to 6 are skipped, which keeps the index inside the array.
    Counts c{};
    for (int v : dice)
        if (v >= 1 && v <= 6)
            ++c[v];
    return c;
}

// Bit f set when face f is shown by at least one die.
int FaceMask(const Counts &c)
{
    int mask = 0;
    for (int f = 1; f <= 6; ++f)
        if (c[f] > 0)
            mask |= 1 << f;
    return mask;
}

constexpr int Mask(std::initializer_list<int> faces)
{
    int m = 0;
    for (int f : faces)
        m |= 1 << f;
    return m;
}

bool HasRun(int mask, int from, int length)
{
    for (int f = from; f < from + length; ++f)
        if (!(mask & (1 << f)))
            return false;
    return true;
}

// `per` dice of the first face shown at least `atLeast` times count, nothing else.
int OfAKind(const Counts &c, int atLeast, int per)
{
    // With five dice and a threshold of 3 or more, at most one face qualifies: four 5s with per =
    // 4 give 20.
    int points = 0;
    for (int f = 1; f <= 6; ++f)
        if (c[f] >= atLeast)
            points += per * f;
    return points;
}

} // namespace

// Pairs are ordered, so n equal dice add n * (n - 1): one pair 2, two pairs 4, three alike 6,
// three plus two 8, four 12, five 20. ContractPoints relies on these totals.
int EqualPairCount(const Dice &dice)
{
    int pairs = 0;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            if (i != j && dice[i] == dice[j])
                ++pairs;
    return pairs;
}

int ContractPoints(const Dice &dice, int id)
{
    const Counts c = FaceCounts(dice);
    const int pairs = EqualPairCount(dice);
    const int mask = FaceMask(c);
    switch (id) {
    case Un: case Deux: case Trois: case Quatre: case Cinq: case Six:
        return id * c[id];
    case Triple:
        return (pairs == 6 || pairs == 8 || pairs == 12 || pairs == 20) ? OfAKind(c, 3, 3) : 0;
    case Full:
        // Five alike count 20, not 8, so they score 0 here.
        return pairs == 8 ? 25 : 0;
    case Carre:
        return (pairs == 12 || pairs == 20) ? OfAKind(c, 4, 4) : 0;
    case PetiteSuite:
        return (HasRun(mask, 1, 4) || HasRun(mask, 2, 4) || HasRun(mask, 3, 4)) ? 30 : 0;
    case GrandeSuite:
        return (mask == Mask({1, 2, 3, 4, 5}) || mask == Mask({2, 3, 4, 5, 6})) ? 40 : 0;
    case Zova:
        return (dice[0] == dice[1] && dice[1] == dice[2] && dice[2] == dice[3] && dice[3] == dice[4]) ? 50 : 0;
    case Chance:
        return dice[0] + dice[1] + dice[2] + dice[3] + dice[4];
    default:
        return 0;
    }
}

int HighestPoints(int id)
{
    // Built once, on the first call; index 0 stays unused.
    static const std::array<int, ContractCount + 1> most = [] {
        std::array<int, ContractCount + 1> m{};
        for (int c = 1; c <= ContractCount; ++c)
            for (int n = 0; n < 6 * 6 * 6 * 6 * 6; ++n) {
                Dice dice;
                // The five base-6 digits of n are the dice: n = 7 gives 2, 2, 1, 1, 1.
                for (int i = 0, rest = n; i < 5; ++i, rest /= 6)
                    dice[i] = rest % 6 + 1;
                m[c] = std::max(m[c], ContractPoints(dice, c));
            }
        return m;
    }();
    return id >= 1 && id <= ContractCount ? most[id] : 0;
}

int HighestScore()
{
    static const int highest = [] {
        int sum = BonusPoints;
        for (int id = 1; id <= ContractCount; ++id)
            sum += HighestPoints(id);
        return sum;
    }();
    return highest;
}

} // namespace zova
