#include "engine/Duplicate.h"

#include "engine/SelfPlay.h"

#include <array>
#include <random>

namespace zova {
namespace {

// SplitMix64's output step: a counter in, well spread bits out.
std::uint64_t Mix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

constexpr char Alphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int DataLetters = 13; // 64 bits: the first letter holds the top 4
constexpr int CodeLetters = DataLetters + 1;

int LetterValue(char c)
{
    if (c >= 'a' && c <= 'z')
        c = char(c - 'a' + 'A');
    if (c == 'O')
        c = '0';
    if (c == 'I' || c == 'L')
        c = '1';
    for (int v = 0; v < 32; ++v)
        if (Alphabet[v] == c)
            return v;
    return -1;
}

// Weighted sum modulo a prime: a mistyped letter or two swapped
// neighbours give another check letter.
int CheckValue(const int (&values)[DataLetters])
{
    int sum = 0;
    for (int i = 0; i < DataLetters; ++i)
        sum += (i + 1) * values[i];
    return sum % 31;
}

} // namespace

Dice ThrowValues(Seed seed, int turn, int throwNo)
{
    std::uint64_t state = Mix(seed ^ Mix(std::uint64_t(turn) << 8 | std::uint64_t(throwNo)));
    // Values past the last whole multiple of six are drawn again: every face
    // equally likely.
    constexpr std::uint64_t max = ~std::uint64_t(0);
    constexpr std::uint64_t last = max - (max % 6 + 1) % 6; // 0..last: 2^64 - 4 values, a multiple of six
    Dice dice{};
    for (int &v : dice) {
        std::uint64_t r;
        do {
            state = Mix(state);
            r = state;
        } while (r > last);
        v = int(r % 6) + 1;
    }
    return dice;
}

Seed NewSeed()
{
    std::random_device source;
    return Seed(source()) << 32 ^ Seed(source());
}

Seed DaySeed(int year, int month, int day)
{
    // "ZOVA" in the high half, the date as YYYYMMDD in the low one.
    return Mix(std::uint64_t(0x5A4F5641) << 32 | std::uint64_t(year * 10000 + month * 100 + day));
}

std::string SeedCode(Seed seed)
{
    int values[DataLetters];
    for (int i = DataLetters - 1; i >= 0; --i) {
        values[i] = int(seed & 31);
        seed >>= 5;
    }
    std::string code;
    for (int i = 0; i < DataLetters; ++i) {
        if (i == 5 || i == 10)
            code += '-';
        code += Alphabet[values[i]];
    }
    code += Alphabet[CheckValue(values)];
    return code;
}

namespace {

// The values of a code's fourteen letters, spaces and dashes aside.
std::optional<std::array<int, CodeLetters>> CodeValues(const std::string &text)
{
    std::array<int, CodeLetters> values{};
    int n = 0;
    for (char c : text) {
        if (c == ' ' || c == '-' || c == '\t')
            continue;
        const int v = LetterValue(c);
        if (v < 0 || n == CodeLetters)
            return std::nullopt;
        values[n++] = v;
    }
    if (n != CodeLetters)
        return std::nullopt;
    return values;
}

} // namespace

bool HasCodeForm(const std::string &text)
{
    return CodeValues(text).has_value();
}

std::optional<Seed> ParseSeedCode(const std::string &text)
{
    const auto values = CodeValues(text);
    if (!values || (*values)[0] > 15)
        return std::nullopt;
    int data[DataLetters];
    Seed seed = 0;
    for (int i = 0; i < DataLetters; ++i) {
        data[i] = (*values)[i];
        seed = seed << 5 | Seed(data[i]);
    }
    if (CheckValue(data) != (*values)[DataLetters])
        return std::nullopt;
    return seed;
}

GameRecord PlayOptimalOnSeed(Seed seed, const Strategy &strategy)
{
    return PlayOneGame(Policy::Optimal, seed, &strategy);
}

std::optional<LuckAndSkill> SplitLuckAndSkill(const GameRecord &played, const GameReview &review)
{
    // The review played the optimal player only on a finished game dealt
    // from its seed.
    if (!played.finished || review.optimalOnSameDice < 0)
        return std::nullopt;
    LuckAndSkill split;
    split.optimalScore = review.optimalOnSameDice;
    split.optimalMean = review.bestFromStart;
    split.luck = split.optimalScore - split.optimalMean;
    split.skill = played.score - split.optimalScore;
    return split;
}

} // namespace zova
