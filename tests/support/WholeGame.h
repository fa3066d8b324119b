#pragma once
// A whole game on the board: seeded dice, three throws a turn, the first
// open row each time. The end of it opens the scores window.

#include "main/Unit1.h"

#include <memory>
#include <random>

// The thirteen turns by the board's own handlers, on whatever dice the game deals.
inline void PlayTurnsOnBoard(TForm1 *board)
{
    for (int turn = 0; turn < 13; ++turn) {
        for (int t = 0; t < 3; ++t)
            board->Button1Click();
        int id = 1;
        while (!board->game().state().isOpen(id))
            ++id;
        board->ContractClick(id);
    }
}

inline void PlayWholeGame(TForm1 *board, unsigned seed)
{
    auto dice = std::make_shared<std::mt19937>(seed);
    board->game().setRoll([dice] { return int((*dice)() % 6) + 1; });
    PlayTurnsOnBoard(board);
}
