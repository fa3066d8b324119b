#include "platform/startup/AppIdentity.h"

#include "platform/startup/AppId.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>

#include <array>

// A static library's resources are only linked in when asked for by name,
// and the asking must happen outside any namespace.
static void InitIconResource()
{
    Q_INIT_RESOURCE(appicon);
}

namespace zova {

namespace {

// The 256 pixel drawing stays out: window icons are sent whole to the X
// server for every window, and 128 covers a doubled 64.
constexpr std::array<int, 6> IconSizes{16, 24, 32, 48, 64, 128};

// One drawing, `side` pixels square: red, green, blue, alpha, row by row.
QImage Drawing(int side)
{
    QFile file(QStringLiteral(":/appicon/zova-%1.rgba").arg(side));
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray pixels = file.readAll();
    if (pixels.size() != qsizetype(side) * side * 4)
        return QImage();
    return QImage(reinterpret_cast<const uchar *>(pixels.constData()), side, side, side * 4, QImage::Format_RGBA8888)
        .copy();
}

// The icon's drawings, read from their files whenever a window asks and
// not kept: a window sends its icon once, when it is made, and QIcon's own
// engine would hold the six decoded pictures (100 kB) for the program's
// whole life. They are kept as bare pixels (scripts/icons makes them from
// the PNGs): reading them needs no PNG decoder, whose code would otherwise
// stay in the game's memory for this one use at start.
class IconFiles : public QIconEngine {
public:
    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // The smallest drawing that covers the size, else the largest.
        int side = IconSizes.back();
        for (int s : IconSizes) {
            if (s >= size.width() && s >= size.height()) {
                side = s;
                break;
            }
        }
        QImage picture = Drawing(side);
        if (picture.isNull())
            return QPixmap();
        if (picture.size() != size)
            picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return QPixmap::fromImage(picture);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMin(size.width(), size.height());
        return QSize(side, side);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int s : IconSizes)
            sizes.append(QSize(s, s));
        return sizes;
    }

    bool isNull() override { return false; }

    QIconEngine *clone() const override { return new IconFiles; }
};

} // namespace

QIcon AppIcon()
{
    InitIconResource();
    return QIcon(new IconFiles);
}

void SetAppIdentity()
{
    QGuiApplication::setWindowIcon(AppIcon());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(AppId));
}

} // namespace zova
