// A game as a seed: the same dice at the same (turn, throw) whatever is held,
// codes that read back and refuse slips, the day's seed, and the optimal
// player replayed on a game's own dice.

#include "engine/Duplicate.h"
#include "engine/Game.h"
#include "engine/Review.h"
#include "engine/SelfPlay.h"

#include <QtTest>

#include <cmath>
#include <set>

using namespace zova;

namespace {

void Hold(Game &game, const std::array<bool, 5> &hold)
{
    for (int i = 0; i < 5; ++i)
        if (game.state().held[i] != hold[i])
            game.ToggleHold(i + 1);
}

int FirstOpen(const GameState &s)
{
    for (int id = 1; id <= ContractCount; ++id)
        if (s.isOpen(id))
            return id;
    return 0;
}

// Every throw of `record` against the seed: a die held keeps its value, a die
// thrown takes the seed's value for that turn and throw.
void CheckDiceFollowTheSeed(const GameRecord &record, Seed seed)
{
    for (const TurnRecord &t : record.turns)
        for (int k = 0; k < int(t.throws.size()); ++k) {
            const Dice dealt = ThrowValues(seed, t.turn, k + 1);
            for (int i = 0; i < 5; ++i) {
                const bool held = k > 0 && t.holds[k - 1][i];
                const int expected = held ? t.throws[k - 1][i] : dealt[i];
                QVERIFY2(t.throws[k][i] == expected,
                         qPrintable(QStringLiteral("turn %1, throw %2, die %3").arg(t.turn).arg(k + 1).arg(i + 1)));
            }
        }
}

} // namespace

class TestDuplicate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_strategy = Strategy::Build(); }

    // Two players on one seed, one throwing everything every time, the other
    // holding: each die the second throws shows what the first one's shows.
    void sameSeedSameDiceWhateverIsHeld()
    {
        const Seed seed = 0x1234'5678'9abc'def0ULL;
        Game free, holder;
        free.NewGame(seed, GameKind::Replayed);
        holder.NewGame(seed, GameKind::Replayed);
        QCOMPARE(free.seed(), seed);
        for (int turn = 1; turn <= ContractCount; ++turn) {
            for (int k = 1; k <= 3; ++k) {
                if (k > 1) // hold a pattern that changes with the turn and throw
                    Hold(holder, {(turn + k) % 2 == 0, turn % 3 == 0, k == 3, turn % 2 == 1, false});
                const Dice before = holder.state().dice;
                const std::array<bool, 5> held = holder.state().held;
                free.ThrowDice();
                holder.ThrowDice();
                QCOMPARE(free.state().dice, ThrowValues(seed, turn, k));
                for (int i = 0; i < 5; ++i)
                    QCOMPARE(holder.state().dice[i], held[i] ? before[i] : free.state().dice[i]);
            }
            free.ChooseContract(FirstOpen(free.state()));
            holder.ChooseContract(FirstOpen(holder.state()));
        }
        QVERIFY(holder.record().finished);
        QCOMPARE(holder.record().seed, seed);
        CheckDiceFollowTheSeed(holder.record(), seed);
    }

    // Each game of a board draws a new seed; a roll given to the game (the
    // tests' scripted dice) replaces the seed's dice and says so.
    void ordinaryGamesDrawNewSeeds()
    {
        Game game;
        std::set<Seed> seeds;
        for (int i = 0; i < 20; ++i) {
            game.NewGame();
            QCOMPARE(game.record().kind, GameKind::Ordinary);
            QVERIFY(game.record().seeded);
            seeds.insert(game.seed());
        }
        QCOMPARE(int(seeds.size()), 20);
        game.setRoll([] { return 4; });
        game.NewGame();
        QVERIFY(!game.record().seeded);
        game.ThrowDice();
        QCOMPARE(game.state().dice, (Dice{4, 4, 4, 4, 4}));
    }

    // Faces 1..6 only, each as often as the others over many seeds and moments.
    void valuesAreFairDice()
    {
        std::array<long, 7> count{};
        long n = 0;
        for (Seed seed = 1; seed <= 2000; ++seed)
            for (int turn = 1; turn <= ContractCount; ++turn)
                for (int k = 1; k <= 3; ++k)
                    for (int v : ThrowValues(seed * 0x9e3779b97f4a7c15ULL, turn, k)) {
                        QVERIFY(v >= 1 && v <= 6);
                        ++count[v];
                        ++n;
                    }
        double chi2 = 0;
        for (int f = 1; f <= 6; ++f)
            chi2 += std::pow(count[f] - n / 6.0, 2) / (n / 6.0);
        QVERIFY2(chi2 < 20.5, qPrintable(QString::number(chi2))); // 5 degrees of freedom, 0.1 %
        // Another turn or throw of one seed is another draw.
        QVERIFY(ThrowValues(7, 1, 1) != ThrowValues(7, 1, 2) || ThrowValues(7, 1, 1) != ThrowValues(7, 2, 1));
    }

    void codesReadBack_data()
    {
        QTest::addColumn<quint64>("seed");
        QTest::newRow("zero") << quint64(0);
        QTest::newRow("one") << quint64(1);
        QTest::newRow("all ones") << ~quint64(0);
        QTest::newRow("mixed") << quint64(0x0123'4567'89ab'cdefULL);
        QTest::newRow("fresh") << quint64(NewSeed());
    }
    void codesReadBack()
    {
        QFETCH(quint64, seed);
        const std::string code = SeedCode(seed);
        QCOMPARE(int(code.size()), 16);
        QCOMPARE(code[5], '-');
        QCOMPARE(code[11], '-');
        QCOMPARE(ParseSeedCode(code), std::optional<Seed>(seed));
        // As people type it back: small letters, no dashes, spaces, O for 0.
        std::string loose;
        for (char c : code)
            if (c != '-')
                loose += char(c == '0' ? 'o' : c == '1' ? 'l' : std::tolower(c));
        QCOMPARE(ParseSeedCode(loose), std::optional<Seed>(seed));
        QCOMPARE(ParseSeedCode(" " + code.substr(0, 5) + " " + code.substr(6) + " "), std::optional<Seed>(seed));
    }

    void slipsAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        const std::string good = SeedCode(0x0123'4567'89ab'cdefULL);
        std::string lastChanged = good;
        lastChanged.back() = lastChanged.back() == 'A' ? 'B' : 'A';
        QTest::newRow("empty") << QString();
        QTest::newRow("too short") << QString::fromStdString(good.substr(0, 12));
        QTest::newRow("one too many") << QString::fromStdString(good + "0");
        QTest::newRow("letter U") << QString::fromStdString("U" + good.substr(1));
        QTest::newRow("punctuation") << QString::fromStdString(good.substr(0, 15) + "!");
        QTest::newRow("check letter wrong") << QString::fromStdString(lastChanged);
        QTest::newRow("first letter past F") << QStringLiteral("G0000-00000-000") + QChar(Alphabet(0));
    }
    void slipsAreRefused()
    {
        QFETCH(QString, text);
        QVERIFY(!ParseSeedCode(text.toStdString()));
    }

    // Any one letter mistyped, or two neighbours swapped, is caught by the
    // check letter (0 and Z, 31 apart, are the check's one blind pair).
    void checkLetterCatchesTypingSlips()
    {
        const char letters[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
        for (Seed seed : {Seed(0x0123'4567'89ab'cdefULL), Seed(0xfedc'ba98'7654'3210ULL)}) {
            std::string code = SeedCode(seed);
            code.erase(std::remove(code.begin(), code.end(), '-'), code.end());
            for (int i = 0; i < int(code.size()); ++i) {
                for (char c : std::string(letters)) {
                    if (c == code[i] || (std::string("0Z").find(c) != std::string::npos
                                         && std::string("0Z").find(code[i]) != std::string::npos))
                        continue;
                    std::string typo = code;
                    typo[i] = c;
                    QVERIFY2(!ParseSeedCode(typo), typo.c_str());
                }
                if (i + 1 < int(code.size()) && code[i] != code[i + 1]) {
                    std::string swapped = code;
                    std::swap(swapped[i], swapped[i + 1]);
                    QVERIFY2(!ParseSeedCode(swapped), swapped.c_str());
                }
            }
        }
    }

    void daySeeds()
    {
        // Every day of twenty years has a game of its own.
        std::set<Seed> seeds;
        int days = 0;
        for (int y = 2020; y < 2040; ++y)
            for (int m = 1; m <= 12; ++m)
                for (int d = 1; d <= 31; ++d, ++days)
                    seeds.insert(DaySeed(y, m, d));
        QCOMPARE(int(seeds.size()), days);
        // Players on different versions must get the same day's game: the
        // derivation is documented and kept, so this value never changes.
        QCOMPARE(SeedCode(DaySeed(2026, 12, 16)), std::string(PinnedDayCode));
    }

    void optimalReplay_data()
    {
        QTest::addColumn<quint64>("seed");
        QTest::newRow("1") << quint64(1);
        QTest::newRow("42") << quint64(42);
        QTest::newRow("day") << quint64(DaySeed(2026, 12, 16));
        QTest::newRow("high") << quint64(0xfedc'ba98'7654'3210ULL);
    }
    // The replay is a game on the seed's own dice in which every decision is
    // the table's best: its review costs nothing, and it plays the same twice.
    void optimalReplay()
    {
        QFETCH(quint64, seed);
        const GameRecord replay = PlayOptimalOnSeed(seed, m_strategy);
        QVERIFY(replay.finished);
        QCOMPARE(int(replay.turns.size()), ContractCount);
        CheckDiceFollowTheSeed(replay, seed);
        const GameReview review = ReviewGame(replay, m_strategy);
        QCOMPARE(int(review.decisions.size()) >= ContractCount, true);
        for (const Decision &d : review.decisions) {
            QVERIFY(d.valued);
            QVERIFY2(std::abs(d.bestValue - d.chosenValue) < 1e-9,
                     qPrintable(QStringLiteral("turn %1 step %2").arg(d.turn).arg(int(d.step))));
        }
        int points = 0;
        for (const TurnRecord &t : replay.turns)
            points += t.points;
        QCOMPARE(replay.score, points + replay.bonus);
        QCOMPARE(PlayOptimalOnSeed(seed, m_strategy).score, replay.score);
    }

    // Luck and play add up to the score against the optimal player's mean;
    // the optimal player's own game has nothing to gain from play.
    void luckAndSkill_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<quint64>("seed");
        QTest::newRow("aid, 7") << int(Policy::Aid) << quint64(7);
        QTest::newRow("random, 8") << int(Policy::Random) << quint64(8);
        QTest::newRow("optimal, 9") << int(Policy::Optimal) << quint64(9);
    }
    void luckAndSkill()
    {
        QFETCH(int, policy);
        QFETCH(quint64, seed);
        const GameRecord played = PlayOneGame(Policy(policy), seed, &m_strategy);
        QVERIFY(played.finished);
        const auto split = SplitLuckAndSkill(played, ReviewGame(played, m_strategy));
        QVERIFY(split);
        QCOMPARE(split->optimalScore, PlayOptimalOnSeed(seed, m_strategy).score);
        QCOMPARE(split->optimalMean, m_strategy.startValue());
        QCOMPARE(ReviewGame(played, m_strategy).optimalOnSameDice, split->optimalScore);
        QVERIFY(std::abs(split->luck + split->skill - (played.score - m_strategy.startValue())) < 1e-9);
        if (Policy(policy) == Policy::Optimal)
            QCOMPARE(split->skill, 0.0);
    }

    // "Conseils" on at any moment marks the game; a new game starts marked
    // only while it is still on.
    void adviceShownIsRecorded()
    {
        Game game;
        game.NewGame();
        QVERIFY(!game.record().advised);
        game.ThrowDice();
        game.SetAdviceShown(true);
        game.SetAdviceShown(false);
        QVERIFY(game.record().advised);
        game.NewGame(DaySeed(2026, 12, 16), GameKind::OfTheDay);
        QVERIFY(!game.record().advised);
        QCOMPARE(game.record().kind, GameKind::OfTheDay);
        game.SetAdviceShown(true);
        game.NewGame();
        QVERIFY(game.record().advised);
    }

    void noSplitWithoutTheSeedsDice()
    {
        Game game([] { return 6; });
        for (int turn = 0; turn < ContractCount; ++turn) {
            game.ThrowDice();
            game.StopThrowing();
            game.ChooseContract(FirstOpen(game.state()));
        }
        QVERIFY(game.record().finished);
        QVERIFY(!SplitLuckAndSkill(game.record(), ReviewGame(game.record(), m_strategy))); // scripted dice
        QCOMPARE(ReviewGame(game.record(), m_strategy).optimalOnSameDice, -1);
        GameRecord unfinished = PlayOneGame(Policy::Aid, 3, nullptr);
        unfinished.finished = false;
        QVERIFY(!SplitLuckAndSkill(unfinished, ReviewGame(unfinished, m_strategy)));
        QVERIFY(!SplitLuckAndSkill(PlayOneGame(Policy::Aid, 3, nullptr), ReviewGame(PlayOneGame(Policy::Aid, 3, nullptr), Strategy())));
    }

private:
    static char Alphabet(int v) { return "0123456789ABCDEFGHJKMNPQRSTVWXYZ"[v]; }
    static constexpr const char *PinnedDayCode = "2S6RQ-AYZC2-PB4M";
    Strategy m_strategy;
};

QTEST_APPLESS_MAIN(TestDuplicate)
#include "tst_duplicate.moc"
