// Duplicate play on the board: the day's game and a game replayed from its
// code start on their seeds, a code that is not one is refused with a word
// of why, and Bilan gives the code and the optimal player on the same dice.

#include "BoardCase.h"
#include "TestMain.h"
#include "Typed.h"
#include "WholeGame.h"

#include "engine/Duplicate.h"
#include "main/Forms.h"
#include "main/services/StrategyTable.h"
#include "main/Unit1.h"
#include "main/Unit7.h"
#include "platform/a11y/Announcer.h"
#include "platform/tray/BossKey.h"
#include "review/Unit5.h"
#include "scores/Unit2.h"

#include <QAccessible>
#include <QAction>
#include <QHash>
#include <QImage>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

#include <cmath>

using namespace zova;

namespace {

QAction *Item(const char *name) { return Form1->findChild<QAction *>(QLatin1String(name)); }

// WCAG's relative luminance and contrast ratio.
double Luminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class DuplicateBoardTest : public QObject {
    Q_OBJECT
private slots:
    void init() { ShowBoard(); }
    void cleanup()
    {
        TakeDownBoard();
    }

    // The menu's own items keep their order and letters; the two that start
    // a game stand beside "Nouveau", "Conseils" beside "Aide au Jeu", and
    // "Quitter" ends the menu. No two items share a letter.
    void optionsMenu()
    {
        auto *menu = qobject_cast<QMenu *>(Item("New1")->associatedObjects().first());
        QVERIFY(menu);
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
        QCOMPARE(texts, (QStringList{QStringLiteral("&Nouveau"), QStringLiteral("Partie du &jour"),
                                     QStringLiteral("&Rejouer une partie…"), QStringLiteral("&Aide au Jeu"),
                                     QStringLiteral("&Conseils"), QStringLiteral("&Scores"), QStringLiteral("&Quitter")}));
    }

    void acceleratorsUnique_data()
    {
        QTest::addColumn<QString>("menu"); // an item of the menu
        QTest::newRow("&Options") << QStringLiteral("New1");
        QTest::newRow("&?") << QStringLiteral("Help1");
    }
    void acceleratorsUnique()
    {
        QFETCH(QString, menu);
        auto *m = qobject_cast<QMenu *>(Item(qPrintable(menu))->associatedObjects().first());
        QVERIFY(m);
        QStringList letters;
        for (QAction *a : m->actions()) {
            if (a->isSeparator())
                continue;
            const int amp = a->text().indexOf(QLatin1Char('&'));
            QVERIFY2(amp >= 0 && amp + 1 < a->text().size(), qPrintable(a->text()));
            const QString letter = a->text().mid(amp + 1, 1).toLower();
            QVERIFY2(!letters.contains(letter), qPrintable(a->text()));
            letters << letter;
        }
    }

    // The day's game and a replayed one are named as they start, for screen
    // readers; "Code de la partie…" names the game in play and copies its code.
    void gameInPlayNamed()
    {
        auto *announcer = Form1->findChild<Announcer *>();
        QVERIFY(announcer);
        QTRY_VERIFY(Form1->isActiveWindow());
        QSignalSpy said(announcer, &Announcer::announced);
        Item("PartieDuJour1")->trigger();
        const QDate today = QDate::currentDate();
        const QString dayCode = QString::fromStdString(SeedCode(DaySeed(today.year(), today.month(), today.day())));
        const QString day = QLocale(QLocale::French).toString(today, QStringLiteral("d MMMM"));
        QTRY_VERIFY(!said.isEmpty());
        QCOMPARE(said.last().first().toString(), Typed("Partie du jour du ") + day + Typed("~: code ") + dayCode);

        const Seed seed = 0x0123'4567'89ab'cdefULL;
        const QString code = QString::fromStdString(SeedCode(seed));
        Item("Rejouer1")->trigger();
        QTRY_VERIFY(Form7 && Form7->isVisible());
        QTest::keyClicks(Form7->Edit1, code);
        QTest::keyClick(Form7->Edit1, Qt::Key_Return);
        QTRY_VERIFY(!Form7->isVisible());
        Form1->activateWindow();
        QTRY_COMPARE(said.last().first().toString(), Typed("Partie rejouée~: code ") + code);

        QGuiApplication::clipboard()->clear();
        Item("CodePartie1")->trigger();
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = Form1->findChild<QMessageBox *>(QStringLiteral("GameCodeMessage"))) && box->isVisible());
        QVERIFY2(box->text().startsWith(Typed("Partie rejouée~: code ") + code), qPrintable(box->text()));
        QCOMPARE(QGuiApplication::clipboard()->text(), code);
        box->close();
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
            // Heard as it appears, and read again with the field and either button.
            QTRY_COMPARE(Form7->announcer()->lastLine(), Form7->Label2->text());
            for (QWidget *w : {static_cast<QWidget *>(Form7->Edit1), static_cast<QWidget *>(Form7->Button1),
                               static_cast<QWidget *>(Form7->Button2)}) {
                QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
                QVERIFY(iface);
                QCOMPARE(iface->text(QAccessible::Description), Form7->Label2->text());
            }
            QCOMPARE(Form1->game().seed(), before); // the game goes on
            QCOMPARE(Form1->game().state().throwCount, 1);
            // Typing again clears the message; "Annuler" keeps the game.
            QTest::keyClick(Form7->Edit1, Qt::Key_A);
            QVERIFY(Form7->Label2->text().isEmpty());
            QCOMPARE(QAccessible::queryAccessibleInterface(Form7->Button1)->text(QAccessible::Description), QString());
            Form7->Button2->click();
            QTRY_VERIFY(!Form7->isVisible());
            QCOMPARE(Form1->game().seed(), before);
        }
    }

    // The hint in the empty field reads against its ground: the strongest
    // pixel of the drawn hint has a contrast of 4.5 : 1 at least.
    void hintReadable()
    {
        Item("Rejouer1")->trigger();
        QTRY_VERIFY(Form7 && Form7->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(Form7));
        QVERIFY(Form7->Edit1->text().isEmpty());
        Form7->Edit1->clearFocus(); // no cursor over the hint
        const QImage shot = Form7->Edit1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QHash<QRgb, int> counts;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                ++counts[shot.pixel(x, y)];
        QRgb ground = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(ground))
                ground = it.key();
        double best = 1;
        const QRect inside = shot.rect().adjusted(3, 3, -3, -3); // clear of the frame
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                best = std::max(best, Contrast(QColor(shot.pixel(x, y)), QColor(ground)));
        QVERIFY2(best >= 4.5, qPrintable(QStringLiteral("hint contrast %1 : 1 on %2").arg(best).arg(QColor(ground).name())));
        // The ground is the board's navy, and the hint is drawn at all.
        QCOMPARE(QColor(ground), QColor(0, 0, 128));
        Form7->Button2->click();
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
        QVERIFY2(text.contains(Typed("Code de la partie~: %1 (partie rejouée), jouée sans les conseils.")
                                   .arg(QString::fromStdString(SeedCode(seed)))),
                 qPrintable(text));
        QVERIFY2(text.contains(Typed("Le joueur optimal, avec les mêmes dés~: %1~points.")
                                   .arg(PlayOptimalOnSeed(seed, *table).score)),
                 qPrintable(text));
        // Luck and play in words no contract uses; a loss with the minus sign.
        QVERIFY2(text.contains(Typed("part du jeu~: %1~point").arg(QChar(0x2212) + QString::number(-split->skill))),
                 qPrintable(text));
        QVERIFY2(text.contains(Typed("Part du hasard~: ")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Chance")), qPrintable(text));
        // This play (three throws, the first open row) is far from the best.
        QVERIFY(split->skill < 0);
    }
};

ZOVA_TEST_MAIN(DuplicateBoardTest)
#include "tst_duplicate.moc"
