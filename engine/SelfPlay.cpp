/*
 * Plays whole games with no one at the board and measures how well a policy scores. A Player
 * drives a Game turn by turn, reading its state, deciding holds and contract, and acting only
 * through the Game's own calls. Dice and random decisions come from separate generators, both
 * derived from one seed. PlayGames reuses one Game and adds up scores and contract points after
 * each game, while PlayOneGame returns the record of a single game. Both first check that the
 * policy can play, because Optimal reads the strategy table without testing it again.
 */
#include "engine/SelfPlay.h"

#include "engine/PlayAid.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace zova {
namespace {

// Toggles only the dice whose held state differs from `hold`, so holds left from the previous
// throw are corrected rather than inverted. ToggleHold counts dice from 1.
void Hold(Game &game, const std::array<bool, 5> &hold)
{
    for (int i = 0; i < 5; ++i)
        if (game.state().held[i] != hold[i])
            game.ToggleHold(i + 1);
}

class Player {
public:
    Player(Policy policy, const Strategy *strategy, std::uint64_t seed)
        : m_policy(policy), m_strategy(strategy), m_choices(seed)
    {
    }

    // Plays one turn to its end. The phase is read again after each throw or stop, so the Game
    // decides when throwing is over.
    void playTurn(Game &game)
    {
        game.ThrowDice();
        while (game.state().phase == TurnPhase::Throwing) {
            bool stop = false;
            std::array<bool, 5> hold{};
            decideThrow(game.state(), stop, hold);
            if (stop) {
                game.StopThrowing();
            } else {
                Hold(game, hold);
                game.ThrowDice();
            }
        }
        if (game.state().phase == TurnPhase::Choosing)
            game.ChooseContract(chooseContract(game.state()));
    }

private:
    void decideThrow(const GameState &s, bool &stop, std::array<bool, 5> &hold)
    {
        switch (m_policy) {
        case Policy::Optimal: {
            const Advice a = m_strategy->advise(s);
            // Needs a ready strategy, thrown dice and an open contract; otherwise bestKeep stays
            // -1 and cannot index `keeps`.
            const KeepOption &k = a.keeps[a.bestKeep];
            stop = k.stop;
            hold = k.hold;
            break;
        }
        case Policy::Aid: {
            // The most frequent value, the higher one among equals.
            int count[7] = {};
            for (int v : s.dice)
                ++count[v];
            // Starting at 6 and going down with a strict comparison settles ties upwards: for
            // 2,2,5,5,6 face 5 replaces 6 with two dice against one, then 2 only equals it, so the
            // two fives are held.
            int face = 6;
            for (int f = 5; f >= 1; --f)
                if (count[f] > count[face])
                    face = f;
            for (int i = 0; i < 5; ++i)
                hold[i] = s.dice[i] == face;
            break;
        }
        case Policy::Random:
            // Stops one time in four. The five holds are drawn even then, and playTurn ignores
            // them.
            stop = std::uniform_int_distribution<int>(0, 3)(m_choices) == 0;
            for (bool &h : hold)
                h = std::uniform_int_distribution<int>(0, 1)(m_choices) == 1;
            break;
        }
    }

    int chooseContract(GameState &s)
    {
        switch (m_policy) {
        case Policy::Optimal:
            return m_strategy->advise(s).bestContract;
        case Policy::Aid: {
            const std::vector<int> best = BestOpenContracts(s);
            if (!best.empty())
                return best.front();
            break; // every open contract is worth 0: the first open one
        }
        case Policy::Random: {
            std::vector<int> open;
            for (int id = 1; id <= ContractCount; ++id)
                if (s.isOpen(id))
                    open.push_back(id);
            // Needs at least one open contract, since the upper bound is size() - 1.
            return open[std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(m_choices)];
        }
        }
        for (int id = 1; id <= ContractCount; ++id)
            if (s.isOpen(id))
                return id;
        return 0;
    }

    Policy m_policy;
    // Not owned; may be null for policies other than Optimal.
    const Strategy *m_strategy;
    std::mt19937_64 m_choices;
};

bool CanPlay(Policy policy, const Strategy *strategy)
{
    return policy != Policy::Optimal || (strategy && strategy->isReady());
}

} // namespace

bool ParsePolicy(const std::string &name, Policy &policy)
{
    // The match is exact, case included; `policy` is left untouched when no name fits.
    for (Policy p : {Policy::Optimal, Policy::Aid, Policy::Random})
        if (name == PolicyName(p)) {
            policy = p;
            return true;
        }
    return false;
}

const char *PolicyName(Policy policy)
{
    switch (policy) {
    case Policy::Optimal: return "optimal";
    case Policy::Aid: return "aid";
    case Policy::Random: return "random";
    }
    return "";
}

SelfPlayResult PlayGames(Policy policy, long games, std::uint64_t seed, const Strategy *strategy)
{
    SelfPlayResult r;
    if (games <= 0 || !CanPlay(policy, strategy))
        return r;
    // Shared so that every copy of the dice function advances the same generator.
    auto dice = std::make_shared<std::mt19937_64>(seed);
    Game game([dice] { return std::uniform_int_distribution<int>(1, 6)(*dice); });
    game.state().aidOn = false; // nothing to colour here
    Player player(policy, strategy, seed ^ 0x9e3779b97f4a7c15ULL);

    double sum = 0, squares = 0;
    long bonuses = 0;
    std::array<double, ContractCount + 1> points{};
    std::array<long, ContractCount + 1> zeros{};
    for (long g = 0; g < games; ++g) {
        game.NewGame();
        while (game.state().turnCount < ContractCount)
            player.playTurn(game);
        // Read before the next NewGame, while the record still holds this game.
        for (const TurnRecord &t : game.record().turns) {
            points[t.contract] += t.points;
            zeros[t.contract] += t.points == 0 ? 1 : 0;
        }
        const double score = game.state().total;
        sum += score;
        squares += score * score;
        bonuses += game.state().bonus > 0 ? 1 : 0;
    }
    r.games = games;
    r.mean = sum / games;
    // Sample variance from running sums, so no score is stored: 200 and 220 give (88400 - 420 *
    // 210) / 1 = 200, and a standard error of sqrt(200 / 2) = 10. A single game gives 0.
    const double variance = games > 1 ? (squares - sum * r.mean) / (games - 1) : 0;
    // Rounding can leave a tiny negative variance when scores are nearly equal; the max keeps the
    // square root defined.
    r.standardError = std::sqrt(std::max(0.0, variance) / games);
    r.bonusShare = double(bonuses) / games;
    for (int id = 1; id <= ContractCount; ++id) {
        r.contractMean[id] = points[id] / games;
        r.contractZeroShare[id] = double(zeros[id]) / games;
    }
    return r;
}

GameRecord PlayOneGame(Policy policy, Seed seed, const Strategy *strategy)
{
    if (!CanPlay(policy, strategy))
        return GameRecord();
    Game game;
    game.state().aidOn = false;
    game.NewGame(seed, GameKind::Replayed);
    Player player(policy, strategy, seed ^ 0x9e3779b97f4a7c15ULL);
    while (game.state().turnCount < ContractCount)
        player.playTurn(game);
    return game.record();
}

} // namespace zova
