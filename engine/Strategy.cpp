#include "engine/Strategy.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace zova {
namespace {

constexpr int KeepCount = 462;  // multisets of 0..5 dice
constexpr int HandCount = 252;  // multisets of exactly 5 dice
constexpr int FirstHand = KeepCount - HandCount;
constexpr int EmptyKeep = 0;
constexpr int Nowhere = KeepCount; // an extra entry worth less than anything
// Values closer than this are taken as equal, so that keeps equal by symmetry
// tie whatever the rounding of the sums behind them.
constexpr double Tie = 1e-4;

using Counts = std::array<int, 7>; // index 1..6

int Key(const Counts &c)
{
    int key = 0;
    for (int f = 6; f >= 1; --f)
        key = key * 6 + c[f];
    return key;
}

int Size(const Counts &c)
{
    int n = 0;
    for (int f = 1; f <= 6; ++f)
        n += c[f];
    return n;
}

// Everything about dice that does not depend on the game: the keeps in order
// of size, how one more die or one die less moves between them, and the points
// of every hand. Built once.
struct Tables {
    std::array<Counts, KeepCount> counts{};
    std::array<std::array<short, 6>, KeepCount> plusOne{};  // keep + face f+1 (size < 5)
    std::array<std::array<short, 6>, KeepCount> minusOne{}; // keep - face f+1, Nowhere when absent
    std::array<std::array<unsigned char, 7>, HandCount> faces{}; // [hand][f]: dice showing f
    std::array<float, HandCount> firstThrow{}; // chance of each hand from five dice
    std::vector<short> index = std::vector<short>(6 * 6 * 6 * 6 * 6 * 6, -1); // by Key
    std::array<std::array<float, HandCount>, ContractCount + 1> points{};     // [id][hand]
    std::array<std::uint64_t, 64> reachableUpper{}; // [upper filled faces]: bit u for each sum

    Tables()
    {
        int n = 0;
        for (int size = 0; size <= 5; ++size) {
            Counts c{};
            AddKeeps(c, 1, size, n);
        }
        for (int k = 0; k < KeepCount; ++k) {
            for (int f = 1; f <= 6; ++f) {
                Counts c = counts[k];
                minusOne[k][f - 1] = Nowhere;
                plusOne[k][f - 1] = Nowhere;
                if (c[f] > 0) {
                    --c[f];
                    minusOne[k][f - 1] = index[Key(c)];
                    ++c[f];
                }
                if (Size(c) < 5) {
                    ++c[f];
                    plusOne[k][f - 1] = index[Key(c)];
                }
            }
        }
        const int factorial[6] = {1, 1, 2, 6, 24, 120};
        for (int h = 0; h < HandCount; ++h) {
            const Counts &c = counts[FirstHand + h];
            int orders = 120;
            for (int f = 1; f <= 6; ++f) {
                faces[h][f] = static_cast<unsigned char>(c[f]);
                orders /= factorial[c[f]];
            }
            firstThrow[h] = float(orders / 7776.0);
            const Dice dice = DiceOf(c);
            for (int id = 1; id <= ContractCount; ++id)
                points[id][h] = float(ContractPoints(dice, id));
        }
        for (int faces = 0; faces < 64; ++faces) {
            std::uint64_t sums = 1; // nothing filled: 0
            for (int f = 1; f <= 6; ++f) {
                if (!(faces & (1 << (f - 1))))
                    continue;
                std::uint64_t next = 0;
                for (int u = 0; u < Strategy::UpperValues; ++u)
                    if (sums & (std::uint64_t(1) << u))
                        for (int d = 0; d <= 5; ++d)
                            next |= std::uint64_t(1) << std::min(Strategy::UpperCap, u + f * d);
                sums = next;
            }
            reachableUpper[faces] = sums;
        }
    }

    void AddKeeps(Counts &c, int face, int left, int &n)
    {
        if (face == 6) {
            c[6] = left;
            counts[n] = c;
            index[Key(c)] = short(n);
            ++n;
            c[6] = 0;
            return;
        }
        for (int k = left; k >= 0; --k) {
            c[face] = k;
            AddKeeps(c, face + 1, left - k, n);
        }
        c[face] = 0;
    }

    static Dice DiceOf(const Counts &c)
    {
        Dice d{};
        int i = 0;
        for (int f = 1; f <= 6; ++f)
            for (int k = 0; k < c[f] && i < 5; ++k)
                d[i++] = f;
        return d;
    }

    int handOf(const Dice &dice) const
    {
        Counts c{};
        for (int v : dice)
            ++c[v];
        return index[Key(c)] - FirstHand;
    }

    // Value of every keep as the average over the dice still to throw, from
    // the value of every hand (the last HandCount entries, already in `k`).
    // One more die at a time: a keep of n dice averages its six keeps of n+1.
    void expect(float *k) const
    {
        for (int i = FirstHand - 1; i >= 0; --i) {
            const auto &next = plusOne[i];
            k[i] = (k[next[0]] + k[next[1]] + k[next[2]] + k[next[3]] + k[next[4]] + k[next[5]])
                * (1.0f / 6.0f);
        }
    }

    // Best keep within every multiset: itself or the best after dropping one die.
    // `best` has KeepCount + 1 entries.
    void bestWithin(const float *k, float *best) const
    {
        best[Nowhere] = -1.0f;
        for (int i = 0; i < KeepCount; ++i) {
            const auto &j = minusOne[i];
            const float a = std::max(std::max(best[j[0]], best[j[1]]), std::max(best[j[2]], best[j[3]]));
            best[i] = std::max(std::max(k[i], a), std::max(best[j[4]], best[j[5]]));
        }
    }
};

const Tables &T()
{
    static const Tables tables;
    return tables;
}

constexpr int At(int filledMask, int upper) { return filledMask * Strategy::UpperValues + upper; }

// The points a contract brings now, the bonus included, and the upper sum after it.
struct Filled {
    int upper;
    int bonus;
};

Filled AfterFilling(int id, int upper, int points)
{
    if (!IsUpperContract(id) || upper >= Strategy::UpperCap)
        return {upper, 0};
    const int sum = upper + points;
    return {std::min(sum, Strategy::UpperCap), sum >= Strategy::UpperCap ? Strategy::UpperBonus : 0};
}

// Value of every hand once throwing is over: the best open contract, counting
// what it brings now and what is still to come after it.
void ChoiceValues(const Tables &t, const float *values, int filledMask, int upper, float *hand)
{
    std::fill(hand, hand + HandCount, -1.0f);
    for (int id = 1; id <= ContractCount; ++id) {
        const int bit = 1 << (id - 1);
        if (filledMask & bit)
            continue;
        const float *after = values + At(filledMask | bit, 0);
        const auto &points = t.points[id];
        if (IsUpperContract(id) && upper < Strategy::UpperCap) {
            float byCount[6]; // an upper contract is worth one of six amounts
            for (int n = 0; n <= 5; ++n) {
                const Filled f = AfterFilling(id, upper, id * n);
                byCount[n] = float(id * n + f.bonus) + after[f.upper];
            }
            for (int h = 0; h < HandCount; ++h)
                hand[h] = std::max(hand[h], byCount[t.faces[h][id]]);
        } else {
            const float later = after[upper];
            for (int h = 0; h < HandCount; ++h)
                hand[h] = std::max(hand[h], points[h] + later);
        }
    }
}

// The values of one turn from its start, for a state with open contracts.
struct Turn {
    float stop[HandCount];      // throwing over: best contract
    float lastThrow[KeepCount]; // keep before the third throw
    float secondThrow[KeepCount]; // keep before the second throw
    float start = 0;            // before the first throw

    void work(const Tables &t, const float *values, int filledMask, int upper)
    {
        float best[KeepCount + 1];
        ChoiceValues(t, values, filledMask, upper, stop);
        std::copy(stop, stop + HandCount, lastThrow + FirstHand);
        t.expect(lastThrow);
        t.bestWithin(lastThrow, best);
        std::copy(best + FirstHand, best + KeepCount, secondThrow + FirstHand);
        t.expect(secondThrow);
        t.bestWithin(secondThrow, best);
        float sum = 0;
        for (int h = 0; h < HandCount; ++h)
            sum += t.firstThrow[h] * best[FirstHand + h];
        start = sum;
    }
};

void FillLevel(const Tables &t, float *values, const std::vector<int> &masks, std::atomic<int> &next)
{
    for (int i = next++; i < int(masks.size()); i = next++) {
        const int mask = masks[i];
        const std::uint64_t reachable = t.reachableUpper[mask & 63];
        for (int u = 0; u < Strategy::UpperValues; ++u) {
            if (!(reachable & (std::uint64_t(1) << u)))
                continue; // no game has this upper sum with these contracts filled
            Turn turn;
            turn.work(t, values, mask, u);
            values[At(mask, u)] = turn.start;
        }
    }
}

int Popcount(int x)
{
    int n = 0;
    for (; x; x &= x - 1)
        ++n;
    return n;
}

} // namespace

Strategy Strategy::Build(int threads)
{
    const Tables &t = T();
    Strategy s;
    s.m_values.assign(ValueCount, 0.0f); // all filled: nothing more to come
    if (threads <= 0)
        threads = int(std::max(1u, std::min(2u, std::thread::hardware_concurrency())));

    std::vector<std::vector<int>> levels(ContractCount + 1);
    for (int mask = 0; mask < FilledSets; ++mask)
        levels[Popcount(mask)].push_back(mask);

    // Each level only reads the one after it, so its states are shared out freely.
    for (int filled = ContractCount - 1; filled >= 0; --filled) {
        std::atomic<int> next{0};
        std::vector<std::thread> helpers;
        for (int i = 1; i < threads && levels[filled].size() > 1; ++i)
            helpers.emplace_back(FillLevel, std::cref(t), s.m_values.data(), std::cref(levels[filled]), std::ref(next));
        FillLevel(t, s.m_values.data(), levels[filled], next);
        for (auto &h : helpers)
            h.join();
    }
    return s;
}

Strategy Strategy::FromValues(std::vector<float> values)
{
    Strategy s;
    if (values.size() == ValueCount)
        s.m_values = std::move(values);
    return s;
}

double Strategy::futureValue(int filledMask, int upperSum) const
{
    if (!isReady() || filledMask < 0 || filledMask >= FilledSets)
        return 0;
    return m_values[At(filledMask, std::clamp(upperSum, 0, UpperCap))];
}

int Strategy::FilledMask(const GameState &state)
{
    int mask = 0;
    for (int id = 1; id <= ContractCount; ++id)
        if (!state.isOpen(id))
            mask |= 1 << (id - 1);
    return mask;
}

Advice Strategy::advise(const GameState &state) const
{
    Advice a;
    if (!isReady())
        return a;
    const Tables &t = T();
    const int mask = FilledMask(state);
    const int upper = std::clamp(state.upperSum, 0, UpperCap);
    const double total = state.total;

    if (state.phase == TurnPhase::AwaitingThrow || mask == FilledSets - 1) {
        a.valid = true;
        a.expected = total + (mask == FilledSets - 1 ? 0.0 : futureValue(mask, upper));
        return a;
    }
    for (int v : state.dice)
        if (v < 1 || v > 6)
            return a;

    if (state.phase == TurnPhase::Choosing) {
        for (int id = 1; id <= ContractCount; ++id) {
            if (!state.isOpen(id))
                continue;
            const int points = ContractPoints(state.dice, id);
            const Filled f = AfterFilling(id, upper, points);
            const double e = total + points + f.bonus + futureValue(mask | (1 << (id - 1)), f.upper);
            a.contracts.push_back({id, e});
            if (a.bestContract == 0 || e > a.expected + Tie) { // lowest id among equals
                a.bestContract = id;
                a.expected = e;
            }
        }
        a.valid = a.bestContract != 0;
        return a;
    }

    // Throwing, with one or two throws left.
    Turn turn;
    turn.work(t, m_values.data(), mask, upper);
    const float *keepValues = state.throwCount >= 2 ? turn.lastThrow : turn.secondThrow;
    Counts have{};
    for (int v : state.dice)
        ++have[v];
    const int hand = t.index[Key(have)] - FirstHand;

    // Every distinct keep: all five ("ARRETER") first, then fewer dice, each
    // size in a fixed order, so the first of equal values is always the same.
    std::vector<int> keeps;
    for (int k = KeepCount - 1; k >= 0; --k) {
        bool inside = true;
        for (int f = 1; f <= 6 && inside; ++f)
            inside = t.counts[k][f] <= have[f];
        if (inside)
            keeps.push_back(k);
    }
    for (int k : keeps) {
        KeepOption o;
        o.counts = t.counts[k];
        o.stop = k >= FirstHand;
        o.expected = total + (o.stop ? turn.stop[hand] : keepValues[k]);
        // The dice to hold: those already held first, then in die order.
        Counts need = o.counts;
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < 5; ++i)
                if (!o.hold[i] && state.held[i] == (pass == 0) && need[state.dice[i]] > 0) {
                    o.hold[i] = true;
                    --need[state.dice[i]];
                }
        if (a.bestKeep < 0 || o.expected > a.expected + Tie) {
            a.bestKeep = int(a.keeps.size());
            a.expected = o.expected;
        }
        a.keeps.push_back(o);
    }
    a.valid = true;
    return a;
}

double Strategy::keepValue(const GameState &state, const std::array<int, 7> &kept, bool stop) const
{
    const double none = std::nan("");
    if (!isReady() || state.phase != TurnPhase::Throwing || state.throwCount < 1 || state.throwCount > 2)
        return none;
    Counts have{};
    for (int v : state.dice) {
        if (v < 1 || v > 6)
            return none;
        ++have[v];
    }
    for (int f = 1; f <= 6; ++f)
        if (kept[f] < 0 || kept[f] > have[f])
            return none;
    const Tables &t = T();
    const int mask = FilledMask(state);
    if (mask == FilledSets - 1)
        return none;
    Turn turn;
    turn.work(t, m_values.data(), mask, std::clamp(state.upperSum, 0, UpperCap));
    const double total = state.total;
    const int hand = t.index[Key(have)] - FirstHand;
    if (stop)
        return total + turn.stop[hand];
    const float *keepValues = state.throwCount >= 2 ? turn.lastThrow : turn.secondThrow;
    return total + keepValues[t.index[Key(kept)]];
}

} // namespace zova
