#include "faces/DiceFaces.h"

#include "faces/FaceFolders.h"
#include "platform/store/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSet>

#include <cstdio>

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

// Decodes a run-length stream into `image` (indices, the stored bottom row
// last). What the runs leave out (an end mark before the last row, a skip)
// keeps the first colour of the palette, as other readers do; a run that
// goes past the right edge is cut at it (tools pad rows that way). Refused:
// a run above the top row, a skip out of the picture, a stream cut short or
// without its end mark. Returns the reason, or nothing when decoded.
QString decodeRuns(const QByteArray &d, qint64 at, qint64 width, qint64 rows, bool nibbles, QImage &image)
{
    const qint64 size = d.size();
    qint64 x = 0, y = 0;
    auto put = [&](int index) {
        if (x < width && y < rows)
            image.scanLine(int(rows - 1 - y))[x] = uchar(index);
        ++x;
    };
    while (at + 2 <= size) {
        const int count = quint8(d[at]), code = quint8(d[at + 1]);
        at += 2;
        if (count > 0) { // a run of one value (or two alternating nibbles)
            if (y >= rows)
                return QStringLiteral("plus de lignes que l'en-tête n'en annonce");
            for (int i = 0; i < count && x < width; ++i)
                put(nibbles ? (i % 2 ? code & 0x0f : code >> 4) : code);
            continue;
        }
        switch (code) {
        case 0: // end of the row
            x = 0;
            if (++y > rows)
                return QStringLiteral("plus de lignes que l'en-tête n'en annonce");
            break;
        case 1: // end of the picture
            return {};
        case 2: // skip right and up
            if (at + 2 > size)
                return QStringLiteral("compression coupée avant sa fin");
            x += quint8(d[at]);
            y += quint8(d[at + 1]);
            at += 2;
            if (y > rows)
                return QStringLiteral("saut hors de l'image");
            break;
        default: { // `code` pixels as they are, padded to a whole word
            const qint64 bytes = nibbles ? (code + 1) / 2 : code;
            if (y >= rows)
                return QStringLiteral("plus de lignes que l'en-tête n'en annonce");
            if (at + bytes > size)
                return QStringLiteral("compression coupée avant sa fin");
            for (int i = 0; i < code && x < width; ++i) {
                const int byte = quint8(d[at + (nibbles ? i / 2 : i)]);
                put(nibbles ? (i % 2 ? byte & 0x0f : byte >> 4) : byte);
            }
            at += (bytes + 1) / 2 * 2;
        }
        }
    }
    return QStringLiteral("compression sans marque de fin");
}

// The decoder takes a file cut short and leaves the missing rows as they were
// in memory, so every length and offset of the headers is checked against the
// file first. Gives the bytes for the decoder (or, for run-length pictures,
// the picture decoded here) and returns nothing, or returns why the file is
// refused. Versions 2 and 3 of the header (version 1 with the colour masks
// inside) are unknown to the decoder and pass as version 4.
QString checkBitmap(const QByteArray &d, QByteArray *forDecoder, QImage *decoded)
{
    const qint64 size = d.size();
    if (size < FileHeaderSize + CoreHeaderSize || d[0] != 'B' || d[1] != 'M')
        return QStringLiteral("pas une image BMP");

    const qint64 fileSize = le32(d, 2);
    const qint64 pixelOffset = le32(d, 10);
    const qint64 headerSize = le32(d, 14);
    if (fileSize != 0 && fileSize > size)
        return QStringLiteral("taille de fichier plus grande que le fichier");
    switch (headerSize) {
    case CoreHeaderSize: case InfoHeaderSize: case 52: case 56: case Os2HeaderSize: case V4HeaderSize: case 124:
        break;
    default:
        return QStringLiteral("en-tête de taille inconnue");
    }
    if (FileHeaderSize + headerSize > size)
        return QStringLiteral("en-tête coupé");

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
        return QStringLiteral("dimensions hors limites");
    if (planes != 1)
        return QStringLiteral("nombre de plans autre que 1");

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
        return QStringLiteral("codage des pixels non pris en charge");
    const bool runs = compression == BiRle8 || compression == BiRle4;
    if (runs && height < 0) // compressed pictures are stored bottom-up only
        return QStringLiteral("image compressée rangée de haut en bas");

    // Whatever sits between the header and the pixels: colour masks, palette.
    qint64 tables = 0;
    if (compression == BiBitfields) {
        // After a version 1 header, inside the later ones: at the same place.
        if (headerSize == InfoHeaderSize)
            tables += 12;
        if (FileHeaderSize + InfoHeaderSize + 12 > size)
            return QStringLiteral("masques de couleur coupés");
        const quint32 red = le32(d, 54), green = le32(d, 58), blue = le32(d, 62);
        const quint32 all = bitCount == 16 ? 0xffffu : 0xffffffffu;
        if (!red || !green || !blue || (red & green) || (red & blue) || (green & blue) || ((red | green | blue) & ~all))
            return QStringLiteral("masques de couleur invalides");
    }
    if (bitCount <= 8) {
        const qint64 maxColors = qint64(1) << bitCount;
        if (colorsUsed > maxColors)
            return QStringLiteral("palette plus grande que ne le permet la profondeur");
        tables += (core ? 3 : 4) * (colorsUsed ? colorsUsed : maxColors);
    }
    const qint64 tablesEnd = FileHeaderSize + headerSize + tables;
    if (tablesEnd > size || pixelOffset < tablesEnd || pixelOffset >= size)
        return QStringLiteral("palette ou pixels hors du fichier");

    if (runs) {
        // Decoded here: Qt's decoder leaves what the runs skip as it was in
        // memory.
        QImage image(int(width), int(rows), QImage::Format_Indexed8);
        if (image.isNull())
            return QStringLiteral("mémoire insuffisante");
        const qint64 colors = colorsUsed ? colorsUsed : (qint64(1) << bitCount);
        QList<QRgb> palette(256, qRgb(0, 0, 0));
        for (qint64 i = 0; i < colors; ++i) {
            const qint64 at = FileHeaderSize + headerSize + 4 * i;
            palette[i] = qRgb(quint8(d[at + 2]), quint8(d[at + 1]), quint8(d[at]));
        }
        image.setColorTable(palette);
        image.fill(0);
        const QString why = decodeRuns(d, pixelOffset, width, rows, compression == BiRle4, image);
        if (!why.isEmpty())
            return why;
        *decoded = image;
        return {};
    } else {
        const qint64 rowBytes = (width * bitCount + 31) / 32 * 4;
        if (pixelOffset + rowBytes * rows > size)
            return QStringLiteral("pixels coupés");
    }

    if (headerSize != 52 && headerSize != 56) {
        *forDecoder = d;
        return {};
    }
    const int grow = V4HeaderSize - int(headerSize);
    QByteArray v4 = d.left(FileHeaderSize + headerSize) + QByteArray(grow, '\0') + d.mid(FileHeaderSize + headerSize);
    putLe32(v4, 14, V4HeaderSize);
    putLe32(v4, 10, quint32(pixelOffset + grow));
    if (fileSize)
        putLe32(v4, 2, quint32(fileSize + grow));
    *forDecoder = v4;
    return {};
}

} // namespace

QString DieFacePath(int value)
{
    return QStringLiteral("images/de") + QString::number(value) + QStringLiteral(".bmp");
}

bool DecodeDieFace(const QByteArray &data, QImage *out, QString *why)
{
    QString reason;
    QImage image;
    if (data.isEmpty()) {
        reason = QStringLiteral("fichier vide");
    } else if (data.size() > MaxFileBytes) {
        reason = QStringLiteral("fichier trop grand");
    } else {
        QByteArray bitmap;
        reason = checkBitmap(data, &bitmap, &image);
        if (reason.isEmpty() && image.isNull() && (!image.loadFromData(bitmap, "BMP") || image.isNull()))
            reason = QStringLiteral("refusée par le décodeur");
    }
    if (!reason.isEmpty()) {
        if (why)
            *why = reason;
        return false;
    }
    if (out)
        *out = image;
    return true;
}

bool LoadDieFace(const QString &path, QImage *out, QString *why)
{
    QFile file;
    if (!OpenRegularFile(file, path)) {
        if (why)
            *why = QFileInfo::exists(path) ? QStringLiteral("ce n'est pas un fichier ordinaire lisible")
                                           : QStringLiteral("fichier absent");
        return false;
    }
    // Read one byte past the limit to tell an oversized file (or a device
    // that never ends) from one that is exactly at the limit.
    return DecodeDieFace(file.read(MaxFileBytes + 1), out, why);
}

void ShowDieFace(QLabel *area, int value)
{
    if (!area)
        return;
    QImage face;
    QString why;
    const QString path = FindDieFace(DieFacePath(value));
    if (!LoadDieFace(path, &face, &why)) {
        // A missing face is told by the lookup; a refused one is named here,
        // once, so a player with faces of their own learns why a die is empty.
        static QSet<QString> told;
        if (QFileInfo::exists(path) && !told.contains(path)) {
            told.insert(path);
            std::fprintf(stderr, "zova : image de dé refusée (%s) : %s\n",
                         QDir::toNativeSeparators(path).toLocal8Bit().constData(), why.toLocal8Bit().constData());
            std::fflush(stderr);
        }
        return;
    }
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
