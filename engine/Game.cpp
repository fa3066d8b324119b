/*
 * Runs the turn cycle: up to three throws with holds in between, then one contract filled,
 * thirteen times over. The phase decides which calls take effect: ThrowDice enters Throwing, a
 * stop or the third throw leads to Choosing, and EndTurn goes back to AwaitingThrow. Each step
 * updates the state, the display texts and the turn record, and tells the board through m_events.
 * Holding, stopping, choosing or previewing in the wrong phase changes nothing.
 */
#include "engine/Game.h"

#include <memory>
#include <random>
#include <string>

namespace zova {

// Commit neither checks that the contract is open nor closes it, and adds no bonus: ChooseContract
// and EndTurn do that. An id outside 1..13 scores 0.
void ScoreContract(GameState &state, int id, ScoreMode mode)
{
    state.preview = 0;
    const int points = ContractPoints(state.dice, id);
    if (mode == ScoreMode::Commit) {
        state.total += points;
        if (IsUpperContract(id))
            state.upperSum += points;
    } else {
        state.preview = points;
    }
}

namespace {

// One generator for the life of the program, seeded once from the system's
// entropy source: throws cannot be foretold from the clock.
Game::Roll SystemRoll()
{
    // Copying the std::function copies the lambda; through the shared pointer the copies advance
    // one generator instead of each repeating the same sequence.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine] { return std::uniform_int_distribution<int>(1, 6)(*engine); };
}

std::string Text(int n) { return std::to_string(n); }

} // namespace

Game::Game(Roll roll)
{
    setRoll(std::move(roll));
}

void Game::setRoll(Roll roll)
{
    m_roll = roll ? std::move(roll) : SystemRoll();
}

void Game::NewGame()
{
    GameState &s = m_state;
    // A game left before its first filled contract is dropped, and m_lastRecord keeps the earlier
    // one.
    if (m_record.completeTurns() > 0)
        m_lastRecord = std::move(m_record);
    m_record = GameRecord();
    s.throwCount = 0;
    s.turnCount = 0;
    s.phase = TurnPhase::AwaitingThrow;
    s.total = s.upperSum = s.bonus = 0;
    m_displays.score = "0";
    m_displays.turn = "0 / 13";
    m_displays.throwNo = "0 / 3";
    m_displays.upperTotal = "0";
    m_displays.bonus = "0";
    m_displays.preview = "0";
    for (int id = 1; id <= ContractCount; ++id)
        s.open[id] = true;
    m_events->ClearDieFaces();
    m_displays.valueLabels.fill(std::string());
    s.held.fill(false);
    Changed();
    m_events->ResetContractColours();
}

void Game::ThrowDice()
{
    GameState &s = m_state;
    if (s.turnCount >= ContractCount) {
        m_events->GameOver();
        return;
    }
    if (s.phase == TurnPhase::Choosing)
        return;
    s.phase = TurnPhase::Throwing;

    // The first throw of a turn opens a record with the standing before it. A later throw first
    // saves the holds it is made with, which keeps holds one entry shorter than throws.
    if (s.throwCount == 0 || m_record.turns.empty() || m_record.turns.back().complete()) {
        TurnRecord turn;
        turn.turn = s.turnCount + 1;
        turn.totalBefore = s.total;
        turn.upperBefore = s.upperSum;
        for (int id = 1; id <= ContractCount; ++id)
            turn.filledBefore |= s.open[id] ? 0 : 1 << (id - 1);
        m_record.turns.push_back(std::move(turn));
    } else {
        m_record.turns.back().holds.push_back(s.held);
    }

    // Five values whatever is held: die i always takes the i-th.
    Dice values;
    for (int &v : values)
        v = m_roll();
    for (int i = 0; i < 5; ++i) {
        if (s.held[i])
            continue;
        m_displays.valueLabels[i] = Text(values[i]);
        m_events->ShowDieFace(values[i], i + 1);
        s.dice[i] = values[i];
    }
    // Saved after the loop above, so each entry is the five dice as they lie, held ones included.
    m_record.turns.back().throws.push_back(s.dice);
    ++s.throwCount;
    m_displays.throwNo = Text(s.throwCount) + " / 3";
    m_displays.turn = Text(s.turnCount + 1) + " / 13";
    if (s.throwCount >= 3)
        EndThrowing();
    else
        Changed();
}

void Game::StopThrowing()
{
    if (m_state.turnCount >= ContractCount || m_state.phase != TurnPhase::Throwing)
        return;
    if (!m_record.turns.empty())
        m_record.turns.back().stopped = true;
    EndThrowing();
}

void Game::EndThrowing()
{
    // The turn counts once its throwing ends, before a contract is filled: its number is turnCount
    // + 1 while throwing and turnCount while choosing.
    ++m_state.turnCount;
    m_state.phase = TurnPhase::Choosing;
    Changed();
    if (m_state.aidOn)
        m_events->HighlightBestContracts();
}

void Game::ToggleHold(int die)
{
    if (die < 1 || die > 5 || m_state.phase != TurnPhase::Throwing)
        return;
    m_state.held[die - 1] = !m_state.held[die - 1];
    Changed();
}

void Game::ChooseContract(int id)
{
    if (m_state.phase != TurnPhase::Choosing || !m_state.isOpen(id) || m_awaitingScores)
        return;
    // Taken before the commit, so the recorded points are the contract's alone, without the bonus
    // EndTurn may add.
    const int before = m_state.total;
    ScoreContract(m_state, id, ScoreMode::Commit);
    m_state.open[id] = false; // label disabled, lamp lit
    if (!m_record.turns.empty()) {
        m_record.turns.back().contract = id;
        m_record.turns.back().points = m_state.total - before;
    }
    // Passed on rather than run here, because on the last turn the colours are reset only after
    // the scores window has closed.
    EndTurn([this] { m_events->ResetContractColours(); });
}

void Game::EndTurn(std::function<void()> then)
{
    GameState &s = m_state;
    m_displays.upperTotal = Text(s.upperSum);
    // The bonus is given once a game, at the first end of turn that finds 62 or more.
    if (s.upperSum >= 62 && s.bonus == 0) {
        // A nonzero bonus also marks it as given. With upperSum 63 and total 200, the total
        // becomes 230 and upperSum stays 63.
        s.bonus = BonusPoints;
        s.total += BonusPoints;
    }
    m_displays.bonus = Text(s.bonus);
    m_displays.score = Text(s.total);
    s.phase = TurnPhase::AwaitingThrow;
    s.throwCount = 0;
    m_displays.preview = "0";
    s.held.fill(false);
    Changed();

    if (s.turnCount == ContractCount) {
        // Filled in after the bonus and before TurnRecorded, so the listener receives the final
        // total.
        m_record.finished = true;
        m_record.score = s.total;
        m_record.bonus = s.bonus;
    }
    m_events->TurnRecorded(m_record);

    if (s.turnCount == ContractCount) {
        // Set before the call because the callback may run at once, as the default
        // ShowScoresWindow does; set afterwards, the flag would stay true.
        m_awaitingScores = true;
        m_events->ShowScoresWindow([this, then] {
            m_awaitingScores = false;
            then();
            Changed();
        });
    } else {
        then();
    }
}

// The pointer is to a member of this Game, so what it shows changes as play goes on or NewGame
// replaces the records.
const GameRecord *Game::reviewableRecord() const
{
    if (m_record.completeTurns() > 0)
        return &m_record;
    if (m_lastRecord.completeTurns() > 0)
        return &m_lastRecord;
    return nullptr;
}

void Game::PreviewContract(int id)
{
    if (m_state.phase != TurnPhase::Choosing)
        return;
    if (!m_state.isOpen(id)) { // a filled row counts as bare group area
        ClearPreview();
        return;
    }
    ScoreContract(m_state, id, ScoreMode::Preview);
    m_displays.preview = Text(m_state.preview);
    Changed();
}

// Only the display text is reset; state.preview keeps the last score.
void Game::ClearPreview()
{
    if (m_state.phase != TurnPhase::Choosing)
        return;
    m_displays.preview = "0";
    Changed();
}

void Game::ToggleAid()
{
    m_state.aidOn = !m_state.aidOn;
    Changed();
    if (!m_state.aidOn)
        m_events->ResetContractColours();
    else if (m_state.turnCount > 0)
        m_events->HighlightBestContracts();
}

} // namespace zova
