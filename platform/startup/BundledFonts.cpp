/*
 * On Windows, when the system has no Arial Narrow, loads the font files shipped beside the program
 * and has Qt substitute their family for that name; elsewhere the function is empty.
 */
#include "platform/startup/BundledFonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>

#include <cstdio>

namespace zova {

void ProvideNarrowFace()
{
#ifdef Q_OS_WIN
    const QString wanted = QStringLiteral("Arial Narrow");
    if (QFontDatabase::families().contains(wanted, Qt::CaseInsensitive))
        return;
    const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    QString family;
    for (const QString &file : fonts.entryList({QStringLiteral("LiberationSansNarrow-*.ttf")}, QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(fonts.filePath(file));
        // An id of -1 marks a file Qt could not load. The loop still adds the others, but the
        // first family name found is the one kept.
        if (id >= 0 && family.isEmpty() && !QFontDatabase::applicationFontFamilies(id).isEmpty())
            family = QFontDatabase::applicationFontFamilies(id).constFirst();
    }
    if (family.isEmpty()) {
        std::fprintf(stderr, "ZOVA: no \"Arial Narrow\" and none shipped in %s; another face stands in.\n",
                     qPrintable(QDir::toNativeSeparators(fonts.path())));
        return;
    }
    QFont::insertSubstitution(wanted, family);
#endif
}

} // namespace zova
