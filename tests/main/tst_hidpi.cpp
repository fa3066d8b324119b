// The board at the scale factor this process runs with (QT_SCALE_FACTOR, set
// per test run): placed inside the screen's available area, and dice faces
// scaled smoothly for a fractional factor, pixel for pixel for a whole one.

#include "TestMain.h"
#include "ScriptedDice.h"

#include "faces/DiceFaces.h"
#include "main/Unit1.h"

#include <QLabel>
#include <QScreen>
#include <QSet>

#include <cmath>
#include <deque>

class HiDpiTest : public QObject {
    Q_OBJECT

private slots:
    void boardInsideAvailableArea()
    {
        TForm1 form;
        const QRect area = form.screen()->availableGeometry();
        const QRect frame(form.pos(), form.size());
        QVERIFY2(area.contains(frame.topLeft()), qPrintable(QStringLiteral("board at %1,%2 in %3,%4 %5x%6")
                                                                .arg(frame.x()).arg(frame.y()).arg(area.x())
                                                                .arg(area.y()).arg(area.width()).arg(area.height())));
        // Where it fits it is whole on screen; where it does not it starts
        // at the area's top-left.
        if (frame.width() <= area.width())
            QVERIFY(frame.left() + frame.width() <= area.right() + 1);
        else
            QCOMPARE(frame.left(), area.left());
        if (frame.height() <= area.height())
            QVERIFY(frame.top() + frame.height() <= area.bottom() + 1);
        else
            QCOMPARE(frame.top(), area.top());
    }

    void faceScaling()
    {
        QImage face;
        QVERIFY(zova::LoadDieFace(zova::DieFacePath(5), &face));
        QSet<QRgb> own;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                own.insert(face.pixel(x, y) | 0xff000000);

        TForm1 form;
        std::deque<int> rolls{5, 5, 5, 5, 5};
        form.game().setRoll(QueuedRoll(rolls));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.Button1Click();
        auto *image = form.findChild<QLabel *>(QStringLiteral("Image1"));
        const QImage shown = image->grab().toImage();
        const qreal scale = image->devicePixelRatioF();
        QVERIFY(shown.width() >= qRound(23 * scale) - 1);
        int blended = 0;
        for (int y = 0; y < qMin(shown.height(), qRound(face.height() * scale)); ++y)
            for (int x = 0; x < qMin(shown.width(), qRound(face.width() * scale)); ++x)
                blended += own.contains(shown.pixel(x, y) | 0xff000000) ? 0 : 1;
        if (scale == std::floor(scale))
            QCOMPARE(blended, 0); // pixels repeated, no colour of its own
        else
            QVERIFY2(blended > 0, "a fractional factor shows repeated pixels only");
    }
};

ZOVA_TEST_MAIN(HiDpiTest)
#include "tst_hidpi.moc"
