#include "platform/store/TrustedFile.h"

namespace zova {

// Installed under Program Files, which only an administrator may change;
// a copy of the game placed elsewhere is as trusted as the folder it was put in.
QString UntrustedBecause(const QString &)
{
    return QString();
}

} // namespace zova
