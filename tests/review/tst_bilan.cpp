// "Bilan de la partie" on the board: the menu item follows the game, the
// window lists the turns of the game played with the costs the engine's
// review gives, and keys behave as in the other secondary windows.

#include "BoardCase.h"
#include "TestMain.h"
#include "Typed.h"
#include "WholeGame.h"

#include "engine/Duplicate.h"
#include "engine/Review.h"
#include "main/Forms.h"
#include "main/services/StrategyTable.h"
#include "main/Unit1.h"
#include "platform/tray/BossKey.h"
#include "review/ReviewLook.h"
#include "review/Unit5.h"
#include "scores/Unit2.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

using namespace zova;

namespace {

QAction *Item(const char *name) { return Form1->findChild<QAction *>(QLatin1String(name)); }

void CloseScores()
{
    QTRY_VERIFY_WITH_TIMEOUT(Form2 && Form2->isVisible(), 5000);
    Form2->close();
    QTRY_VERIFY(!Form2->isVisible());
}

void WaitForTable()
{
    QVERIFY(Form5);
    QTRY_VERIFY_WITH_TIMEOUT(!Form5->Label1->text().startsWith(QStringLiteral("Préparation")), 60000);
}

} // namespace

class BilanTest : public QObject {
    Q_OBJECT
private slots:
    void init() { ShowBoard(); }
    void cleanup()
    {
        TakeDownBoard();
    }

    void menuItemFollowsTheGame();
    void wholeGameReviewed();
    void gameInProgress();
    void pointsInFrench_data();
    void pointsInFrench();
    void resultToShare_data();
    void resultToShare();
    void noResultForAnOrdinaryGame();
    void betterPlayInWords_data();
    void betterPlayInWords();
    void opensAtItsTop();
    void keys();
};

void BilanTest::menuItemFollowsTheGame()
{
    QAction *bilan = Item("Bilan1");
    QVERIFY(bilan);
    QVERIFY(Item("Statistiques1"));
    // After the menu's own three items of "&?", then the game's code.
    const QList<QAction *> items = bilan->associatedObjects().isEmpty()
        ? QList<QAction *>()
        : qobject_cast<QWidget *>(bilan->associatedObjects().first())->actions();
    QCOMPARE(items.size(), 6);
    QCOMPARE(items.at(3), bilan);
    QCOMPARE(items.at(4), Item("Statistiques1"));
    QCOMPARE(items.last(), Item("CodePartie1"));
    QCOMPARE(bilan->text(), QStringLiteral("&Bilan de la partie"));

    QVERIFY(!bilan->isEnabled());
    Form1->Button1Click();
    Form1->Button2Click();
    QVERIFY(!bilan->isEnabled()); // the turn is not over
    Form1->ContractClick(Chance);
    QVERIFY(bilan->isEnabled());
    // A new game: the review is of the last one until a turn of it is done.
    Form1->New1Click();
    QVERIFY(bilan->isEnabled());
    // Without anything to review the item does nothing.
    DestroyForms();
    CreateForms();
    QVERIFY(!Item("Bilan1")->isEnabled());
    Form1->Bilan1Click();
    QVERIFY(!Form5 || !Form5->isVisible());
}

void BilanTest::wholeGameReviewed()
{
    PlayWholeGame(Form1, 11);
    CloseScores();
    Item("Bilan1")->trigger();
    QVERIFY(Form5);
    QTRY_VERIFY(Form5->isVisible());
    QCOMPARE(Form5->windowTitle(), QStringLiteral("ZOVA - Bilan de la partie"));
    WaitForTable();

    const GameRecord &record = Form1->game().record();
    QVERIFY(record.finished);
    const std::shared_ptr<const Strategy> table = StrategyTable::instance()->table();
    QVERIFY(table);
    const GameReview review = ReviewGame(record, *table);
    // Three throws a turn and the first open row: this play loses points.
    QVERIFY(review.totalCost > 1);

    const QString summary = Form5->Label1->text();
    QVERIFY2(summary.contains(Typed("Score final~: %1").arg(Form1->game().state().total)), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("235,1")), qPrintable(summary));
    QVERIFY2(summary.contains(TForm5::Decimal(review.totalCost)), qPrintable(summary));

    QTableWidget *grid = Form5->StringGrid1;
    QCOMPARE(grid->rowCount(), 13);
    for (int row = 0; row < 13; ++row) {
        const TurnRecord &turn = record.turns[row];
        QCOMPARE(grid->item(row, 0)->text(), QString::number(row + 1));
        QCOMPARE(grid->item(row, 1)->text().count(QLatin1Char('/')), 2); // three throws
        // Dice as the board says them; heard with "et" before the last die.
        const QString throws = grid->item(row, 1)->text();
        QVERIFY2(QRegularExpression(QStringLiteral("^[1-6](, [1-6]){4}( / [1-6](, [1-6]){4}){2}$")).match(throws).hasMatch(),
                 qPrintable(throws));
        const QString heard = grid->item(row, 1)->data(Qt::AccessibleTextRole).toString();
        QVERIFY2(QRegularExpression(QStringLiteral("^[1-6](, [1-6]){3} et [1-6]( ; puis [1-6](, [1-6]){3} et [1-6]){2}$"))
                     .match(heard).hasMatch(),
                 qPrintable(heard));
        // What a screen reader reads in the cell is that text.
        QAccessibleTableInterface *cells = QAccessible::queryAccessibleInterface(grid)->tableInterface();
        QVERIFY(cells);
        QCOMPARE(cells->cellAt(row, 1)->text(QAccessible::Name), heard);
        QVERIFY(grid->item(row, 3)->text().startsWith(QString::fromUtf8(ContractCaption(turn.contract))));
        QCOMPARE(grid->item(row, 5)->text(), TForm5::Decimal(review.turnCost[row + 1]));
        // A turn that cost something names the better play; one that did not says so.
        if (review.turnCost[row + 1] > 0.05)
            QVERIFY(grid->item(row, 4)->text() != QStringLiteral("idem"));
        // Read as a whole row.
        const QString spoken = grid->item(row, 2)->data(Qt::AccessibleDescriptionRole).toString();
        QVERIFY2(spoken.startsWith(QStringLiteral("Tour %1, lancers ").arg(row + 1)), qPrintable(spoken));
        QVERIFY(spoken.contains(QStringLiteral("coût ")));
        QVERIFY2(spoken.contains(QStringLiteral("lancers ") + heard), qPrintable(spoken));
    }
    QCOMPARE(Form5->Chart1->turns(), 13);
    for (int t = 1; t <= 13; ++t)
        QCOMPARE(Form5->Chart1->costs()[t], review.turnCost[t]);
    QVERIFY(Form5->Chart1->accessibleDescription().startsWith(Typed("tour 1~: ")));
}

void BilanTest::gameInProgress()
{
    Form1->Button1Click();
    Form1->Button2Click();
    Form1->ContractClick(Chance);
    Form1->Button1Click(); // the second turn under way is not listed
    Form1->Bilan1Click();
    WaitForTable();
    QVERIFY2(Form5->Label1->text().startsWith(Typed("Partie en cours~: 1 tour sur 13    ")),
             qPrintable(Form5->Label1->text()));
    QVERIFY(!Form5->StringGrid1->item(0, 3)->text().isEmpty());
    QVERIFY(Form5->StringGrid1->item(1, 3)->text().isEmpty());
    QVERIFY(Form5->StringGrid1->item(1, 2)->data(Qt::AccessibleDescriptionRole).toString().contains(
        QStringLiteral("pas encore joué")));
    QCOMPARE(Form5->Chart1->turns(), 1);

    // Two turns: the plural.
    Form5->close();
    Form1->Button2Click();
    Form1->ContractClick(Un);
    Form1->Bilan1Click();
    WaitForTable();
    QVERIFY2(Form5->Label1->text().startsWith(Typed("Partie en cours~: 2 tours sur 13    ")),
             qPrintable(Form5->Label1->text()));
}

void BilanTest::pointsInFrench_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0.0 << Typed("0,0~point");
    QTest::newRow("1") << 1.0 << Typed("1,0~point");
    QTest::newRow("1,5") << 1.5 << Typed("1,5~point");
    QTest::newRow("1,96 written 2,0") << 1.96 << Typed("2,0~points");
    QTest::newRow("2") << 2.0 << Typed("2,0~points");
    QTest::newRow("10") << 10.0 << Typed("10,0~points");
}

void BilanTest::pointsInFrench()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(review::Points(value), text);
}

void BilanTest::betterPlayInWords_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QList<int>>("kept"); // the better keep's faces
    QTest::addColumn<bool>("stop");
    QTest::addColumn<int>("contract");
    QTest::addColumn<QString>("text");
    QTest::newRow("none kept") << 2 << QList<int>() << false << 0
                               << QStringLiteral("ne garder aucun dé après le 2e lancer");
    QTest::newRow("two sixes") << 1 << QList<int>{6, 6} << false << 0 << QStringLiteral("garder 6, 6 après le 1er lancer");
    QTest::newRow("stop") << 1 << QList<int>() << true << 0 << QStringLiteral("ARRETER après le 1er lancer");
    QTest::newRow("contract") << 3 << QList<int>() << false << int(Triple)
                              << QStringLiteral("Triple (3 valeurs identiques)");
}

void BilanTest::betterPlayInWords()
{
    QFETCH(int, step);
    QFETCH(QList<int>, kept);
    QFETCH(bool, stop);
    QFETCH(int, contract);
    QFETCH(QString, text);
    Decision d;
    d.step = DecisionStep(step);
    d.bestKept = FaceCounts(std::vector<int>(kept.begin(), kept.end()));
    d.bestStop = stop;
    d.bestContract = contract;
    QCOMPARE(TForm5::BestPlayText(d), text);
}

// Each opening starts at the first turn, selected and in view, wherever the
// last one was left.
void BilanTest::opensAtItsTop()
{
    PlayWholeGame(Form1, 11);
    CloseScores();
    Form1->Bilan1Click();
    WaitForTable();
    QVERIFY(QTest::qWaitForWindowExposed(Form5));
    QTableWidget *grid = Form5->StringGrid1;
    QScrollBar *bar = grid->verticalScrollBar();
    QVERIFY(bar->maximum() > 0); // the turns do not all fit
    QCOMPARE(grid->currentRow(), 0);
    bar->setValue(bar->maximum()); // the wheel, the first turn still selected
    Form5->close();

    Form1->New1Click();
    PlayWholeGame(Form1, 12);
    CloseScores();
    Form1->Bilan1Click();
    WaitForTable();
    QVERIFY(QTest::qWaitForWindowExposed(Form5));
    QCOMPARE(bar->value(), 0);
    QCOMPARE(grid->currentRow(), 0);
    QVERIFY(grid->selectionModel()->isRowSelected(0, QModelIndex()));
    QVERIFY(grid->visualRect(grid->model()->index(0, 0)).top() >= 0);
}

void BilanTest::keys()
{
    Form1->Button1Click();
    Form1->Button2Click();
    Form1->ContractClick(Chance);
    Form1->Bilan1Click();
    QVERIFY(QTest::qWaitForWindowExposed(Form5));
    QTRY_COMPARE(QApplication::focusWidget(), Form5->StringGrid1);
    // The arrow keys move from turn to turn.
    QTest::keyClick(Form5->StringGrid1, Qt::Key_Down);
    QCOMPARE(Form5->StringGrid1->currentRow(), 1);
    // Esc is the boss key: the program hides, the window is still open after.
    QTest::keyClick(Form5->StringGrid1, Qt::Key_Escape);
    QVERIFY(BossKey::instance()->isHidden());
    BossKey::instance()->Restore();
    QTRY_VERIFY(Form5->isVisible());
    QTest::keyClick(Form5, Qt::Key_Escape);
    QVERIFY(BossKey::instance()->isHidden());
    BossKey::instance()->Restore();
    QTRY_VERIFY(Form5->isVisible());
    // Tab leaves the table for "Fermer", which closes the window.
    QTest::keyClick(Form5->StringGrid1, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form5->Button1));
    QTest::keyClick(Form5->Button1, Qt::Key_Space);
    QTRY_VERIFY(!Form5->isVisible());
    // Opened again, it is the same window.
    TForm5 *first = Form5;
    Form1->Bilan1Click();
    QCOMPARE(Form5, first);
    QTRY_VERIFY(Form5->isVisible());
}

void BilanTest::resultToShare_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("withName");
    QTest::newRow("day's game, unsigned") << int(GameKind::OfTheDay) << false;
    QTest::newRow("day's game, signed") << int(GameKind::OfTheDay) << true;
    QTest::newRow("replayed, signed") << int(GameKind::Replayed) << true;
}

// "Copier le résultat": the date or the code, the score, the optimal player's
// on the same dice and the two parts; the name only when ticked.
void BilanTest::resultToShare()
{
    QFETCH(int, kind);
    QFETCH(bool, withName);
    const QDate today = QDate::currentDate();
    const Seed seed = kind == int(GameKind::OfTheDay) ? DaySeed(today.year(), today.month(), today.day())
                                                      : Seed(0x1234'5678'9abc'def0ULL);
    Form1->game().NewGame(seed, GameKind(kind));
    PlayTurnsOnBoard(Form1);
    CloseScores();
    Form1->Bilan1Click();
    WaitForTable();
    QVERIFY(Form5->Button2->isVisible());
    QVERIFY(Form5->Button2->isEnabled());
    const std::shared_ptr<const Strategy> table = StrategyTable::instance()->table();
    const GameRecord &record = Form1->game().record();
    const auto split = SplitLuckAndSkill(record, ReviewGame(record, *table));
    QVERIFY(split);
    Form5->Edit1->setText(QStringLiteral("Jean-Luc  d'Ici"));
    Form5->CheckBox1->setChecked(withName);
    QGuiApplication::clipboard()->clear();
    Form5->Button2->click();
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    const QString code = QString::fromStdString(SeedCode(seed));
    const QString first = kind == int(GameKind::OfTheDay)
        ? QStringLiteral("ZOVA, partie du jour du %1 (code %2)")
              .arg(QLocale(QLocale::French).toString(today, QStringLiteral("d MMMM yyyy")), code)
        : QStringLiteral("ZOVA, partie %1").arg(code);
    QStringList expected{first, Typed("Score~: %1~points").arg(record.score),
                         Typed("Joueur optimal sur les mêmes dés~: %1~points").arg(split->optimalScore),
                         Typed("Part du hasard~: ") + review::SignedPoints(split->luck, 1) + Typed("~; part du jeu~: ")
                             + review::SignedPoints(split->skill, 0)};
    if (withName)
        expected << Typed("Joueur~: Jean-Luc d'Ici"); // the name as typed, spaces tidied
    QCOMPARE(lines, expected);
    // No contract's name where luck is meant.
    QVERIFY(!lines.join(QLatin1Char(' ')).contains(QStringLiteral("Chance")));
}

// An ordinary game is nobody else's: nothing to share.
void BilanTest::noResultForAnOrdinaryGame()
{
    Form1->New1Click();
    PlayTurnsOnBoard(Form1);
    CloseScores();
    Form1->Bilan1Click();
    WaitForTable();
    QVERIFY(!Form5->Button2->isVisible());
    QVERIFY(Form5->ResultText().isEmpty());
}

ZOVA_TEST_MAIN(BilanTest)
#include "tst_bilan.moc"
