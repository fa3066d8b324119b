// Play aid: which open contracts are worth the most, the hover preview and
// the aid's switch.

#include "EngineTestSupport.h"

#include <QtTest>

#include <random>

using namespace zova;
using namespace zova::test;

// QTest::addColumn and QFETCH pass values through QVariant, so Dice has to be a registered
// metatype; the macro must stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(zova::Dice)

namespace {

// The data tables hold contract ids as QList, while BestOpenContracts returns a std::vector;
// converting lets Join render both sides the same way.
std::vector<int> ToVector(const QList<int> &list) { return std::vector<int>(list.begin(), list.end()); }

// Brings the bench to Choosing on `dice` after one throw, with `filled` closed
// beforehand by earlier turns.
void ReachChoosing(Bench &b, const Dice &dice, const QList<int> &filled)
{
    for (int id : filled)
        b.playTurn(Dice{1, 2, 3, 4, 6}, id);
    b.throwDice(dice);
    // One throw alone leaves the turn in Throwing, where PreviewContract does nothing; stopping
    // here is what makes previews take effect.
    b.game.StopThrowing();
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data. The
// bestOpenContracts tests call the engine function on a bare GameState; the others drive a whole
// Game through Bench, which supplies the dice and counts the highlight and reset events.
class PlayAidTest : public QObject {
    Q_OBJECT

private slots:
    void bestOpenContracts_data();
    void bestOpenContracts();
    void bestOpenContractsAgreesWithMaximumOverOpen();
    void preview_data();
    void preview();
    void previewOutsideChoosingChangesNothing_data();
    void previewOutsideChoosingChangesNothing();
    void toggleAid_data();
    void toggleAid();
    void endOfThrowingHighlightsOnlyWithAid_data();
    void endOfThrowingHighlightsOnlyWithAid();
};

void PlayAidTest::bestOpenContracts_data()
{
    QTest::addColumn<Dice>("dice");
    QTest::addColumn<QList<int>>("filled");
    QTest::addColumn<QList<int>>("best");

    QTest::newRow("full beats chance") << Dice{2, 2, 2, 5, 5} << QList<int>{} << QList<int>{Full};
    // Six pays 5 x 6 = 30 and Chance ties with it; Zova would win alone, so it has to be filled
    // first. Ties are listed from the highest id down.
    QTest::newRow("five sixes, Zova filled: tie") << Dice{6, 6, 6, 6, 6} << QList<int>{Zova} << QList<int>{Chance, Six};
    QTest::newRow("five sixes, Zova and Chance filled") << Dice{6, 6, 6, 6, 6} << QList<int>{Zova, Chance} << QList<int>{Six};
    QTest::newRow("five sixes, Zova and Six filled") << Dice{6, 6, 6, 6, 6} << QList<int>{Zova, Six} << QList<int>{Chance};
    // Un gives 1+1+1 = 3, Trois gives 3 and Triple gives 3. Cinq would give 5 and Chance also more
    // than 3, so both are filled to leave the tie on top.
    QTest::newRow("three-way tie") << Dice{1, 1, 1, 3, 5} << QList<int>{Chance, Cinq} << QList<int>{Triple, Trois, Un};
    // A filled contract between tied open ones does not hide the later ones.
    QTest::newRow("tie around a filled contract") << Dice{1, 1, 1, 3, 5} << QList<int>{Chance, Cinq, Trois} << QList<int>{Triple, Un};
    // The filled Triple is also worth 3 here, but it must neither be listed nor keep the open
    // Trois and Un out.
    QTest::newRow("tie, highest id filled") << Dice{1, 1, 1, 3, 5} << QList<int>{Chance, Cinq, Triple} << QList<int>{Trois, Un};
    // The dice are in descending order, so a run has to be found whatever the order of the dice.
    QTest::newRow("large run all open") << Dice{5, 4, 3, 2, 1} << QList<int>{} << QList<int>{GrandeSuite};
    QTest::newRow("large run filled") << Dice{5, 4, 3, 2, 1} << QList<int>{GrandeSuite} << QList<int>{PetiteSuite};
    // GrandeSuite and Zova are left open and these dice score 0 in both. A best of 0 gives an
    // empty list, not a tie of worthless contracts.
    QTest::newRow("only zero-point contracts open")
        << Dice{1, 1, 2, 3, 5}
        << QList<int>{Un, Deux, Trois, Quatre, Cinq, Six, Carre, Full, PetiteSuite, Chance, Triple}
        << QList<int>{};
    QTest::newRow("everything filled")
        << Dice{6, 6, 6, 6, 6}
        << QList<int>{Un, Deux, Trois, Quatre, Cinq, Six, Carre, Full, PetiteSuite, GrandeSuite, Zova, Chance, Triple}
        << QList<int>{};
}

void PlayAidTest::bestOpenContracts()
{
    QFETCH(Dice, dice);
    QFETCH(QList<int>, filled);
    QFETCH(QList<int>, best);

    GameState s;
    s.dice = dice;
    for (int id : filled)
        s.open[id] = false;
    // Arbitrary values that no play produced: the search must leave total and upperSum alone, yet
    // set preview back to 0.
    s.total = 123;
    s.upperSum = 45;
    s.preview = 9; // a stale preview

    const std::vector<int> got = BestOpenContracts(s);

    // Join keeps the order, so this checks the order of tied ids as well as which ids are
    // returned.
    QCOMPARE(Join(got), Join(ToVector(best)));
    QCOMPARE(s.total, 123);
    QCOMPARE(s.upperSum, 45);
    QCOMPARE(s.preview, 0);
}

// Over every hand, with random sets of filled contracts: the result is the set
// of open contracts at the open maximum, highest id first.
void PlayAidTest::bestOpenContractsAgreesWithMaximumOverOpen()
{
    // A fixed seed makes the filled sets, and so any failure, repeatable.
    std::mt19937 rng(20240611);
    for (int code = 0; code < 6 * 6 * 6 * 6 * 6; ++code) {
        GameState s;
        // Reads code as five base-6 digits, lowest first: code 7 gives digits 1,1,0,0,0 and dice
        // 2,2,1,1,1. Counting to 7776 visits every ordered hand once.
        for (int i = 0, c = code; i < 5; ++i, c /= 6)
            s.dice[i] = c % 6 + 1;
        // Bit id of the mask closes contract id, so bits 1 to 13 matter and bit 0 is ignored.
        const unsigned filledMask = rng();
        for (int id = 1; id <= ContractCount; ++id)
            s.open[id] = !(filledMask & (1u << id));

        int top = 0;
        for (int id = 1; id <= ContractCount; ++id)
            if (s.open[id])
                top = std::max(top, ContractPoints(s.dice, id));
        std::vector<int> expected;
        // With top at 0, either nothing is open or nothing open scores, and the expected list
        // stays empty.
        for (int id = ContractCount; id >= 1 && top > 0; --id)
            if (s.open[id] && ContractPoints(s.dice, id) == top)
                expected.push_back(id);

        const std::vector<int> got = BestOpenContracts(s);
        // The message is built only on a mismatch, and QFAIL ends the test at the first wrong
        // hand. The mask 0x3ffe keeps bits 1 to 13, printed in binary.
        if (got != expected)
            QFAIL(qPrintable(QStringLiteral("dice %1 filled mask %2: got {%3}, expected {%4}")
                                 .arg(Join(s.dice)).arg(filledMask & 0x3ffe, 0, 2)
                                 .arg(Join(got), Join(expected))));
    }
}

void PlayAidTest::preview_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("shown");
    // Dice 1,1,1,3,5 with Chance filled.
    QTest::newRow("open Un") << int(Un) << "3";
    QTest::newRow("open Cinq") << int(Cinq) << "5";
    QTest::newRow("open, worth nothing") << int(Full) << "0";
    // A filled contract can still be previewed, but shows 0 here.
    QTest::newRow("filled Chance counts as bare group") << int(Chance) << "0";
}

void PlayAidTest::preview()
{
    QFETCH(int, id);
    QFETCH(QString, shown);

    Bench b;
    ReachChoosing(b, Dice{1, 1, 1, 3, 5}, {Chance});
    // Leaves 3 on the display, so the rows expecting 0 or 5 pass only if the next preview replaces
    // it.
    b.game.PreviewContract(Triple); // something else shown first
    QCOMPARE(b.game.displays().preview, std::string("3"));

    // Read after the setup turn, which may have scored; a preview must not add its points to
    // either sum.
    const int total = b.game.state().total;
    const int upper = b.game.state().upperSum;
    b.game.PreviewContract(id);
    QCOMPARE(QString::fromStdString(b.game.displays().preview), shown);
    QCOMPARE(b.game.state().total, total);
    QCOMPARE(b.game.state().upperSum, upper);
    QCOMPARE(b.game.state().phase, TurnPhase::Choosing);

    b.game.ClearPreview();
    QCOMPARE(b.game.displays().preview, std::string("0"));
}

void PlayAidTest::previewOutsideChoosingChangesNothing_data()
{
    QTest::addColumn<int>("throws");
    QTest::newRow("before the first throw") << 0;
    // Two is the most throws that stay outside Choosing, since a third ends the throwing by
    // itself.
    QTest::newRow("between throws") << 2;
}

void PlayAidTest::previewOutsideChoosingChangesNothing()
{
    QFETCH(int, throws);
    Bench b;
    b.playTurn(Dice{6, 6, 6, 6, 6}, Zova);
    for (int i = 0; i < throws; ++i)
        b.throwDice(Dice{6, 6, 6, 6, 6});
    // Written straight into the state. 7 differs from the 0 that ClearPreview leaves while
    // choosing, so a leftover value can be told from a cleared one.
    b.game.state().preview = 7; // left from an earlier hover
    const QString before = Snapshot(b.game);

    b.game.PreviewContract(Chance);
    b.game.ClearPreview();

    QCOMPARE(Snapshot(b.game), before);
}

void PlayAidTest::toggleAid_data()
{
    QTest::addColumn<bool>("aidOnBefore");
    QTest::addColumn<int>("finishedTurns");
    QTest::addColumn<int>("throwsThisTurn");
    QTest::addColumn<int>("highlights");
    QTest::addColumn<int>("resets");

    // The last two columns are changes caused by the toggle alone. Switching off resets once;
    // switching on highlights once if a turn has been finished, even in the middle of throwing,
    // and not at all during the first turn.
    QTest::newRow("off") << true << 1 << 1 << 0 << 1;
    QTest::newRow("on at game start") << false << 0 << 0 << 0 << 0;
    QTest::newRow("on during first turn's throws") << false << 0 << 2 << 0 << 0;
    QTest::newRow("on between turns") << false << 1 << 0 << 1 << 0;
    QTest::newRow("on during a later turn's throws") << false << 2 << 1 << 1 << 0;
}

void PlayAidTest::toggleAid()
{
    QFETCH(bool, aidOnBefore);
    QFETCH(int, finishedTurns);
    QFETCH(int, throwsThisTurn);
    QFETCH(int, highlights);
    QFETCH(int, resets);

    Bench b;
    // Set directly rather than through ToggleAid, so the setup itself raises no toggle events.
    b.game.state().aidOn = aidOnBefore;
    // Turn t fills contract t + 1, so each finished turn closes a different one.
    for (int t = 0; t < finishedTurns; ++t)
        b.playTurn(Dice{2, 2, 2, 5, 5}, t + 1);
    for (int i = 0; i < throwsThisTurn; ++i)
        b.throwDice(Dice{2, 2, 2, 5, 5});
    // Turns played with the aid on can raise events of their own, so only the difference across
    // the toggle is compared.
    const int highlightsBefore = b.events.highlights;
    const int resetsBefore = b.events.resets;

    b.game.ToggleAid();

    QCOMPARE(b.game.state().aidOn, !aidOnBefore);
    QCOMPARE(b.events.highlights - highlightsBefore, highlights);
    QCOMPARE(b.events.resets - resetsBefore, resets);
}

void PlayAidTest::endOfThrowingHighlightsOnlyWithAid_data()
{
    QTest::addColumn<bool>("aidOn");
    QTest::addColumn<bool>("byStop");
    QTest::newRow("third throw, aid on") << true << false;
    QTest::newRow("third throw, aid off") << false << false;
    QTest::newRow("stop, aid on") << true << true;
    QTest::newRow("stop, aid off") << false << true;
}

void PlayAidTest::endOfThrowingHighlightsOnlyWithAid()
{
    QFETCH(bool, aidOn);
    QFETCH(bool, byStop);

    Bench b;
    b.game.state().aidOn = aidOn;
    b.throwDice(Dice{1, 2, 3, 4, 5});
    b.throwDice(Dice{1, 2, 3, 4, 5});
    QCOMPARE(b.events.highlights, 0); // nothing while throwing
    // Both ways out of throwing, an early stop after two throws and the automatic end at the
    // third, must reach Choosing and highlight exactly once with the aid on.
    if (byStop)
        b.game.StopThrowing();
    else
        b.throwDice(Dice{1, 2, 3, 4, 5});

    QCOMPARE(b.game.state().phase, TurnPhase::Choosing);
    QCOMPARE(b.events.highlights, aidOn ? 1 : 0);
}

// Runs without an application object. The .moc include that follows is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_APPLESS_MAIN(PlayAidTest)
#include "tst_playaid.moc"
