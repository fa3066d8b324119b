// Optimal play: the table against values worked out by hand or by a small
// computation of their own, decisions a player can check, and whole games.

#include "engine/SelfPlay.h"
#include "engine/Strategy.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace zova;

Q_DECLARE_METATYPE(zova::Dice)

namespace {

constexpr int AllFilled = (1 << ContractCount) - 1;

int OnlyOpen(std::initializer_list<int> ids)
{
    int mask = AllFilled;
    for (int id : ids)
        mask &= ~(1 << (id - 1));
    return mask;
}

// Best expected value of one die over `throws` throws, rethrowing it while
// the throws left promise more than it shows.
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

// The most frequent value among `n` dice thrown, over every equally likely throw:
// probability of each count 0..5 of that value, plus `kept` dice of it
// already held (the thrown dice may start another value that beats them).
std::array<double, 6> NextCount(int kept)
{
    std::array<double, 6> p{};
    const int n = 5 - kept;
    int outcomes = 1;
    for (int i = 0; i < n; ++i)
        outcomes *= 6;
    for (int code = 0; code < outcomes; ++code) {
        int count[7] = {};
        for (int i = 0, c = code; i < n; ++i, c /= 6)
            ++count[c % 6 + 1];
        // Held dice show 1, say: symmetric in the value.
        int best = kept + count[1];
        for (int f = 2; f <= 6; ++f)
            best = std::max(best, count[f]);
        p[best] += 1.0 / outcomes;
    }
    return p;
}

// Chance of five equal dice within three throws, always keeping the most
// frequent value: a chain on that value's count.
double FiveOfAKindInThree()
{
    std::array<double, 6> state = NextCount(0);
    for (int throwNo = 2; throwNo <= 3; ++throwNo) {
        std::array<double, 6> next{};
        for (int k = 1; k <= 5; ++k) {
            const std::array<double, 6> step = NextCount(k);
            for (int j = 0; j <= 5; ++j)
                next[j] += state[k] * step[j];
        }
        state = next;
    }
    return state[5];
}

// "Six" alone with the upper sum at 50: sixes are always kept, so each die
// ends a six with chance 1 - (5/6)^3; two sixes or more reach 62 and bring 30.
double SixAtFifty()
{
    const double p = 1 - std::pow(5.0 / 6, 3);
    double e = 0;
    for (int n = 0; n <= 5; ++n) {
        const double binomial[6] = {1, 5, 10, 10, 5, 1};
        const double chance = binomial[n] * std::pow(p, n) * std::pow(1 - p, 5 - n);
        e += chance * (6 * n + (50 + 6 * n >= 62 ? 30 : 0));
    }
    return e;
}

QString KeptText(const KeepOption &k)
{
    QString text;
    for (int f = 6; f >= 1; --f)
        text += QString(k.counts[f], QChar('0' + f));
    return k.stop ? QStringLiteral("stop") : text;
}

QString HoldText(const KeepOption &k)
{
    QString text;
    for (bool h : k.hold)
        text += h ? QLatin1Char('x') : QLatin1Char('.');
    return text;
}

} // namespace

class StrategyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void oneContractLeft_data();
    void oneContractLeft();
    void bestKeep_data();
    void bestKeep();
    void contractChoice_data();
    void contractChoice();
    void noAdviceWithoutDice();
    void emptyTableGivesNoAdvice();
    void keptTableGivesTheSameAdvice();
    void selfPlayMatchesTheTable();

private:
    Strategy m_strategy;
};

void StrategyTest::initTestCase()
{
    m_strategy = Strategy::Build();
    QVERIFY(m_strategy.isReady());
}

void StrategyTest::oneContractLeft_data()
{
    QTest::addColumn<int>("filled");
    QTest::addColumn<int>("upper");
    QTest::addColumn<double>("expected");

    QTest::newRow("Chance") << OnlyOpen({Chance}) << 0 << 5 * OneDie(3);
    QTest::newRow("Zova") << OnlyOpen({Zova}) << 0 << 50 * FiveOfAKindInThree();
    QTest::newRow("Zova, bonus already given") << OnlyOpen({Zova}) << 62 << 50 * FiveOfAKindInThree();
    QTest::newRow("Six at 50: the bonus at stake") << OnlyOpen({Six}) << 50 << SixAtFifty();
    QTest::newRow("Six once the bonus is given") << OnlyOpen({Six}) << 62 << 6 * 5 * (1 - std::pow(5.0 / 6, 3));
    QTest::newRow("nothing left") << AllFilled << 40 << 0.0;
}

void StrategyTest::oneContractLeft()
{
    QFETCH(int, filled);
    QFETCH(int, upper);
    QFETCH(double, expected);
    QVERIFY2(std::abs(m_strategy.futureValue(filled, upper) - expected) < 1e-3,
             qPrintable(QStringLiteral("%1, expected %2").arg(m_strategy.futureValue(filled, upper)).arg(expected)));
}

void StrategyTest::bestKeep_data()
{
    QTest::addColumn<Dice>("dice");
    QTest::addColumn<int>("throws");
    QTest::addColumn<QList<int>>("open");
    QTest::addColumn<QList<int>>("held");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("hold");

    QTest::newRow("first throw of a game: the three sixes") << Dice{6, 6, 6, 2, 3} << 1 << QList<int>{} << QList<int>{}
                                                            << "666" << "xxx..";
    // Chance alone: with two throws left keep what beats 4.25, with one what beats 3.5.
    QTest::newRow("Chance, two throws left") << Dice{4, 6, 1, 5, 4} << 1 << QList<int>{Chance} << QList<int>{} << "65"
                                             << ".x.x.";
    QTest::newRow("Chance, one throw left") << Dice{4, 6, 1, 5, 4} << 2 << QList<int>{Chance} << QList<int>{}
                                            << "6544" << "xx.xx";
    QTest::newRow("Chance, nothing worth rethrowing") << Dice{6, 5, 5, 6, 6} << 1 << QList<int>{Chance} << QList<int>{}
                                                      << "stop" << "xxxxx";
    QTest::newRow("Zova made") << Dice{3, 3, 3, 3, 3} << 1 << QList<int>{Zova, Chance} << QList<int>{} << "stop"
                               << "xxxxx";
    QTest::newRow("Zova alone: the pair") << Dice{2, 5, 1, 5, 3} << 2 << QList<int>{Zova} << QList<int>{} << "55"
                                          << ".x.x.";
    // Single dice are worth the same by symmetry: the higher face is kept.
    QTest::newRow("Zova alone, all different") << Dice{1, 2, 3, 4, 5} << 2 << QList<int>{Zova} << QList<int>{} << "5"
                                               << "....x";
    // Of two equal dice, the one already held is named.
    QTest::newRow("held die first") << Dice{3, 4, 4, 5, 1} << 1 << QList<int>{PetiteSuite} << QList<int>{3} << "543"
                                    << "x.xx.";
    QTest::newRow("in die order") << Dice{3, 4, 4, 5, 1} << 1 << QList<int>{PetiteSuite} << QList<int>{} << "543"
                                  << "xx.x.";
}

void StrategyTest::bestKeep()
{
    QFETCH(Dice, dice);
    QFETCH(int, throws);
    QFETCH(QList<int>, open);
    QFETCH(QList<int>, held);
    QFETCH(QString, kept);
    QFETCH(QString, hold);

    GameState s;
    for (int id = 1; id <= ContractCount; ++id)
        s.open[id] = open.isEmpty() || open.contains(id);
    s.dice = dice;
    s.throwCount = throws;
    s.phase = TurnPhase::Throwing;
    for (int die : held)
        s.held[die - 1] = true;

    const Advice a = m_strategy.advise(s);
    QVERIFY(a.valid);
    QVERIFY(a.bestKeep >= 0);
    const KeepOption &best = a.keeps[a.bestKeep];
    QCOMPARE(KeptText(best), kept);
    QCOMPARE(HoldText(best), hold);
    // The advice's expectation is the best keep's, and no keep is worth more.
    QCOMPARE(a.expected, best.expected);
    for (const KeepOption &k : a.keeps)
        QVERIFY2(k.expected <= best.expected + 1e-4, qPrintable(KeptText(k)));
    QVERIFY(a.keeps.front().stop);
}

void StrategyTest::contractChoice_data()
{
    QTest::addColumn<Dice>("dice");
    QTest::addColumn<QList<int>>("open");
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("best");
    QTest::addColumn<double>("bestExpected");

    // Un now (5) leaves Chance for the last turn; Chance now (5) would leave Un,
    // worth far less.
    QTest::newRow("five ones: Un before Chance") << Dice{1, 1, 1, 1, 1} << QList<int>{Un, Chance} << 0 << 100 << int(Un)
                                                 << 100 + 5 + 5 * OneDie(3);
    QTest::newRow("bonus reached now") << Dice{6, 6, 6, 6, 2} << QList<int>{Six, Chance} << 40 << 150 << int(Six)
                                       << 150 + 24 + 30 + 5 * OneDie(3);
    QTest::newRow("last contract") << Dice{6, 6, 6, 6, 2} << QList<int>{Full} << 10 << 200 << int(Full) << 200.0;
}

void StrategyTest::contractChoice()
{
    QFETCH(Dice, dice);
    QFETCH(QList<int>, open);
    QFETCH(int, upper);
    QFETCH(int, total);
    QFETCH(int, best);
    QFETCH(double, bestExpected);

    GameState s;
    for (int id = 1; id <= ContractCount; ++id)
        s.open[id] = open.contains(id);
    s.dice = dice;
    s.throwCount = 3;
    s.upperSum = upper;
    s.total = total;
    s.phase = TurnPhase::Choosing;

    const Advice a = m_strategy.advise(s);
    QVERIFY(a.valid);
    QCOMPARE(a.bestContract, best);
    QVERIFY2(std::abs(a.expected - bestExpected) < 1e-3, qPrintable(QString::number(a.expected)));
    QCOMPARE(int(a.contracts.size()), int(open.size()));
    for (const ContractOption &c : a.contracts)
        QVERIFY(c.expected <= a.expected);
}

void StrategyTest::noAdviceWithoutDice()
{
    GameState s;
    s.phase = TurnPhase::Throwing;
    s.throwCount = 1; // dice never thrown: all 0
    QVERIFY(!m_strategy.advise(s).valid);

    // Between turns only the expectation is given.
    GameState start;
    start.total = 12;
    const Advice a = m_strategy.advise(start);
    QVERIFY(a.valid);
    QVERIFY(a.keeps.empty());
    QVERIFY(a.contracts.empty());
    QCOMPARE(a.expected, 12 + m_strategy.startValue());
}

void StrategyTest::emptyTableGivesNoAdvice()
{
    const Strategy none = Strategy::FromValues(std::vector<float>(100, 1.0f));
    QVERIFY(!none.isReady());
    GameState s;
    QVERIFY(!none.advise(s).valid);
}

void StrategyTest::keptTableGivesTheSameAdvice()
{
    const Strategy kept = Strategy::FromValues(m_strategy.values());
    QVERIFY(kept.isReady());
    GameState s;
    s.dice = {6, 6, 6, 2, 3};
    s.throwCount = 1;
    s.phase = TurnPhase::Throwing;
    QCOMPARE(kept.advise(s).expected, m_strategy.advise(s).expected);
}

void StrategyTest::selfPlayMatchesTheTable()
{
    const SelfPlayResult optimal = PlayGames(Policy::Optimal, 20000, 20260101, &m_strategy);
    QCOMPARE(optimal.games, 20000L);
    QVERIFY(optimal.standardError > 0);
    const double gap = std::abs(optimal.mean - m_strategy.startValue());
    QVERIFY2(gap <= 4 * optimal.standardError,
             qPrintable(QStringLiteral("mean %1 se %2 expected %3")
                            .arg(optimal.mean).arg(optimal.standardError).arg(m_strategy.startValue())));

    // The play aid's way of playing does clearly worse.
    const SelfPlayResult aid = PlayGames(Policy::Aid, 2000, 20260101, nullptr);
    QVERIFY(aid.mean + 4 * aid.standardError < optimal.mean);
}

QTEST_GUILESS_MAIN(StrategyTest)
#include "tst_strategy.moc"
