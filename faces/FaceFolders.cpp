/*
 * Turns a relative face path into the path of a file to open, trying the folder it names and then
 * the installed one. One finder serves the whole run, so the first call fixes both folders and
 * later calls contribute only their file name.
 */
#include "faces/FaceFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <utility>

#ifndef ZOVA_FACES_FROM_BIN
#define ZOVA_FACES_FROM_BIN "../share/zova/images"
#endif

namespace zova {

QString InstalledFaceFolder()
{
    // The macro must be a quoted string, as it is joined to "/" at compile time. From /opt/bin the
    // default gives /opt/share/zova/images.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" ZOVA_FACES_FROM_BIN));
}

FaceFinder::FaceFinder(QStringList folders, Tell tell)
    : m_folders(std::move(folders)), m_tell(std::move(tell))
{
    if (!m_tell) {
        m_tell = [](const QString &note) {
            std::fprintf(stderr, "%s\n", note.toLocal8Bit().constData());
            std::fflush(stderr);
        };
    }
}

QString FaceFinder::find(const QString &fileName)
{
    for (const QString &folder : std::as_const(m_folders)) {
        const QString path = folder + QLatin1Char('/') + fileName;
        if (QFileInfo::exists(path))
            return path;
    }
    if (!m_told) {
        // Set before the call, so a m_tell that calls find() again cannot recurse endlessly.
        m_told = true;
        QStringList looked;
        for (const QString &folder : std::as_const(m_folders))
            looked << QDir::toNativeSeparators(QDir(folder).absolutePath());
        m_tell(QStringLiteral("zova : image de dé introuvable (%1), dossiers consultés : %2")
                   .arg(fileName, looked.join(QStringLiteral(", "))));
    }
    // With no folders, first() would be invalid, so the bare name is returned.
    return m_folders.isEmpty() ? fileName : m_folders.first() + QLatin1Char('/') + fileName;
}

QString FindDieFace(const QString &relativePath)
{
    const QFileInfo relative(relativePath);
    // Made on first use: the program's folder is known once the
    // application object exists.
    static FaceFinder finder({relative.path(), InstalledFaceFolder()});
    return finder.find(relative.fileName());
}

} // namespace zova
