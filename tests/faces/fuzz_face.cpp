// The dice-face reader on any bytes: a picture is decoded or refused with a
// reason, never read out of bounds, and a decoded one is no larger than a
// face may be.
#include "faces/DiceFaces.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QImage face;
    QString why;
    if (zova::DecodeDieFace(bytes, &face, &why)) {
        if (face.isNull() || face.width() > 256 || face.height() > 256 || !why.isEmpty())
            std::abort();
        // Every pixel can be read, as the board draws them.
        volatile QRgb sum = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                sum = sum + face.pixel(x, y);
    } else if (why.isEmpty()) {
        std::abort(); // a refusal always says why
    }
    return 0;
}
