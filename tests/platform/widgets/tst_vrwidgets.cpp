// The lamps and the two clocks of the board, drawn offscreen.

#include "TestMain.h"

#include "platform/widgets/VrAnalogClock.h"
#include "platform/widgets/VrClock.h"
#include "platform/widgets/VrLed.h"

#include <QImage>
#include <QtMath>

namespace {

// Paints the widget alone, without any background, onto a transparent image.
QImage renderAlone(QWidget &w)
{
    QImage img(w.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // Empty flags leave out the background and the child widgets, so what is on the image comes
    // from the widget's own painting, and untouched pixels keep an alpha of 0.
    w.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    return img;
}

int segmentBit(QChar letter)
{
    // Segment a is bit 0 and g is bit 6, so "bc" gives 2 + 4 = 6.
    return 1 << (letter.toLatin1() - 'a');
}

} // namespace

class TestVrWidgets : public QObject {
    Q_OBJECT
private slots:
    void segmentsFor_data();
    void segmentsFor();
    void separatorsShown_data();
    void separatorsShown();
    void msecsToNextSecond_data();
    void msecsToNextSecond();
    void clockLayoutFitsItsWidth();
    void clockRendersTime_data();
    void clockRendersTime();
    void ledRendersState_data();
    void ledRendersState();
    void analogClockRendersHands_data();
    void analogClockRendersHands();
};

void TestVrWidgets::segmentsFor_data()
{
    QTest::addColumn<int>("digit");
    QTest::addColumn<QString>("segments"); // a top, b upper right ... g middle

    QTest::newRow("0") << 0 << "abcdef";
    QTest::newRow("1") << 1 << "bc";
    QTest::newRow("2") << 2 << "abdeg";
    QTest::newRow("3") << 3 << "abcdg";
    QTest::newRow("4") << 4 << "bcfg";
    QTest::newRow("5") << 5 << "acdfg";
    QTest::newRow("6") << 6 << "acdefg";
    QTest::newRow("7") << 7 << "abc";
    QTest::newRow("8") << 8 << "abcdefg";
    QTest::newRow("9") << 9 << "abcdfg";
    // Digits outside 0 to 9 light nothing: the empty list of segments stands for a mask of 0.
    QTest::newRow("below range") << -1 << "";
    QTest::newRow("above range") << 10 << "";
}

void TestVrWidgets::segmentsFor()
{
    QFETCH(int, digit);
    QFETCH(QString, segments);
    int expected = 0;
    for (QChar c : segments)
        expected |= segmentBit(c);
    QCOMPARE(TVrClock::segmentsFor(digit), expected);
}

void TestVrWidgets::separatorsShown_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("shown");

    QTest::newRow("even second") << QTime(12, 34, 56) << true;
    QTest::newRow("odd second") << QTime(12, 34, 57) << false;
    QTest::newRow("midnight") << QTime(0, 0, 0) << true;
    QTest::newRow("last second of the day") << QTime(23, 59, 59) << false;
    QTest::newRow("even second, late in it") << QTime(8, 0, 2, 999) << true;
    // The second of an invalid QTime is -1, and the separators must stay off for it.
    QTest::newRow("invalid time") << QTime() << false;
}

void TestVrWidgets::separatorsShown()
{
    QFETCH(QTime, time);
    QFETCH(bool, shown);
    QCOMPARE(TVrClock::separatorsShown(time), shown);
}

void TestVrWidgets::msecsToNextSecond_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("wait");

    // Exactly on a second the wait is a whole one, not 0; a timer started with 0 would fire again
    // within the same second.
    QTest::newRow("on the second") << QTime(10, 0, 0, 0) << 1000;
    QTest::newRow("just after") << QTime(10, 0, 0, 1) << 999;
    QTest::newRow("just before") << QTime(10, 0, 0, 999) << 1;
    QTest::newRow("before midnight") << QTime(23, 59, 59, 500) << 500;
}

void TestVrWidgets::msecsToNextSecond()
{
    QFETCH(QTime, now);
    QFETCH(int, wait);
    QCOMPARE(zova::MsecsToNextSecond(now), wait);
    // Waiting that long always lands on a whole second.
    QCOMPARE(now.addMSecs(wait).msec(), 0);
}

void TestVrWidgets::clockLayoutFitsItsWidth()
{
    TVrClock clock;
    const QRect area(QPoint(0, 0), clock.sizeHint());
    QCOMPARE(area.size(), QSize(92, 20));

    // Last column taken so far. Starting at -1 lets the first digit begin in column 0; each later
    // piece must begin beyond it, which keeps the order and rules out overlap.
    int right = -1;
    for (int i = 0; i < TVrClock::DigitCount; ++i) {
        const QRect d = TVrClock::digitRect(i);
        QCOMPARE(d.size(), QSize(11, 20));
        QVERIFY2(area.contains(d), qPrintable(QString("digit %1 outside").arg(i)));
        QVERIFY(d.left() > right);
        // Digits 2 and 4 open a new pair, so i / 2 - 1 gives separator 0 before the minutes and 1
        // before the seconds.
        if (i == 2 || i == 4) {
            // A separator between the pairs, narrower than a digit.
            const QRect s = TVrClock::separatorRect(i / 2 - 1);
            QVERIFY(s.left() > right && s.right() < d.left());
            QVERIFY(s.width() < d.width());
            for (bool lower : {false, true})
                QVERIFY(s.contains(TVrClock::separatorDot(i / 2 - 1, lower)));
        }
        right = d.right();
    }
    // In a QRect right() is the last column inside, so both sides are 91 for a width of 92.
    QCOMPARE(right, area.right()); // the last digit ends the widget

    // Segment rectangles are measured from a digit's own corner, not from the widget's, so they
    // are held against a cell at 0,0.
    const QRect cell(0, 0, TVrClock::DigitWidth, TVrClock::DigitHeight);
    for (int a = 0; a < TVrClock::SegmentCount; ++a) {
        const QRect ra = TVrClock::segmentRect(1 << a);
        QVERIFY(!ra.isEmpty());
        QVERIFY(cell.contains(ra));
        // Starting at a + 1 looks at each pair once and does not compare a segment with itself.
        for (int b = a + 1; b < TVrClock::SegmentCount; ++b)
            QVERIFY2(!ra.intersects(TVrClock::segmentRect(1 << b)),
                     qPrintable(QString("segments %1 and %2 overlap").arg(a).arg(b)));
    }
}

void TestVrWidgets::clockRendersTime_data()
{
    QTest::addColumn<QTime>("time");
    QTest::newRow("12:34:56") << QTime(12, 34, 56);
    QTest::newRow("07:08:09") << QTime(7, 8, 9);
    QTest::newRow("20:00:01") << QTime(20, 0, 1);
}

void TestVrWidgets::clockRendersTime()
{
    QFETCH(QTime, time);
    TVrClock clock;
    clock.resize(clock.sizeHint());
    // The clock is fed a fixed time, so the picture does not depend on when the test runs.
    clock.setTimeSource([time] { return time; });
    const QImage img = renderAlone(clock);

    const QString text = time.toString("hhmmss");
    const QRgb lit = TVrClock::litColor().rgb();
    const QRgb unlit = TVrClock::unlitColor().rgb();
    for (int i = 0; i < TVrClock::DigitCount; ++i) {
        const int digit = text.at(i).digitValue();
        const QPoint origin = TVrClock::digitRect(i).topLeft();
        // The mask comes from segmentsFor, which has a table test of its own; here the painting is
        // held against it. At 12:34:56 the first digit is 1, so b and c must be lit and the others
        // painted in the unlit colour.
        const int mask = TVrClock::segmentsFor(digit);
        for (int s = 0; s < TVrClock::SegmentCount; ++s) {
            const QPoint at = TVrClock::segmentRect(1 << s).center() + origin;
            QCOMPARE(img.pixel(at), (mask & (1 << s)) ? lit : unlit);
        }
    }

    // Between the segments the board shows through.
    const QRect first = TVrClock::digitRect(0);
    // A negative x means not found yet, so both loops end at the first pixel outside the segments.
    // The rectangles are used without adding the digit's corner, which is right as long as digit 0
    // starts at 0,0.
    QPoint gap(-1, -1);
    for (int y = first.top(); y <= first.bottom() && gap.x() < 0; ++y)
        for (int x = first.left(); x <= first.right() && gap.x() < 0; ++x) {
            bool inSegment = false;
            for (int s = 0; s < TVrClock::SegmentCount; ++s)
                inSegment = inSegment || TVrClock::segmentRect(1 << s).contains(x, y);
            if (!inSegment)
                gap = QPoint(x, y);
        }
    QVERIFY(gap.x() >= 0);
    QCOMPARE(qAlpha(img.pixel(gap)), 0);
    QCOMPARE(qAlpha(img.pixel(TVrClock::separatorRect(0).topLeft())), 0);

    // 12:34:56 has an even second, so its dots are lit; 07:08:09 and 20:00:01 have odd ones, so
    // the dots are painted unlit, not left out.
    const QRgb sep = TVrClock::separatorsShown(time) ? lit : unlit;
    for (int i = 0; i < 2; ++i)
        for (bool lower : {false, true})
            QCOMPARE(img.pixel(TVrClock::separatorDot(i, lower).topLeft()), sep);
}

void TestVrWidgets::ledRendersState_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("off") << false << QSize(17, 17) << QColor(0, 255, 0);
    QTest::newRow("lit") << true << QSize(17, 17) << QColor(255, 0, 0);
    // The lamp must keep its size and stay centred: the same offsets are checked here around a
    // middle of 12,10.
    QTest::newRow("lit, larger widget") << true << QSize(25, 21) << QColor(255, 0, 0);
}

void TestVrWidgets::ledRendersState()
{
    QFETCH(bool, active);
    QFETCH(QSize, size);
    QFETCH(QColor, colour);

    TVrLed led;
    QVERIFY(!led.isActive()); // off when built
    QVERIFY(!led.autoFillBackground());
    led.resize(size);
    led.setActive(active);
    QCOMPARE(led.isActive(), active);
    // The property is what the window designer sets.
    QCOMPARE(led.property("active").toBool(), active);

    const QImage img = renderAlone(led);
    const QPoint centre(size.width() / 2, size.height() / 2);
    QCOMPARE(img.pixel(centre), colour.rgb());
    // Round and 9 pixels across: the corners of the widget and the corners
    // of the lamp's own square stay clear.
    QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(img.pixel(size.width() - 1, size.height() - 1)), 0);
    QCOMPARE(qAlpha(img.pixel(centre + QPoint(-4, -4))), 0);
    // In the 17 pixel widget the middle is 8, so this is column 5, inside the lamp, and the next
    // check is column 2, outside it.
    QCOMPARE(img.pixel(centre + QPoint(-3, 0)), colour.rgb());
    QCOMPARE(qAlpha(img.pixel(centre + QPoint(-6, 0))), 0);
}

void TestVrWidgets::analogClockRendersHands_data()
{
    QTest::addColumn<QTime>("time");
    // Directions in degrees clockwise from 12 o'clock.
    QTest::addColumn<QList<int>>("handAt");
    QTest::addColumn<QList<int>>("emptyAt");

    // An hour is 30 degrees, so the hour hand is at 90 while the minute and second hands share 0.
    QTest::newRow("03:00:00") << QTime(3, 0, 0) << QList<int>{90, 0} << QList<int>{180, 270};
    QTest::newRow("09:00:00") << QTime(9, 0, 0) << QList<int>{270, 0} << QList<int>{90, 180};
    QTest::newRow("18:00:15") << QTime(18, 0, 15) << QList<int>{180, 90, 0} << QList<int>{270};
    // Hour and minute hands between the marks (the thin second hand, drawn
    // smooth, covers no pixel fully unless it lies along an axis).
    QTest::newRow("01:50:45") << QTime(1, 50, 45) << QList<int>{55, 305, 270} << QList<int>{0, 150};
    // The hour hand is at 10 x 30 + 37 / 2 = 318.5 and the minute hand at 37 x 6 = 222. In the row
    // above, 30 + 25 gives 55, and 300 + 4.5 for the 45 seconds gives about 305.
    QTest::newRow("22:37:00") << QTime(22, 37, 0) << QList<int>{318, 222, 0} << QList<int>{90, 150};
}

void TestVrWidgets::analogClockRendersHands()
{
    QFETCH(QTime, time);
    QFETCH(QList<int>, handAt);
    QFETCH(QList<int>, emptyAt);

    TVrAnalogClock clock;
    // Taller than wide, so the radius follows from the width: 92.5 around a centre at 92.5,108.5.
    clock.resize(185, 217);
    clock.setTimeSource([time] { return time; });
    const QImage img = renderAlone(clock);

    // The picture is taken without a background, so navy in the corners shows that the clock fills
    // its whole area itself.
    const QRgb navy = QColor(0, 0, 128).rgb();
    const QRgb hand = QColor(0, 128, 255).rgb();
    QCOMPARE(img.pixel(0, 0), navy);
    QCOMPARE(img.pixel(184, 216), navy);

    // A third of the way out along a direction: well past the hub and short
    // of where the hour hand ends. The second hand is thin, so a hand counts
    // when it covers any pixel around that point fully.
    const QPointF centre(clock.width() / 2.0, clock.height() / 2.0);
    const double radius = qMin(clock.width(), clock.height()) / 2.0;
    auto around = [&](int degrees) {
        const double a = qDegreesToRadians(double(degrees));
        // On an image y grows downwards, hence the minus before the cosine: 0 degrees points up
        // and 90 to the right. At 90 the point is 92.5 + 27.75 = 120.25 across and 108.5 down, so
        // the pixels around 120,108 are read.
        const QPointF p = centre + QPointF(std::sin(a), -std::cos(a)) * radius * 0.3;
        QList<QRgb> pixels;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                pixels << img.pixel(qFloor(p.x()) + dx, qFloor(p.y()) + dy);
        return pixels;
    };
    for (int d : handAt)
        QVERIFY2(around(d).contains(hand), qPrintable(QString("no hand at %1").arg(d)));
    // All nine pixels have to be navy here, so even the soft edge of a stray hand fails, whereas
    // one full pixel is enough above.
    for (int d : emptyAt)
        QVERIFY2(around(d).count(navy) == 9, qPrintable(QString("hand at %1").arg(d)));
}

ZOVA_TEST_MAIN(TestVrWidgets)
#include "tst_vrwidgets.moc"
