#pragma once
// One game of five dice and thirteen contracts, and the turn flow around it.
// The window only mirrors what is here: the state, the display texts, and the
// calls made through GameEvents at fixed steps.

#include "engine/GameRecord.h"
#include "engine/GameState.h"

#include <array>
#include <functional>
#include <string>

namespace zova {

// The texts of the board's displays. They change only at the steps that write
// them, which is not always when the field behind them changes.
struct Displays {
    std::string score = "0";      // SCORE
    std::string turn = "0 / 13";  // TOUR N°
    std::string throwNo = "0 / 3"; // LANCE N°
    std::string upperTotal = "0"; // TOTAL of Un..Six
    std::string bonus = "0";      // BONUS
    std::string preview = "0";    // SCORE POSSIBLE
    std::array<std::string, 5> valueLabels{}; // the value under each die, empty until thrown
};

// What the engine asks of the board. Every call has a harmless default, so a
// part of the program that is not there yet has no effect.
class GameEvents {
public:
    virtual ~GameEvents() = default;
    virtual void ShowDieFace(int /*value*/, int /*die 1..5*/) {}
    virtual void ClearDieFaces() {}
    virtual void HighlightBestContracts() {}
    virtual void ResetContractColours() {}
    virtual void GameOver() {} // "La partie est terminée"
    // Opens the scores window for the finished game; `closed` must be run once
    // the window has closed, and the turn finishes only then.
    virtual void ShowScoresWindow(std::function<void()> closed) { closed(); }
    // Something the board mirrors has changed.
    virtual void Changed() {}
    // A turn's contract has been filled and the record holds it; at the end
    // of the game this comes before the scores window, `record` then finished.
    virtual void TurnRecorded(const GameRecord & /*record*/) {}
};

class Game {
public:
    using Roll = std::function<int()>; // one die value, 1..6

    // Without a roll, each game's dice come from its seed (Duplicate.h), a new
    // one from the system's entropy source for every ordinary game. A roll
    // replaces the seed's dice: five values of it per throw.
    explicit Game(Roll roll = {});

    void setEvents(GameEvents *events) { m_events = events ? events : &m_noEvents; }
    void setRoll(Roll roll);
    Seed seed() const { return m_record.seed; }

    const GameState &state() const { return m_state; }
    GameState &state() { return m_state; }
    const Displays &displays() const { return m_displays; }
    // True between the last contract of a game and the closing of the scores window.
    bool awaitingScores() const { return m_awaitingScores; }

    // The game being played, as far as it has gone.
    const GameRecord &record() const { return m_record; }
    // The game before it, once a turn of it was complete; empty otherwise.
    const GameRecord &lastRecord() const { return m_lastRecord; }
    // The game a review is about: the current one once a turn of it is
    // complete, else the last one; null when neither has a complete turn.
    const GameRecord *reviewableRecord() const;

    void NewGame();
    // A game on the dice of `seed`: the day's game or a code typed in.
    void NewGame(Seed seed, GameKind kind);
    void ThrowDice();
    void StopThrowing();
    void ToggleHold(int die);        // die 1..5
    void ChooseContract(int id);     // id 1..13

    // Play aid: the pointer over an open contract's row, over the bare group.
    void PreviewContract(int id);
    void ClearPreview();
    // "Aide au Jeu" switched.
    void ToggleAid();
    // "Conseils" switched: a game that had it on at any moment is marked so.
    void SetAdviceShown(bool on);

private:
    void EndTurn(std::function<void()> then);
    void EndThrowing();
    void Changed() { m_events->Changed(); }

    GameState m_state;
    Displays m_displays;
    Roll m_roll;
    GameEvents m_noEvents;
    GameEvents *m_events = &m_noEvents;
    bool m_awaitingScores = false;
    bool m_adviceShown = false;
    GameRecord m_record;
    GameRecord m_lastRecord;
};

} // namespace zova
