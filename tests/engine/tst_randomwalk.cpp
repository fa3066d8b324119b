// Long seeded random play, checking the game's invariants after every step,
// and the dice of the default generator.

#include "EngineTestSupport.h"

#include <QtTest>

#include <algorithm>
#include <random>

using namespace zova;
using namespace zova::test;

namespace {

// Counts the end-of-game windows and closes each at once.
class WalkEvents : public GameEvents {
public:
    const Game *game = nullptr;
    int scoresWindows = 0;
    int earlyScoresWindows = 0; // opened before the thirteenth contract
    int gameOvers = 0;
    void GameOver() override { ++gameOvers; }
    void ShowScoresWindow(std::function<void()> closed) override
    {
        ++scoresWindows;
        if (game->state().turnCount != ContractCount || game->state().filledCount() != ContractCount)
            ++earlyScoresWindows;
        closed();
    }
};

// Throws until `count` die values have been seen, choosing contracts and
// starting new games as needed; nothing is held, so every throw shows five.
std::vector<int> ThrownValues(Game &game, std::size_t count)
{
    std::vector<int> values;
    while (values.size() < count) {
        GameState &s = game.state();
        if (s.turnCount == ContractCount)
            game.NewGame();
        game.ThrowDice();
        values.insert(values.end(), s.dice.begin(), s.dice.end());
        if (s.phase == TurnPhase::Choosing) {
            int id = 1;
            while (!s.isOpen(id))
                ++id;
            game.ChooseContract(id);
        }
    }
    return values;
}

} // namespace

class RandomWalkTest : public QObject {
    Q_OBJECT

private slots:
    void invariantsHoldThroughRandomPlay();
    void defaultDiceAreFair();
    void twoGamesThrowDifferently();
};

// Fails with the step, the operation and the whole game when `cond` breaks.
#define CHECK(cond)                                                                  \
    if (!(cond))                                                                     \
        QFAIL(qPrintable(QStringLiteral("step %1 after %2: %3 fails on %4")          \
                             .arg(step).arg(op, QStringLiteral(#cond), Snapshot(game))));

void RandomWalkTest::invariantsHoldThroughRandomPlay()
{
    std::mt19937 rng(7151);
    auto below = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

    std::mt19937 diceRng(90210);
    Game game([&diceRng] { return std::uniform_int_distribution<int>(1, 6)(diceRng); });
    WalkEvents events;
    events.game = &game;
    game.setEvents(&events);

    int committed = 0;    // points of every accepted choice, as counted here
    int upperCommitted = 0;
    int gamesFinished = 0;
    int gameOversExpected = 0;
    const int steps = 150000;

    for (int step = 0; step < steps; ++step) {
        const GameState before = game.state();
        const int roll = below(1000);
        // New games now and then, soon once a game is over.
        const int newGameShare = before.turnCount == ContractCount ? 50 : 3;
        QString op;
        if (roll < newGameShare) {
            op = "NewGame";
            game.NewGame();
            committed = upperCommitted = 0;
        } else if (roll < 330) {
            op = "ThrowDice";
            if (before.turnCount == ContractCount)
                ++gameOversExpected;
            game.ThrowDice();
        } else if (roll < 430) {
            op = "StopThrowing";
            game.StopThrowing();
        } else if (roll < 600) {
            const int die = below(7); // 0 and 6 are no die
            op = QStringLiteral("ToggleHold(%1)").arg(die);
            game.ToggleHold(die);
        } else if (roll < 880) {
            // Half the time any id from -1 to 14, else an open contract.
            int id = below(16) - 1;
            if (below(2) == 0 && before.filledCount() < ContractCount)
                do
                    id = 1 + below(ContractCount);
                while (!before.isOpen(id));
            op = QStringLiteral("ChooseContract(%1)").arg(id);
            game.ChooseContract(id);
            const bool accepted = before.phase == TurnPhase::Choosing && before.isOpen(id);
            if (accepted) {
                QVERIFY2(!game.state().isOpen(id), qPrintable(op));
                const int points = ContractPoints(before.dice, id);
                committed += points;
                if (IsUpperContract(id))
                    upperCommitted += points;
                if (before.turnCount == ContractCount)
                    ++gamesFinished;
            } else {
                QVERIFY2(game.state().open == before.open, qPrintable(op));
            }
        } else if (roll < 960) {
            const int id = below(15);
            if (below(4) == 0) {
                op = "ClearPreview";
                game.ClearPreview();
            } else {
                op = QStringLiteral("PreviewContract(%1)").arg(id);
                game.PreviewContract(id);
            }
        } else {
            op = "ToggleAid";
            game.ToggleAid();
        }

        const GameState &s = game.state();
        const bool choosing = s.phase == TurnPhase::Choosing;

        CHECK(s.throwCount >= 0 && s.throwCount <= 3);
        CHECK(!choosing || s.throwCount >= 1);
        CHECK(s.phase != TurnPhase::Throwing || (s.throwCount >= 1 && s.throwCount <= 2));
        CHECK(s.phase != TurnPhase::AwaitingThrow || s.throwCount == 0);
        CHECK(s.turnCount == s.filledCount() + (choosing ? 1 : 0));
        CHECK(s.turnCount >= 0 && s.turnCount <= ContractCount);
        CHECK(s.upperSum == upperCommitted);
        CHECK(s.upperSum >= 0 && s.upperSum <= 105);
        // upperSum only moves at a choice, which ends the turn at once.
        CHECK(s.bonus == (s.upperSum >= 62 ? 30 : 0));
        CHECK(s.total == committed + s.bonus);
        CHECK(s.phase != TurnPhase::AwaitingThrow || s.held == (std::array<bool, 5>{}));
        for (int v : s.dice)
            CHECK(v >= 0 && v <= 6);
        CHECK(s.throwCount == 0 || std::all_of(s.dice.begin(), s.dice.end(), [](int v) { return v >= 1; }));
        CHECK(!game.awaitingScores());
        CHECK(events.gameOvers == gameOversExpected);
    }

    QCOMPARE(events.earlyScoresWindows, 0);
    QCOMPARE(events.scoresWindows, gamesFinished);
    // The walk must have played real games to prove anything.
    QVERIFY2(gamesFinished >= 100, qPrintable(QString::number(gamesFinished)));
}
#undef CHECK

void RandomWalkTest::defaultDiceAreFair()
{
    Game game;
    const std::vector<int> values = ThrownValues(game, 60000);
    std::array<int, 7> counts{};
    for (int v : values) {
        QVERIFY2(v >= 1 && v <= 6, qPrintable(QString::number(v)));
        ++counts[v];
    }
    // Each face expects 1/6 (16.7%) with a spread of about 0.15%; these
    // bounds are more than ten spreads away, so only a biased die fails.
    for (int face = 1; face <= 6; ++face) {
        const double share = double(counts[face]) / values.size();
        QVERIFY2(share > 0.14 && share < 0.195,
                 qPrintable(QStringLiteral("face %1: %2").arg(face).arg(share)));
    }
}

void RandomWalkTest::twoGamesThrowDifferently()
{
    Game first;
    Game second;
    // 200 values alike by chance has probability 6^-200.
    QVERIFY(ThrownValues(first, 200) != ThrownValues(second, 200));
}

QTEST_APPLESS_MAIN(RandomWalkTest)
#include "tst_randomwalk.moc"
