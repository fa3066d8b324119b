#pragma once
// Made-up games for the history benchmarks.

#include "engine/Review.h"

#include <random>

namespace zova {

// A plausible game: 13 turns, three decisions each, a cost of a few points,
// each contract's points kept with the game as the board's games keep them.
inline void MakeGame(std::mt19937 &rng, GameRecord &record, GameReview &review)
{
    std::uniform_int_distribution<int> die(1, 6);
    record = GameRecord();
    review = GameReview();
    record.finished = true;
    record.score = std::uniform_int_distribution<int>(90, 330)(rng);
    record.bonus = die(rng) > 2 ? 30 : 0;
    for (int turn = 1; turn <= ContractCount; ++turn)
        for (int step = 1; step <= 3; ++step) {
            Decision d;
            d.turn = turn;
            d.step = DecisionStep(step);
            for (int &v : d.dice)
                v = die(rng);
            if (step == 3) {
                d.contract = turn;
                TurnRecord t;
                t.turn = turn;
                t.contract = turn;
                t.points = ContractPoints(d.dice, turn);
                t.throws.push_back(d.dice);
                record.turns.push_back(t);
            } else {
                d.kept = {d.dice[0], d.dice[1]};
            }
            d.valued = true;
            d.bestValue = 235;
            d.chosenValue = 235 - std::uniform_real_distribution<double>(0, 2)(rng);
            review.totalCost += d.bestValue - d.chosenValue;
            review.decisions.push_back(d);
        }
    review.optimalOnSameDice = std::uniform_int_distribution<int>(150, 330)(rng);
}

} // namespace zova
