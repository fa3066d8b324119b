// The record of a game and its review against the best play: whole games
// that follow the advice cost nothing, one wrong decision costs exactly the
// table's difference, and one decision checked against a value worked out
// here from first principles.

#include "engine/Game.h"
#include "engine/Review.h"
#include "engine/Strategy.h"

#include <QtTest>

#include <cmath>
#include <deque>
#include <memory>
#include <random>

using namespace zova;

namespace {

constexpr int AllFilled = (1 << ContractCount) - 1;

std::array<int, 7> CountsOf(const std::vector<int> &faces) { return FaceCounts(faces); }

// The dice to hold for `counts`, in die order.
std::array<bool, 5> HoldFor(const Dice &dice, std::array<int, 7> counts)
{
    std::array<bool, 5> hold{};
    for (int i = 0; i < 5; ++i)
        if (counts[dice[i]] > 0) {
            hold[i] = true;
            --counts[dice[i]];
        }
    return hold;
}

void Hold(Game &game, const std::array<bool, 5> &hold)
{
    for (int i = 0; i < 5; ++i)
        if (game.state().held[i] != hold[i])
            game.ToggleHold(i + 1);
}

// Where a scripted game departs from the advice, once.
struct Detour {
    int turn = 0;      // the first turn it may happen in; 0: never
    int step = 0;      // 1, 2: the keep after throw 1 or 2; 3: the contract
    double cost = 0;   // the table's difference at that moment
    bool taken = false;
    int takenAt = 0;   // the turn it happened in

    bool due(int now, int at) const { return turn && !taken && now >= turn && at == step; }
};

// Plays a whole game by the advice, except at `detour`, where it takes the
// worst keep or contract the table knows of.
void PlayScripted(Game &game, const Strategy &strategy, Detour &detour)
{
    game.NewGame();
    while (game.state().turnCount < ContractCount) {
        const int turn = game.state().turnCount + 1;
        game.ThrowDice();
        while (game.state().phase == TurnPhase::Throwing) {
            const Advice a = strategy.advise(game.state());
            QVERIFY(a.valid);
            int pick = a.bestKeep;
            if (detour.due(turn, game.state().throwCount)) {
                for (int i = 0; i < int(a.keeps.size()); ++i)
                    if (a.keeps[i].expected < a.keeps[pick].expected)
                        pick = i;
                detour.cost = a.expected - a.keeps[pick].expected;
                detour.taken = true;
                detour.takenAt = turn;
            }
            const KeepOption &k = a.keeps[pick];
            if (k.stop) {
                game.StopThrowing();
            } else {
                Hold(game, HoldFor(game.state().dice, k.counts));
                game.ThrowDice();
            }
        }
        const Advice a = strategy.advise(game.state());
        QVERIFY(a.valid);
        int id = a.bestContract;
        if (detour.due(turn, 3)) {
            double worst = a.expected;
            for (const ContractOption &o : a.contracts)
                if (o.expected < worst) {
                    worst = o.expected;
                    id = o.id;
                }
            detour.cost = a.expected - worst;
            detour.taken = true;
            detour.takenAt = turn;
        }
        game.ChooseContract(id);
    }
}

Game::Roll Seeded(std::uint64_t seed)
{
    auto engine = std::make_shared<std::mt19937_64>(seed);
    return [engine] { return std::uniform_int_distribution<int>(1, 6)(*engine); };
}

// Best expected value of one die with `throws` throws left, rethrowing it
// while what is left promises more than it shows.
double OneDie(int throws)
{
    double e = 3.5;
    for (int t = 1; t < throws; ++t) {
        double next = 0;
        for (int f = 1; f <= 6; ++f)
            next += std::max<double>(f, e) / 6;
        e = next;
    }
    return e;
}

// Counts what the engine reports.
struct Recorder : GameEvents {
    int turns = 0;
    bool finishedBeforeScores = false;
    bool sawFinished = false;
    void TurnRecorded(const GameRecord &record) override
    {
        ++turns;
        sawFinished = record.finished;
    }
    void ShowScoresWindow(std::function<void()> closed) override
    {
        finishedBeforeScores = sawFinished;
        closed();
    }
};

} // namespace

class ReviewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void recordFollowsThePlay();
    void newGameKeepsTheLastRecord();
    void followingTheAdviceCostsNothing_data();
    void followingTheAdviceCostsNothing();
    void oneWrongDecisionCostsTheTablesDifference_data();
    void oneWrongDecisionCostsTheTablesDifference();
    void handWorkedKeep();
    void holdingAllFiveAndThrowingIsWorthTheNextThrow();
    void unthrownDieIsNotValued();
    void texts();

private:
    Strategy m_strategy;
};

void ReviewTest::initTestCase()
{
    m_strategy = Strategy::Build();
    QVERIFY(m_strategy.isReady());
}

void ReviewTest::recordFollowsThePlay()
{
    auto queue = std::make_shared<std::deque<int>>(std::deque<int>{5, 4, 6, 2, 6, /**/ 1, 6, 3, 6, 2});
    Game game([queue] {
        const int v = queue->empty() ? 1 : queue->front();
        if (!queue->empty())
            queue->pop_front();
        return v;
    });
    Recorder events;
    game.setEvents(&events);
    game.NewGame();
    QCOMPARE(game.reviewableRecord(), nullptr);

    game.ThrowDice();                 // 5,4,6,2,6
    game.ToggleHold(3);
    game.ToggleHold(5);               // hold 6,6
    game.ThrowDice();                 // dice 3 and 5 held: 1,6,6,6,6
    game.StopThrowing();
    QCOMPARE(game.reviewableRecord(), nullptr); // the turn is not over yet
    game.ChooseContract(Six);

    const GameRecord &r = game.record();
    QCOMPARE(int(r.turns.size()), 1);
    const TurnRecord &t = r.turns[0];
    QCOMPARE(t.turn, 1);
    QCOMPARE(int(t.throws.size()), 2);
    QCOMPARE(t.throws[0], (Dice{5, 4, 6, 2, 6}));
    QCOMPARE(t.throws[1], (Dice{1, 6, 6, 6, 6}));
    QCOMPARE(t.heldFaces(2), (std::vector<int>{6, 6}));
    QVERIFY(t.stopped);
    QCOMPARE(t.contract, int(Six));
    QCOMPARE(t.points, 24);
    QCOMPARE(t.totalBefore, 0);
    QCOMPARE(t.filledBefore, 0);
    QCOMPARE(events.turns, 1);
    QCOMPARE(game.reviewableRecord(), &game.record());

    // The second turn starts from where the first left the game.
    game.ThrowDice();
    game.ThrowDice();
    game.ThrowDice();
    game.ChooseContract(Un);
    const TurnRecord &u = game.record().turns[1];
    QCOMPARE(u.totalBefore, 24);
    QCOMPARE(u.upperBefore, 24);
    QCOMPARE(u.filledBefore, 1 << (Six - 1));
    QCOMPARE(int(u.throws.size()), 3);
    QCOMPARE(int(u.holds.size()), 2);
    QVERIFY(!u.stopped);
    QVERIFY(!game.record().finished);
}

void ReviewTest::newGameKeepsTheLastRecord()
{
    Game game(Seeded(7));
    Recorder events;
    game.setEvents(&events);
    Detour none;
    PlayScripted(game, m_strategy, none);
    const GameRecord finished = game.record();
    QVERIFY(finished.finished);
    QCOMPARE(finished.completeTurns(), ContractCount);
    QCOMPARE(finished.score, game.state().total);
    QCOMPARE(finished.bonus, game.state().bonus);
    QCOMPARE(events.turns, ContractCount);
    QVERIFY(events.finishedBeforeScores);

    // A new game: until a turn of it is complete, the review is of the last one.
    game.NewGame();
    QCOMPARE(game.reviewableRecord(), &game.lastRecord());
    QCOMPARE(game.lastRecord().score, finished.score);
    game.ThrowDice();
    QCOMPARE(game.reviewableRecord(), &game.lastRecord());
    game.StopThrowing();
    game.ChooseContract(Chance);
    QCOMPARE(game.reviewableRecord(), &game.record());

    // A game dropped after one turn becomes the last one; one dropped before
    // any turn was complete leaves the last one as it was.
    game.NewGame();
    QCOMPARE(game.lastRecord().completeTurns(), 1);
    game.ThrowDice();
    game.NewGame();
    QCOMPARE(game.lastRecord().completeTurns(), 1);
}

void ReviewTest::followingTheAdviceCostsNothing_data()
{
    QTest::addColumn<quint64>("seed");
    for (quint64 seed : {1, 2, 3, 42, 2026})
        QTest::addRow("seed %llu", static_cast<unsigned long long>(seed)) << seed;
}

void ReviewTest::followingTheAdviceCostsNothing()
{
    QFETCH(quint64, seed);
    Game game(Seeded(seed));
    Detour none;
    PlayScripted(game, m_strategy, none);
    const GameReview review = ReviewGame(game.record(), m_strategy);
    QVERIFY(review.decisions.size() >= std::size_t(ContractCount));
    for (const Decision &d : review.decisions) {
        QVERIFY2(d.valued, qPrintable(QStringLiteral("turn %1 step %2").arg(d.turn).arg(int(d.step))));
        QCOMPARE(d.cost(), 0.0);
        QVERIFY(!d.differs());
        if (d.step == DecisionStep::Choice) {
            QCOMPARE(d.contract, d.bestContract);
        } else {
            QCOMPARE(d.stopped, d.bestStop);
            if (!d.stopped)
                QCOMPARE(FaceCounts(d.kept), d.bestKept);
        }
    }
    QCOMPARE(review.totalCost, 0.0);
    QCOMPARE(review.bestFromStart, m_strategy.startValue());
    // Every turn ends in a choice worth what was scored and what is to come.
    int choices = 0;
    for (const Decision &d : review.decisions)
        choices += d.step == DecisionStep::Choice ? 1 : 0;
    QCOMPARE(choices, ContractCount);
    // The last choice leaves nothing to come: its value is the final score.
    QVERIFY(std::abs(review.decisions.back().chosenValue - game.state().total) < 1e-9);
}

void ReviewTest::oneWrongDecisionCostsTheTablesDifference_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<int>("turn");
    QTest::addColumn<int>("step");
    QTest::newRow("keep after throw 1, turn 1") << quint64(5) << 1 << 1;
    QTest::newRow("keep after throw 2, turn 4") << quint64(6) << 4 << 2;
    QTest::newRow("keep after throw 1, turn 13") << quint64(8) << 13 << 1;
    QTest::newRow("keep after throw 2, turn 10") << quint64(12) << 10 << 2;
    QTest::newRow("contract, turn 2") << quint64(9) << 2 << 3;
    QTest::newRow("contract, turn 7") << quint64(10) << 7 << 3;
    QTest::newRow("contract, turn 12") << quint64(11) << 12 << 3;
}

void ReviewTest::oneWrongDecisionCostsTheTablesDifference()
{
    QFETCH(quint64, seed);
    QFETCH(int, turn);
    QFETCH(int, step);
    Game game(Seeded(seed));
    Detour detour{turn, step};
    PlayScripted(game, m_strategy, detour);
    // Where the advice stops before that throw, the detour comes at a later turn.
    QVERIFY(detour.taken);
    QVERIFY(detour.cost > 0.01);
    turn = detour.takenAt;

    const GameReview review = ReviewGame(game.record(), m_strategy);
    QVERIFY(std::abs(review.totalCost - detour.cost) < 1e-9);
    QVERIFY(std::abs(review.turnCost[turn] - detour.cost) < 1e-9);
    int differing = 0;
    for (const Decision &d : review.decisions) {
        if (!d.differs())
            continue;
        ++differing;
        QCOMPARE(d.turn, turn);
        QCOMPARE(int(d.step), step);
        QVERIFY(d.actionText() != d.bestActionText());
    }
    QCOMPARE(differing, 1);
}

// Turn 13 with only Chance open; the first throw shows 6,6,6,1,1 and the
// player keeps 6,6 only. With two throws left a die is rethrown unless it
// beats what two throws promise (4.25): the best keeps the three sixes.
void ReviewTest::handWorkedKeep()
{
    TurnRecord t;
    t.turn = 13;
    t.totalBefore = 200;
    t.upperBefore = 62;
    t.filledBefore = AllFilled & ~(1 << (Chance - 1));
    t.throws = {Dice{6, 6, 6, 1, 1}, Dice{6, 6, 4, 5, 2}};
    t.holds = {std::array<bool, 5>{true, true, false, false, false}};
    t.stopped = true;
    t.contract = Chance;
    t.points = 23;
    GameRecord record;
    record.turns = {t};

    const GameReview review = ReviewGame(record, m_strategy);
    QCOMPARE(int(review.decisions.size()), 3); // keep, stop, contract
    const Decision &keep = review.decisions[0];
    const double two = OneDie(2);
    QCOMPARE(two, 4.25);
    QVERIFY(keep.valued);
    QVERIFY(std::abs(keep.bestValue - (200 + 18 + 2 * two)) < 1e-3);
    QVERIFY(std::abs(keep.chosenValue - (200 + 12 + 3 * two)) < 1e-3);
    QVERIFY(std::abs(keep.cost() - 1.75) < 1e-3);
    QCOMPARE(keep.actionText(), std::string("6,6"));
    QCOMPARE(keep.bestActionText(), std::string("6,6,6"));

    // Stopping on 6,6,4,5,2 with one throw left: keep 6,6,4,5 and throw the 2
    // (3.5 to expect) was better, 21 + 3.5 against 23.
    const Decision &stop = review.decisions[1];
    QVERIFY(stop.stopped);
    QCOMPARE(stop.actionText(), std::string("ARRETER"));
    QVERIFY(std::abs(stop.chosenValue - 223) < 1e-3);
    QVERIFY(std::abs(stop.bestValue - 224.5) < 1e-3);
    QCOMPARE(stop.bestActionText(), std::string("6,6,5,4"));

    // One contract open: no choice, no cost.
    const Decision &choice = review.decisions[2];
    QCOMPARE(choice.cost(), 0.0);
    QVERIFY(std::abs(choice.chosenValue - 223) < 1e-3);
    QVERIFY(std::abs(review.totalCost - 3.25) < 1e-3);
    QVERIFY(std::abs(review.turnCost[13] - 3.25) < 1e-3);
}

void ReviewTest::holdingAllFiveAndThrowingIsWorthTheNextThrow()
{
    GameState s;
    s.phase = TurnPhase::Throwing;
    s.throwCount = 1;
    s.dice = {2, 3, 3, 5, 6};
    const double allHeld = m_strategy.keepValue(s, CountsOf({2, 3, 3, 5, 6}), false);
    GameState second = s;
    second.throwCount = 2;
    QVERIFY(std::abs(allHeld - m_strategy.advise(second).expected) < 1e-4);
    // Never better than the best from here, never worse than stopping.
    QVERIFY(allHeld <= m_strategy.advise(s).expected + 1e-4);
    QVERIFY(allHeld >= m_strategy.keepValue(s, CountsOf({2, 3, 3, 5, 6}), true) - 1e-4);
    // A keep of dice that are not there has no value.
    QVERIFY(std::isnan(m_strategy.keepValue(s, CountsOf({4}), false)));
}

void ReviewTest::unthrownDieIsNotValued()
{
    TurnRecord t;
    t.turn = 1;
    t.throws = {Dice{0, 3, 4, 5, 6}};
    t.stopped = true;
    t.contract = GrandeSuite;
    GameRecord record;
    record.turns = {t};
    const GameReview review = ReviewGame(record, m_strategy);
    QCOMPARE(int(review.decisions.size()), 2);
    for (const Decision &d : review.decisions) {
        QVERIFY(!d.valued);
        QCOMPARE(d.cost(), 0.0);
    }
    QCOMPARE(review.totalCost, 0.0);
    // No table, no review.
    QVERIFY(ReviewGame(record, Strategy()).decisions.empty());
}

void ReviewTest::texts()
{
    QCOMPARE(DiceText(Dice{5, 4, 6, 2, 6}), std::string("5,4,6,2,6"));
    QCOMPARE(JoinValues({}), std::string());
    QCOMPARE(std::string(ContractCaption(Carre)), std::string("Carré (4 valeurs identiques)"));
    QCOMPARE(std::string(ContractCaption(Triple)), std::string("Triple (3 valeurs identiques)"));
    QCOMPARE(std::string(ContractCaption(14)), std::string());
    Decision d;
    d.step = DecisionStep::BeforeThrow2;
    QCOMPARE(d.actionText(), std::string()); // every die thrown again
}

QTEST_GUILESS_MAIN(ReviewTest)
#include "tst_review.moc"
