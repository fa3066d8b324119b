// zova_selfplay --games N --seed S --policy optimal|aid|random
// Plays N whole games and prints the mean final score, its standard error,
// the share of games with the bonus and the best play's expected score.

#include "engine/SelfPlay.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace zova;

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: zova_selfplay --games N --seed S --policy optimal|aid|random\n");
    return 2;
}

bool Number(const char *text, unsigned long long &value)
{
    char *end = nullptr;
    if (!text || !*text || *text == '-')
        return false;
    value = std::strtoull(text, &end, 10);
    return *end == '\0';
}

} // namespace

int main(int argc, char **argv)
{
    unsigned long long games = 0, seed = 1;
    Policy policy = Policy::Optimal;
    for (int i = 1; i < argc; ++i) {
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!std::strcmp(argv[i], "--games") && Number(value, games) && games > 0)
            ++i;
        else if (!std::strcmp(argv[i], "--seed") && Number(value, seed))
            ++i;
        else if (!std::strcmp(argv[i], "--policy") && value && ParsePolicy(value, policy))
            ++i;
        else
            return Usage();
    }
    if (games == 0)
        return Usage();

    // Every policy reports the best play's expectation beside its own mean.
    const auto t0 = std::chrono::steady_clock::now();
    const Strategy strategy = Strategy::Build();
    const double buildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const SelfPlayResult r = PlayGames(policy, long(games), seed, &strategy);

    std::printf("table built in %.0f ms, %.2f MB\n", buildMs, strategy.memoryBytes() / 1e6);
    std::printf("bonus in %.2f %% of games\n", 100 * r.bonusShare);
    for (int id = 1; id <= ContractCount; ++id)
        std::printf("contract %d mean %.3f zero %.4f\n", id, r.contractMean[id], r.contractZeroShare[id]);
    std::printf("policy %s games %llu mean %.2f se %.2f expected %.2f\n", PolicyName(policy), games, r.mean,
                r.standardError, strategy.startValue());
    return 0;
}
