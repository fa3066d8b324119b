#include "platform/store/UserStore.h"

#include "platform/store/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <QDateTime>

#include <algorithm>
#include <atomic>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

#ifndef Q_OS_WIN
namespace {

// QSettings never works on the store's own file: before writing it waits
// without end for its "<file>.lock", where anything may stand, and one
// destroyed with changes writes them. It reads and writes a working copy of
// the store's bytes, and the commit puts the result in place.
//
// A copy to be changed is a file in a folder of its own (0700), locked while
// the copy lives: in the runtime folder, else TMPDIR, else beside the store,
// a place on another disk than the store's first (on a nearly full disk the
// copy's blocks are the ones the save needs). A copy left by a killed run
// (names and scores inside) is cleared by a later opening. A copy only read,
// or one that no folder can take, is an anonymous file in memory: the table
// still shows, and only a commit is refused.
const QString CopyPattern = QStringLiteral("ZOVA.ini.copy-");

// The places a copy may go, best first.
QStringList CopyFolders()
{
    const QString storeFolder = QFileInfo(UserStorePath()).absolutePath();
    QStringList folders{qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(), storeFolder};
    // An unset runtime folder, or a TMPDIR that is missing (tempPath() is then empty).
    folders.removeIf([](const QString &folder) { return !QDir::isAbsolutePath(folder); });
    folders.removeDuplicates();
    struct stat store;
    if (::stat(QFile::encodeName(storeFolder).constData(), &store) == 0)
        std::stable_partition(folders.begin(), folders.end(), [&store](const QString &folder) {
            struct stat place;
            return ::stat(QFile::encodeName(folder).constData(), &place) != 0 || place.st_dev != store.st_dev;
        });
    return folders;
}

// Locks a copy's folder for as long as the returned descriptor is open
// (-1: not locked). An advisory lock on the folder itself costs no block;
// a link is never followed.
int LockCopyFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Clears the copies of killed runs: ours, by our name, untouched for a
// minute, and whose folder no live copy holds.
void ClearLeftCopies(const QString &folder)
{
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-60);
    // Picked by their names' start rather than a name filter: QDir turns a
    // filter into a regular expression, whose engine would stay mapped in
    // the running game for this one look at start (400 kB).
    const QFileInfoList found = QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &left : found) {
        if (!left.fileName().startsWith(CopyPattern) || left.isSymLink() || left.ownerId() != ::geteuid()
            || left.lastModified() > old)
            continue;
        const int held = LockCopyFolder(left.filePath());
        if (held < 0)
            continue; // a copy still in use
        QDir(left.filePath()).removeRecursively();
        ::close(held);
    }
}

// The working copy: the store's bytes where QSettings can read them.
struct WorkingCopy {
    WorkingCopy(const QByteArray &contents, StoreUse use)
    {
        if (use == StoreUse::Change)
            for (const QString &place : CopyFolders())
                if (makeIn(place, contents))
                    return;
        makeInMemory(contents);
    }
    ~WorkingCopy()
    {
        folder.reset(); // removed before its lock goes
        if (held >= 0)
            ::close(held);
        if (memory >= 0)
            ::close(memory);
    }
    WorkingCopy(const WorkingCopy &) = delete;
    WorkingCopy &operator=(const WorkingCopy &) = delete;

    bool makeIn(const QString &place, const QByteArray &contents)
    {
        if (place == QFileInfo(UserStorePath()).absolutePath())
            QDir().mkpath(place); // the save makes it anyway
        ClearLeftCopies(place);
        auto made = std::make_unique<QTemporaryDir>(place + QLatin1Char('/') + CopyPattern + QStringLiteral("XXXXXX"));
        if (!made->isValid())
            return false;
        held = LockCopyFolder(made->path());
        QFile copy(made->filePath(QStringLiteral("ZOVA.ini")));
        copied = held >= 0 && copy.open(QIODevice::WriteOnly) && copy.write(contents) == contents.size() && copy.flush();
        if (!copied) {
            copy.close();
            made.reset();
            if (held >= 0)
                ::close(held);
            held = -1;
            return false;
        }
        folder = std::move(made);
        path = copy.fileName();
        return true;
    }
    void makeInMemory(const QByteArray &contents)
    {
        memory = ::memfd_create("zova-store", MFD_CLOEXEC);
        copied = memory >= 0 && ::write(memory, contents.constData(), size_t(contents.size())) == contents.size();
        // QSettings keeps what it read of a file by name, and reads it again
        // only when its size or time has changed. Descriptor numbers come
        // back, so each copy in memory gets a time no other has had.
        static std::atomic<long> readings{0};
        const timespec time{std::time_t(++readings), 0};
        const timespec times[2] = {time, time};
        copied = copied && ::futimens(memory, times) == 0;
        path = QStringLiteral("/proc/self/fd/%1").arg(memory);
    }

    std::unique_ptr<QTemporaryDir> folder; // null: the copy is in memory, and cannot be committed
    int held = -1; // the folder's lock
    int memory = -1;
    QString path;
    bool copied = false;
};

// QSettings on a working copy. The copy is a base class so that it is made
// before QSettings reads it and removed only after QSettings' last sync.
class StoreCopy : private WorkingCopy, public QSettings {
public:
    StoreCopy(const QByteArray &contents, bool readable, StoreUse use)
        : WorkingCopy(contents, use)
        , QSettings(WorkingCopy::path, QSettings::IniFormat)
        , m_readable(readable && WorkingCopy::copied)
    {
    }

    bool readable() const { return m_readable; }
    bool committable() const { return WorkingCopy::folder != nullptr; }

private:
    bool m_readable;
};

// Whether bytes read back hold every value of the store, and no more. The
// sync of the copy can fail unseen: once a reading found a fault in the
// file, QSettings reports no later error, and a full disk may leave the copy
// cut short with no error at all.
bool HoldsEveryValue(const QByteArray &bytes, const QSettings &store)
{
    const WorkingCopy check(bytes, StoreUse::Read);
    const QSettings reread(check.path, QSettings::IniFormat);
    QStringList keys = store.allKeys(), found = reread.allKeys();
    keys.sort();
    found.sort();
    if (!check.copied || keys != found)
        return false;
    for (const QString &key : std::as_const(keys))
        if (store.value(key) != reread.value(key))
            return false;
    return true;
}

// Writes bytes as the whole new contents of path: a temporary file beside
// the file written (links followed), renamed over it once complete.
bool WriteWhole(const QString &path, const QByteArray &bytes, QString *reason)
{
    // The store's own folder is made when missing; a folder a link leads
    // into is not.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    // The flush is checked on its own: a commit takes a write cut short by
    // a full disk for done.
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush() && out.commit())
        return true;
    if (reason)
        *reason = DescribeStoreProblem(path);
    return false;
}

} // namespace
#endif

std::unique_ptr<QSettings> OpenUserStore(StoreUse use)
{
#ifdef Q_OS_WIN
    Q_UNUSED(use);
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER"), QSettings::NativeFormat);
#else
    // The one file only: no fallbacks from other folders that a save would
    // not write.
    const QString path = UserStorePath();
    if (IsSpecialFile(path))
        return nullptr;
    QByteArray contents;
    bool readable = true;
    if (QFileInfo::exists(path)) {
        QFile file;
        readable = OpenRegularFile(file, path);
        if (readable) {
            contents = file.readAll();
            readable = file.error() == QFileDevice::NoError;
        }
    }
    return std::make_unique<StoreCopy>(contents, readable, use);
#endif
}

bool UserStoreReadable(const QSettings &store)
{
#ifndef Q_OS_WIN
    if (const auto *copy = dynamic_cast<const StoreCopy *>(&store))
        return copy->readable();
#endif
    return store.status() != QSettings::AccessError;
}

bool CommitUserStore(QSettings &store, QString *reason)
{
#ifndef Q_OS_WIN
    if (auto *copy = dynamic_cast<StoreCopy *>(&store)) {
        const QString path = UserStorePath();
        // Nothing read, or no copy on disk (not even beside the store):
        // neither can the new store be made, and the store's folder tells why.
        if (!copy->readable() || !copy->committable()) {
            if (reason)
                *reason = DescribeStoreProblem(path);
            return false;
        }
        copy->sync();
        QFile written(copy->fileName());
        const QByteArray bytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
        if (!HoldsEveryValue(bytes, *copy)) {
            if (reason)
                *reason = DescribeStoreProblem(copy->fileName());
            return false;
        }
        return WriteWhole(path, bytes, reason);
    }
#endif
    store.sync();
    if (store.status() == QSettings::NoError)
        return true;
    if (reason)
        *reason = DescribeStoreProblem(UserStorePath());
    return false;
}

QString DescribeStoreProblem(const QString &path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return QStringLiteral("Le registre refuse l'accès à la clé des scores.");
#else
    const QFileInfo file(path);
    if (file.isDir())
        return QStringLiteral("« %1 » est un dossier.").arg(QDir::toNativeSeparators(path));
    if (IsSpecialFile(path))
        return QStringLiteral("« %1 » n'est pas un fichier ordinaire.").arg(QDir::toNativeSeparators(path));
    if (file.exists() && !file.isReadable())
        return QStringLiteral("Le fichier « %1 » ne peut pas être lu.").arg(QDir::toNativeSeparators(path));
    if (file.exists() && !file.isWritable())
        return QStringLiteral("Le fichier « %1 » est en lecture seule.").arg(QDir::toNativeSeparators(path));
    // A link is written where it leads; its own folder is made when missing,
    // the folder it leads into is not.
    if (file.isSymLink()) {
        const QString target = QFileInfo(file.symLinkTarget()).absolutePath();
        if (!QFileInfo(target).isDir())
            return QStringLiteral("Le dossier « %1 » n'existe pas.").arg(QDir::toNativeSeparators(target));
    }
    QString folder = QFileInfo(file.isSymLink() ? file.symLinkTarget() : path).absolutePath();
    while (!QFileInfo::exists(folder) && !QDir(folder).isRoot())
        folder = QFileInfo(folder).absolutePath();
    const QFileInfo existing(folder);
    if (!existing.isDir())
        return QStringLiteral("« %1 » n'est pas un dossier.").arg(QDir::toNativeSeparators(folder));
    if (!existing.isWritable())
        return QStringLiteral("Le dossier « %1 » est protégé en écriture.").arg(QDir::toNativeSeparators(folder));
    // Less than a few blocks left: the table and its temporary copy do not fit.
    const QStorageInfo disk(folder);
    if (disk.isValid() && disk.bytesAvailable() < 64 * 1024)
        return QStringLiteral("Le disque de « %1 » est plein.").arg(QDir::toNativeSeparators(folder));
    return QStringLiteral("Le fichier « %1 » ne peut pas être écrit.").arg(QDir::toNativeSeparators(path));
#endif
}

std::unique_ptr<QLockFile> LockUserStore(QString *problem)
{
    if (problem)
        problem->clear();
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
    // Beside the store, under a name of its own.
    const QString path = UserStorePath();
    const QString lockPath = path + QStringLiteral(".save-lock");
    const QFileInfo existing(lockPath);
    // Only a regular file of our own making can be a lock: reading who holds
    // anything else could block, and a folder would only be waited on.
    if (existing.isSymLink() || (existing.exists() && !existing.isFile())) {
        if (problem)
            *problem = QStringLiteral("« %1 » n'est pas un fichier ordinaire.").arg(QDir::toNativeSeparators(lockPath));
        return nullptr;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto lock = std::make_unique<QLockFile>(lockPath);
    if (lock->tryLock(StoreLockWaitMs))
        return lock;
    // No lock can be made here (a folder that cannot be written, a full
    // disk): nobody else holds one either, and the write tells its own cause.
    if (lock->error() != QLockFile::LockFailedError)
        return nullptr;
    if (problem)
        *problem = QStringLiteral("Le fichier « %1 » reste verrouillé.").arg(QDir::toNativeSeparators(lockPath));
    return nullptr;
#endif
}

} // namespace zova
