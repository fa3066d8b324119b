// The seeded action stream of the real-window run, replayed on the board
// offscreen through its handlers, with the displays checked against an
// account kept here after every single action: SCORE is the points of the
// contracts filled plus the bonus, the lamps lit are the contracts filled,
// TOTAL is the upper points, and the dice, holds and buttons mirror the turn.

#include "TestMain.h"

#include "RandomOps.h"

#include "engine/Contracts.h"
#include "main/Unit1.h"
#include "platform/tray/BossKey.h"
#include "platform/widgets/VrLed.h"

#include <QAction>
#include <QHash>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

using namespace zova;
using namespace zova::testing;

namespace {

// Lamp of each contract (index: contract number).
const char *const LampOf[ContractCount + 1] = {
    nullptr, "VrLed1", "VrLed2", "VrLed3", "VrLed4", "VrLed5", "VrLed6",
    "VrLed8" /*Carre*/, "VrLed9" /*Full*/, "VrLed10" /*PetiteSuite*/, "VrLed11" /*GrandeSuite*/,
    "VrLed13" /*Zova*/, "VrLed12" /*Chance*/, "VrLed7" /*Triple*/};
// Indexed by contract number, like LampOf; entry 0 is null because numbering starts at 1. The last
// contract is Label29, out of sequence, so the names cannot be computed from the number.
const char *const LabelOf[ContractCount + 1] = {
    nullptr, "Label11", "Label12", "Label13", "Label14", "Label15", "Label16",
    "Label17", "Label18", "Label19", "Label20", "Label21", "Label22", "Label29"};

// Turns a key name of the stream into a Qt key. Whatever matches none of the tests comes out as
// Key_Down, so a name added to Keys needs its own line here or it is typed as Down.
Qt::Key KeyOf(const char *name)
{
    const QByteArray n(name);
    if (n == "Tab") return Qt::Key_Tab;
    if (n == "space") return Qt::Key_Space;
    if (n == "Return") return Qt::Key_Return;
    if (n == "a") return Qt::Key_A;
    if (n == "5") return Qt::Key_5;
    if (n == "Left") return Qt::Key_Left;
    return Qt::Key_Down;
}

// Reaches only boxes shown without blocking, since it is called once the handler has returned.
void CloseMessages()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            box->close();
}

// What the board should show, worked out here from the dice at each choice.
struct Account {
    int committed = 0;
    // Also contained in committed; kept apart because it is shown on its own and decides the
    // bonus.
    int upper = 0;
    // Either 0 or 30 within one game.
    int bonus = 0;
    void reset() { *this = Account{}; }
};

} // namespace

class ReplayTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;

    // The key is the name alone, without the type. The pointers belong to the current board, so
    // the table has to be emptied whenever the board is replaced.
    QHash<QByteArray, QObject *> m_found; // looked up once per board, by name
    template <typename T> T *w(const char *name)
    {
        // A reference into the table, so the result of the search below is stored at once. A name
        // that was not found stays null and is searched for again on the next call.
        QObject *&o = m_found[QByteArray(name)];
        if (!o)
            o = form->findChild<T *>(QLatin1String(name));
        // One name is asked for under several types, such as CheckBox1 as a plain widget to click
        // and as a QCheckBox to read. The cast checks the type on each call and gives null when it
        // does not fit.
        return qobject_cast<T *>(o);
    }
    QString text(const char *name) { return w<QLabel>(name)->text(); }

    // Buttons, dice images, rows and menu entries are driven by calling the form's handlers
    // directly. Holds, hovers and keys are sent as widget events, because there the event handling
    // is part of what is tested.
    void apply(const Op &op)
    {
        switch (op.kind) {
        case OpKind::Throw: form->Button1Click(); break;
        case OpKind::Stop: form->Button2Click(); break;
        case OpKind::Image: form->ImageClick(op.arg); break;
        case OpKind::Hold: {
            QWidget *box = w<QWidget>(qPrintable(QStringLiteral("CheckBox%1").arg(op.arg)));
            // A check box reacts on its indicator and text only, so the click goes near the left
            // edge; the centre of a wide box could miss.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 8));
            break;
        }
        case OpKind::Contract: form->ContractClick(op.arg); break;
        case OpKind::Hover: {
            // From elsewhere first: a pointer that does not move makes no event.
            QWidget *label = w<QWidget>(LabelOf[op.arg]);
            QTest::mouseMove(w<QWidget>("Label24"), QPoint(2, 2));
            QTest::mouseMove(label, QPoint(4, label->height() / 2));
            break;
        }
        case OpKind::Key: {
            // Keys go where the keyboard focus is, as in real use; the form takes them when no
            // widget has it. This is how Space or Return can choose a focused row.
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
            QTest::keyClick(target, KeyOf(Keys[op.arg]));
            break;
        }
        case OpKind::New: form->New1Click(); break;
        case OpKind::AideJeu: form->AideJeu1Click(); break;
        case OpKind::Scores: form->Scores1Click(); break;
        case OpKind::Help: form->Help1Click(); break;
        case OpKind::Points: form->Points1Click(); break;
        case OpKind::About: form->About1Click(); break;
        case OpKind::Escape:
            QTest::keyClick(form.get(), Qt::Key_Escape);
            // The boss key hides the board. It is brought back at once so that the following
            // operations find a visible window.
            if (BossKey::instance()->isHidden())
                BossKey::instance()->Restore();
            break;
        }
        CloseMessages(); // the points message, "La partie est terminée"
    }

private slots:
    void init()
    {
        // The cached pointers belong to the board of the previous row, which cleanup() destroyed.
        m_found.clear();
        form = std::make_unique<TForm1>();
        // BossKey is one object for the whole process and outlives each board, so it must be
        // pointed at the new one.
        BossKey::instance()->setMainWindow(form.get());
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup()
    {
        CloseMessages();
        // The hidden state sits in the shared BossKey and would otherwise carry over into the next
        // row. Done while the board still exists.
        if (BossKey::instance()->isHidden())
            BossKey::instance()->Restore();
        form.reset();
    }

    void displaysFollowEveryAction_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("aimed");
        // 4242 is the real-window run's seed. Random dice seldom reach the
        // bonus; aimed ones land all five on the upper contract the stream
        // clicks next, so that the bonus comes early and often.
        QTest::newRow("seed 4242") << quint32(4242) << false;
        QTest::newRow("seed 1") << quint32(1) << false;
        QTest::newRow("seed 987654321") << quint32(987654321) << false;
        QTest::newRow("seed 4242, aimed dice") << quint32(4242) << true;
    }
    void displaysFollowEveryAction()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, aimed);
        const std::vector<Op> ops = RandomOps(seed, 10000);
        // Declared outside the loop because the dice function below reads it to know where in the
        // stream the game stands.
        std::size_t step = 0;
        // The dice have a generator of their own, seeded differently from the stream. The shared
        // pointer keeps it alive inside the function handed to the game.
        auto dice = std::make_shared<std::mt19937>(seed ^ 0x9e3779b9u);
        // The function refers to step, ops and aimed of this call, so no die may be rolled after
        // the test function has returned.
        form->game().setRoll([&, dice]() -> int {
            // Looks ahead from the current operation to the next contract click. If that is upper
            // contract 4, every die gives 4; if it is a lower contract, or none is left, the die
            // is random from 1 to 6. Without aiming the loop is not entered.
            for (std::size_t i = step; aimed && i < ops.size(); ++i)
                if (ops[i].kind == OpKind::Contract)
                    return IsUpperContract(ops[i].arg) ? ops[i].arg : int((*dice)() % 6) + 1;
            return int((*dice)() % 6) + 1;
        });

        Account acc;
        // A new board starts with the play aid on. Only AideJeu toggles it; a new game leaves it
        // as it is.
        bool aidOn = true;
        // Checked after the replay: choices must exceed 13 * 5 = 65, the contracts of five full
        // games.
        int choices = 0, games = 0, bonuses = 0;
        for (; step < ops.size(); ++step) {
            const Op &op = ops[step];
            // Must be a copy: the action changes the state, and both the filled contracts and
            // their points are worked out from what was there before.
            const GameState before = form->game().state();
            // Taken before the action, which may move the focus. The pointer is only compared, not
            // followed.
            const QWidget *focusBefore = QApplication::focusWidget();

            apply(op);

            const GameState &s = form->game().state();
            const QString where = QStringLiteral("step %1 (%2)").arg(step).arg(QString::fromStdString(OpLine(op)));
            if (op.kind == OpKind::New) {
                acc.reset();
                ++games;
            }
            if (op.kind == OpKind::AideJeu)
                aidOn = !aidOn;
            // Contracts filled by this action, scored on the dice it found.
            for (int id = 1; id <= ContractCount; ++id) {
                // Looks for contracts that went from open to filled. A new game goes the other
                // way, from filled to open, and so adds nothing here.
                if (before.isOpen(id) && !s.isOpen(id)) {
                    // By its row's click, or by Space or Return on its row
                    // focused from the keyboard.
                    const bool chooseKey = op.kind == OpKind::Key
                                           && (qstrcmp(Keys[op.arg], "space") == 0 || qstrcmp(Keys[op.arg], "Return") == 0);
                    const bool byRow = (op.kind == OpKind::Contract && op.arg == id)
                                       || (chooseKey && focusBefore == w<QWidget>(LabelOf[id]));
                    QVERIFY2(byRow && before.phase == TurnPhase::Choosing,
                             qPrintable(where + QStringLiteral(": contract %1 filled").arg(id)));
                    // Scored on the dice from before the action, since the action may already have
                    // changed them.
                    const int points = ContractPoints(before.dice, id);
                    acc.committed += points;
                    if (IsUpperContract(id))
                        acc.upper += points;
                    // With 60 upper points, a contract worth 4 gives 64, which passes 62 and adds
                    // 30. The test for 0 grants and counts the bonus once per game.
                    if (acc.upper >= 62 && acc.bonus == 0) {
                        acc.bonus = 30;
                        ++bonuses;
                    }
                    ++choices;
                }
                QVERIFY2(s.isOpen(id) || !before.isOpen(id) || op.kind != OpKind::New,
                         qPrintable(where + QStringLiteral(": a new game left contract %1 filled").arg(id)));
            }

            const QString ctx = where + QStringLiteral(": ");
            QVERIFY2(text("Label24") == QString::number(acc.committed + acc.bonus),
                     qPrintable(ctx + QStringLiteral("SCORE %1, expected %2").arg(text("Label24")).arg(acc.committed + acc.bonus)));
            QVERIFY2(text("Label32") == QString::number(acc.bonus),
                     qPrintable(ctx + QStringLiteral("BONUS %1, expected %2").arg(text("Label32")).arg(acc.bonus)));
            QVERIFY2(text("Label34") == QString::number(acc.upper),
                     qPrintable(ctx + QStringLiteral("TOTAL %1, expected %2").arg(text("Label34")).arg(acc.upper)));
            int lit = 0;
            for (int id = 1; id <= ContractCount; ++id) {
                const bool on = w<TVrLed>(LampOf[id])->isActive();
                lit += on ? 1 : 0;
                QVERIFY2(on == !s.isOpen(id), qPrintable(ctx + QStringLiteral("lamp of contract %1").arg(id)));
            }
            QVERIFY2(lit == s.filledCount(), qPrintable(ctx + QStringLiteral("%1 lamps lit").arg(lit)));
            // The turn count runs one ahead of the lamps while a contract is being chosen. With
            // four contracts filled, choosing the next is turn 5, and 5 - 1 = 4 lamps; once it is
            // chosen, five lamps match turn 5.
            QVERIFY2(lit == s.turnCount - (s.phase == TurnPhase::Choosing ? 1 : 0),
                     qPrintable(ctx + QStringLiteral("%1 lamps lit at turn %2").arg(lit).arg(s.turnCount)));
            for (int i = 0; i < 5; ++i) {
                // Label6 to Label10 show dice 0 to 4. An empty label is accepted, but a number
                // shown must be the die's value.
                const QString value = text(qPrintable(QStringLiteral("Label%1").arg(i + 6)));
                QVERIFY2(value.isEmpty() || value == QString::number(s.dice[i]),
                         qPrintable(ctx + QStringLiteral("die %1 shows %2, holds %3").arg(i + 1).arg(value).arg(s.dice[i])));
                QVERIFY2(w<QCheckBox>(qPrintable(QStringLiteral("CheckBox%1").arg(i + 1)))->isChecked() == s.held[i],
                         qPrintable(ctx + QStringLiteral("hold box %1").arg(i + 1)));
            }
            QVERIFY2(w<QPushButton>("Button1")->isEnabled() == (s.phase != TurnPhase::Choosing), qPrintable(ctx + "LANCER"));
            QVERIFY2(w<QPushButton>("Button2")->isEnabled() == (s.phase == TurnPhase::Throwing), qPrintable(ctx + "ARRETER"));
            // The engine's flag and the menu entry's check mark must both follow the toggles
            // counted here.
            QVERIFY2(s.aidOn == aidOn && w<QAction>("AideJeu1")->isChecked() == aidOn,
                     qPrintable(ctx + "play aid"));
            // Only a hover over an open contract while choosing promises a value; in other cases
            // the label is not checked.
            if (op.kind == OpKind::Hover && s.phase == TurnPhase::Choosing && s.isOpen(op.arg))
                QVERIFY2(text("Label36") == QString::number(ContractPoints(s.dice, op.arg)),
                         qPrintable(ctx + QStringLiteral("SCORE POSSIBLE %1").arg(text("Label36"))));
            if (QTest::currentTestFailed())
                return;
        }
        // The stream must have gone through whole games, bonus included.
        QVERIFY2(choices > 13 * 5, qPrintable(QStringLiteral("only %1 contracts chosen").arg(choices)));
        QVERIFY2(games > 0, "no new game in the stream");
        // Required of aimed rows only, as random dice may well give no bonus at all.
        QVERIFY2(!aimed || bonuses > 0, "aimed dice never reached the bonus");
        qInfo("seed %u: %d contracts chosen, %d new games, %d bonuses", seed, choices, games, bonuses);
    }
};

ZOVA_TEST_MAIN(ReplayTest)
#include "tst_replay.moc"
