// Loading and showing the dice face pictures.

#include "TestMain.h"

#include "faces/DiceFaces.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRandomGenerator>
#include <QtEndian>

#include <cstdio>
#include <unistd.h>

namespace {

// The board's background colour in showPlacesAtOwnSize. positionPicture has blue 250 in its
// pixels, so none of them can be mistaken for this one with blue 128.
const QRgb Navy = qRgb(0, 0, 128);

// Both helpers overwrite bytes in place, without growing the array: at plus the size of the value
// must lie within d. Their offsets count from the start of the file, so 14 is the first byte after
// the file header.
void putLe16(QByteArray &d, int at, quint16 v) { qToLittleEndian(v, d.data() + at); }
void putLe32(QByteArray &d, int at, quint32 v) { qToLittleEndian(v, d.data() + at); }

// An uncompressed 24-bit bitmap written by hand, the top row in a colour of
// its own so the row order can be seen.
QByteArray makeBmp24(int width, int height, QRgb top, QRgb rest, bool topDown = false)
{
    // Bitmap rows are padded to a multiple of four bytes: 23 pixels take 69 bytes and become 72, 5
    // pixels take 15 and become 16.
    const int row = (width * 3 + 3) / 4 * 4;
    QByteArray pixels(row * height, '\0');
    for (int y = 0; y < height; ++y) {
        // Without topDown the picture's bottom row is stored first, so for height 23 row 0 lands
        // in stored row 22.
        const int stored = topDown ? y : height - 1 - y;
        const QRgb c = y == 0 ? top : rest;
        for (int x = 0; x < width; ++x) {
            char *p = pixels.data() + stored * row + x * 3;
            p[0] = char(qBlue(c));
            p[1] = char(qGreen(c));
            p[2] = char(qRed(c));
        }
    }
    // 14 bytes of file header plus 40 of info header. Fields not set below stay zero, which for
    // the compression field at 30 means plain pixels.
    QByteArray d(54, '\0');
    d[0] = 'B';
    d[1] = 'M';
    putLe32(d, 2, quint32(54 + pixels.size()));
    putLe32(d, 10, 54);
    putLe32(d, 14, 40);
    putLe32(d, 18, quint32(width));
    // A negative height is how the format marks rows stored from the top down. It must agree with
    // the order chosen for stored above.
    putLe32(d, 22, quint32(topDown ? -height : height));
    putLe16(d, 26, 1);
    putLe16(d, 28, 24);
    putLe32(d, 34, quint32(pixels.size()));
    return d + pixels;
}

// Writes a picture with Qt's own encoder, so the reader also meets files that were not built by
// hand here. The buffer writes straight into out, which is complete once save returns.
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
    // qRgb keeps the low eight bits of each channel, so a large picture wraps around: x = 44 gives
    // 260, stored as 4. Steps of 5 do not repeat within 256 values, so positions stay distinct up
    // to 256 x 256.
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgb(40 + 5 * x, 40 + 5 * y, 250));
    return img;
}

// True only if the file opened and took the full length. The file is closed when f goes out of
// scope, so a caller can load it right after this returns.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Counts the separate dark spots on a face.
int countPips(const QImage &face)
{
    // Flood fill over pixels darker than grey 100. Neighbours are the four sides, not the corners,
    // so two spots touching at a corner count as two.
    const int w = face.width(), h = face.height();
    auto dark = [&](int x, int y) { return qGray(face.pixel(x, y)) < 100; };
    QVector<bool> seen(w * h, false);
    int pips = 0;
    // Leave out the border ring.
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) {
            // A dark pixel not seen yet belongs to a new spot. The fill below marks the rest of
            // that spot, so it is not counted again.
            if (seen[y * w + x] || !dark(x, y))
                continue;
            ++pips;
            QVector<QPoint> stack{QPoint(x, y)};
            seen[y * w + x] = true;
            while (!stack.isEmpty()) {
                const QPoint p = stack.takeLast();
                for (QPoint n : {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
                    if (n.x() < 2 || n.y() < 2 || n.x() >= w - 2 || n.y() >= h - 2)
                        continue;
                    if (!seen[n.y() * w + n.x()] && dark(n.x(), n.y())) {
                        // Marked when pushed rather than when popped, so that a pixel reached from
                        // two neighbours enters the stack once.
                        seen[n.y() * w + n.x()] = true;
                        stack.append(n);
                    }
                }
            }
        }
    return pips;
}


// --- bitmaps of every kind, written by hand -------------------------------

// How a generated bitmap is stored.
struct BmpKind {
    // The length in bytes of the header that follows the 14-byte file header. makeBmp decides from
    // it which fields to write, and pads up to it.
    int header;       // 12 (core), 40, 52, 56, 108, 124 (info versions), 64 (OS/2 2.x)
    int bits;         // 1, 4, 8, 16, 24, 32
    int compression;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    // Leave this false with header 12: makeBmp then writes the height without a sign, while
    // kindPixels would still put the top row first. The run-length kinds are bottom-up as well,
    // since the format has no top-down form of them.
    bool topDown;
};

// The hand-written run-length streams in the tests below rely on these sizes: seven pixels fill a
// row and five rows fill the picture. Changing them means rewriting those streams and their
// expected indices.
constexpr int KindW = 7, KindH = 5; // odd width: rows need padding
const QRgb KindColours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                            qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 255, 0)};

// One bit can name two colours, so 1-bit kinds use only the first two of KindColours, red and
// green.
int kindColourCount(const BmpKind &k) { return k.bits == 1 ? 2 : 6; }
// Both the expected picture and the stored bytes take their colour from here, so they cannot drift
// apart. For six colours, pixel (4, 1) gives 4 + 2 + 1 = 7, and 7 % 6 is index 1, green.
int kindIndex(const BmpKind &k, int x, int y) { return (x + 2 * y + y * y) % kindColourCount(k); }

// The picture every kind stores: no two neighbouring rows alike, so a row
// out of place shows.
QImage kindPicture(const BmpKind &k)
{
    QImage img(KindW, KindH, QImage::Format_RGB32);
    for (int y = 0; y < KindH; ++y)
        for (int x = 0; x < KindW; ++x)
            img.setPixel(x, y, KindColours[kindIndex(k, x, y)]);
    return img;
}

// Appends the low bytes of v, lowest first, and drops the rest. A height of -5 passed as quint32
// with 4 bytes comes out as fb ff ff ff.
void appendLe(QByteArray &d, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        d.append(char((v >> (8 * i)) & 0xff));
}

// One row of indices as the run-length streams store it: RLE8 rows with even
// numbers as runs, odd ones as absolute runs; RLE4 alike with nibbles.
QByteArray rleRow(const BmpKind &k, int y)
{
    QByteArray d;
    // Compression values other than 1 are taken as RLE4, so callers must pass run-length kinds
    // only, as kindPixels does.
    const bool rle8 = k.compression == 1;
    // Even and odd are counted in picture rows, not stored rows. With five rows, both ways of
    // coding occur in each run-length kind.
    if (y % 2 == 0) {
        for (int x = 0; x < KindW;) {
            int n = 1;
            // kindIndex steps by one from pixel to pixel, so neighbours in a row differ and each
            // run here has length 1. Row 0 in RLE8 starts 01 00 01 01 01 02. Longer runs are
            // covered by the hand-written streams further down.
            while (x + n < KindW && kindIndex(k, x + n, y) == kindIndex(k, x, y))
                ++n;
            d.append(char(n));
            const int i = kindIndex(k, x, y);
            // An RLE4 run alternates between the two nibbles of its byte. The same index in both
            // gives one solid colour: index 3 becomes 33 in hex.
            d.append(char(rle8 ? i : (i << 4 | i)));
            x += n;
        }
    } else {
        // A zero byte followed by a count opens a run of pixels stored as they are. Counts 0, 1
        // and 2 are taken by end of line, end of picture and skip, so KindW must be at least 3
        // here.
        d.append('\0');
        d.append(char(KindW));
        QByteArray data;
        for (int x = 0; x < KindW; ++x) {
            const int i = kindIndex(k, x, y);
            if (rle8)
                data.append(char(i));
            else if (x % 2 == 0)
                data.append(char(i << 4));
            else
                data.back() = char(data.back() | i);
        }
        // Such a run must end on an even number of bytes. Seven RLE8 pixels get one filler byte,
        // while seven RLE4 pixels take four bytes and need none.
        if (data.size() % 2)
            data.append('\0');
        d += data;
    }
    d.append('\0'); // end of line
    d.append('\0');
    return d;
}

QByteArray kindPixels(const BmpKind &k)
{
    // Builds the pixel data alone, in the order the file stores it. makeBmp calls this twice for
    // most headers, once for the size field and once for the data, which works because the result
    // depends only on k.
    QByteArray d;
    for (int stored = 0; stored < KindH; ++stored) {
        const int y = k.topDown ? stored : KindH - 1 - stored;
        if (k.compression == 1 || k.compression == 2) {
            d += rleRow(k, y);
            // Run-length rows carry their own end mark and are not padded to four bytes, so the
            // packing below is skipped.
            continue;
        }
        QByteArray row;
        quint32 acc = 0;
        int accBits = 0;
        for (int x = 0; x < KindW; ++x) {
            const int i = kindIndex(k, x, y);
            const QRgb c = KindColours[i];
            switch (k.bits) {
            case 1: case 4: case 8:
                // The leftmost pixel ends up in the highest bits of the byte. The flush expects
                // exactly 8 bits, which holds because 1, 4 and 8 all divide 8.
                acc = acc << k.bits | quint32(i);
                accBits += k.bits;
                if (accBits == 8) {
                    row.append(char(acc));
                    acc = 0;
                    accBits = 0;
                }
                break;
            case 16: // 5-5-5 stored plainly, 5-6-5 with bit fields
                // Yellow shows the difference: 5-6-5 stores ffe0, 5-5-5 stores 7fe0. The shifts in
                // the bit-field branch must match the masks written in makeBmp.
                if (k.compression == 3)
                    appendLe(row, (qRed(c) >> 3) << 11 | (qGreen(c) >> 2) << 5 | qBlue(c) >> 3, 2);
                else
                    appendLe(row, (qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | qBlue(c) >> 3, 2);
                break;
            case 24:
                // The mask drops the alpha byte of QRgb. Low byte first then gives blue, green,
                // red, the order a 24-bit bitmap uses.
                appendLe(row, c & 0xffffff, 3);
                break;
            case 32: // bit fields: red in the low byte, the other way round
                if (k.compression == 3)
                    appendLe(row, quint32(qRed(c)) | quint32(qGreen(c)) << 8 | quint32(qBlue(c)) << 16, 4);
                else
                    appendLe(row, c & 0xffffff, 4);
                break;
            }
        }
        // Moves a last partial byte up so its pixels sit in the high bits. Row 0 with 1 bit is
        // 0101010, seven bits, and becomes 01010100, or 54 in hex.
        if (accBits)
            row.append(char(acc << (8 - accBits)));
        // Rows of 7 pixels grow from 14 to 16 bytes at 16 bits and from 21 to 24 at 24 bits. At 32
        // bits the 28 bytes already fit.
        while (row.size() % 4)
            row.append('\0');
        d += row;
    }
    if (k.compression == 1 || k.compression == 2) {
        d.append('\0'); // end of the picture
        d.append('\1');
    }
    return d;
}

// Puts a whole file together: file header, info header, loose masks, palette, pixels. The parts
// are built first because the file header has to state where the pixels start and how long the
// file is.
QByteArray makeBmp(const BmpKind &k)
{
    QByteArray info;
    appendLe(info, quint32(k.header), 4);
    // The core header has two-byte sizes and no fields for compression or number of colours. 4 + 2
    // + 2 + 2 + 2 makes its 12 bytes.
    if (k.header == 12) {
        appendLe(info, KindW, 2);
        appendLe(info, KindH, 2);
        appendLe(info, 1, 2);
        appendLe(info, quint32(k.bits), 2);
    } else {
        const QByteArray pixels = kindPixels(k);
        appendLe(info, KindW, 4);
        appendLe(info, quint32(k.topDown ? -KindH : KindH), 4);
        appendLe(info, 1, 2);
        appendLe(info, quint32(k.bits), 2);
        appendLe(info, quint32(k.compression), 4);
        appendLe(info, quint32(pixels.size()), 4);
        appendLe(info, 2835, 4);
        appendLe(info, 2835, 4);
        appendLe(info, k.bits <= 8 ? quint32(kindColourCount(k)) : 0, 4); // colours used
        appendLe(info, 0, 4);
    }
    // With a 40-byte header the masks stand between header and palette, and count towards the
    // pixel offset. Longer info versions take them into the header, where this array is emptied so
    // they are not written twice.
    QByteArray masks;
    if (k.compression == 3) {
        // Stored low byte first: for 16 bits the masks read f800, 07e0 and 001f, for 32 bits ff,
        // ff00 and ff0000, in the order red, green, blue.
        if (k.bits == 16)
            masks = QByteArray::fromHex("00f80000e00700001f000000");
        else
            masks = QByteArray::fromHex("ff00000000ff00000000ff00");
    }
    // The 64-byte OS/2 header is longer than 52 too, but has other fields at this place, so it
    // must not get masks.
    if (k.header >= 52 && k.header != 64) {
        // Versions 2 and later carry the masks in the header.
        info += masks.isEmpty() ? QByteArray(12, '\0') : masks;
        masks.clear();
        if (k.header >= 56)
            appendLe(info, 0, 4); // alpha mask
        if (k.header >= 108)
            info.append("BGRs", 4).append(QByteArray(36 + 12, '\0')); // sRGB: no end points, no gamma
        if (k.header == 124)
            info.append(QByteArray(16, '\0'));
    }
    // Fills the header up to its declared length. Only the 64-byte kind needs it, 24 zeros after
    // the first 40 bytes; the others are already full. The branches above must never write more
    // than k.header bytes.
    info.append(QByteArray(k.header - info.size(), '\0'));

    QByteArray palette;
    if (k.bits <= 8) {
        // A core header cannot say how many colours follow, so its palette must be full: 256
        // entries of 3 bytes for 8 bits. Info headers state the number, so six entries of 4 bytes
        // are enough. Unused entries are black.
        const int entries = k.header == 12 ? 1 << k.bits : kindColourCount(k);
        for (int i = 0; i < entries; ++i) {
            const QRgb c = i < kindColourCount(k) ? KindColours[i] : 0;
            appendLe(palette, c & 0xffffff, k.header == 12 ? 3 : 4);
        }
    }
    const QByteArray pixels = kindPixels(k);
    QByteArray d("BM");
    // 14 is the file header: the two letters and three four-byte fields. For "info, 8 bits" the
    // pixels start at 14 + 40 + 0 + 24 = 78.
    const int offset = 14 + info.size() + masks.size() + palette.size();
    appendLe(d, quint32(offset + pixels.size()), 4);
    appendLe(d, 0, 4);
    appendLe(d, quint32(offset), 4);
    return d + info + masks + palette + pixels;
}

// Every kind a face may come in, by name.
QList<QPair<const char *, BmpKind>> bmpKinds()
{
    // The names are also keys: the kind lambdas in refusesLyingFiles_data and
    // runLengthFillsAndClips_data look files up by exact text and give an empty array when nothing
    // matches. Rename an entry in those places too.
    return {
        {"core, 1 bit", {12, 1, 0, false}},
        {"core, 4 bits", {12, 4, 0, false}},
        {"core, 8 bits", {12, 8, 0, false}},
        {"core, 24 bits", {12, 24, 0, false}},
        {"info, 1 bit", {40, 1, 0, false}},
        {"info, 4 bits", {40, 4, 0, false}},
        {"info, 8 bits", {40, 8, 0, false}},
        {"info, 16 bits", {40, 16, 0, false}},
        {"info, 24 bits", {40, 24, 0, false}},
        {"info, 32 bits", {40, 32, 0, false}},
        {"info, 16 bits, bit fields", {40, 16, 3, false}},
        {"info, 32 bits, bit fields", {40, 32, 3, false}},
        {"info, RLE8", {40, 8, 1, false}},
        {"info, RLE4", {40, 4, 2, false}},
        {"info, 4 bits, top-down", {40, 4, 0, true}},
        {"info, 24 bits, top-down", {40, 24, 0, true}},
        {"info, 32 bits, bit fields, top-down", {40, 32, 3, true}},
        {"version 2, 16 bits, bit fields", {52, 16, 3, false}},
        {"version 3, 32 bits, bit fields", {56, 32, 3, false}},
        {"version 3, 8 bits", {56, 8, 0, false}},
        {"version 3, 16 bits", {56, 16, 0, false}},
        {"version 4, 8 bits", {108, 8, 0, false}},
        {"version 4, 32 bits", {108, 32, 0, false}},
        {"version 4, 16 bits, bit fields", {108, 16, 3, false}},
        {"version 4, RLE4", {108, 4, 2, false}},
        {"version 5, 24 bits", {124, 24, 0, false}},
        {"version 5, 32 bits, bit fields", {124, 32, 3, false}},
        {"version 5, RLE8", {124, 8, 1, false}},
        {"OS/2 2.x, 8 bits", {64, 8, 0, false}},
        {"OS/2 2.x, RLE8", {64, 8, 1, false}},
    };
}

} // namespace

// Each test, and each data row, runs in a fresh temporary folder made the current one, because
// face paths are relative. No test sees pictures left by another, and the shipped pictures have to
// be reached by a full path.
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
    void acceptsEveryKind_data();
    void acceptsEveryKind();
    void refusesEveryKindCut_data();
    void refusesEveryKindCut();
    void refusesLyingFiles_data();
    void refusesLyingFiles();
    void runLengthFillsAndClips_data();
    void runLengthFillsAndClips();
    void refusedFaceIsNamedOnce();
    void shippedFacesLoad_data();
    void shippedFacesLoad();
    void showPlacesAtOwnSize_data();
    void showPlacesAtOwnSize();
    void showKeepsPreviousOnFailure();
    void showReadsFileEachTime();
    void clearEmpties();

private:
    QString m_oldDir;
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestDiceFaces::init()
{
    // Has to be read before setCurrent below, or cleanup would return to a folder about to be
    // deleted.
    m_oldDir = QDir::currentPath();
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // writeFile does not create folders, so images must exist before a test writes a face.
    QVERIFY(QDir(m_dir->path()).mkdir("images"));
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestDiceFaces::cleanup()
{
    // Leave the folder first: resetting m_dir deletes it, and the process should not be standing
    // in it then.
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

    // 54 header bytes plus 23 rows of 72 make 1710 bytes. Most rows below damage one thing in this
    // file, so a refusal can be traced to that one thing.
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
        // The cut of 70 bytes is less than one row of 72, so the file falls short by part of a
        // single row.
        putLe32(d, 2, quint32(d.size()));
        QTest::newRow("pixels cut, size field agrees") << d << "file";
    }
    {
        QByteArray d = good;
        // Offsets 18 and 22 hold width and height. At 24 bits this size would need 1.2 GB of
        // pixels, against a file of 1710 bytes.
        putLe32(d, 18, 20000);
        putLe32(d, 22, 20000);
        QTest::newRow("20000 x 20000 header") << d << "file";
    }
    {
        QByteArray d = good;
        // Height may be negative, so a limit must be tested on its absolute value. Compared as it
        // stands, -20000 would pass as small.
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
        // Unlike height, a negative width has no meaning in the format.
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
        // The fixed seed gives the same noise in each run, so a failure can be repeated.
        QRandomGenerator gen(20240601);
        QByteArray noise(2048, '\0');
        for (char &c : noise)
            c = char(gen.bounded(256));
        QTest::newRow("random bytes") << noise << "file";
        // The row added above keeps its own bytes: QByteArray detaches on this write, so only the
        // next row gets the signature.
        noise[0] = 'B';
        noise[1] = 'M';
        QTest::newRow("signature then random bytes") << noise << "file";
    }
    // A valid picture that Qt can read, but not a bitmap. The contents decide, not the .bmp ending
    // of the file name.
    QTest::newRow("a PNG picture") << encode(positionPicture(QSize(23, 23)), "PNG") << "file";
    QTest::newRow("text") << QByteArray("BM is not a picture\n") << "file";
    // Well formed, but far larger than any face.
    QTest::newRow("over the size limit") << makeBmp24(1400, 1400, 0, 0) << "file";
}

void TestDiceFaces::rejectsBadFiles()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, kind);

    const QString path = "images/de4.bmp";
    // For "missing" nothing is written, and for "folder" a directory takes the file's place.
    if (kind == "file")
        QVERIFY(writeFile(path, contents));
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(path));

    // A real picture rather than a null one, so that both clearing and overwriting it on failure
    // would show.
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

    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
    QTest::newRow("24-bit, bottom-up") << makeBmp24(23, 23, red, white) << QSize(23, 23) << red << white;
    QTest::newRow("24-bit, top-down") << makeBmp24(23, 23, red, white, true) << QSize(23, 23) << red << white;
    QTest::newRow("one pixel") << makeBmp24(1, 1, red, red) << QSize(1, 1) << red << red;
    QTest::newRow("width needing row padding") << makeBmp24(5, 3, red, white) << QSize(5, 3) << red << white;

    QImage picture = positionPicture(QSize(23, 23));
    const QRgb first = picture.pixel(0, 0), last = picture.pixel(22, 22);
    QTest::newRow("written by Qt, 32-bit") << encode(picture, "BMP") << QSize(23, 23) << first << last;

    // The picture has 529 different colours and a palette holds 256, so the conversion may change
    // them. The expected values are therefore read from the converted image.
    QImage indexed = picture.convertToFormat(QImage::Format_Indexed8);
    QTest::newRow("written by Qt, 8-bit palette")
        << encode(indexed, "BMP") << QSize(23, 23) << indexed.pixel(0, 0) << indexed.pixel(22, 22);

    // With 17 pixels the last one stands alone in the third byte of its row. It is the one pixel
    // set, so a reader that loses it fails on the bottom right corner.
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

void TestDiceFaces::acceptsEveryKind_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QImage>("picture");
    for (const auto &[name, kind] : bmpKinds())
        QTest::newRow(name) << makeBmp(kind) << kindPicture(kind);
}

void TestDiceFaces::acceptsEveryKind()
{
    QFETCH(QByteArray, contents);
    QFETCH(QImage, picture);
    QVERIFY(writeFile("images/de2.bmp", contents));
    QImage out;
    QVERIFY(zova::LoadDieFace("images/de2.bmp", &out));
    QCOMPARE(out.size(), picture.size());
    // Five bits a channel come back as 248, not 255.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb got = out.pixel(x, y), want = picture.pixel(x, y);
            // 255 cut to five bits is 31, which shifted back is 248, a difference of 7. The
            // colours used are made of 0 and 255 only, so a limit of 8 still tells them apart.
            if (qAbs(qRed(got) - qRed(want)) > 8 || qAbs(qGreen(got) - qGreen(want)) > 8
                || qAbs(qBlue(got) - qBlue(want)) > 8)
                QFAIL(qPrintable(QString("pixel %1,%2 is %3, expected %4")
                                     .arg(x).arg(y).arg(got, 0, 16).arg(want, 0, 16)));
        }
}

void TestDiceFaces::refusesEveryKindCut_data()
{
    QTest::addColumn<QByteArray>("contents");
    for (const auto &[name, kind] : bmpKinds()) {
        const QByteArray whole = makeBmp(kind);
        // Offset 10 of the file header holds the start of the pixels, which differs with header,
        // masks and palette.
        const int pixelsAt = int(qFromLittleEndian<quint32>(whole.constData() + 10));
        // The lost byte is mere padding where rows are filled up, and half of the end mark in
        // run-length kinds. Both must be refused.
        QTest::addRow("%s, last byte cut", name) << whole.left(whole.size() - 1);
        // Halfway between start and end of the pixels: "info, 8 bits" has them from 78 to 118, so
        // the cut is at 98, in the middle of the third stored row.
        QTest::addRow("%s, cut in the pixels", name) << whole.left((pixelsAt + whole.size()) / 2);
        QTest::addRow("%s, cut before the pixels", name) << whole.left(pixelsAt - 1);
        QTest::addRow("%s, cut in the header", name) << whole.left(14 + kind.header - 2);
    }
}

void TestDiceFaces::refusesEveryKindCut()
{
    QFETCH(QByteArray, contents);
    QVERIFY(writeFile("images/de2.bmp", contents));
    const QImage before = positionPicture(QSize(3, 3));
    QImage out = before;
    QVERIFY(!zova::LoadDieFace("images/de2.bmp", &out));
    QCOMPARE(out, before);
}

void TestDiceFaces::refusesLyingFiles_data()
{
    QTest::addColumn<QByteArray>("contents");

    auto kind = [](const char *name) {
        for (const auto &[n, k] : bmpKinds())
            if (qstrcmp(n, name) == 0)
                return makeBmp(k);
        return QByteArray();
    };
    // Takes the file by value, so one source can serve several rows. Calls can be nested to change
    // two fields.
    auto patched = [](QByteArray d, int at, quint32 v, int bytes = 4) {
        if (bytes == 2)
            putLe16(d, at, quint16(v));
        else
            putLe32(d, at, v);
        return d;
    };
    // The same headers over another run-length stream.
    auto withRuns = [](QByteArray d, const QByteArray &runs) {
        // Keeps header and palette and replaces all that follows. The file size is corrected so
        // that the stream is what gets refused, not a wrong length.
        d = d.left(int(qFromLittleEndian<quint32>(d.constData() + 10))) + runs;
        putLe32(d, 2, quint32(d.size()));
        return d;
    };
    const QByteArray rle8 = kind("info, RLE8"), rle4 = kind("info, RLE4");
    const QByteArray row7 = QByteArray::fromHex("07010000"); // seven pixels, end of row
    const QByteArray end = QByteArray::fromHex("0001");

    // c8 announces 200 pixels as they are, 100 bytes in RLE4, and two bytes follow.
    QTest::newRow("as-is nibbles past the file's end") << withRuns(rle4, QByteArray::fromHex("00c81111"));
    QTest::newRow("more rows than announced") << withRuns(rle8, row7.repeated(6) + end);
    // 00 02 is a skip, followed by columns right and rows up. Nine rows up leaves a picture of
    // five.
    QTest::newRow("skip out of the picture") << withRuns(rle8, QByteArray::fromHex("00020009") + end);
    // The skip has its column byte but the row byte is missing.
    QTest::newRow("skip cut short") << withRuns(rle8, QByteArray::fromHex("000201"));
    QTest::newRow("rows without the end mark") << withRuns(rle8, row7.repeated(5));
    // A run-length file can be tiny and still announce a large picture, so the file's length gives
    // no bound. The announced size itself has to be checked.
    QTest::newRow("run-length, 4000 x 4000 announced")
        << patched(patched(withRuns(rle8, end), 18, 4000), 22, 4000);
    QTest::newRow("run-length, top-down") << patched(rle8, 22, quint32(-5));
    // Offset 30 is the compression field. Each run-length code belongs to one bit count, and this
    // row and the next swap them.
    QTest::newRow("RLE8 code with 4 bits") << patched(rle4, 30, 1);
    QTest::newRow("RLE4 code with 8 bits") << patched(rle8, 30, 2);
    QTest::newRow("JPEG inside") << patched(kind("info, 24 bits"), 30, 4);
    QTest::newRow("bit fields with 24 bits") << patched(kind("info, 24 bits"), 30, 3);

    const QByteArray fields32 = kind("info, 32 bits, bit fields");
    // The masks follow the 40-byte header at 54, 58 and 62, so 58 is green. Zero leaves green
    // without bits; ff00ff in the next row shares bits with both red and blue.
    QTest::newRow("a colour mask of nothing") << patched(fields32, 58, 0);
    QTest::newRow("colour masks overlapping") << patched(fields32, 58, 0xff00ff);
    QTest::newRow("16-bit mask beyond 16 bits") << patched(kind("info, 16 bits, bit fields"), 54, 0x1f0000);
    QTest::newRow("OS/2 2.x, code 3 is no bit fields") << patched(patched(kind("OS/2 2.x, 8 bits"), 28, 32, 2), 30, 3);
    // In a core header the bit count stands at 24, not at 28, because width and height take two
    // bytes each.
    QTest::newRow("core, 16 bits") << patched(kind("core, 24 bits"), 24, 16, 2);

    const QByteArray indexed = kind("info, 8 bits");
    // The six palette entries fill 54 to 78, so 62 lies after the second one.
    QTest::newRow("pixels said to start in the palette") << patched(indexed, 10, 54 + 8);
    // Offset 46 is the number of colours used, and four bits can name 16.
    QTest::newRow("more colours than 4 bits hold") << patched(kind("info, 4 bits"), 46, 17);
    // 256 entries would need 1024 bytes, while the whole file has 118.
    QTest::newRow("palette past the file's end") << patched(indexed, 46, 256);
    QTest::newRow("header of 20 bytes") << patched(indexed, 14, 20);
    QTest::newRow("size field past the file's end") << patched(indexed, 2, quint32(indexed.size() + 1));
    QTest::newRow("two planes") << patched(indexed, 26, 2, 2);
}

void TestDiceFaces::refusesLyingFiles()
{
    QFETCH(QByteArray, contents);
    QVERIFY(writeFile("images/de2.bmp", contents));
    // With no image to fill, this asks for the verdict alone, so LoadDieFace must cope with a null
    // picture pointer here.
    QVERIFY(!zova::LoadDieFace("images/de2.bmp", nullptr));
}

// Run-length streams that leave pixels out or run past the right edge: what
// no run writes shows the palette's first colour, and a row is cut at the
// edge. Each expected picture is given as palette indices, top row first.
void TestDiceFaces::runLengthFillsAndClips_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QStringList>("indices");

    auto kind = [](const char *name) {
        for (const auto &[n, k] : bmpKinds())
            if (qstrcmp(n, name) == 0)
                return makeBmp(k);
        return QByteArray();
    };
    auto withRuns = [](QByteArray d, const QByteArray &runs) {
        // The pixel data size at offset 34 keeps the value of the old stream. The rows here must
        // still load, so the reader cannot insist on that field.
        d = d.left(int(qFromLittleEndian<quint32>(d.constData() + 10))) + runs;
        putLe32(d, 2, quint32(d.size()));
        return d;
    };
    const QByteArray rle8 = kind("info, RLE8"), rle4 = kind("info, RLE4");
    const QByteArray end = QByteArray::fromHex("0001");
    const QString none = QStringLiteral("0000000");

    // The stored first row is the picture's bottom row.
    QTest::newRow("run past the row's end")
        << withRuns(rle8, QByteArray::fromHex("0801") + end) << QStringList{none, none, none, none, "1111111"};
    // Eight pixels are announced and stored, seven fit. The eighth must be dropped and not carried
    // into the next row.
    QTest::newRow("as-is run past the row's end")
        << withRuns(rle8, QByteArray::fromHex("00080101010101010101") + end)
        << QStringList{none, none, none, none, "1111111"};
    // Eight pixels alternate between the nibbles 1 and 2, and the first seven remain.
    QTest::newRow("nibble run past the row's end")
        << withRuns(rle4, QByteArray::fromHex("0812") + end) << QStringList{none, none, none, none, "1212121"};
    // Nine nibbles take five bytes and a sixth fills up to an even number. The reader must step
    // over all six to find the end mark.
    QTest::newRow("as-is nibbles past the row's end")
        << withRuns(rle4, QByteArray::fromHex("0009343434343400") + end) << QStringList{none, none, none, none, "3434343"};
    QTest::newRow("end mark after the first row")
        << withRuns(rle8, QByteArray::fromHex("07020000") + end) << QStringList{none, none, none, none, "2222222"};
    // Two pixels of colour 3 leave the position at column 2. The skip moves 3 right and 1 up, to
    // column 5 of the row above, where one pixel of colour 4 follows.
    QTest::newRow("a skip right and up")
        << withRuns(rle8, QByteArray::fromHex("0203" "00020301" "0104") + end)
        << QStringList{none, none, none, "0000040", "3300000"};
    QTest::newRow("nothing but the end mark") << withRuns(rle8, end) << QStringList{none, none, none, none, none};
}

void TestDiceFaces::runLengthFillsAndClips()
{
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, indices);
    QVERIFY(writeFile("images/de2.bmp", contents));
    QImage out;
    QString why;
    QVERIFY2(zova::LoadDieFace("images/de2.bmp", &out, &why), qPrintable(why));
    QCOMPARE(out.size(), QSize(KindW, KindH));
    // Compared exactly, unlike in acceptsEveryKind, because palette colours keep all eight bits.
    for (int y = 0; y < KindH; ++y)
        for (int x = 0; x < KindW; ++x)
            QCOMPARE(out.pixel(x, y), KindColours[indices[y][x].digitValue()]);
}

// A face that is there but refused is named once on standard error, with
// the reason; the player sees why a die stays empty.
void TestDiceFaces::refusedFaceIsNamedOnce()
{
    QVERIFY(writeFile(zova::DieFacePath(3), QByteArray("BM is not a picture\n")));
    QTemporaryFile caught;
    QVERIFY(caught.open());
    // Text still waiting in the buffer belongs to the real standard error and must leave before
    // the switch.
    std::fflush(stderr);
    // Keeps the real standard error for the way back. From the switch until it is restored there
    // is no check, since a failing QVERIFY returns at once and would leave the output redirected.
    const int saved = ::dup(STDERR_FILENO);
    QVERIFY(saved >= 0);
    ::dup2(caught.handle(), STDERR_FILENO);
    QLabel area;
    // Shown twice on purpose: the count of 1 below is what proves the message is not repeated.
    zova::ShowDieFace(&area, 3);
    zova::ShowDieFace(&area, 3);
    // Pushes the message into the file before the descriptor is restored; later it would go to the
    // real standard error.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    QVERIFY(area.pixmap().isNull());

    // Opened a second time by name to read from the start, since writing through the copied
    // descriptor moved the position that caught shares.
    QFile read(caught.fileName());
    QVERIFY(read.open(QIODevice::ReadOnly));
    const QString told = QString::fromLocal8Bit(read.readAll());
    QCOMPARE(told.count(QStringLiteral("zova : image de dé refusée")), 1);
    QVERIFY2(told.contains(QStringLiteral("images/de3.bmp")), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("en-tête")) || told.contains(QStringLiteral("BMP")), qPrintable(told));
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
    // The current folder is the temporary one, so the path is built from the source folder.
    QVERIFY(zova::LoadDieFace(QStringLiteral(ZOVA_SOURCE_DIR "/") + zova::DieFacePath(value), &face));
    QCOMPARE(face.size(), QSize(23, 23));
    // Ties each file to its number: swapped pictures would load and have the right size, but show
    // the wrong number of spots.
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
    // The area covers 10 to 32 both ways within a group of 60, which leaves navy around it to
    // check for spilling.
    area.setGeometry(10, 10, 23, 23);

    zova::ShowDieFace(&area, 5);
    // RGB32 gives pixels a full alpha, so they compare equal to qRgb values. The coordinates below
    // assume one image pixel for each widget pixel.
    const QImage shown = group.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 23; ++x) {
            // The picture sits at the top left, unscaled. A 40 x 5 one fills rows 0 to 4 up to
            // column 22, the rest of it is cut, and rows 5 to 22 stay navy.
            const QRgb expected = (x < pictureSize.width() && y < pictureSize.height())
                ? picture.pixel(x, y) : Navy;
            if (shown.pixel(10 + x, 10 + y) != expected)
                QFAIL(qPrintable(QString("wrong pixel at %1,%2").arg(x).arg(y)));
        }
    // Nothing spills out of the area.
    QCOMPARE(shown.pixel(33, 10), Navy);
    // 33 is 10 + 23, the first row past the area; the check before it does the same for the
    // column. The 30 x 26 picture would reach both if it were not cut.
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

    // 500 of 1710 bytes: the headers are whole but most pixels are missing. A partly read face
    // would show as black in place of the red one.
    QVERIFY(writeFile(zova::DieFacePath(4), makeBmp24(23, 23, 0, 0).left(500))); // cut short
    zova::ShowDieFace(&area, 4);
    QCOMPARE(area.pixmap().toImage().pixel(11, 11), qRgb(255, 0, 0));

    // Without an images folder nothing shows, and nothing breaks.
    QVERIFY(QDir("images").removeRecursively());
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
    // A face cached by value or by path would still be red here.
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
    // Checked first, so that the empty area at the end is the work of ClearDieFace and not of a
    // face that never loaded.
    QVERIFY(!area.pixmap().isNull());
    zova::ClearDieFace(&area);
    QVERIFY(area.pixmap().isNull());
}

ZOVA_TEST_MAIN(TestDiceFaces)
#include "tst_dicefaces.moc"
