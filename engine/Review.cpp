/*
 * Compares each decision of a recorded game with the strategy's best one and adds up what the
 * differences cost. ReviewGame walks the complete turns; for each it rebuilds the state the player
 * faced, asks the strategy for advice and stores a Decision for every keep or stop and one for the
 * contract. The costs are then summed per turn and for the game. A finished game dealt from its
 * seed is also played by the optimal player on the same dice.
 */
#include "engine/Review.h"

#include "engine/Duplicate.h"

#include <algorithm>
#include <cmath>

namespace zova {
namespace {

// Options closer than this are equally good: the table's floats sum in
// different orders, and keeps equal by symmetry come out a hair apart.
constexpr double Rounding = 1e-4;

// Undoes the packing done when the turn was recorded: filledBefore = 5 has bits 0 and 2 set, so Un
// and Trois are closed. Callers add the phase, throw count and dice.
GameState TurnStart(const TurnRecord &turn)
{
    GameState s;
    s.total = turn.totalBefore;
    s.upperSum = turn.upperBefore;
    for (int id = 1; id <= ContractCount; ++id)
        s.open[id] = !(turn.filledBefore & (1 << (id - 1)));
    return s;
}

std::vector<int> FacesOf(const std::array<int, 7> &counts)
{
    std::vector<int> faces;
    for (int f = 6; f >= 1; --f)
        for (int k = 0; k < counts[f]; ++k)
            faces.push_back(f);
    return faces;
}

Decision KeepDecision(const Strategy &strategy, const TurnRecord &turn, int thrown)
{
    Decision d;
    d.turn = turn.turn;
    d.step = thrown == 1 ? DecisionStep::BeforeThrow2 : DecisionStep::BeforeThrow3;
    d.dice = turn.throws[thrown - 1];
    // A stop belongs to the last throw made; at earlier throws of the same turn the player held
    // dice and threw again.
    const bool stopHere = thrown == int(turn.throws.size()) && turn.stopped;
    if (stopHere) {
        d.stopped = true;
    } else {
        d.kept = turn.heldFaces(thrown + 1);
    }

    GameState s = TurnStart(turn);
    s.phase = TurnPhase::Throwing;
    s.throwCount = thrown;
    s.dice = d.dice;
    const Advice a = strategy.advise(s);
    if (!a.valid || a.bestKeep < 0)
        return d;
    const KeepOption &best = a.keeps[a.bestKeep];
    d.bestKept = best.counts;
    d.bestStop = best.stop;
    const double chosen = strategy.keepValue(s, FaceCounts(d.kept), d.stopped);
    // Without a value for the player's keep, the decision stays unvalued but still carries the
    // best action found above.
    if (std::isnan(chosen))
        return d;
    d.valued = true;
    d.chosenValue = chosen;
    // The maximum keeps bestValue from falling below chosenValue when rounding puts the player's
    // own option slightly ahead.
    d.bestValue = std::max(a.expected, chosen);
    return d;
}

Decision ChoiceDecision(const Strategy &strategy, const TurnRecord &turn)
{
    Decision d;
    d.turn = turn.turn;
    d.step = DecisionStep::Choice;
    d.dice = turn.throws.back();
    d.contract = turn.contract;

    GameState s = TurnStart(turn);
    s.phase = TurnPhase::Choosing;
    s.throwCount = int(turn.throws.size());
    s.turnCount = turn.turn;
    s.dice = d.dice;
    const Advice a = strategy.advise(s);
    if (!a.valid)
        return d;
    d.bestContract = a.bestContract;
    // The decision is valued only if the contract filled is among the options the strategy lists.
    for (const ContractOption &o : a.contracts)
        if (o.id == turn.contract) {
            d.valued = true;
            d.chosenValue = o.expected;
            d.bestValue = std::max(a.expected, o.expected);
        }
    return d;
}

} // namespace

std::array<int, 7> FaceCounts(const std::vector<int> &faces)
{
    std::array<int, 7> counts{};
    for (int f : faces)
        if (f >= 1 && f <= 6)
            ++counts[f];
    return counts;
}

bool Decision::differs() const
{
    return valued && cost() > Rounding;
}

std::string Decision::actionText() const
{
    if (step == DecisionStep::Choice)
        return ContractCaption(contract);
    return stopped ? "ARRETER" : JoinValues(kept);
}

std::string Decision::bestActionText() const
{
    if (step == DecisionStep::Choice)
        return ContractCaption(bestContract);
    return bestStop ? "ARRETER" : JoinValues(FacesOf(bestKept));
}

GameReview ReviewGame(const GameRecord &record, const Strategy &strategy)
{
    GameReview r;
    if (!strategy.isReady())
        return r;
    r.bestFromStart = strategy.startValue();
    for (const TurnRecord &turn : record.turns) {
        // The turn number later indexes turnCost, so a record outside 1..13 must not get past
        // here.
        if (!turn.complete() || turn.throws.empty() || turn.turn < 1 || turn.turn > ContractCount)
            continue;
        // Two throws and a stop give a keep, a stop and a choice; three throws give two keeps and
        // a choice.
        const int keeps = std::min(int(turn.throws.size()), 2);
        for (int thrown = 1; thrown <= keeps; ++thrown) {
            // After the third throw there is nothing to keep; after a stop, nothing more.
            if (thrown == int(turn.throws.size()) && !turn.stopped)
                break;
            r.decisions.push_back(KeepDecision(strategy, turn, thrown));
        }
        r.decisions.push_back(ChoiceDecision(strategy, turn));
    }
    for (const Decision &d : r.decisions) {
        r.turnCost[d.turn] += d.cost();
        r.totalCost += d.cost();
    }
    // Dice from another roll cannot be dealt again from the seed, so such a game gets no optimal
    // score.
    if (record.finished && record.seeded)
        r.optimalOnSameDice = PlayOptimalOnSeed(record.seed, strategy).score;
    return r;
}

} // namespace zova
