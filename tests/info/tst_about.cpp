// The About window: its picture, its credits, opening and closing, the web
// site click and the boss key.

#include "TestMain.h"

#include "info/Unit3.h"
#include "platform/tray/BossKey.h"
#include "platform/widgets/ScrollingCredits.h"

#include <QImageReader>

// QtTest runs init() before and cleanup() after each test function, and around each data row too,
// so form is a fresh window every time and no scroll offset carries over.
class TestAbout : public QObject {
    Q_OBJECT

    TForm3 *form = nullptr;

    // Calls tick() directly instead of waiting for real time. The tests count on one pixel of
    // upward movement per call: 57 ticks from offset 121 leave 64.
    void advance(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            form->ScrollingCredits1->tick();
    }

private slots:
    void init() { form = new TForm3; }

    void cleanup()
    {
        // A test can fail halfway with the program still hidden. BossKey is a single shared
        // instance, so it is restored here, while the form still exists, and the next test starts
        // unhidden.
        zova::BossKey::instance()->Restore();
        delete form;
        form = nullptr;
    }

    void window()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("A propos de..."));
        QCOMPARE(form->size(), QSize(169, 121));
        // Equal minimum and maximum sizes keep the user from resizing the window.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QCOMPARE(form->windowType(), Qt::Tool);
        TScrollingCredits *view = form->findChild<TScrollingCredits *>(QStringLiteral("ScrollingCredits1"));
        QVERIFY(view);
        QCOMPARE(view, form->ScrollingCredits1);
        QCOMPARE(view->geometry(), QRect(0, 0, 169, 121));
        QCOMPARE(view->focusPolicy(), Qt::NoFocus);
        QCOMPARE(view->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(view->Interval(), 50);
        QVERIFY(view->ShowBorder());
        QCOMPARE(view->BorderColor(), QColor(Qt::black));
        QCOMPARE(view->CreditsFontColor(), QColor(Qt::black));
        QCOMPARE(view->CreditsFont().family(), QStringLiteral("Arial Narrow"));
        QCOMPARE(view->CreditsFont().pixelSize(), 13);
        // Nothing moves and no hint is set until the window is shown; showingStartsFromTheBottom()
        // checks both after ShowAbout().
        QVERIFY(!view->Animate());
        QVERIFY(view->toolTip().isEmpty());
    }

    // Decoded through the JPEG decoder: fails when it is missing.
    void embeddedPictureDecodes()
    {
        QVERIFY2(QImageReader::supportedImageFormats().contains("jpeg"), "no JPEG decoder");
        QImageReader reader(QStringLiteral(":/info/about.jpg"));
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage picture = reader.read();
        QVERIFY2(!picture.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(picture.size(), QSize(169, 121));
        // The window decodes it at its first showing.
        form->FormShow();
        // Same size as the view's own geometry, so the picture covers it without scaling.
        QCOMPARE(form->ScrollingCredits1->BackgroundImage().size(), QSize(169, 121));
        form->FormClose();
    }

    void creditLines()
    {
        const QList<zova::CreditLine> lines = form->ScrollingCredits1->lines();
        QCOMPARE(lines.size(), 10);
        const QColor cyan(0, 255, 255);
        for (int i = 0; i < lines.size(); ++i) {
            // The last two of the ten lines, the web site and the mail address, are the ones with
            // a colour of their own.
            const bool address = i == 8 || i == 9;
            QCOMPARE(lines[i].color.isValid(), address); // the others: the font's black
            if (address) {
                QCOMPARE(lines[i].color, cyan);
                QVERIFY(lines[i].bold);
                QVERIFY(lines[i].underline);
            }
            QCOMPARE(lines[i].text.isEmpty(), i == 2 || i == 5 || i == 7);
            QCOMPARE(lines[i].bold, !lines[i].text.isEmpty());
            QVERIFY(!lines[i].text.contains(QLatin1Char('&')));
        }
        QCOMPARE(lines[0].text, QStringLiteral("ZOVA"));
        QVERIFY(lines[0].underline);
        QCOMPARE(lines[3].text, QStringLiteral("v1.1"));
        QCOMPARE(lines[4].text, QStringLiteral("(08/2002)"));
        QCOMPARE(lines[8].text, QStringLiteral("http://www.example.org/zova"));
        QVERIFY(lines[9].text.contains(QLatin1Char('@')));
    }

    void showingStartsFromTheBottom()
    {
        bool closed = false;
        // ShowAbout() returns while the window is still open, although it is modal; the callback
        // reports the close later. That is why closed must still be false after the checks that
        // follow.
        form->ShowAbout([&] { closed = true; });
        QVERIFY(form->isVisible());
        QCOMPARE(form->windowModality(), Qt::ApplicationModal);
        QVERIFY(form->ScrollingCredits1->Animate());
        // 121 is the height of the view, so the first line starts just below the bottom edge.
        QCOMPARE(form->ScrollingCredits1->scrollOffset(), 121);
        QCOMPARE(form->ScrollingCredits1->toolTip(), QStringLiteral("Visit my WebSite"));
        QVERIFY(!closed);

        advance(57);
        QCOMPARE(form->ScrollingCredits1->scrollOffset(), 121 - 57);
        QVERIFY(form->close());
        QVERIFY(closed);
        QVERIFY(!form->isVisible());
        QVERIFY(!form->ScrollingCredits1->Animate());
        QCOMPARE(form->ScrollingCredits1->scrollOffset(), 121 - 57); // stopped where it stood

        // Showing again restarts the credits from the bottom instead of going on from 64, this
        // time without a callback.
        form->ShowAbout();
        QVERIFY(form->ScrollingCredits1->Animate());
        QCOMPARE(form->ScrollingCredits1->scrollOffset(), 121);
        // reject() is another way out of a dialog than close(), and it has to stop the scrolling
        // as well.
        form->reject();
        QVERIFY(!form->ScrollingCredits1->Animate());
    }

    void wrapsAfterTheLastLine()
    {
        form->ShowAbout();
        TScrollingCredits *view = form->ScrollingCredits1;
        // One full round is the view's height plus the height of all ten lines. With a line
        // spacing of 16 that is 121 + 160 = 281 ticks: after 280 the offset is -159 and one pixel
        // of text is left, and the next tick puts the offset back to 121.
        const int round = 121 + 10 * view->lineSpacing();
        advance(round - 1);
        QCOMPARE(view->scrollOffset() + 10 * view->lineSpacing(), 1);
        advance(1);
        QCOMPARE(view->scrollOffset(), 121);
        QVERIFY(view->Animate());
    }

    void clickOpensTheWebSite_data()
    {
        QTest::addColumn<QPoint>("where");
        QTest::addColumn<int>("ticks");
        // After 61 ticks the offset is 121 - 61 = 60, so the first line's top is at the height of
        // the click. With 0 ticks the text is still below the view and the click meets the bare
        // picture. Both must open the site.
        QTest::newRow("on a line") << QPoint(84, 60) << 61;
        QTest::newRow("between lines") << QPoint(84, 60) << 0;
        QTest::newRow("edge") << QPoint(2, 118) << 30;
    }

    void clickOpensTheWebSite()
    {
        QFETCH(QPoint, where);
        QFETCH(int, ticks);
        QList<QUrl> opened;
        // Replaces the opener, so the test records the address and no browser is started.
        form->openUrl = [&](const QUrl &url) { opened << url; };
        form->ShowAbout();
        advance(ticks);
        QTest::mouseClick(form->ScrollingCredits1, Qt::LeftButton, {}, where);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first(), QUrl(QStringLiteral("http://www.example.org/zova")));
        QVERIFY(form->isVisible());
        QVERIFY(form->ScrollingCredits1->Animate());
    }

    void escHidesTheProgram()
    {
        form->ShowAbout();
        // By default QDialog answers Esc by rejecting itself, which emits finished. A count of 0
        // shows that the boss key took the key first and the dialog stayed open underneath.
        QSignalSpy finished(form, &QDialog::finished);
        advance(20);
        QTest::keyClick(form, Qt::Key_Escape);
        QVERIFY(zova::BossKey::instance()->isHidden());
        QCOMPARE(finished.count(), 0);
        // Still scrolling unseen, from where it was.
        QVERIFY(form->ScrollingCredits1->Animate());
        advance(5);
        // 20 ticks before hiding and 5 while hidden make 25, so the offset is 96.
        QCOMPARE(form->ScrollingCredits1->scrollOffset(), 121 - 25);

        zova::BossKey::instance()->Restore();
        QVERIFY(!zova::BossKey::instance()->isHidden());
        QVERIFY(form->isVisible());
        QCOMPARE(finished.count(), 0);
        QVERIFY(form->ScrollingCredits1->Animate());
        QCOMPARE(form->ScrollingCredits1->scrollOffset(), 121 - 25); // not restarted
    }

    void otherKeysDoNotHide()
    {
        form->ShowAbout();
        QTest::keyClick(form, Qt::Key_A);
        QVERIFY(!zova::BossKey::instance()->isHidden());
        QVERIFY(form->isVisible());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included below,
// after the class.
ZOVA_TEST_MAIN(TestAbout)
#include "tst_about.moc"
