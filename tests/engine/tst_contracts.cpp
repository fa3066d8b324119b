// Points of the thirteen contracts, and where ScoreContract puts them.

#include "EngineTestSupport.h"

#include <QtTest>

#include <algorithm>
#include <numeric>
#include <string>

using namespace zova;
using zova::test::Join;

// Checks the contract scoring functions in two independent ways: against tables of points worked
// out by hand, and against a second scorer that classifies the sorted hand as text. The table
// hands are tried in all their orderings, then a sweep over every possible throw compares
// ContractPoints and EqualPairCount with the second scorer. ScoreContract is tested apart, on a
// GameState with non-zero totals, to see which fields each mode changes. The tests share no state,
// so each can run alone; the two declarations here let Dice and ScoreMode be used as columns of
// the data tables.
Q_DECLARE_METATYPE(zova::Dice)
Q_DECLARE_METATYPE(zova::ScoreMode)

namespace {

// A second scorer, built another way: from the sorted hand read as a string
// of faces and its runs of equal values.
struct SortedHand {
    std::string faces;    // the five faces, ascending, e.g. "22255"
    std::string distinct; // each face shown once, ascending, e.g. "25"
    std::string shape;    // run lengths, longest first, e.g. "32"
    char mostShown = 0;   // face of the longest run
};

// Sorts the faces, then cuts them into runs. For 5,2,5,2,2 the faces become "22255"; the first run
// ends at index 3 (length 3), the second reaches the end (5 - 3 = 2), giving distinct "25", shape
// "32" and mostShown '2'.
SortedHand Classify(const Dice &dice)
{
    SortedHand h;
    for (int v : dice)
        h.faces += char('0' + v);
    // Equal faces must be neighbours before the loop, since it only measures adjacent repeats.
    std::sort(h.faces.begin(), h.faces.end());
    std::size_t longest = 0;
    for (std::size_t i = 0; i < h.faces.size();) {
        // The last run has no different face after it, so the search gives npos and the string's
        // size stands in as its end.
        const std::size_t end = h.faces.find_first_not_of(h.faces[i], i);
        const std::size_t run = (end == std::string::npos ? h.faces.size() : end) - i;
        h.distinct += h.faces[i];
        h.shape += char('0' + run);
        // On equal lengths the lowest face stays. That tie never reaches a score: mostShown is
        // used only for runs of three or more, and five dice can't hold two of those.
        if (run > longest) {
            longest = run;
            h.mostShown = h.faces[i];
        }
        // The loop header has no step of its own; i jumps to the next run, and a run is at least 1
        // long, so the loop ends.
        i += run;
    }
    // Sorting through reverse iterators puts the longest run first. 2,2,6,6,6 yields "23" in face
    // order and must become "32" for the Full comparison and the shape[0] checks to hold.
    std::sort(h.shape.rbegin(), h.shape.rend());
    return h;
}

int ReferencePoints(const Dice &dice, int id)
{
    const SortedHand h = Classify(dice);
    const int most = h.mostShown - '0';
    // Searches the distinct faces, so a repeated die can't break a run: 1,2,2,3,4 sorts to
    // "12234", which lacks "1234", while its distinct faces are exactly "1234".
    const auto contains = [&](const char *run) { return h.distinct.find(run) != std::string::npos; };
    switch (id) {
    case Un: case Deux: case Trois: case Quatre: case Cinq: case Six:
        // The id doubles as the face here, which relies on Un to Six being 1 to 6.
        return id * int(std::count(h.faces.begin(), h.faces.end(), char('0' + id)));
    case Triple:
        // Pays three dice even when more match: four sixes and a one give 3 * 6 = 18, not 24.
        return h.shape[0] >= '3' ? 3 * most : 0;
    case Carre:
        return h.shape[0] >= '4' ? 4 * most : 0;
    case Full:
        return h.shape == "32" ? 25 : 0;
    case PetiteSuite:
        return contains("1234") || contains("2345") || contains("3456") ? 30 : 0;
    case GrandeSuite:
        return h.distinct == "12345" || h.distinct == "23456" ? 40 : 0;
    case Zova:
        return h.shape == "5" ? 50 : 0;
    case Chance:
        return std::accumulate(dice.begin(), dice.end(), 0);
    }
    // No contract is worth -1, so an id without a case shows up as a mismatch in the sweep instead
    // of passing as 0.
    return -1;
}

// Counts ordered pairs: each die of a run of n matches n - 1 others. Shape "32" gives 3 * 2 + 2 *
// 1 = 8, and single dice add 0.
int ReferencePairCount(const Dice &dice)
{
    int pairs = 0;
    for (char run : Classify(dice).shape)
        pairs += (run - '0') * (run - '0' - 1);
    return pairs;
}

// Every ordering of `dice` (120, with repeats for equal faces).
std::vector<Dice> Permutations(const Dice &dice)
{
    // Permutes positions, not values, so the dice need no sorting. The positions must start
    // ascending, because next_permutation returns false once it wraps round to that order.
    std::array<int, 5> order{0, 1, 2, 3, 4};
    std::vector<Dice> all;
    do {
        Dice p;
        for (int i = 0; i < 5; ++i)
            p[i] = dice[order[i]];
        all.push_back(p);
    } while (std::next_permutation(order.begin(), order.end()));
    return all;
}

QString ContractName(int id)
{
    // The "?" fills index 0 so that ids index the table directly; the names must stay in id order.
    static const char *names[] = {"?", "Un", "Deux", "Trois", "Quatre", "Cinq", "Six", "Carre",
                                  "Full", "PetiteSuite", "GrandeSuite", "Zova", "Chance", "Triple"};
    return id >= 1 && id <= ContractCount ? names[id] : QString::number(id);
}

} // namespace

// Qt Test runs each private slot as a test, except the ones ending in _data, which supply the rows
// for the slot of the same name.
class ContractsTest : public QObject {
    Q_OBJECT

private slots:
    void pointsOfEveryContract_data();
    void pointsOfEveryContract();
    void equalPairCount_data();
    void equalPairCount();
    void idsOutsideTheContractsAreWorthNothing();
    void everyHandMatchesSortedClassification();
    void scoreContract_data();
    void scoreContract();
    void highestScore();
};

void ContractsTest::pointsOfEveryContract_data()
{
    QTest::addColumn<Dice>("dice");
    // Points for ids 1..13: Un Deux Trois Quatre Cinq Six Carre Full Petite Grande Zova Chance Triple
    QTest::addColumn<QList<int>>("points");

    // Full: Triple counts the three dice only, never the pair.
    QTest::newRow("full 2,2,2,5,5") << Dice{2, 2, 2, 5, 5} << QList<int>{0, 6, 0, 0, 10, 0, 0, 25, 0, 0, 0, 16, 6};
    QTest::newRow("full shuffled 5,2,5,2,2") << Dice{5, 2, 5, 2, 2} << QList<int>{0, 6, 0, 0, 10, 0, 0, 25, 0, 0, 0, 16, 6};
    QTest::newRow("full high triple 2,2,6,6,6") << Dice{2, 2, 6, 6, 6} << QList<int>{0, 4, 0, 0, 0, 18, 0, 25, 0, 0, 0, 22, 18};
    // Five of a kind: Zova, Triple and Carre, but no Full.
    QTest::newRow("five fives") << Dice{5, 5, 5, 5, 5} << QList<int>{0, 0, 0, 0, 25, 0, 20, 0, 0, 0, 50, 25, 15};
    QTest::newRow("five sixes") << Dice{6, 6, 6, 6, 6} << QList<int>{0, 0, 0, 0, 0, 30, 24, 0, 0, 0, 50, 30, 18};
    QTest::newRow("five ones") << Dice{1, 1, 1, 1, 1} << QList<int>{5, 0, 0, 0, 0, 0, 4, 0, 0, 0, 50, 5, 3};
    // Four of a kind: the odd die counts for neither Carre nor Triple.
    QTest::newRow("four sixes and a one") << Dice{6, 6, 6, 6, 1} << QList<int>{1, 0, 0, 0, 0, 24, 24, 0, 0, 0, 0, 25, 18};
    QTest::newRow("four ones and a six") << Dice{1, 6, 1, 1, 1} << QList<int>{4, 0, 0, 0, 0, 6, 4, 0, 0, 0, 0, 10, 3};
    QTest::newRow("two pairs 3,3,4,4,5") << Dice{3, 3, 4, 4, 5} << QList<int>{0, 0, 6, 8, 5, 0, 0, 0, 0, 0, 0, 19, 0};
    QTest::newRow("three of a kind 3,3,3,1,6") << Dice{3, 3, 3, 1, 6} << QList<int>{1, 0, 9, 0, 0, 6, 0, 0, 0, 0, 0, 16, 9};
    QTest::newRow("three of a kind 3,3,3,1,2") << Dice{3, 3, 3, 1, 2} << QList<int>{1, 2, 9, 0, 0, 0, 0, 0, 0, 0, 0, 12, 9};
    QTest::newRow("three ones 1,1,1,3,5") << Dice{1, 1, 1, 3, 5} << QList<int>{3, 0, 3, 0, 5, 0, 0, 0, 0, 0, 0, 11, 3};
    // Runs of four with a fifth die that is a repeat or leaves a gap.
    QTest::newRow("small run 1,2,3,4,4") << Dice{1, 2, 3, 4, 4} << QList<int>{1, 2, 3, 8, 0, 0, 0, 0, 30, 0, 0, 14, 0};
    QTest::newRow("small run 2,3,4,5,5") << Dice{5, 2, 3, 5, 4} << QList<int>{0, 2, 3, 4, 10, 0, 0, 0, 30, 0, 0, 19, 0};
    QTest::newRow("small run 3,4,5,6,6") << Dice{6, 3, 4, 5, 6} << QList<int>{0, 0, 3, 4, 5, 12, 0, 0, 30, 0, 0, 24, 0};
    QTest::newRow("small run 1,3,4,5,6") << Dice{1, 3, 4, 5, 6} << QList<int>{1, 0, 3, 4, 5, 6, 0, 0, 30, 0, 0, 19, 0};
    QTest::newRow("small run 1,2,3,4,6") << Dice{1, 2, 3, 4, 6} << QList<int>{1, 2, 3, 4, 0, 6, 0, 0, 30, 0, 0, 16, 0};
    // Runs of five are both suites.
    QTest::newRow("large run 1..5") << Dice{1, 2, 3, 4, 5} << QList<int>{1, 2, 3, 4, 5, 0, 0, 0, 30, 40, 0, 15, 0};
    QTest::newRow("large run 2..6") << Dice{6, 5, 4, 3, 2} << QList<int>{0, 2, 3, 4, 5, 6, 0, 0, 30, 40, 0, 20, 0};
    // Five different faces with a gap: no run of four.
    QTest::newRow("gap 1,2,3,5,6") << Dice{1, 2, 3, 5, 6} << QList<int>{1, 2, 3, 0, 5, 6, 0, 0, 0, 0, 0, 17, 0};
    QTest::newRow("gap 1,2,4,5,6") << Dice{1, 2, 4, 5, 6} << QList<int>{1, 2, 0, 4, 5, 6, 0, 0, 0, 0, 0, 18, 0};
}

void ContractsTest::pointsOfEveryContract()
{
    QFETCH(Dice, dice);
    QFETCH(QList<int>, points);
    // Must come before the loop: a row with too few points would be read past its end.
    QCOMPARE(points.size(), ContractCount);

    // The order of the dice never matters.
    for (const Dice &hand : Permutations(dice)) {
        // Compares by hand rather than with QCOMPARE, so a failure names the contract and the
        // ordering that broke.
        for (int id = 1; id <= ContractCount; ++id) {
            const int got = ContractPoints(hand, id);
            if (got != points[id - 1])
                QFAIL(qPrintable(QStringLiteral("%1 on %2: got %3, expected %4")
                                     .arg(ContractName(id), Join(hand))
                                     .arg(got).arg(points[id - 1])));
        }
    }
}

void ContractsTest::equalPairCount_data()
{
    QTest::addColumn<Dice>("dice");
    QTest::addColumn<int>("pairs");
    QTest::newRow("all different") << Dice{1, 2, 3, 4, 6} << 0;
    QTest::newRow("one pair") << Dice{2, 2, 3, 4, 6} << 2;
    QTest::newRow("two pairs") << Dice{2, 2, 5, 5, 6} << 4;
    QTest::newRow("three of a kind") << Dice{3, 3, 3, 1, 6} << 6;
    QTest::newRow("full") << Dice{2, 2, 2, 5, 5} << 8;
    QTest::newRow("four of a kind") << Dice{6, 6, 6, 6, 1} << 12;
    QTest::newRow("five of a kind") << Dice{4, 4, 4, 4, 4} << 20;
}

void ContractsTest::equalPairCount()
{
    QFETCH(Dice, dice);
    QFETCH(int, pairs);
    for (const Dice &hand : Permutations(dice))
        QCOMPARE(EqualPairCount(hand), pairs);
}

void ContractsTest::idsOutsideTheContractsAreWorthNothing()
{
    // 0 and 14 lie just outside the valid ids. Both hands are worth points in several contracts,
    // so a wrongly accepted id is likely to show.
    for (const Dice &dice : {Dice{6, 6, 6, 6, 6}, Dice{1, 2, 3, 4, 5}})
        for (int id : {-1, 0, 14, 15})
            QCOMPARE(ContractPoints(dice, id), 0);
}

void ContractsTest::everyHandMatchesSortedClassification()
{
    // Each code from 0 to 7775 is one throw, read as five base-6 digits with the lowest first:
    // code 7 gives digits 1,1,0,0,0 and so the dice 2,2,1,1,1.
    for (int code = 0; code < 6 * 6 * 6 * 6 * 6; ++code) {
        Dice dice;
        for (int i = 0, c = code; i < 5; ++i, c /= 6)
            dice[i] = c % 6 + 1;
        const int pairs = EqualPairCount(dice);
        if (pairs != ReferencePairCount(dice))
            QFAIL(qPrintable(QStringLiteral("pair count on %1: got %2").arg(Join(dice)).arg(pairs)));
        for (int id = 1; id <= ContractCount; ++id) {
            const int got = ContractPoints(dice, id);
            const int expected = ReferencePoints(dice, id);
            if (got != expected)
                QFAIL(qPrintable(QStringLiteral("%1 on %2: got %3, expected %4")
                                     .arg(ContractName(id), Join(dice)).arg(got).arg(expected)));
        }
    }
}

// Worked by hand: Un to Six at five dice each (5 + 10 + ... + 30 = 105), the
// bonus 30, Triple of sixes 18, Carré of sixes 24, Full 25, the suites 30
// and 40, Zova 50, Chance of five sixes 30.
void ContractsTest::highestScore()
{
    // The terms add up to 352.
    QCOMPARE(HighestScore(), 105 + 30 + 18 + 24 + 25 + 30 + 40 + 50 + 30);
}

void ContractsTest::scoreContract_data()
{
    QTest::addColumn<Dice>("dice");
    QTest::addColumn<int>("id");
    QTest::addColumn<ScoreMode>("mode");
    // The two "added" columns are differences from the starting state, while preview is the exact
    // value expected afterwards.
    QTest::addColumn<int>("addedToTotal");
    QTest::addColumn<int>("addedToUpper");
    QTest::addColumn<int>("preview");

    // Worth 9 both as Trois and as Triple, so those two commit rows differ only in whether the
    // upper sum grows.
    const Dice three3s{3, 3, 3, 1, 2};
    QTest::newRow("commit upper contract") << three3s << int(Trois) << ScoreMode::Commit << 9 << 9 << 0;
    QTest::newRow("commit Six, last upper id") << Dice{6, 6, 1, 2, 3} << int(Six) << ScoreMode::Commit << 12 << 12 << 0;
    QTest::newRow("commit Triple, not upper") << three3s << int(Triple) << ScoreMode::Commit << 9 << 0 << 0;
    QTest::newRow("commit Carre, id after Six") << Dice{2, 2, 2, 2, 5} << int(Carre) << ScoreMode::Commit << 8 << 0 << 0;
    QTest::newRow("commit unmet Full") << Dice{1, 2, 3, 4, 6} << int(Full) << ScoreMode::Commit << 0 << 0 << 0;
    QTest::newRow("preview upper contract") << three3s << int(Trois) << ScoreMode::Preview << 0 << 0 << 9;
    QTest::newRow("preview Chance") << three3s << int(Chance) << ScoreMode::Preview << 0 << 0 << 12;
    QTest::newRow("preview unmet Zova") << three3s << int(Zova) << ScoreMode::Preview << 0 << 0 << 0;
    QTest::newRow("preview id 14") << Dice{6, 6, 6, 6, 6} << 14 << ScoreMode::Preview << 0 << 0 << 0;
    QTest::newRow("commit id 14") << Dice{6, 6, 6, 6, 6} << 14 << ScoreMode::Commit << 0 << 0 << 0;
    QTest::newRow("commit id 0") << Dice{6, 6, 6, 6, 6} << 0 << ScoreMode::Commit << 0 << 0 << 0;
}

void ContractsTest::scoreContract()
{
    QFETCH(Dice, dice);
    QFETCH(int, id);
    QFETCH(ScoreMode, mode);
    QFETCH(int, addedToTotal);
    QFETCH(int, addedToUpper);
    QFETCH(int, preview);

    // The totals start away from zero so that overwriting them can't pass for adding: committing
    // Trois must give 109 and 49, not 9 and 9.
    GameState s;
    s.dice = dice;
    s.total = 100;
    s.upperSum = 40;
    s.preview = 77; // a previous preview, to be cleared in either mode
    s.open[Trois] = false; // scoring does not look at open
    // Copied after the setup, so the checks below see only what ScoreContract changes.
    const GameState before = s;

    ScoreContract(s, id, mode);

    QCOMPARE(s.total, before.total + addedToTotal);
    QCOMPARE(s.upperSum, before.upperSum + addedToUpper);
    QCOMPARE(s.preview, preview);
    QCOMPARE(Join(s.dice), Join(before.dice));
    QCOMPARE(s.bonus, before.bonus);
    // Committing leaves the contract's open flag as it was; closing it is not part of scoring.
    QVERIFY(s.open == before.open);
}

// No application object is created, as these tests need no event loop.
QTEST_APPLESS_MAIN(ContractsTest)
#include "tst_contracts.moc"
