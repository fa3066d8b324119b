#pragma once
// A game kept before the optimal-play table is there to review it: its
// record, written as text into its row (`record`) until its review is added.

#include "engine/GameRecord.h"

#include <QString>

#include <optional>

namespace zova::history {

// A game's record as kept for its review to come: the dice of each throw,
// the dice held and the stop, the contract; the rest follows from them.
QString RecordText(const GameRecord &record);

// The record back, played again by the game's own rules on its dice: a
// text that is not a whole game the rules allow (edited by hand) gives none.
std::optional<GameRecord> RecordFromText(const QString &text);

} // namespace zova::history
