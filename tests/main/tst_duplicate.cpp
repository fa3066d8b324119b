// Duplicate play on the board: the day's game and a game replayed from its
// code start on their seeds, a code that is not one is refused with a word
// of why, and Bilan gives the code and the optimal player on the same dice.

#include "BoardCase.h"
#include "TestMain.h"
#include "WholeGame.h"

#include "engine/Duplicate.h"
#include "main/Forms.h"
#include "main/StrategyTable.h"
#include "main/Unit1.h"
#include "main/Unit7.h"
#include "platform/desktop/BossKey.h"
#include "review/Unit5.h"
#include "scores/Unit2.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

using namespace zova;

namespace {

QAction *Item(const char *name) { return Form1->findChild<QAction *>(QLatin1String(name)); }

} // namespace

class DuplicateBoardTest : public QObject {
    Q_OBJECT
private slots:
    void init() { ShowBoard(); }
    void cleanup()
    {
        TakeDownBoard();
    }

    // The menu's own items stay as they are, the two new ones come after.
    void optionsMenu()
    {
        auto *menu = qobject_cast<QMenu *>(Item("New1")->associatedObjects().first());
        QVERIFY(menu);
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
        QCOMPARE(texts, (QStringList{QStringLiteral("&Nouveau"), QStringLiteral("&Aide au Jeu"), QStringLiteral("&Conseils"),
                                     QStringLiteral("&Scores"), QStringLiteral("&Quitter"), QStringLiteral("|"),
                                     QStringLiteral("Partie du &jour"), QStringLiteral("&Rejouer une partie…")}));
    }

    // Mid-turn, like "Nouveau": the game is dropped and the day's dice dealt.
    void dayGame()
    {
        Form1->Button1Click();
        Form1->Button1Click();
        Item("PartieDuJour1")->trigger();
        const QDate today = QDate::currentDate();
        const Seed seed = DaySeed(today.year(), today.month(), today.day());
        const Game &game = Form1->game();
        QCOMPARE(game.seed(), seed);
        QCOMPARE(game.record().kind, GameKind::OfTheDay);
        QCOMPARE(game.state().throwCount, 0);
        QCOMPARE(game.state().turnCount, 0);
        Form1->Button1Click();
        QCOMPARE(game.state().dice, ThrowValues(seed, 1, 1));
        QCOMPARE(Form1->findChild<QLabel *>(QStringLiteral("Label28"))->text(), QStringLiteral("1 / 3"));
    }

    void codes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("problem"); // empty: the game starts
        const QString good = QString::fromStdString(SeedCode(0x0123'4567'89ab'cdefULL));
        QString mistyped = good;
        mistyped[0] = mistyped[0] == QLatin1Char('1') ? QLatin1Char('2') : QLatin1Char('1');
        QTest::newRow("as shown") << good << QString();
        QTest::newRow("as typed") << good.toLower().remove(QLatin1Char('-')) << QString();
        QTest::newRow("empty") << QString() << QStringLiteral("Tapez le code");
        QTest::newRow("too short") << good.left(8) << QStringLiteral("un code compte 14 lettres et chiffres");
        QTest::newRow("letter U") << QStringLiteral("U") + good.mid(1) << QStringLiteral("un code compte 14");
        QTest::newRow("mistyped") << mistyped << QStringLiteral("mal recopié");
    }
    void codes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, problem);
        Form1->Button1Click(); // a game under way
        const Seed before = Form1->game().seed();
        Item("Rejouer1")->trigger();
        QVERIFY(Form7);
        QTRY_VERIFY(Form7->isVisible());
        QCOMPARE(Form7->windowTitle(), QStringLiteral("ZOVA - Rejouer une partie"));
        QVERIFY(Form7->Edit1->text().isEmpty());
        QTest::keyClicks(Form7->Edit1, typed);
        QTest::keyClick(Form7->Edit1, Qt::Key_Return);
        if (problem.isEmpty()) {
            QTRY_VERIFY(!Form7->isVisible());
            QCOMPARE(Form1->game().seed(), *ParseSeedCode(typed.toStdString()));
            QCOMPARE(Form1->game().record().kind, GameKind::Replayed);
            QCOMPARE(Form1->game().state().throwCount, 0);
        } else {
            QVERIFY(Form7->isVisible());
            QVERIFY2(Form7->Label2->text().contains(problem), qPrintable(Form7->Label2->text()));
            QCOMPARE(Form1->game().seed(), before); // the game goes on
            QCOMPARE(Form1->game().state().throwCount, 1);
            // Typing again clears the message; "Annuler" keeps the game.
            QTest::keyClick(Form7->Edit1, Qt::Key_A);
            QVERIFY(Form7->Label2->text().isEmpty());
            Form7->Button2->click();
            QTRY_VERIFY(!Form7->isVisible());
            QCOMPARE(Form1->game().seed(), before);
        }
    }

    // Esc is the boss key there too; the window is found as it was.
    void escapeHides()
    {
        Item("Rejouer1")->trigger();
        QTRY_VERIFY(Form7 && Form7->isVisible());
        QTest::keyClicks(Form7->Edit1, QStringLiteral("2S6RQ"));
        QTest::keyClick(Form7->Edit1, Qt::Key_Escape);
        QVERIFY(BossKey::instance()->isHidden() || Form1->isMinimized());
        BossKey::instance()->Restore();
        QTRY_VERIFY(Form7->isVisible());
        QCOMPARE(Form7->Edit1->text(), QStringLiteral("2S6RQ"));
    }

    // A replayed game played to its end: Bilan names its code and what the
    // optimal player makes of the same dice.
    void bilanGivesTheOptimalPlayerOnTheSameDice()
    {
        const Seed seed = 0xfedc'ba98'7654'3210ULL;
        Form1->game().NewGame(seed, GameKind::Replayed);
        PlayTurnsOnBoard(Form1);
        QTRY_VERIFY_WITH_TIMEOUT(Form2 && Form2->isVisible(), 5000);
        Form2->close();
        Form1->Bilan1Click();
        QVERIFY(Form5);
        QTRY_VERIFY_WITH_TIMEOUT(!Form5->Label1->text().startsWith(QStringLiteral("Préparation")), 60000);
        const std::shared_ptr<const Strategy> table = StrategyTable::instance()->table();
        QVERIFY(table);
        const GameRecord &record = Form1->game().record();
        const auto split = SplitLuckAndSkill(record, ReviewGame(record, *table));
        QVERIFY(split);
        const QString text = Form5->Label2->text();
        QVERIFY2(text.contains(QStringLiteral("Code de la partie : %1 (partie rejouée), jouée sans les conseils.")
                                   .arg(QString::fromStdString(SeedCode(seed)))),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Le joueur optimal, avec les mêmes dés : %1 points.")
                                   .arg(PlayOptimalOnSeed(seed, *table).score)),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("jeu : %1 point").arg(split->skill)), qPrintable(text));
        // This play (three throws, the first open row) is far from the best.
        QVERIFY(split->skill < 0);
    }
};

ZOVA_TEST_MAIN(DuplicateBoardTest)
#include "tst_duplicate.moc"
