#include "platform/desktop/AppIdentity.h"

#include "platform/desktop/AppId.h"

#include <QGuiApplication>
#include <QString>

// A static library's resources are only linked in when asked for by name,
// and the asking must happen outside any namespace.
static void InitIconResource()
{
    Q_INIT_RESOURCE(appicon);
}

namespace zova {

QIcon AppIcon()
{
    InitIconResource();
    QIcon icon;
    // The 256 pixel drawing stays out: window icons are sent whole to the X
    // server for every window, and 128 covers a doubled 64.
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/appicon/zova-%1.png").arg(size), QSize(size, size));
    return icon;
}

void SetAppIdentity()
{
    QGuiApplication::setWindowIcon(AppIcon());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(AppId));
}

} // namespace zova
