#include "main/DiceFaces.h"

#include "main/FaceFolders.h"
#include "platform/store/RegularFile.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace zova {

namespace {

// A face fills a 23 x 23 area; a side of 256 is far more than it can ever
// show. Bigger pictures are refused from their header, before any decoding,
// so that no throw spends time or memory on pixels nobody sees. The file
// limit holds the largest such face at 32 bits with its headers.
constexpr qint64 MaxSide = 256;
constexpr qint64 MaxFileBytes = MaxSide * MaxSide * 4 + 64 * 1024;

// The decoded picture is bounded too: a run-length file of a few bytes may
// announce any size.
constexpr qint64 MaxPixels = MaxSide * MaxSide;

constexpr int FileHeaderSize = 14;
constexpr int CoreHeaderSize = 12;  // the oldest form, 16-bit sizes
constexpr int InfoHeaderSize = 40;
constexpr int Os2HeaderSize = 64;   // OS/2 2.x: version 1 then fields of its own
constexpr int V4HeaderSize = 108;
constexpr quint32 BiRgb = 0;
constexpr quint32 BiRle8 = 1;
constexpr quint32 BiRle4 = 2;
constexpr quint32 BiBitfields = 3;

quint16 le16(const QByteArray &d, qint64 at)
{
    return quint16(quint8(d[at]) | quint8(d[at + 1]) << 8);
}

quint32 le32(const QByteArray &d, qint64 at)
{
    return quint32(quint8(d[at])) | quint32(quint8(d[at + 1])) << 8
        | quint32(quint8(d[at + 2])) << 16 | quint32(quint8(d[at + 3])) << 24;
}

void putLe32(QByteArray &d, qint64 at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        d[at + i] = char((v >> (8 * i)) & 0xff);
}

// Walks a run-length stream: every run stays inside its row and the picture,
// and the end mark comes before the file ends. The decoder would otherwise
// leave what a cut file misses as it was in memory.
bool runsComplete(const QByteArray &d, qint64 at, qint64 width, qint64 rows, bool nibbles)
{
    const qint64 size = d.size();
    qint64 x = 0, y = 0;
    while (at + 2 <= size) {
        const int count = quint8(d[at]), code = quint8(d[at + 1]);
        at += 2;
        if (count > 0) { // a run of one value (or two alternating nibbles)
            x += count;
            if (x > width || y >= rows)
                return false;
            continue;
        }
        switch (code) {
        case 0: // end of the row
            x = 0;
            if (++y > rows)
                return false;
            break;
        case 1: // end of the picture
            return true;
        case 2: // skip right and up
            if (at + 2 > size)
                return false;
            x += quint8(d[at]);
            y += quint8(d[at + 1]);
            at += 2;
            if (x > width || y > rows)
                return false;
            break;
        default: { // `code` pixels as they are, padded to a whole word
            const qint64 bytes = nibbles ? (code + 1) / 2 : code;
            x += code;
            at += (bytes + 1) / 2 * 2;
            if (x > width || y >= rows || at > size)
                return false;
        }
        }
    }
    return false;
}

// The decoder takes a file cut short and leaves the missing rows as they were
// in memory, so every length and offset of the headers is checked against the
// file first. Returns the bytes to decode, or nothing when the file is
// refused. Versions 2 and 3 of the header (version 1 with the colour masks
// inside) are unknown to the decoder and pass as version 4.
QByteArray checkedBitmap(const QByteArray &d)
{
    const qint64 size = d.size();
    if (size < FileHeaderSize + CoreHeaderSize || d[0] != 'B' || d[1] != 'M')
        return {};

    const qint64 fileSize = le32(d, 2);
    const qint64 pixelOffset = le32(d, 10);
    const qint64 headerSize = le32(d, 14);
    if (fileSize != 0 && fileSize > size)
        return {};
    switch (headerSize) {
    case CoreHeaderSize: case InfoHeaderSize: case 52: case 56: case Os2HeaderSize: case V4HeaderSize: case 124:
        break;
    default:
        return {};
    }
    if (FileHeaderSize + headerSize > size)
        return {};

    const bool core = headerSize == CoreHeaderSize;
    qint64 width, height;
    int planes, bitCount;
    quint32 compression = BiRgb;
    qint64 colorsUsed = 0;
    if (core) {
        width = le16(d, 18);
        height = le16(d, 20);
        planes = le16(d, 22);
        bitCount = le16(d, 24);
    } else {
        width = qint32(le32(d, 18));
        height = qint32(le32(d, 22));
        planes = le16(d, 26);
        bitCount = le16(d, 28);
        compression = le32(d, 30);
        colorsUsed = le32(d, 46);
    }
    const qint64 rows = qAbs(height);
    if (width <= 0 || width > MaxSide || height == 0 || rows > MaxSide || width * rows > MaxPixels)
        return {};
    if (planes != 1)
        return {};

    bool known = false;
    switch (bitCount) {
    case 1: case 24:
        known = compression == BiRgb;
        break;
    case 4:
        known = compression == BiRgb || compression == BiRle4;
        break;
    case 8:
        known = compression == BiRgb || compression == BiRle8;
        break;
    case 16: case 32:
        // OS/2 gives the code of bit fields another meaning.
        known = !core && (compression == BiRgb || (compression == BiBitfields && headerSize != Os2HeaderSize));
        break;
    }
    if (!known)
        return {};
    const bool runs = compression == BiRle8 || compression == BiRle4;
    if (runs && height < 0) // compressed pictures are stored bottom-up only
        return {};

    // Whatever sits between the header and the pixels: colour masks, palette.
    qint64 tables = 0;
    if (compression == BiBitfields) {
        // After a version 1 header, inside the later ones: at the same place.
        if (headerSize == InfoHeaderSize)
            tables += 12;
        if (FileHeaderSize + InfoHeaderSize + 12 > size)
            return {};
        const quint32 red = le32(d, 54), green = le32(d, 58), blue = le32(d, 62);
        const quint32 all = bitCount == 16 ? 0xffffu : 0xffffffffu;
        if (!red || !green || !blue || (red & green) || (red & blue) || (green & blue) || ((red | green | blue) & ~all))
            return {};
    }
    if (bitCount <= 8) {
        const qint64 maxColors = qint64(1) << bitCount;
        if (colorsUsed > maxColors)
            return {};
        tables += (core ? 3 : 4) * (colorsUsed ? colorsUsed : maxColors);
    }
    const qint64 tablesEnd = FileHeaderSize + headerSize + tables;
    if (tablesEnd > size || pixelOffset < tablesEnd || pixelOffset >= size)
        return {};

    if (runs) {
        if (!runsComplete(d, pixelOffset, width, rows, compression == BiRle4))
            return {};
    } else {
        const qint64 rowBytes = (width * bitCount + 31) / 32 * 4;
        if (pixelOffset + rowBytes * rows > size)
            return {};
    }

    if (headerSize != 52 && headerSize != 56)
        return d;
    const int grow = V4HeaderSize - int(headerSize);
    QByteArray v4 = d.left(FileHeaderSize + headerSize) + QByteArray(grow, '\0') + d.mid(FileHeaderSize + headerSize);
    putLe32(v4, 14, V4HeaderSize);
    putLe32(v4, 10, quint32(pixelOffset + grow));
    if (fileSize)
        putLe32(v4, 2, quint32(fileSize + grow));
    return v4;
}

} // namespace

QString DieFacePath(int value)
{
    return QStringLiteral("images/de") + QString::number(value) + QStringLiteral(".bmp");
}

bool LoadDieFace(const QString &path, QImage *out)
{
    QFile file;
    if (!OpenRegularFile(file, path))
        return false;
    // Read one byte past the limit to tell an oversized file (or a device
    // that never ends) from one that is exactly at the limit.
    const QByteArray data = file.read(MaxFileBytes + 1);
    if (data.isEmpty() || data.size() > MaxFileBytes)
        return false;
    const QByteArray bitmap = checkedBitmap(data);
    if (bitmap.isEmpty())
        return false;

    QImage image;
    if (!image.loadFromData(bitmap, "BMP") || image.isNull())
        return false;
    if (out)
        *out = image;
    return true;
}

void ShowDieFace(QLabel *area, int value)
{
    if (!area)
        return;
    QImage face;
    if (!LoadDieFace(FindDieFace(DieFacePath(value)), &face))
        return;
    // At its own size from the top-left corner; the label cuts off what
    // does not fit and lets the group's background show around a small one.
    area->setScaledContents(false);
    area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    area->setPixmap(QPixmap::fromImage(face));
}

void ClearDieFace(QLabel *area)
{
    if (area)
        area->clear();
}

} // namespace zova
