// The credits view: its line markup, its scrolling and what it draws.

#include "TestMain.h"

#include "platform/widgets/CreditLine.h"
#include "platform/widgets/ScrollingCredits.h"

#include <QImage>
#include <QPainter>

using zova::CreditLine;
using zova::ParseCreditLine;

// Tests the credits view from the markup upwards: first the parser alone on single stored lines,
// then the view's line list, its scroll position after a given number of ticks, the pixels it
// draws and the clicks it reports. Most tests share one set-up, a 169 by 121 view with a 13 pixel
// font, so the starting offset is 121. Ticks are called by hand, which makes each position a plain
// subtraction from that height. Expected values that depend on the font are computed from the
// view's own line spacing.
class TestCredits : public QObject {
    Q_OBJECT

private:
    // Sets font, size and text but leaves the animation off. Callers switch it on afterwards,
    // because the starting offset they expect is the height set here. The font is sized in pixels
    // so that it doesn't vary with the screen's resolution.
    static void setUpView(TScrollingCredits &view, const QStringList &credits)
    {
        QFont font(QStringLiteral("Arial Narrow"));
        font.setPixelSize(13);
        view.setCreditsFont(font);
        view.resize(169, 121);
        view.setCredits(credits);
    }

private slots:
    void markup_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<QColor>("color");

        // An invalid colour stands for "no colour marker"; the line is then drawn in the credits
        // font's colour.
        const QColor none;
        QTest::newRow("no marker") << "v1.1 (08/2002)" << "v1.1 (08/2002)" << false << false << none;
        QTest::newRow("empty") << "" << "" << false << false << none;
        QTest::newRow("bold") << "&bv1.1" << "v1.1" << true << false << none;
        QTest::newRow("bold and underline") << "&b&uZOVA" << "ZOVA" << true << true << none;
        QTest::newRow("three markers") << "&b&u&c0,255,255;zova@example.org" << "zova@example.org" << true
                                       << true << QColor(0, 255, 255);
        // A marker counts wherever it stands and styles the whole line, so the text before it is
        // bold too.
        QTest::newRow("marker inside the text") << "ZO&bVA" << "ZOVA" << true << false << none;
        QTest::newRow("marker at the end") << "ZOVA&u" << "ZOVA" << false << true << none;
        // The letter after "&c" is no digit, so that part stays as text, while the later "&u" is
        // still taken out: "b&uc" becomes "bc".
        QTest::newRow("markers spread out") << "a&cl2,3,4;b&uc" << "a&cl2,3,4;bc" << false << true << none;
        QTest::newRow("colour between words") << "x &c10,20,30;y" << "x y" << false << false
                                              << QColor(10, 20, 30);
        QTest::newRow("colour limits") << "&c255,0,255;z" << "z" << false << false << QColor(255, 0, 255);
        // Both markers leave the text, but only the second sets the colour.
        QTest::newRow("last colour wins") << "&c1,2,3;&c4,5,6;z" << "z" << false << false << QColor(4, 5, 6);
        // A malformed colour stays in the text as written and doesn't undo the valid marker before
        // it. The rows below do the same for a number above 255, a missing semicolon, a blank and
        // a sign.
        QTest::newRow("colour with two numbers") << "&b&c0,255;x" << "&c0,255;x" << true << false << none;
        QTest::newRow("colour above 255") << "&c300,0,0;x" << "&c300,0,0;x" << false << false << none;
        QTest::newRow("colour not a number") << "&cX" << "&cX" << false << false << none;
        QTest::newRow("colour not closed") << "&c1,2,3x" << "&c1,2,3x" << false << false << none;
        QTest::newRow("colour with blanks") << "&c1, 2,3;x" << "&c1, 2,3;x" << false << false << none;
        QTest::newRow("colour with a sign") << "&c-1,2,3;x" << "&c-1,2,3;x" << false << false << none;
        QTest::newRow("other letter") << "R&D" << "R&D" << false << false << none;
        QTest::newRow("lone ampersand at end") << "&b&" << "&" << true << false << none;
        QTest::newRow("capital is not a marker") << "&Bx" << "&Bx" << false << false << none;
    }

    void markup()
    {
        QFETCH(QString, stored);
        QFETCH(QString, text);
        QFETCH(bool, bold);
        QFETCH(bool, underline);
        QFETCH(QColor, color);

        const CreditLine line = ParseCreditLine(stored);
        QCOMPARE(line.text, text);
        QCOMPARE(line.bold, bold);
        QCOMPARE(line.underline, underline);
        // Validity is compared first, so a colour that turns up where none is expected fails as
        // well; the values are compared only when the row names a colour.
        QCOMPARE(line.color.isValid(), color.isValid());
        if (color.isValid())
            QCOMPARE(line.color, color);
    }

    void viewParsesEveryLine()
    {
        TScrollingCredits view;
        view.setCredits({QStringLiteral("&bA"), QString(), QStringLiteral("&c1,2,3;C")});
        const QList<CreditLine> lines = view.lines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].text, QStringLiteral("A"));
        QVERIFY(lines[0].bold);
        // An empty string keeps its place as a blank line, so the line after it is still at index
        // 2.
        QVERIFY(lines[1].text.isEmpty());
        QCOMPARE(lines[2].color, QColor(1, 2, 3));
    }

    // The spacing comes from the bounding box of a capital A, not from the font's full height or
    // the text shown, which here is only "x". The check above zero keeps two zero heights from
    // passing as equal.
    void lineSpacingIsHeightOfA()
    {
        TScrollingCredits view;
        setUpView(view, {QStringLiteral("x")});
        QFont font(QStringLiteral("Arial Narrow"));
        font.setPixelSize(13);
        const int heightOfA = QFontMetrics(font).boundingRect(QStringLiteral("A")).height();
        QVERIFY(heightOfA > 0);
        QCOMPARE(view.lineSpacing(), heightOfA);
    }

    void animateStartsBelowBottomEdge()
    {
        TScrollingCredits view;
        setUpView(view, {QStringLiteral("a"), QStringLiteral("b")});
        QVERIFY(!view.Animate());
        view.setAnimate(true);
        QVERIFY(view.Animate());
        QCOMPARE(view.Interval(), 50);
        QCOMPARE(view.scrollOffset(), 121);
    }

    // n ticks after switching on, the first line's top has risen n pixels,
    // until the last line has gone above the top edge; then the first line
    // starts again just below the bottom edge.
    void scrollAfterTicks_data()
    {
        QTest::addColumn<int>("lineCount");
        // 0 or more counts ticks back from the end of a round, -1 takes the ticks column instead,
        // and -2 means one tick past the end.
        QTest::addColumn<int>("fromEnd"); // ticks relative to a whole round, or -1
        QTest::addColumn<int>("ticks");   // used when fromEnd is -1
        QTest::newRow("no tick") << 10 << -1 << 0;
        QTest::newRow("one tick") << 10 << -1 << 1;
        QTest::newRow("first line at the top edge") << 10 << -1 << 121;
        // 121 - 140 gives -19: the offset goes below zero while later lines are still in sight.
        QTest::newRow("first line gone above") << 10 << -1 << 140;
        QTest::newRow("last line's last pixel row in sight") << 10 << 1 << 0;
        QTest::newRow("last line gone: start again") << 10 << 0 << 0;
        QTest::newRow("one tick into the second round") << 10 << -2 << 0;
        QTest::newRow("a single line, whole round") << 1 << 0 << 0;
        // Without lines the block has no height, so the round is 121 ticks and the text starts
        // again on reaching 0. With ten lines the same offset is only partway through.
        QTest::newRow("no lines, whole round") << 0 << 0 << 0;
    }

    void scrollAfterTicks()
    {
        QFETCH(int, lineCount);
        QFETCH(int, fromEnd);
        QFETCH(int, ticks);

        QStringList credits;
        for (int i = 0; i < lineCount; ++i)
            credits << QStringLiteral("line %1").arg(i);
        TScrollingCredits view;
        setUpView(view, credits);
        view.setAnimate(true);

        const int height = 121;
        const int block = view.lineSpacing() * lineCount;
        const int round = height + block; // ticks until the block is out of sight
        int expected;
        if (fromEnd == -1) {
            expected = height - ticks;
        } else if (fromEnd == -2) {
            // The tick that completes the round puts the offset back to 121, and one more brings
            // it to 120.
            ticks = round + 1;
            expected = height - 1;
        } else {
            ticks = round - fromEnd;
            // With a spacing of 10, for example, ten lines make a block of 100 and a round of 221.
            // One tick before the end the offset is 121 - 220 = -99, which is -100 + 1.
            expected = fromEnd == 0 ? height : -block + fromEnd;
        }
        for (int i = 0; i < ticks; ++i)
            view.tick();
        QCOMPARE(view.scrollOffset(), expected);
    }

    // Three rounds in a row must have the same length and the same turning point, so an error of
    // one tick in the restart would add up and show.
    void wrapsAgainAndAgain()
    {
        TScrollingCredits view;
        setUpView(view, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        view.setAnimate(true);
        const int round = 121 + 3 * view.lineSpacing();
        for (int r = 0; r < 3; ++r) {
            int lowest = view.scrollOffset();
            for (int i = 0; i < round; ++i) {
                view.tick();
                // Keeps the smallest offset of the round. The tick that would bring it to minus
                // the block's height restarts the text instead, so that value is never seen.
                lowest = qMin(lowest, view.scrollOffset());
            }
            QCOMPARE(view.scrollOffset(), 121);
            // The last line's bottom row was still in sight one tick earlier.
            QCOMPARE(lowest + 3 * view.lineSpacing(), 1);
        }
    }

    void switchingOffStopsWhereItStands()
    {
        TScrollingCredits view;
        setUpView(view, {QStringLiteral("a")});
        view.setAnimate(true);
        for (int i = 0; i < 30; ++i)
            view.tick();
        view.setAnimate(false);
        QVERIFY(!view.Animate());
        QCOMPARE(view.scrollOffset(), 121 - 30);
        view.setAnimate(true); // on again: from the bottom edge
        QCOMPARE(view.scrollOffset(), 121);
    }

    // What the view draws: the line centred, in its own colour, or in the
    // credits font's colour without a colour marker; a black frame.
    void drawing_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<QColor>("ink");
        QTest::newRow("cyan address line") << "&b&u&c0,255,255;http://www.example.org/zova" << QColor(Qt::black)
                                           << QColor(0, 255, 255);
        QTest::newRow("plain line in black") << "&u(08/2002)" << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("short bold line") << "&b&uZOVA" << QColor(255, 255, 200) << QColor(Qt::black);
    }

    void drawing()
    {
        QFETCH(QString, stored);
        QFETCH(QColor, ground);
        QFETCH(QColor, ink);

        TScrollingCredits view;
        setUpView(view, {stored});
        // A single flat colour stays the same however it is stretched, so any pixel that differs
        // from it inside the frame must be text.
        QImage picture(10, 10, QImage::Format_RGB32); // stretched over the view
        picture.fill(ground);
        view.setBackgroundImage(picture);
        view.setAnimate(true);
        const int top = 40;
        // 81 ticks bring the line's top from 121 to 40, clear of the frame and of the points
        // tested for plain ground.
        for (int i = 0; i < 121 - top; ++i)
            view.tick();
        QCOMPARE(view.scrollOffset(), top);

        // Grabbing renders the widget without showing it on screen; the fixed format lets pixels
        // be compared as exact colours.
        const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), QSize(169, 121));
        for (QPoint corner : {QPoint(0, 0), QPoint(168, 0), QPoint(0, 120), QPoint(168, 120), QPoint(84, 0)})
            QCOMPARE(QColor(shot.pixel(corner)), QColor(Qt::black));
        QCOMPARE(QColor(shot.pixel(5, 5)), ground);
        QCOMPARE(QColor(shot.pixel(84, 100)), ground);

        // The bounds start crossed over, so if no text is found right stays below left and the
        // check further down fails.
        int left = 169, right = -1, inkPixels = 0;
        // Two spacings are scanned because a line is spaced by the height of an A, and descenders
        // or the underline can reach lower. Columns 0 and 168 belong to the frame and are left
        // out.
        for (int y = top; y < top + 2 * view.lineSpacing(); ++y)
            for (int x = 1; x < 168; ++x) {
                const QColor c(shot.pixel(x, y));
                if (c != ground) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
                // Smoothed edge pixels count towards the line's extent above but not here, where
                // only the exact colour is counted.
                inkPixels += c == ink;
            }
        QVERIFY2(inkPixels > 10, "the line is drawn in its colour");
        QVERIFY(right > left);
        // The middle column is 84, so centred text has left + right near 168. Ink from 60 to 109
        // adds up to 169, which is within the 3 allowed for rounding and uneven glyph edges.
        QVERIFY2(qAbs((left + right) - 168) <= 3, qPrintable(QStringLiteral("ink from %1 to %2").arg(left).arg(right)));
        // Nothing of the line above its place.
        for (int x = 1; x < 168; ++x)
            QCOMPARE(QColor(shot.pixel(x, top - 3)), ground);
    }

    // With neither picture nor lines, the centre pixel can only show the background colour.
    void blackGroundWithoutPicture()
    {
        TScrollingCredits view;
        setUpView(view, {});
        view.setBackgroundColor(Qt::black);
        const QImage shot = view.grab().toImage();
        QCOMPARE(QColor(shot.pixel(84, 60)), QColor(Qt::black));
    }

    void clickAnywhere_data()
    {
        QTest::addColumn<QPoint>("where");
        QTest::newRow("middle") << QPoint(84, 60);
        QTest::newRow("corner") << QPoint(1, 1);
    }

    void clickAnywhere()
    {
        QFETCH(QPoint, where);
        TScrollingCredits view;
        setUpView(view, {QStringLiteral("a")});
        QSignalSpy clicked(&view, &TScrollingCredits::clicked);
        QTest::mouseClick(&view, Qt::LeftButton, {}, where);
        QCOMPARE(clicked.count(), 1);
        QTest::mouseClick(&view, Qt::RightButton, {}, where);
        // The spy's count adds up over both clicks, so staying at 1 shows that the right button
        // sends no signal.
        QCOMPARE(clicked.count(), 1);
    }
};

ZOVA_TEST_MAIN(TestCredits)
#include "tst_credits.moc"
