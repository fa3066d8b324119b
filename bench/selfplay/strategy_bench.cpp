// Timings of the optimal-play table: its build on one core and on all, one
// decision from positions of real games, and the memory it takes. Reported,
// never pass/fail: the machine's load moves them.

#include "engine/Duplicate.h"
#include "engine/SelfPlay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <time.h>

using namespace zova;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
}

// Processor time of this thread: what the build costs, whatever else runs.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

long RssKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

} // namespace

int main()
{
    const int runs = 5;
    const long rssBefore = RssKb();
    Strategy strategy = Strategy::Build(); // the first one alone: what a program holds
    const long rssAfter = RssKb();
    std::vector<double> one, oneCpu, all;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        const double c0 = ThreadCpuMs();
        strategy = Strategy::Build(1);
        oneCpu.push_back(ThreadCpuMs() - c0);
        one.push_back(Ms(t0));
        t0 = Clock::now();
        strategy = Strategy::Build();
        all.push_back(Ms(t0));
    }

    // Decisions at the positions of random games: after each throw and at each choice.
    std::vector<GameState> positions;
    std::mt19937 rng(7);
    Game game([&rng] { return std::uniform_int_distribution<int>(1, 6)(rng); });
    for (int g = 0; g < 50; ++g) {
        game.NewGame();
        while (game.state().turnCount < ContractCount) {
            game.ThrowDice();
            positions.push_back(game.state());
            if (game.state().phase == TurnPhase::Throwing) {
                game.ThrowDice();
                positions.push_back(game.state());
            }
            if (game.state().phase == TurnPhase::Throwing)
                game.StopThrowing();
            positions.push_back(game.state());
            for (int id = 1; id <= ContractCount; ++id)
                if (game.state().isOpen(id)) {
                    game.ChooseContract(id);
                    break;
                }
        }
    }
    std::vector<double> perDecision;
    double sink = 0;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = Clock::now();
        for (const GameState &s : positions)
            sink += strategy.advise(s).expected;
        perDecision.push_back(Ms(t0) / positions.size());
    }
    // The slowest single decision in processor time, so that being put off
    // the processor by other work does not count.
    double worst = 0;
    for (const GameState &s : positions) {
        const double c0 = ThreadCpuMs();
        sink += strategy.advise(s).expected;
        worst = std::max(worst, ThreadCpuMs() - c0);
    }
    // The optimal player on a finished game's own dice, as the game's end
    // asks for it (processor time, per game).
    std::vector<double> replays;
    for (Seed seed = 1; seed <= 200; ++seed) {
        const double c0 = ThreadCpuMs();
        sink += PlayOptimalOnSeed(seed * 0x9e3779b97f4a7c15ULL, strategy).score;
        replays.push_back(ThreadCpuMs() - c0);
    }

    std::printf("table build, one core: %.0f ms (processor time %.0f ms; medians of %d)\n", Median(one),
                Median(oneCpu), runs);
    std::printf("table build, all cores: %.0f ms (median of %d)\n", Median(all), runs);
    std::printf("decision: %.3f ms mean, %.3f ms worst (processor time) over %zu positions\n", Median(perDecision), worst,
                positions.size());
    std::printf("optimal player on a game's dice: %.2f ms median, %.2f ms worst (processor time, %zu games; goal < 10 ms)\n",
                Median(replays), *std::max_element(replays.begin(), replays.end()), replays.size());
    std::printf("table memory: %.2f MB of values (%zu floats); the first build grew the process by %.2f MB\n",
                strategy.memoryBytes() / 1e6, strategy.values().size(), (rssAfter - rssBefore) / 1e3);
    return sink > 0 ? 0 : 1;
}
