/*
 * Walks from the resolved file up to the root, checking owner and write bits at each step, and
 * returns the first objection found.
 */
#include "platform/store/TrustedFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace zova {

QString UntrustedBecause(const QString &path)
{
    // Empty for a missing file or a dangling link; otherwise absolute, so the walk surely reaches
    // the root.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        return QStringLiteral("« %1 » n'existe pas").arg(QDir::toNativeSeparators(path));
    const uid_t me = ::geteuid();
    // From the file up to the root: whoever may change one of them may change the file.
    for (QString at = real;; at = QFileInfo(at).path()) {
        struct stat st;
        if (::stat(QFile::encodeName(at).constData(), &st) != 0)
            return QStringLiteral("« %1 » : %2").arg(at, QString::fromLocal8Bit(std::strerror(errno)));
        if (st.st_uid != me && st.st_uid != 0)
            return QStringLiteral("« %1 » appartient à un autre utilisateur").arg(at);
        // Group write counts too: a folder at 0775 is refused, one at 1777 passes, and a file at
        // 0664 is refused.
        const bool othersWrite = st.st_mode & (S_IWGRP | S_IWOTH);
        if (othersWrite && !(S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)))
            return QStringLiteral("« %1 » peut être modifié par d'autres utilisateurs").arg(at);
        // Tested last so that the root is checked as well.
        if (at == QLatin1String("/"))
            return QString();
    }
}

} // namespace zova
