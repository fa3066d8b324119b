// Loading and showing the dice face pictures.

#include "TestMain.h"

#include "main/DiceFaces.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRandomGenerator>
#include <QtEndian>

namespace {

// Background colour of the group in the drawing test. Each pixel of a positionPicture has a blue
// of 250, so navy there means that the picture does not cover the spot.
const QRgb Navy = qRgb(0, 0, 128);

// Writes through data(), which detaches a shared array first, so patching a copy of a good bitmap
// leaves the good one as it was. There is no range check: the whole value must lie inside the
// array.
void putLe16(QByteArray &d, int at, quint16 v) { qToLittleEndian(v, d.data() + at); }
void putLe32(QByteArray &d, int at, quint32 v) { qToLittleEndian(v, d.data() + at); }

// An uncompressed 24-bit bitmap written by hand, the top row in a colour of
// its own so the row order can be seen.
QByteArray makeBmp24(int width, int height, QRgb top, QRgb rest, bool topDown = false)
{
    // A bitmap row is filled up to a multiple of four bytes: 23 pixels take 69 bytes and are
    // stored in 72, 5 pixels take 15 and are stored in 16.
    const int row = (width * 3 + 3) / 4 * 4;
    QByteArray pixels(row * height, '\0');
    for (int y = 0; y < height; ++y) {
        // Bottom-up files begin with the lowest row, so with a height of 23 picture row 0 goes to
        // stored row 22.
        const int stored = topDown ? y : height - 1 - y;
        const QRgb c = y == 0 ? top : rest;
        for (int x = 0; x < width; ++x) {
            char *p = pixels.data() + stored * row + x * 3;
            p[0] = char(qBlue(c));
            p[1] = char(qGreen(c));
            p[2] = char(qRed(c));
        }
    }
    // 14 bytes of file header and 40 of info header. Fields not set below stay zero, among them
    // the compression field at 30, where zero means uncompressed.
    QByteArray d(54, '\0');
    d[0] = 'B';
    d[1] = 'M';
    putLe32(d, 2, quint32(54 + pixels.size()));
    putLe32(d, 10, 54);
    putLe32(d, 14, 40);
    putLe32(d, 18, quint32(width));
    putLe32(d, 22, quint32(topDown ? -height : height));
    putLe16(d, 26, 1);
    putLe16(d, 28, 24);
    putLe32(d, 34, quint32(pixels.size()));
    return d + pixels;
}

QByteArray encode(const QImage &img, const char *format)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return out;
}

// A picture whose every pixel tells where it is.
QImage positionPicture(const QSize &size)
{
    // Red grows by 5 a column and green by 5 a row, and qRgb keeps the low eight bits. As 5 is
    // odd, no value comes back within 256 steps, so the colours stay different up to 256 x 256: at
    // 255 the sum is 40 + 1275 = 1315, stored as 35.
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgb(40 + 5 * x, 40 + 5 * y, 250));
    return img;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // A short write counts as failure. The file closes on return, so the data is on disk before
    // the loader opens it.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Counts the separate dark spots on a face.
int countPips(const QImage &face)
{
    const int w = face.width(), h = face.height();
    auto dark = [&](int x, int y) { return qGray(face.pixel(x, y)) < 100; };
    QVector<bool> seen(w * h, false);
    int pips = 0;
    // Leave out the border ring.
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) {
            if (seen[y * w + x] || !dark(x, y))
                continue;
            // A dark pixel not seen yet starts a new spot; the fill below then marks everything
            // joined to it, so the outer loops count each spot once.
            ++pips;
            QVector<QPoint> stack{QPoint(x, y)};
            seen[y * w + x] = true;
            while (!stack.isEmpty()) {
                const QPoint p = stack.takeLast();
                for (QPoint n : {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
                    // The same inner limits as in the outer loops, 2 to 20 on a 23 pixel face, so
                    // a dark border ring cannot link separate spots into one.
                    if (n.x() < 2 || n.y() < 2 || n.x() >= w - 2 || n.y() >= h - 2)
                        continue;
                    if (!seen[n.y() * w + n.x()] && dark(n.x(), n.y())) {
                        // Marked when pushed, not when taken, so a pixel reached from two sides
                        // enters the stack once.
                        seen[n.y() * w + n.x()] = true;
                        stack.append(n);
                    }
                }
            }
        }
    return pips;
}

} // namespace

class TestDiceFaces : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void dieFacePath_data();
    void dieFacePath();
    void rejectsBadFiles_data();
    void rejectsBadFiles();
    void acceptsGoodFiles_data();
    void acceptsGoodFiles();
    void shippedFacesLoad_data();
    void shippedFacesLoad();
    void showPlacesAtOwnSize_data();
    void showPlacesAtOwnSize();
    void showKeepsPreviousOnFailure();
    void showReadsFileEachTime();
    void clearEmpties();

private:
    QString m_oldDir;
    // Made new for each data row, so no picture written for one row is found by the next.
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestDiceFaces::init()
{
    m_oldDir = QDir::currentPath();
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkdir("images"));
    // DieFacePath gives relative paths such as images/de4.bmp; from here on they lead into the
    // temporary folder.
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestDiceFaces::cleanup()
{
    // The folder is left before it is deleted, since some systems refuse to remove the current
    // folder of a running process.
    QDir::setCurrent(m_oldDir);
    m_dir.reset();
}

void TestDiceFaces::dieFacePath_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("path");
    QTest::newRow("1") << 1 << "images/de1.bmp";
    QTest::newRow("6") << 6 << "images/de6.bmp";
    QTest::newRow("two digits") << 12 << "images/de12.bmp";
}

void TestDiceFaces::dieFacePath()
{
    QFETCH(int, value);
    QFETCH(QString, path);
    QCOMPARE(zova::DieFacePath(value), path);
}

void TestDiceFaces::rejectsBadFiles_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("kind"); // "file", "missing" or "folder"

    // 54 header bytes and 23 rows of 72 make 1710 bytes; the cuts and patched copies below start
    // from these.
    const QByteArray good = makeBmp24(23, 23, qRgb(255, 0, 0), qRgb(255, 255, 255));

    QTest::newRow("missing") << QByteArray() << "missing";
    QTest::newRow("folder of that name") << QByteArray() << "folder";
    QTest::newRow("empty") << QByteArray() << "file";
    QTest::newRow("file header only") << good.left(14) << "file";
    QTest::newRow("header cut short") << good.left(30) << "file";
    QTest::newRow("pixels cut short") << good.left(good.size() - 10) << "file";
    QTest::newRow("no pixels at all") << good.left(54) << "file";
    {
        // The declared size matches the cut, so only the pixel count tells.
        QByteArray d = good.left(good.size() - 70);
        // The length and the size field are now both 1640, which leaves 1586 pixel bytes where 23
        // rows need 1656.
        putLe32(d, 2, quint32(d.size()));
        QTest::newRow("pixels cut, size field agrees") << d << "file";
    }
    {
        QByteArray d = good;
        // This size would need 60000 bytes a row and 1.2 billion in all, against the 1656 pixel
        // bytes present.
        putLe32(d, 18, 20000);
        putLe32(d, 22, 20000);
        QTest::newRow("20000 x 20000 header") << d << "file";
    }
    {
        QByteArray d = good;
        // The sign only tells the row order. A limit held against the signed value alone would let
        // -20000 pass.
        putLe32(d, 22, quint32(-20000));
        QTest::newRow("huge top-down height") << d << "file";
    }
    {
        QByteArray d = good;
        putLe32(d, 18, 0);
        QTest::newRow("zero width") << d << "file";
    }
    {
        QByteArray d = good;
        putLe32(d, 18, quint32(-23));
        QTest::newRow("negative width") << d << "file";
    }
    {
        QByteArray d = good;
        putLe16(d, 28, 7);
        QTest::newRow("impossible bit count") << d << "file";
    }
    {
        QByteArray d = good;
        // An offset of 1710 equals the file length, so not one pixel byte follows it.
        putLe32(d, 10, quint32(good.size()));
        QTest::newRow("pixels said to start at the end") << d << "file";
    }
    {
        QByteArray d = good;
        putLe32(d, 14, 4000);
        QTest::newRow("info header longer than the file") << d << "file";
    }
    {
        QByteArray d = good;
        d[0] = 'X';
        QTest::newRow("wrong signature") << d << "file";
    }
    {
        // The seed is fixed, so each run tests the same bytes and a failure can be repeated.
        QRandomGenerator gen(20240601);
        QByteArray noise(2048, '\0');
        for (char &c : noise)
            c = char(gen.bounded(256));
        QTest::newRow("random bytes") << noise << "file";
        // The row above holds its own copy, so this changes the next row only. With BM in place
        // the signature is right, and the random header fields are what has to be refused.
        noise[0] = 'B';
        noise[1] = 'M';
        QTest::newRow("signature then random bytes") << noise << "file";
    }
    QTest::newRow("a PNG picture") << encode(positionPicture(QSize(23, 23)), "PNG") << "file";
    // Starts with the right two letters, but its 20 bytes end inside the info header.
    QTest::newRow("text") << QByteArray("BM is not a picture\n") << "file";
    // Well formed, but far larger than any face.
    QTest::newRow("over the size limit") << makeBmp24(1400, 1400, 0, 0) << "file";
}

void TestDiceFaces::rejectsBadFiles()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, kind);

    const QString path = "images/de4.bmp";
    if (kind == "file")
        QVERIFY(writeFile(path, contents));
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(path));

    // The target starts with a known picture rather than empty, so a loader that cleared or
    // resized it before failing would show up.
    const QImage before = positionPicture(QSize(3, 3));
    QImage out = before;
    QVERIFY(!zova::LoadDieFace(path, &out));
    QCOMPARE(out, before); // left alone on failure
}

void TestDiceFaces::acceptsGoodFiles_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRgb>("topLeft");
    QTest::addColumn<QRgb>("bottomRight");

    // Red on top and white below: a bitmap read upside down would give white at the top left.
    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
    QTest::newRow("24-bit, bottom-up") << makeBmp24(23, 23, red, white) << QSize(23, 23) << red << white;
    QTest::newRow("24-bit, top-down") << makeBmp24(23, 23, red, white, true) << QSize(23, 23) << red << white;
    QTest::newRow("one pixel") << makeBmp24(1, 1, red, red) << QSize(1, 1) << red << red;
    QTest::newRow("width needing row padding") << makeBmp24(5, 3, red, white) << QSize(5, 3) << red << white;

    QImage picture = positionPicture(QSize(23, 23));
    const QRgb first = picture.pixel(0, 0), last = picture.pixel(22, 22);
    QTest::newRow("written by Qt, 32-bit") << encode(picture, "BMP") << QSize(23, 23) << first << last;

    // The 529 distinct colours of the picture do not fit into 256 palette entries, so the expected
    // corners are taken from the converted picture and not from the original.
    QImage indexed = picture.convertToFormat(QImage::Format_Indexed8);
    QTest::newRow("written by Qt, 8-bit palette")
        << encode(indexed, "BMP") << QSize(23, 23) << indexed.pixel(0, 0) << indexed.pixel(22, 22);

    // 17 pixels take three bytes a row, filled up to four, and the one set pixel is the last of
    // the last row. A wrong bit order or row length would miss it.
    QImage mono(17, 9, QImage::Format_Mono);
    mono.fill(0);
    mono.setPixel(16, 8, 1);
    QTest::newRow("written by Qt, 1-bit")
        << encode(mono, "BMP") << QSize(17, 9) << mono.pixel(0, 0) << mono.pixel(16, 8);

    // The largest face taken.
    const QImage largest = positionPicture(QSize(256, 256));
    QTest::newRow("256 x 256") << encode(largest, "BMP") << QSize(256, 256) << largest.pixel(0, 0)
                               << largest.pixel(255, 255);

    // Trailing bytes after the pixels do no harm.
    QTest::newRow("trailing bytes") << makeBmp24(23, 23, red, white) + QByteArray(100, 'x')
                                    << QSize(23, 23) << red << white;
}

void TestDiceFaces::acceptsGoodFiles()
{
    QFETCH(QByteArray, contents);
    QFETCH(QSize, size);
    QFETCH(QRgb, topLeft);
    QFETCH(QRgb, bottomRight);

    QVERIFY(writeFile("images/de2.bmp", contents));
    QImage out;
    QVERIFY(zova::LoadDieFace("images/de2.bmp", &out));
    QCOMPARE(out.size(), size);
    QCOMPARE(out.pixel(0, 0), topLeft);
    QCOMPARE(out.pixel(size.width() - 1, size.height() - 1), bottomRight);
}

void TestDiceFaces::shippedFacesLoad_data()
{
    QTest::addColumn<int>("value");
    for (int v = 1; v <= 6; ++v)
        QTest::newRow(qPrintable(QString::number(v))) << v;
}

void TestDiceFaces::shippedFacesLoad()
{
    QFETCH(int, value);
    QImage face;
    // The path starts at the source folder because init has moved the current folder away to the
    // temporary one.
    QVERIFY(zova::LoadDieFace(QStringLiteral(ZOVA_SOURCE_DIR "/") + zova::DieFacePath(value), &face));
    QCOMPARE(face.size(), QSize(23, 23));
    // Ties the picture to its number, so two swapped face files fail although each of them loads.
    QCOMPARE(countPips(face), value);
}

void TestDiceFaces::showPlacesAtOwnSize_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::newRow("smaller: navy around") << QSize(10, 7);
    QTest::newRow("exact fit") << QSize(23, 23);
    QTest::newRow("larger: cut") << QSize(30, 26);
    QTest::newRow("wide and short") << QSize(40, 5);
}

void TestDiceFaces::showPlacesAtOwnSize()
{
    QFETCH(QSize, pictureSize);
    const QImage picture = positionPicture(pictureSize);
    QVERIFY(writeFile(zova::DieFacePath(5), encode(picture, "BMP")));

    // A navy group with a bare label on it, as on the board.
    QWidget group;
    group.resize(60, 60);
    QPalette pal = group.palette();
    pal.setColor(QPalette::Window, QColor(Navy));
    group.setPalette(pal);
    group.setAutoFillBackground(true);
    QLabel area(&group);
    // The area takes columns and rows 10 to 32, so 33 is the first pixel outside it.
    area.setGeometry(10, 10, 23, 23);

    zova::ShowDieFace(&area, 5);
    const QImage shown = group.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 23; ++x) {
            // The picture sits unscaled at the top left: for 10 x 7, pixel 9,6 is the picture's
            // and 10,6 is navy; for 40 x 5, columns from 23 on are cut and rows from 5 on are
            // navy.
            const QRgb expected = (x < pictureSize.width() && y < pictureSize.height())
                ? picture.pixel(x, y) : Navy;
            if (shown.pixel(10 + x, 10 + y) != expected)
                QFAIL(qPrintable(QString("wrong pixel at %1,%2").arg(x).arg(y)));
        }
    // Nothing spills out of the area.
    QCOMPARE(shown.pixel(33, 10), Navy);
    QCOMPARE(shown.pixel(10, 33), Navy);
}

void TestDiceFaces::showKeepsPreviousOnFailure()
{
    QLabel area;
    area.resize(23, 23);

    zova::ShowDieFace(&area, 4); // no file yet: stays empty
    QVERIFY(area.pixmap().isNull());

    QVERIFY(writeFile(zova::DieFacePath(3), makeBmp24(23, 23, qRgb(255, 0, 0), qRgb(255, 0, 0))));
    zova::ShowDieFace(&area, 3);
    QCOMPARE(area.pixmap().toImage().pixel(11, 11), qRgb(255, 0, 0));

    zova::ShowDieFace(&area, 4); // missing
    QCOMPARE(area.pixmap().toImage().pixel(11, 11), qRgb(255, 0, 0));

    // Keeps 500 of 1710 bytes. The picture is black, so a part of it drawn over the label would
    // replace the red.
    QVERIFY(writeFile(zova::DieFacePath(4), makeBmp24(23, 23, 0, 0).left(500))); // cut short
    zova::ShowDieFace(&area, 4);
    QCOMPARE(area.pixmap().toImage().pixel(11, 11), qRgb(255, 0, 0));

    // Without an images folder nothing shows, and nothing breaks.
    QVERIFY(QDir("images").removeRecursively());
    // Face 3 was shown before, but its file is gone now, so the red seen afterwards is the pixmap
    // the label already had.
    zova::ShowDieFace(&area, 3);
    QCOMPARE(area.pixmap().toImage().pixel(11, 11), qRgb(255, 0, 0));
}

void TestDiceFaces::showReadsFileEachTime()
{
    QLabel area;
    area.resize(23, 23);
    const QString path = zova::DieFacePath(6);

    QVERIFY(writeFile(path, makeBmp24(23, 23, qRgb(255, 0, 0), qRgb(255, 0, 0))));
    zova::ShowDieFace(&area, 6);
    QCOMPARE(area.pixmap().toImage().pixel(0, 22), qRgb(255, 0, 0));

    // Same value again, new picture on disk.
    QVERIFY(writeFile(path, makeBmp24(23, 23, qRgb(0, 255, 0), qRgb(0, 255, 0))));
    // A pixmap remembered by value or by path would still be red here.
    zova::ShowDieFace(&area, 6);
    QCOMPARE(area.pixmap().toImage().pixel(0, 22), qRgb(0, 255, 0));

    QImage direct;
    QVERIFY(writeFile(path, makeBmp24(23, 23, qRgb(0, 0, 255), qRgb(0, 0, 255))));
    QVERIFY(zova::LoadDieFace(path, &direct));
    QCOMPARE(direct.pixel(0, 22), qRgb(0, 0, 255));
}

void TestDiceFaces::clearEmpties()
{
    QVERIFY(writeFile(zova::DieFacePath(1), makeBmp24(23, 23, qRgb(255, 0, 0), qRgb(255, 0, 0))));
    QLabel area;
    zova::ShowDieFace(&area, 1);
    // Makes sure there is a pixmap to clear; a label that had none would pass the last check
    // anyway.
    QVERIFY(!area.pixmap().isNull());
    zova::ClearDieFace(&area);
    QVERIFY(area.pixmap().isNull());
}

ZOVA_TEST_MAIN(TestDiceFaces)
#include "tst_dicefaces.moc"
