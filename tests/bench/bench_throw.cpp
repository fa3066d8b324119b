// One throw of the five dice on the board, with the five face pictures read
// from disk as the board does at every throw. Run from the project folder.

#include "TestMain.h"

#include "engine/Game.h"
#include "faces/DiceFaces.h"
#include "main/Unit1.h"

#include <QImage>

#include <memory>

using namespace zova;

class ThrowBench : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    int next = 0;

    // Five dice drawn from a cycle of six values: every die changes face at
    // every throw, so each throw reads and shows five pictures.
    int roll() { return next++ % 6 + 1; }

    // Back to the first throw of a turn: the throw never ends the turn, and
    // every measured throw takes the same path.
    void firstThrowAgain()
    {
        GameState &s = form->game().state();
        s.phase = TurnPhase::AwaitingThrow;
        s.throwCount = 0;
        s.held.fill(false);
    }

private slots:
    void initTestCase()
    {
        for (int v = 1; v <= 6; ++v)
            QVERIFY2(LoadDieFace(DieFacePath(v), nullptr),
                     qPrintable(DieFacePath(v) + " not readable: run from the project folder"));
        form = std::make_unique<TForm1>();
        form->game().setRoll([this] { return roll(); });
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanupTestCase() { form.reset(); }

    // The throw as the board handles it: engine, five picture reads and the
    // displays; painted = the board also repaints what changed.
    void oneThrow_data()
    {
        QTest::addColumn<bool>("painted");
        QTest::newRow("state") << false;
        QTest::newRow("painted") << true;
    }

    void oneThrow()
    {
        QFETCH(bool, painted);
        QBENCHMARK {
            firstThrowAgain();
            form->game().ThrowDice();
            if (painted)
                QCoreApplication::sendPostedEvents(); // the board's repaint
        }
        QCOMPARE(form->game().state().throwCount, 1);
    }

    // The five picture reads alone, for comparison with the whole throw.
    void fivePictureReads()
    {
        QImage face;
        QBENCHMARK {
            for (int v = 1; v <= 5; ++v)
                QVERIFY(LoadDieFace(DieFacePath(v), &face));
        }
    }
};

ZOVA_TEST_MAIN(ThrowBench)
#include "bench_throw.moc"
