// The program's icon: every size a window manager asks for comes out as the
// die drawing, read from the program's own pictures when asked; the pixels
// it carries are those of the PNG drawings the desktop gets.

#include "TestMain.h"

#include "platform/startup/AppIdentity.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

class TestAppIdentity : public QObject {
    Q_OBJECT
private slots:
    void sizesOffered()
    {
        const QIcon icon = zova::AppIcon();
        QVERIFY(!icon.isNull());
        const QList<QSize> sizes = icon.availableSizes();
        QCOMPARE(sizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}}));
    }

    void pictureAtSize_data()
    {
        QTest::addColumn<int>("side");
        for (int side : {16, 24, 32, 48, 64, 128})
            QTest::addRow("%d, drawn", side) << side;
        QTest::newRow("20, scaled from 24") << 20;
        QTest::newRow("256, scaled from 128") << 256;
    }
    void pictureAtSize()
    {
        QFETCH(int, side);
        // Asked twice: nothing kept between the asks may change the answer.
        for (int ask = 0; ask < 2; ++ask) {
            const QImage picture = zova::AppIcon().pixmap(QSize(side, side)).toImage();
            QCOMPARE(picture.size(), QSize(side, side));
            // The die fills the middle; its corners are rounded off.
            QCOMPARE(qAlpha(picture.pixel(side / 2, side / 2)), 255);
            QVERIFY(qAlpha(picture.pixel(0, 0)) < 255);
        }
    }

    void pixelsAreTheDrawings_data()
    {
        QTest::addColumn<int>("side");
        for (int side : {16, 24, 32, 48, 64, 128})
            QTest::addRow("%d", side) << side;
    }
    void pixelsAreTheDrawings()
    {
        QFETCH(int, side);
        // Run from the source folder: the drawings as installed for the desktop.
        const QImage drawing(QStringLiteral("packaging/icons/zova-%1.png").arg(side));
        QVERIFY(!drawing.isNull());
        const QImage ours = zova::AppIcon().pixmap(QSize(side, side)).toImage();
        QCOMPARE(ours.convertToFormat(QImage::Format_RGBA8888_Premultiplied),
                 drawing.convertToFormat(QImage::Format_RGBA8888_Premultiplied));
    }
};

ZOVA_TEST_MAIN(TestAppIdentity)
#include "tst_appidentity.moc"
