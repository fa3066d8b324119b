#include "platform/store/UserStore.h"

#include "platform/store/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace zova {

QString UserStorePath()
{
#ifdef Q_OS_WIN
    return QString();
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/GASPERINDO/ZOVA.ini");
#endif
}

std::unique_ptr<QSettings> OpenUserStore()
{
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER"), QSettings::NativeFormat);
#else
    // Written through a temporary file and renamed, so a crash mid-write
    // leaves the old file or the new one. The one file only: no fallbacks
    // from other folders that a save would not write.
    const QString path = UserStorePath();
    // QSettings reads its own lock file too, before it writes.
    if (IsSpecialFile(path) || IsSpecialFile(path + QStringLiteral(".lock")))
        return nullptr;
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
#endif
}

bool CommitUserStore(QSettings &store)
{
    store.sync();
    return store.status() == QSettings::NoError;
}

std::unique_ptr<QLockFile> LockUserStore()
{
#ifdef Q_OS_WIN
    // The registry has no lock of its own: a file in the user's local data
    // folder serialises the saves of two copies.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                        + QStringLiteral("/GASPERINDO");
    if (!QDir().mkpath(dir))
        return nullptr;
    auto lock = std::make_unique<QLockFile>(dir + QStringLiteral("/ZOVA.save-lock"));
    if (!lock->tryLock(5000))
        return nullptr;
    return lock;
#else
    // Beside the store, under a name of its own: QSettings takes
    // "ZOVA.ini.lock" itself while it writes.
    const QString path = UserStorePath();
    const QString lockPath = path + QStringLiteral(".save-lock");
    if (IsSpecialFile(lockPath))
        return nullptr; // reading who holds it would block
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto lock = std::make_unique<QLockFile>(lockPath);
    if (!lock->tryLock(5000))
        return nullptr;
    return lock;
#endif
}

} // namespace zova
