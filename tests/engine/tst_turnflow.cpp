// Turn flow: throws and holds, the end of throwing, the choice of a contract,
// the bonus, the end of the game and a new game, as the board sees them.

#include "EngineTestSupport.h"

#include <QtTest>

using namespace zova;
using namespace zova::test;

// Makes Dice usable as the type of a test data column, whose values are stored and fetched through
// Qt's meta-type system.
Q_DECLARE_METATYPE(zova::Dice)

namespace {

// Played through Un to Six it adds 1 + 2 + 3 + 4 + 0 + 6 = 16 to the upper sum, well short of 62,
// so a game of fillers ends without the bonus.
const Dice kFiller{1, 2, 3, 4, 6}; // no pattern, no five of a kind

// QCOMPARE wants both sides of one type, and the display texts are std::string, so a bare literal
// would not do.
std::string S(const char *text) { return text; }

// Plays a whole game of one throw per turn, contracts 1..13 in order.
void PlayWholeGame(Bench &b)
{
    // Expects a fresh game: the ids have no gaps, so each turn fills a contract that is still open
    // and the thirteenth turn ends the game. A contract filled earlier would be refused and leave
    // its turn unfinished.
    for (int id = 1; id <= ContractCount; ++id)
        b.playTurn(kFiller, id);
}

} // namespace

// A slot whose name ends in _data supplies the rows for the slot of the same name. Each test
// builds its own Bench, so no game state passes from one test or row to the next.
class TurnFlowTest : public QObject {
    Q_OBJECT

private slots:
    void heldDiceKeepTheirValue_data();
    void heldDiceKeepTheirValue();
    void thirdThrowEndsThrowing();
    void stopAfterOneThrow();
    void totalsShowOnlyAtEndOfTurn();
    void chooseCommitsAndEndsTurn_data();
    void chooseCommitsAndEndsTurn();
    void bonusGivenOnce_data();
    void bonusGivenOnce();
    void endOfGame();
    void scoresWindowOpensOnceWithFinalScore();
    void newGame_data();
    void newGame();
    void refusedOperationsChangeNothing_data();
    void refusedOperationsChangeNothing();
};

void TurnFlowTest::heldDiceKeepTheirValue_data()
{
    QTest::addColumn<QList<int>>("heldDice"); // 1..5
    QTest::newRow("nothing held") << QList<int>{};
    QTest::newRow("first and last") << QList<int>{1, 5};
    QTest::newRow("second and fourth") << QList<int>{2, 4};
    QTest::newRow("all held") << QList<int>{1, 2, 3, 4, 5};
    // Toggling die 3 twice releases it again, so this row expects five new values, as the first
    // row does.
    QTest::newRow("held then released") << QList<int>{3, 3};
}

void TurnFlowTest::heldDiceKeepTheirValue()
{
    QFETCH(QList<int>, heldDice);

    Bench b;
    // The two throws differ in all five positions, so a die that kept its value cannot be mistaken
    // for one that was set anew. With dice 1 and 5 held the result is 1,5,4,3,5.
    const Dice first{1, 2, 3, 4, 5};
    const Dice second{6, 5, 4, 3, 2};
    b.throwDice(first);
    std::array<bool, 5> held{};
    for (int die : heldDice) {
        b.game.ToggleHold(die);
        // A separate model of the holds, toggled alongside the game. Dice are numbered from 1 in
        // the calls and from 0 in the arrays.
        held[die - 1] = !held[die - 1];
    }
    QVERIFY(b.game.state().held == held);
    // Drops the faces reported by the first throw, so that the comparison below covers the second
    // throw only.
    b.events.faces.clear();

    b.throwDice(second);

    // Five values are drawn whatever is held, and die i takes the i-th.
    QCOMPARE(b.script.pending(), std::size_t(0));
    QCOMPARE(b.script.overdrawn(), 0);
    std::vector<std::pair<int, int>> expectedFaces;
    for (int i = 0; i < 5; ++i) {
        const int value = held[i] ? first[i] : second[i];
        QCOMPARE(b.game.state().dice[i], value);
        QCOMPARE(b.game.displays().valueLabels[i], std::to_string(value));
        // A held die must not be reported as a new face. With dice 2 and 4 held the list is (6,1),
        // (4,3), (2,5): value first, then die number, in die order.
        if (!held[i])
            expectedFaces.emplace_back(second[i], i + 1);
    }
    QVERIFY(b.events.faces == expectedFaces);
    QVERIFY(b.game.state().held == held); // holds last until the end of the turn
}

void TurnFlowTest::thirdThrowEndsThrowing()
{
    Bench b;
    // A reference, not a copy: the checks below read it again after later calls and expect the
    // texts of that moment.
    const Displays &d = b.game.displays();
    QCOMPARE(d.turn, S("0 / 13"));
    QCOMPARE(d.throwNo, S("0 / 3"));

    const char *throwTexts[] = {"1 / 3", "2 / 3", "3 / 3"};
    for (int n = 0; n < 3; ++n) {
        QCOMPARE(b.game.state().phase, n == 0 ? TurnPhase::AwaitingThrow : TurnPhase::Throwing);
        // turnCount counts turns whose throwing is over, so it still reads 0 before the third
        // throw, while the turn display already says 1 / 13 from the first throw on.
        QCOMPARE(b.game.state().turnCount, 0);
        b.throwDice(Dice{6, 6, 6, 1, 2});
        QCOMPARE(b.game.state().throwCount, n + 1);
        QCOMPARE(d.throwNo, S(throwTexts[n]));
        QCOMPARE(d.turn, S("1 / 13"));
    }
    QCOMPARE(b.game.state().phase, TurnPhase::Choosing);
    // The count rises when throwing ends, before a contract is chosen; choosing then only resets
    // the throws and the phase.
    QCOMPARE(b.game.state().turnCount, 1);

    b.game.ChooseContract(Six);
    QCOMPARE(b.game.state().phase, TurnPhase::AwaitingThrow);
    QCOMPARE(b.game.state().throwCount, 0);
    // The turn and throw displays wait for the next throw.
    QCOMPARE(d.throwNo, S("3 / 3"));
    QCOMPARE(d.turn, S("1 / 13"));

    b.throwDice(kFiller);
    QCOMPARE(d.throwNo, S("1 / 3"));
    QCOMPARE(d.turn, S("2 / 13"));
}

void TurnFlowTest::stopAfterOneThrow()
{
    Bench b;
    const Displays &d = b.game.displays();
    b.throwDice(Dice{2, 2, 2, 5, 5});
    b.game.StopThrowing();

    QCOMPARE(b.game.state().phase, TurnPhase::Choosing);
    // Stopping ends the throwing without counting another throw; the number of throws made stays
    // in the state until the contract is chosen.
    QCOMPARE(b.game.state().throwCount, 1);
    QCOMPARE(b.game.state().turnCount, 1);
    QCOMPARE(d.throwNo, S("1 / 3"));

    b.game.ChooseContract(Full);
    QCOMPARE(b.game.state().throwCount, 0);
    QCOMPARE(d.throwNo, S("1 / 3"));
    QCOMPARE(d.turn, S("1 / 13"));

    b.throwDice(kFiller);
    // The text is the same as in the turn before, since both turns show one throw; only the turn
    // display tells that a new turn has begun.
    QCOMPARE(d.throwNo, S("1 / 3"));
    QCOMPARE(d.turn, S("2 / 13"));
}

void TurnFlowTest::totalsShowOnlyAtEndOfTurn()
{
    Bench b;
    const Displays &d = b.game.displays();
    b.playTurn(Dice{6, 6, 6, 6, 6}, Six); // 30 shown
    QCOMPARE(d.score, S("30"));
    QCOMPARE(d.upperTotal, S("30"));

    // Throwing, holding, stopping and hovering leave the totals' texts alone.
    b.throwDice(Dice{5, 5, 5, 5, 5});
    b.game.ToggleHold(1);
    b.throwDice(Dice{5, 5, 5, 5, 5});
    b.game.StopThrowing();
    // Cinq would bring 25 here, but those points may reach the score and the upper total only once
    // the contract is chosen.
    b.game.PreviewContract(Cinq);
    QCOMPARE(d.score, S("30"));
    QCOMPARE(d.upperTotal, S("30"));
    QCOMPARE(d.bonus, S("0"));

    b.game.ChooseContract(Cinq);
    // 30 + 25 = 55, still below 62, so the score holds contract points alone and no bonus blurs
    // the sum.
    QCOMPARE(d.score, S("55"));
    QCOMPARE(d.upperTotal, S("55"));
    QCOMPARE(d.preview, S("0"));
}

void TurnFlowTest::chooseCommitsAndEndsTurn_data()
{
    QTest::addColumn<Dice>("dice");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("upper");
    QTest::newRow("upper contract") << Dice{3, 3, 3, 1, 2} << int(Trois) << 9 << true;
    // Triple counts just the three equal dice, 9 and not the 12 of the whole hand. The points
    // match the row above, so only the upper sum separates the two: 4 + 9 = 13 there, still 4
    // here.
    QTest::newRow("same dice, Triple") << Dice{3, 3, 3, 1, 2} << int(Triple) << 9 << false;
    // A contract that scores 0 must still be closed and still use up its turn, as the checks on
    // isOpen and filledCount show.
    QTest::newRow("pattern not met fills with 0") << Dice{1, 2, 3, 4, 6} << int(Full) << 0 << false;
    QTest::newRow("Zova") << Dice{4, 4, 4, 4, 4} << int(Zova) << 50 << false;
}

void TurnFlowTest::chooseCommitsAndEndsTurn()
{
    QFETCH(Dice, dice);
    QFETCH(int, id);
    QFETCH(int, points);
    QFETCH(bool, upper);

    Bench b;
    b.playTurn(Dice{2, 2, 1, 1, 1}, Deux); // 4 in the upper section already
    b.throwDice(dice);
    // Gives the end of the turn a hold to clear. It has to come before StopThrowing, because holds
    // are refused while choosing.
    b.game.ToggleHold(2);
    b.game.StopThrowing();
    b.game.PreviewContract(id);
    // Taken after the first turn and the preview, so that the check at the end counts only the
    // resets this choice causes: exactly one.
    const int resets = b.events.resets;

    b.game.ChooseContract(id);

    const GameState &s = b.game.state();
    QCOMPARE(s.total, 4 + points);
    QCOMPARE(s.upperSum, 4 + (upper ? points : 0));
    QCOMPARE(s.preview, 0);
    QVERIFY(!s.isOpen(id));
    QCOMPARE(s.filledCount(), 2);
    QCOMPARE(s.turnCount, 2);
    QCOMPARE(s.phase, TurnPhase::AwaitingThrow);
    QVERIFY(s.held == (std::array<bool, 5>{}));
    QCOMPARE(b.game.displays().score, std::to_string(4 + points));
    QCOMPARE(b.events.resets, resets + 1);
}

void TurnFlowTest::bonusGivenOnce_data()
{
    // counts[f-1]: how many dice show face f when Un..Six are chosen, so
    // contract f scores f * counts[f-1]. Contracts are chosen in `order`.
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<int>("bonusTurn"); // first turn that ends at 62 or more; 0 for never

    // An order must name all thirteen contracts once. A repeated one would be refused when its
    // turn came, and the sums expected from then on would be wrong.
    const QList<int> upperFirst{Six, Cinq, Quatre, Trois, Deux, Un, Carre, Full, PetiteSuite, GrandeSuite, Zova, Chance, Triple};
    const QList<int> ascending{Un, Deux, Trois, Quatre, Cinq, Six, Carre, Full, PetiteSuite, GrandeSuite, Zova, Chance, Triple};
    const QList<int> upperLast{Carre, Full, PetiteSuite, GrandeSuite, Zova, Chance, Triple, Un, Deux, Trois, Quatre, Cinq, Six};

    // 30 + 20 + 12
    QTest::newRow("exactly 62 at turn 3") << QList<int>{0, 0, 0, 3, 4, 5} << upperFirst << 3;
    // 30 + 25 + 0 + 6
    QTest::newRow("61 gives nothing") << QList<int>{0, 0, 2, 0, 5, 5} << upperFirst << 0;
    // 3 + 6 + 9 + 12 + 15 = 45, then 18
    QTest::newRow("reached at turn 6") << QList<int>{3, 3, 3, 3, 3, 3} << ascending << 6;
    // Same hands as the row above, but the upper sum stands at 45 after turn 12 and reaches 63
    // with Six on turn 13, so the bonus has to be counted before the scores window opens.
    QTest::newRow("reached on the last turn") << QList<int>{3, 3, 3, 3, 3, 3} << upperLast << 13;
    // 5 + 10 + 15 + 20 = 50 after turn 4, then 75 after turn 5. Six raises the sum to 105 with the
    // bonus already given, which must not bring a second 30.
    QTest::newRow("full upper section 105") << QList<int>{5, 5, 5, 5, 5, 5} << ascending << 5;
}

void TurnFlowTest::bonusGivenOnce()
{
    QFETCH(QList<int>, counts);
    QFETCH(QList<int>, order);
    QFETCH(int, bonusTurn);

    Bench b;
    int committed = 0;
    int upper = 0;
    QString scoreWhenWindowOpened;
    // Reads the score text at the moment the window opens, since a check after the loop could not
    // tell whether the text was final by then.
    b.events.onScoresWindow = [&] { scoreWhenWindowOpened = QString::fromStdString(b.game.displays().score); };

    for (int turn = 1; turn <= ContractCount; ++turn) {
        const int id = order[turn - 1];
        const Dice dice = IsUpperContract(id) ? HandWith(id, counts[id - 1]) : kFiller;
        const QString bonusBefore = QString::fromStdString(b.game.displays().bonus);

        b.throwDice(dice);
        b.game.StopThrowing();
        // Nothing of the bonus before the end of the turn.
        QCOMPARE(QString::fromStdString(b.game.displays().bonus), bonusBefore);
        b.game.ChooseContract(id);

        // The expected sums come straight from the dice and are added up here, apart from the
        // game's own totals.
        const int points = ContractPoints(dice, id);
        committed += points;
        if (IsUpperContract(id))
            upper += points;
        // The bonus is a fixed 30 from its turn onwards, not 30 per turn. In the row with five
        // dice of each face the total is 75 + 30 = 105 after turn 5 and 105 + 30 = 135 after turn
        // 6.
        const int bonus = bonusTurn != 0 && turn >= bonusTurn ? 30 : 0;
        QCOMPARE(b.game.state().upperSum, upper);
        QCOMPARE(b.game.state().bonus, bonus);
        QCOMPARE(b.game.state().total, committed + bonus);
        QCOMPARE(b.game.displays().bonus, std::to_string(bonus));
        QCOMPARE(b.game.displays().score, std::to_string(committed + bonus));
        QCOMPARE(b.game.displays().upperTotal, std::to_string(upper));
    }
    QCOMPARE(b.events.scoresWindows, 1);
    QCOMPARE(scoreWhenWindowOpened, QString::number(b.game.state().total));
    // Ties the row to its own numbers: a bonusTurn of 0 must go with a final upper sum below 62,
    // any other with 62 or more.
    QCOMPARE(b.game.state().upperSum >= 62, bonusTurn != 0);
}

void TurnFlowTest::endOfGame()
{
    Bench b;
    PlayWholeGame(b);
    QCOMPARE(b.game.state().turnCount, ContractCount);
    // The same phase as between two turns, so the phase alone does not show that the game is over;
    // the turn count of 13 does.
    QCOMPARE(b.game.state().phase, TurnPhase::AwaitingThrow);
    QCOMPARE(b.game.displays().turn, S("13 / 13"));
    QCOMPARE(b.game.displays().throwNo, S("1 / 3"));

    const QString over = Snapshot(b.game);
    // A copy, so its counts stand still while b.events goes on recording.
    const RecordingEvents before = b.events;
    // Each press reports the end of the game again but leaves the state and displays as they were.
    for (int press = 1; press <= 3; ++press) {
        b.game.ThrowDice();
        QCOMPARE(b.events.gameOvers, press);
        QCOMPARE(Snapshot(b.game), over);
    }
    b.game.StopThrowing();
    QCOMPARE(Snapshot(b.game), over);
    QCOMPARE(b.script.overdrawn(), 0); // nothing drawn
    QCOMPARE(b.events.faces.size(), before.faces.size());
    QCOMPARE(b.events.resets, before.resets);
    QCOMPARE(b.events.highlights, before.highlights);
    QCOMPARE(b.events.scoresWindows, before.scoresWindows);

    b.game.NewGame();
    QCOMPARE(b.game.displays().turn, S("0 / 13"));
    b.throwDice(kFiller);
    // Still the three presses from above: after NewGame a throw is an ordinary throw again.
    QCOMPARE(b.events.gameOvers, 3);
    QCOMPARE(b.game.displays().turn, S("1 / 13"));
}

void TurnFlowTest::scoresWindowOpensOnceWithFinalScore()
{
    Bench b;
    // Keeps the window's close callback for the test to call, which makes the state between
    // opening and closing visible.
    b.events.holdScoresWindow = true;
    for (int id = 1; id < ContractCount; ++id)
        b.playTurn(kFiller, id);
    QCOMPARE(b.events.scoresWindows, 0);
    const int resets = b.events.resets;

    b.throwDice(kFiller);
    b.game.StopThrowing();
    b.game.ChooseContract(ContractCount);

    QCOMPARE(b.events.scoresWindows, 1);
    QVERIFY(b.game.awaitingScores());
    QCOMPARE(b.events.resets, resets); // colours wait for the window to close
    QCOMPARE(b.game.displays().score, std::to_string(b.game.state().total));
    QVERIFY(b.events.closeScoresWindow);

    // Closing does what was put off: one reset, and the game no longer waits for the scores. The
    // window must not open a second time.
    b.events.closeScoresWindow();
    QCOMPARE(b.events.resets, resets + 1);
    QVERIFY(!b.game.awaitingScores());
    QCOMPARE(b.events.scoresWindows, 1);
}

void TurnFlowTest::newGame_data()
{
    QTest::addColumn<int>("finishedTurns");
    QTest::addColumn<int>("throws");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("at start-up") << 0 << 0 << false;
    QTest::newRow("mid-throwing") << 2 << 2 << false;
    QTest::newRow("while choosing") << 3 << 1 << true;
    QTest::newRow("between turns") << 4 << 0 << false;
    QTest::newRow("after the game") << 13 << 0 << false;
}

void TurnFlowTest::newGame()
{
    QFETCH(int, finishedTurns);
    QFETCH(int, throws);
    QFETCH(bool, stopped);

    Bench b;
    for (int t = 1; t <= finishedTurns; ++t)
        b.playTurn(Dice{6, 6, 6, 6, 6}, t);
    for (int i = 0; i < throws; ++i) {
        b.throwDice(Dice{5, 4, 3, 2, 1});
        // Holds die 1 after the first throw and die 2 after the second. Rows must stay below three
        // throws, because the third ends the throwing and a hold would then be refused.
        b.game.ToggleHold(i + 1);
    }
    if (stopped)
        b.game.StopThrowing();
    // Moves the aid away from its starting setting, so that a new game which put it back would be
    // noticed.
    b.game.ToggleAid();
    const GameState before = b.game.state();
    const int clears = b.events.clears;
    const int resets = b.events.resets;

    b.game.NewGame();

    const GameState &s = b.game.state();
    const Displays &d = b.game.displays();
    QCOMPARE(s.phase, TurnPhase::AwaitingThrow);
    QCOMPARE(s.throwCount, 0);
    QCOMPARE(s.turnCount, 0);
    QCOMPARE(s.total, 0);
    QCOMPARE(s.upperSum, 0);
    QCOMPARE(s.bonus, 0);
    QCOMPARE(s.filledCount(), 0);
    QVERIFY(s.held == (std::array<bool, 5>{}));
    // The dice values stay in the state although their labels are emptied; only the next throw
    // replaces them.
    QVERIFY(s.dice == before.dice);
    QCOMPARE(s.aidOn, before.aidOn);
    QCOMPARE(b.events.clears, clears + 1);
    QCOMPARE(b.events.resets, resets + 1);
    QVERIFY(!b.game.awaitingScores());
    for (const std::string &label : d.valueLabels)
        QVERIFY(label.empty());
    QCOMPARE(d.score, S("0"));
    QCOMPARE(d.turn, S("0 / 13"));
    QCOMPARE(d.throwNo, S("0 / 3"));
    QCOMPARE(d.upperTotal, S("0"));
    QCOMPARE(d.bonus, S("0"));
    QCOMPARE(d.preview, S("0"));

    // No die can be held before the first throw; that throw sets all five.
    b.game.ToggleHold(1);
    QVERIFY(!s.held[0]);
    b.events.faces.clear();
    b.throwDice(Dice{2, 3, 4, 5, 6});
    QCOMPARE(Join(s.dice), QStringLiteral("2,3,4,5,6"));
    // Five reported faces mean that no hold from the old game, nor the one just tried, kept a die
    // back.
    QCOMPARE(b.events.faces.size(), std::size_t(5));
    QCOMPARE(s.phase, TurnPhase::Throwing);
}

// Plain enums, so their values can travel through int columns and serve as case labels in a switch
// on an int. This Throwing and Choosing are situations to set up, distinct from the members of
// TurnPhase.
enum Setup { StartUp, Throwing, Choosing, GameOverSetup };
enum Operation { Throw, Stop, Hold, Choose, Preview };

void TurnFlowTest::refusedOperationsChangeNothing_data()
{
    QTest::addColumn<int>("setup");
    QTest::addColumn<int>("operation");
    // A die number for Hold, a contract id for Choose and Preview; Throw and Stop do not read it.
    QTest::addColumn<int>("argument");

    QTest::newRow("throw while choosing") << int(Choosing) << int(Throw) << 0;
    QTest::newRow("stop before the first throw") << int(StartUp) << int(Stop) << 0;
    QTest::newRow("stop while choosing") << int(Choosing) << int(Stop) << 0;
    QTest::newRow("stop after the game") << int(GameOverSetup) << int(Stop) << 0;
    QTest::newRow("hold before the first throw") << int(StartUp) << int(Hold) << 1;
    QTest::newRow("hold while choosing") << int(Choosing) << int(Hold) << 3;
    QTest::newRow("hold after the game") << int(GameOverSetup) << int(Hold) << 5;
    // 0 and 6 are the nearest numbers outside the dice 1 to 5, as 0 and 14 below are for the
    // contracts 1 to 13.
    QTest::newRow("hold die 0") << int(Throwing) << int(Hold) << 0;
    QTest::newRow("hold die 6") << int(Throwing) << int(Hold) << 6;
    // The setup has already filled Six in its first turn, and the hand shows three sixes, so a
    // choice wrongly accepted would change the total.
    QTest::newRow("choose filled contract") << int(Choosing) << int(Choose) << int(Six);
    QTest::newRow("choose id 0") << int(Choosing) << int(Choose) << 0;
    QTest::newRow("choose id 14") << int(Choosing) << int(Choose) << 14;
    QTest::newRow("choose before the first throw") << int(StartUp) << int(Choose) << int(Chance);
    QTest::newRow("choose while throwing") << int(Throwing) << int(Choose) << int(Chance);
    QTest::newRow("choose after the game") << int(GameOverSetup) << int(Choose) << int(Chance);
    QTest::newRow("preview while throwing") << int(Throwing) << int(Preview) << int(Chance);
}

void TurnFlowTest::refusedOperationsChangeNothing()
{
    QFETCH(int, setup);
    QFETCH(int, operation);
    QFETCH(int, argument);

    Bench b;
    switch (setup) {
    case StartUp:
        break;
    // One finished turn, a throw and a held die give the snapshot more than starting values to
    // compare.
    case Throwing:
        b.playTurn(Dice{6, 6, 6, 5, 5}, Six);
        b.throwDice(Dice{6, 6, 6, 5, 5});
        b.game.ToggleHold(2);
        break;
    case Choosing:
        b.playTurn(Dice{6, 6, 6, 5, 5}, Six);
        b.throwDice(Dice{6, 6, 6, 5, 5});
        b.game.StopThrowing();
        // Leaves a preview standing, so a refused operation that cleared it would be caught.
        b.game.PreviewContract(Chance);
        break;
    case GameOverSetup:
        PlayWholeGame(b);
        break;
    }
    b.script.queue(Dice{1, 1, 1, 1, 1}); // what a wrongly made throw would take
    const QString before = Snapshot(b.game);
    // Taken after the setup, whose own calls are therefore part of both texts.
    const QString calls = b.events.calls();

    switch (operation) {
    case Throw: b.game.ThrowDice(); break;
    case Stop: b.game.StopThrowing(); break;
    case Hold: b.game.ToggleHold(argument); break;
    case Choose: b.game.ChooseContract(argument); break;
    case Preview: b.game.PreviewContract(argument); break;
    }

    QCOMPARE(Snapshot(b.game), before);
    QCOMPARE(b.events.calls(), calls);
    // A refused operation must not draw either: a throw takes five values, so all five are still
    // waiting.
    QCOMPARE(b.script.pending(), std::size_t(5));
}

// Runs the tests without creating an application object, as they need neither an event loop nor a
// display.
QTEST_APPLESS_MAIN(TurnFlowTest)
#include "tst_turnflow.moc"
