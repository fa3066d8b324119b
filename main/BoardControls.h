#pragma once
// The board's controls that other parts of the program work on, gathered once
// from the board's form as it is built. Other windows and layers reach the
// board through this value, never by looking controls up by name: a name is
// no promise, and a child of the same name elsewhere would be taken for it.

#include "engine/Contracts.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class TVrLed;

namespace zova {

struct BoardControls {
    std::array<QLabel *, 5> images{};                 // the dice, left to right
    std::array<QLabel *, 5> values{};                 // the value under each die
    std::array<QCheckBox *, 5> holds{};               // the hold box under each die
    std::array<QLabel *, ContractCount + 1> rows{};   // the contract rows, by ContractId
    std::array<TVrLed *, ContractCount + 1> lamps{};  // the lamp of each row, by ContractId
    QPushButton *stop = nullptr;                      // "ARRETER"
    QLabel *bonusCaption = nullptr;                   // "BONUS:"
    QLabel *score = nullptr;                          // the SCORE display, the final score
};

} // namespace zova
