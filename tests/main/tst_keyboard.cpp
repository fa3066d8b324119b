// The board played from the keyboard: where the focus goes, what Space,
// Return and the arrows do on each control, and where Esc hides the program.

#include "TestMain.h"
#include "ScriptedDice.h"

#include "engine/Game.h"
#include "main/Unit1.h"
#include "platform/tray/BossKey.h"
#include "platform/widgets/FocusFrame.h"
#include "scores/Unit2.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <deque>
#include <memory>
#include <utility>

using namespace zova;

class KeyboardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    std::deque<int> rolls;

    template <typename T = QWidget> T *w(const QString &name) { return form->findChild<T *>(name); }
    const GameState &state() { return form->game().state(); }
    void key(const QString &target, Qt::Key k) { QTest::keyClick(w(target), k); }
    void throwDice(std::initializer_list<int> five)
    {
        rolls.insert(rolls.end(), five);
        form->Button1Click();
    }

private slots:
    void init()
    {
        rolls.clear();
        form = std::make_unique<TForm1>();
        form->game().setRoll(QueuedRoll(rolls));
        BossKey::instance()->setMainWindow(form.get());
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void cleanup()
    {
        BossKey::instance()->Restore();
        form.reset();
    }

    // Esc hides from LANCER, a contract row, the menu bar or where nothing
    // has the focus; not from ARRETER or a hold box.
    void escapeFollowsTheBossKeyRule_data()
    {
        QTest::addColumn<QString>("focus"); // empty: nothing focused
        QTest::addColumn<bool>("choosing");
        QTest::addColumn<bool>("hides");
        QTest::newRow("LANCER") << "Button1" << false << true;
        QTest::newRow("ARRETER") << "Button2" << false << false;
        QTest::newRow("hold box") << "CheckBox3" << false << false;
        QTest::newRow("contract row") << "Label18" << true << true;
        QTest::newRow("menu bar") << "MainMenu1" << false << true;
        QTest::newRow("nothing") << "" << true << true;
    }
    void escapeFollowsTheBossKeyRule()
    {
        QFETCH(QString, focus);
        QFETCH(bool, choosing);
        QFETCH(bool, hides);
        throwDice({1, 2, 3, 4, 5});
        if (choosing)
            form->Button2Click();
        QWidget *target = form.get();
        if (focus.isEmpty()) {
            if (form->focusWidget())
                form->focusWidget()->clearFocus();
        } else {
            target = w(focus);
            target->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), target);
        }
        QTest::keyClick(target, Qt::Key_Escape);
        QTRY_COMPARE(BossKey::instance()->isHidden(), hides);
    }

    // After the boss key's restore the focused control reaches assistive
    // tools as a new element, still the same row: a screen reader that took
    // the hide for no move of the player's (Orca, when the hide comes more
    // than a second after the key) says it again rather than nothing.
    void restoreRenewsTheFocusedControlForScreenReaders()
    {
        throwDice({1, 2, 3, 4, 5});
        form->Button2Click();
        QWidget *row = w("Label18");
        row->setFocus(Qt::TabFocusReason);
        const QAccessible::Id before = QAccessible::uniqueId(QAccessible::queryAccessibleInterface(row));
        QTest::keyClick(row, Qt::Key_Escape);
        QTRY_VERIFY(BossKey::instance()->isHidden());
        BossKey::instance()->Restore();
        QVERIFY(!BossKey::instance()->isHidden());
        QAccessibleInterface *after = QAccessible::queryAccessibleInterface(row);
        QVERIFY(after);
        QVERIFY(QAccessible::uniqueId(after) != before);
        QCOMPARE(after->role(), QAccessible::Button);
        QCOMPARE(after->text(QAccessible::Name), QStringLiteral("Full : 0 point"));
        QCOMPARE(form->focusWidget(), row);
    }

    // Tab goes LANCER, ARRETER, hold boxes 1 to 5; while choosing the open
    // rows follow, and the arrows move between them over filled ones.
    void tabAndArrowsGoRoundTheBoard()
    {
        throwDice({2, 2, 2, 5, 5});
        w("Button1")->setFocus(Qt::TabFocusReason);
        QStringList order;
        for (int i = 0; i < 7; ++i) {
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, (QStringList{"Button1", "Button2", "CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4",
                                     "CheckBox5"}));
        QCOMPARE(QApplication::focusWidget(), w("Button1")); // the rows are closed while throwing

        // Fill "Deux" first, then choose: the focus starts on the best row.
        form->Button2Click();
        form->ContractClick(Deux);
        throwDice({2, 2, 2, 5, 5});
        form->Button2Click();
        QCOMPARE(QApplication::focusWidget(), w("Label18")); // Full, the best
        w("Label11")->setFocus(Qt::TabFocusReason);            // Un
        key("Label11", Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), w("Label13")); // Trois: Deux is filled
        key("Label13", Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w("Label11"));
        key("Label11", Qt::Key_Up); // the first row stays
        QCOMPARE(QApplication::focusWidget(), w("Label11"));
        w("CheckBox5")->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), w("Label11")); // hold boxes closed: straight on
    }

    // Space and Return act on the focused control; a new turn starts on LANCER.
    void spaceAndReturnChoose_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }
    void spaceAndReturnChoose()
    {
        QFETCH(int, key);
        rolls = {6, 6, 6, 6, 6};
        w("Button1")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w("Button1"), Qt::Key(key));
        QCOMPARE(state().throwCount, 1);
        QTest::keyClick(w("Button2"), Qt::Key(key)); // Button2 is reached by Tab in play
        QCOMPARE(state().phase, TurnPhase::Choosing);
        QLabel *zova = w<QLabel>("Label21");
        QCOMPARE(QApplication::focusWidget(), zova); // five sixes: Zova is the best
        QTest::keyClick(zova, Qt::Key(key));
        QVERIFY(!state().isOpen(Zova));
        QCOMPARE(state().total, 50);
        QCOMPARE(QApplication::focusWidget(), w("Button1"));
    }

    // The focus frame shows only once the keyboard is used, goes at a mouse
    // click, and lies on the navy ground around the focused control: it
    // changes no pixel that any control draws.
    void focusFrameOnlyForTheKeyboard_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("around");
        QTest::newRow("LANCER") << "Button1" << "Panel1";
        QTest::newRow("ARRETER") << "Button2" << "Panel2";
        QTest::newRow("hold box") << "CheckBox3" << "CheckBox3";
        QTest::newRow("row") << "Label18" << "Label18";
        QTest::newRow("row beside the bracket") << "Label14" << "Label14";
    }
    void focusFrameOnlyForTheKeyboard()
    {
        QFETCH(QString, focus);
        QFETCH(QString, around);
        auto *frame = form->findChild<TFocusFrame *>(QStringLiteral("FocusFrame"));
        QVERIFY(frame);
        QWidget *board = w("centralwidget");
        // Start-up: LANCER has the focus, no key pressed yet.
        QCOMPARE(QApplication::focusWidget(), w("Button1"));
        QVERIFY(!frame->isVisible());

        // Played with the mouse up to the control: no frame.
        rolls = {2, 2, 2, 5, 5};
        QTest::mouseClick(w("Button1"), Qt::LeftButton);
        QTest::mouseClick(w("CheckBox3"), Qt::LeftButton);
        if (focus.startsWith(QLatin1String("Label")))
            QTest::mouseClick(w("Button2"), Qt::LeftButton);
        w(focus)->setFocus(Qt::OtherFocusReason);
        QVERIFY(!frame->isVisible());

        // A key that plays nothing (Esc, the boss key, is such a key): still no frame.
        QTest::keyClick(w(focus), Qt::Key_F5);
        QVERIFY(!frame->isVisible());
        // Tab and back: the frame comes, one pixel outside the control.
        QTest::keyClick(w(focus), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), w(focus));
        QVERIFY(frame->isVisible());
        QWidget *target = w(around);
        const QRect outline = QRect(target->mapTo(board, QPoint(0, 0)), target->size()).adjusted(-1, -1, 1, 1);
        QCOMPARE(frame->geometry(), outline);
        const QImage with = board->grab().toImage();
        frame->setCuesShown(false); // the same board without the frame
        const QImage without = board->grab().toImage();
        frame->setCuesShown(true);
        const QRect clocks = QRect(312, 232, 185, 217); // they tick meanwhile
        int changed = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) {
                const QPoint p(x, y);
                if (with.pixel(p) == without.pixel(p) || clocks.contains(p))
                    continue;
                ++changed;
                QVERIFY2(outline.contains(p) && !outline.adjusted(1, 1, -1, -1).contains(p),
                         qPrintable(QStringLiteral("pixel %1,%2 changed off the frame").arg(x).arg(y)));
                QVERIFY2(without.pixelColor(p) == QColor(0, 0, 128),
                         qPrintable(QStringLiteral("the frame covers a drawn pixel at %1,%2").arg(x).arg(y)));
            }
        QCOMPARE(changed, 2 * (outline.width() + outline.height()) - 4);

        // A mouse click anywhere on the board: gone again, the focus kept.
        QTest::mouseClick(w("GroupBox3"), Qt::LeftButton, {}, QPoint(5, 110));
        QVERIFY(!frame->isVisible());
        // Tab brings it back on the next control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(frame->isVisible());
    }

    // Esc in the menu bar: the first closes the menu and leaves its title
    // highlighted, the keyboard in the menu bar; the second gives the
    // keyboard back to the row; only the third hides the program.
    void escapeStepsOutOfTheMenuBar()
    {
        auto *bar = w<QMenuBar>("MainMenu1");
        auto *options = w<QMenu>("File1");
        throwDice({2, 2, 2, 5, 5});
        form->Button2Click();
        QWidget *row = QApplication::focusWidget();
        QCOMPARE(row, w("Label18"));
        const QImage idle = bar->grab().toImage();

        QTest::keyClick(row, Qt::Key_O, Qt::AltModifier);
        QTRY_VERIFY(options->isVisible());
        QTest::keyClick(options, Qt::Key_Escape);
        QTRY_VERIFY(!options->isVisible());
        QCOMPARE(bar->activeAction(), options->menuAction());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(bar));
        QVERIFY(bar->grab().toImage() != idle); // its title shown held
        QVERIFY(!BossKey::instance()->isHidden());

        QTest::keyClick(bar, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), row);
        QVERIFY(!bar->activeAction());
        QCOMPARE(bar->grab().toImage(), idle);
        QVERIFY(!BossKey::instance()->isHidden());

        QTest::keyClick(row, Qt::Key_Escape);
        QTRY_VERIFY(BossKey::instance()->isHidden());
    }

    // A key held down acts once, however the desktop sends its repeats: as
    // marked repeats, as presses alone, or as a release and a press at one
    // instant (X11). Held across a move of the focus by the program (into
    // the choice), it does nothing more until it is pressed anew.
    void heldKeyActsOnce_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("repeats"); // marked, presses, pairs
        QTest::addColumn<int>("throwsBefore");
        for (const auto &[key, name] : {std::pair{int(Qt::Key_Return), "Return"}, std::pair{int(Qt::Key_Space), "Space"},
                                        std::pair{int(Qt::Key_Enter), "Enter"}})
            for (const char *repeats : {"marked", "presses", "pairs"}) {
                QTest::addRow("%s, %s, from the start", name, repeats) << key << repeats << 0;
                QTest::addRow("%s, %s, into the choice", name, repeats) << key << repeats << 2;
            }
    }
    void heldKeyActsOnce()
    {
        QFETCH(int, key);
        QFETCH(QString, repeats);
        QFETCH(int, throwsBefore);
        for (int i = 0; i < 20; ++i)
            rolls.insert(rolls.end(), {6, 6, 6, 6, 6});
        for (int i = 0; i < throwsBefore; ++i)
            QTest::mouseClick(w("Button1"), Qt::LeftButton);
        w("Button1")->setFocus(Qt::TabFocusReason);
        const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
        ulong time = 1000;
        auto send = [&](QEvent::Type type, bool marked) {
            QKeyEvent e(type, key, Qt::NoModifier, text, marked);
            e.setTimestamp(time);
            QApplication::sendEvent(QApplication::focusWidget(), &e);
        };
        // Held for 2.5 s at the usual rate: 25 repeats, 30 ms apart, after 500 ms.
        send(QEvent::KeyPress, false);
        time += 500;
        for (int i = 0; i < 25; ++i, time += 30) {
            if (repeats == QLatin1String("marked")) {
                send(QEvent::KeyRelease, true);
                send(QEvent::KeyPress, true);
            } else if (repeats == QLatin1String("presses")) {
                send(QEvent::KeyPress, false);
            } else {
                send(QEvent::KeyRelease, false);
                send(QEvent::KeyPress, false);
            }
        }
        send(QEvent::KeyRelease, false);
        QCOMPARE(state().throwCount, throwsBefore + 1);
        QCOMPARE(state().turnCount, throwsBefore == 2 ? 1 : 0); // the throwing ended, nothing filled
        for (int id = 1; id <= ContractCount; ++id)
            QVERIFY(state().isOpen(id));
        if (throwsBefore == 2) {
            // Pressed anew: the focused row is filled.
            QCOMPARE(state().phase, TurnPhase::Choosing);
            time += 200;
            send(QEvent::KeyPress, false);
            time += 80;
            send(QEvent::KeyRelease, false);
            QVERIFY(!state().isOpen(Zova));
        }
    }

    // In the scores window Return clicks the focused button, not only the
    // default one.
    void returnClicksTheFocusedScoresButton()
    {
        ScoreTable stored;
        stored.rows[0] = {QStringLiteral("Ada"), QStringLiteral("77")};
        QVERIFY(SaveScoreTable(stored));
        TForm2 scores;
        QCOMPARE(scores.Label1->text(), QStringLiteral("77"));
        scores.ShowForView();
        QVERIFY(QTest::qWaitForWindowExposed(&scores));
        QVERIFY(scores.CloseMode);
        scores.Button2->setFocus(Qt::TabFocusReason);
        QTest::keyClick(scores.Button2, Qt::Key_Return);
        QVERIFY(scores.isVisible()); // "&Effacer" cleared, the window stays
        QCOMPARE(scores.Label1->text(), QStringLiteral("0"));
        scores.Button1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(scores.Button1, Qt::Key_Return);
        QTRY_VERIFY(!scores.isVisible()); // "&FERMER"
    }
};

ZOVA_TEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
