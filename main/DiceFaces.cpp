#include "main/DiceFaces.h"

#include "main/FaceFolders.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace zova {

namespace {

// A face is a handful of pixels; anything near these limits is not one of
// ours, and refusing it early keeps a forged header from allocating a huge
// picture.
constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;
constexpr qint64 MaxSide = 4096;

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
constexpr quint32 BiRgb = 0;
constexpr quint32 BiBitfields = 3;

quint16 le16(const QByteArray &d, int at)
{
    return quint16(quint8(d[at]) | quint8(d[at + 1]) << 8);
}

quint32 le32(const QByteArray &d, int at)
{
    return quint32(quint8(d[at])) | quint32(quint8(d[at + 1])) << 8
        | quint32(quint8(d[at + 2])) << 16 | quint32(quint8(d[at + 3])) << 24;
}

// The decoder accepts a file cut short and leaves the missing rows as they
// were in memory, so the headers are checked against the file's length first.
bool bitmapIsComplete(const QByteArray &d)
{
    const qint64 size = d.size();
    if (size < FileHeaderSize + InfoHeaderSize)
        return false;
    if (d[0] != 'B' || d[1] != 'M')
        return false;

    const qint64 fileSize = le32(d, 2);
    const qint64 pixelOffset = le32(d, 10);
    const qint64 headerSize = le32(d, 14);
    const qint64 width = qint32(le32(d, 18));
    const qint64 height = qint32(le32(d, 22));
    const int planes = le16(d, 26);
    const int bitCount = le16(d, 28);
    const quint32 compression = le32(d, 30);
    const qint64 colorsUsed = le32(d, 46);

    if (fileSize != 0 && fileSize > size)
        return false;
    if (headerSize < InfoHeaderSize || FileHeaderSize + headerSize > size)
        return false;
    if (width <= 0 || width > MaxSide || height == 0 || height < -MaxSide || height > MaxSide)
        return false;
    if (planes != 1)
        return false;

    switch (bitCount) {
    case 1: case 4: case 8: case 24:
        if (compression != BiRgb)
            return false;
        break;
    case 16: case 32:
        if (compression != BiRgb && compression != BiBitfields)
            return false;
        break;
    default:
        return false;
    }

    // Whatever sits between the header and the pixels: colour masks, palette.
    qint64 tables = 0;
    if (compression == BiBitfields && headerSize == InfoHeaderSize)
        tables += 12;
    if (bitCount <= 8) {
        const qint64 maxColors = qint64(1) << bitCount;
        if (colorsUsed > maxColors)
            return false;
        tables += 4 * (colorsUsed ? colorsUsed : maxColors);
    }
    if (FileHeaderSize + headerSize + tables > size)
        return false;
    if (pixelOffset < FileHeaderSize + headerSize)
        return false;

    const qint64 rowBytes = (width * bitCount + 31) / 32 * 4;
    const qint64 pixelBytes = rowBytes * qAbs(height);
    return pixelOffset + pixelBytes <= size;
}

} // namespace

QString DieFacePath(int value)
{
    return QStringLiteral("images/de") + QString::number(value) + QStringLiteral(".bmp");
}

bool LoadDieFace(const QString &path, QImage *out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Read one byte past the limit to tell an oversized file (or a device
    // that never ends) from one that is exactly at the limit.
    const QByteArray data = file.read(MaxFileBytes + 1);
    if (data.isEmpty() || data.size() > MaxFileBytes)
        return false;
    if (!bitmapIsComplete(data))
        return false;

    QImage image;
    if (!image.loadFromData(data, "BMP") || image.isNull())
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
