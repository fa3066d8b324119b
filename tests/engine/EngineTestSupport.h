#pragma once
// Shared by the engine tests: a roll that plays back queued values, a board
// stand-in that records what the engine asks of it, and a text snapshot of
// everything the board can see, so "nothing changed" is one comparison.

#include "engine/Game.h"
#include "engine/PlayAid.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zova::test {

// Plays back queued die values. A draw with nothing queued returns 1 and is
// counted, so a test can check how many values a throw really took.
class ScriptedRoll {
public:
    Game::Roll roll() const
    {
        auto queue = m_queue;
        auto overdrawn = m_overdrawn;
        return [queue, overdrawn] {
            if (queue->empty()) {
                ++*overdrawn;
                return 1;
            }
            const int v = queue->front();
            queue->pop_front();
            return v;
        };
    }
    void queue(const Dice &values)
    {
        for (int v : values)
            m_queue->push_back(v);
    }
    std::size_t pending() const { return m_queue->size(); }
    int overdrawn() const { return *m_overdrawn; }

private:
    std::shared_ptr<std::deque<int>> m_queue = std::make_shared<std::deque<int>>();
    std::shared_ptr<int> m_overdrawn = std::make_shared<int>(0);
};

class RecordingEvents : public GameEvents {
public:
    std::vector<std::pair<int, int>> faces; // (value, die) per ShowDieFace
    int clears = 0;
    int highlights = 0;
    int resets = 0;
    int gameOvers = 0;
    int scoresWindows = 0;

    // When set, the scores window stays "open" until closeScoresWindow() runs.
    bool holdScoresWindow = false;
    std::function<void()> closeScoresWindow;
    // Run as the scores window opens, to look at the board at that moment.
    std::function<void()> onScoresWindow;

    void ShowDieFace(int value, int die) override { faces.emplace_back(value, die); }
    void ClearDieFaces() override { ++clears; }
    void HighlightBestContracts() override { ++highlights; }
    void ResetContractColours() override { ++resets; }
    void GameOver() override { ++gameOvers; }
    void ShowScoresWindow(std::function<void()> closed) override
    {
        ++scoresWindows;
        if (onScoresWindow)
            onScoresWindow();
        if (holdScoresWindow)
            closeScoresWindow = std::move(closed);
        else
            closed();
    }

    QString calls() const
    {
        return QStringLiteral("faces=%1 clears=%2 highlights=%3 resets=%4 gameOvers=%5 scores=%6")
            .arg(faces.size()).arg(clears).arg(highlights).arg(resets).arg(gameOvers).arg(scoresWindows);
    }
};

inline QString Join(const std::vector<int> &values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

inline QString Join(const Dice &dice) { return Join(std::vector<int>(dice.begin(), dice.end())); }

// Everything of the game and of its displays, as one comparable text.
inline QString Snapshot(const Game &game)
{
    const GameState &s = game.state();
    const Displays &d = game.displays();
    QStringList held, open, labels;
    for (bool h : s.held)
        held << (h ? "1" : "0");
    for (int id = 1; id <= ContractCount; ++id)
        open << (s.open[id] ? "1" : "0");
    for (const std::string &l : d.valueLabels)
        labels << QString::fromStdString(l);
    return QStringLiteral("dice=%1 held=%2 throw=%3 turn=%4 total=%5 upper=%6 bonus=%7 preview=%8 "
                          "open=%9 aid=%10 phase=%11 | score=%12 turn=%13 throw=%14 upper=%15 "
                          "bonus=%16 preview=%17 labels=%18 | awaitingScores=%19")
        .arg(Join(s.dice), held.join(""))
        .arg(s.throwCount).arg(s.turnCount).arg(s.total).arg(s.upperSum).arg(s.bonus).arg(s.preview)
        .arg(open.join(""))
        .arg(s.aidOn ? 1 : 0)
        .arg(static_cast<int>(s.phase))
        .arg(QString::fromStdString(d.score), QString::fromStdString(d.turn),
             QString::fromStdString(d.throwNo), QString::fromStdString(d.upperTotal),
             QString::fromStdString(d.bonus), QString::fromStdString(d.preview), labels.join(","))
        .arg(game.awaitingScores() ? 1 : 0);
}

// A game wired to a scripted roll and a recording board.
struct Bench {
    ScriptedRoll script;
    RecordingEvents events;
    Game game{script.roll()};

    Bench() { game.setEvents(&events); }
    Bench(const Bench &) = delete;
    Bench &operator=(const Bench &) = delete;

    void throwDice(const Dice &values)
    {
        script.queue(values);
        game.ThrowDice();
    }
    // One throw of `values`, "ARRETER", then contract `id`.
    void playTurn(const Dice &values, int id)
    {
        throwDice(values);
        game.StopThrowing();
        game.ChooseContract(id);
    }
};

// `count` dice showing `face`, the others another face.
inline Dice HandWith(int face, int count)
{
    const int other = face % 6 + 1;
    Dice d;
    for (int i = 0; i < 5; ++i)
        d[i] = i < count ? face : other;
    return d;
}

} // namespace zova::test
