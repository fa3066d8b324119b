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

// QSettings writes its file in place with writes it does not check (a full
// disk leaves the store empty or cut short and the sync reports success), and
// before writing waits without end for its own "<file>.lock". So it only ever
// reads and writes a private copy of the store; the program puts the result
// in place itself.
//
// The copy goes to the player's own runtime folder (per user, 0700, usually
// in memory), else to TMPDIR, else to a folder of its own beside the store:
// a temporary folder may be missing or filled by another user, and the
// store's own disk may be nearly full (each block there is one the save
// needs). Each copy's folder is locked while its reading lasts; one left by a
// killed run (names and scores inside) is cleared by a later reading.
const QString CopyPattern = QStringLiteral("ZOVA.ini.copy-");

// The places a copy may go, best first.
QStringList CopyFolders()
{
    QStringList folders;
    // The runtime folder only when it is what it should be: ours, 0700.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QFileInfo info(runtime);
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && info.isDir() && !info.isSymLink()
        && info.ownerId() == ::geteuid()
        && (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                  | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther))
               == 0)
        folders << info.absoluteFilePath();
    const QString storeFolder = QFileInfo(UserStorePath()).absolutePath();
    folders << QDir::tempPath() << storeFolder;
    folders.removeDuplicates();
    // A place on the store's own disk comes after the others: on a nearly
    // full disk, the copy's blocks would be the ones the save needs.
    struct stat store;
    if (::stat(QFile::encodeName(storeFolder).constData(), &store) == 0)
        std::stable_partition(folders.begin(), folders.end(), [&store](const QString &folder) {
            struct stat place;
            return ::stat(QFile::encodeName(folder).constData(), &place) != 0 || place.st_dev != store.st_dev;
        });
    return folders;
}

// Locks a copy's folder for as long as the returned descriptor is open
// (-1: not locked). An advisory lock on the folder itself costs no block.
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
// minute, and whose folder no live reading holds.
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
            continue; // a reading still going on
        QDir(left.filePath()).removeRecursively();
        ::close(held);
    }
}

// The private copy's folder and file, made before QSettings reads them. A
// store opened only to be read, or one of which no copy can be made
// anywhere, is read from memory: the player still sees the table, and only
// a write is refused (with its cause, when no copy could be made).
struct ScratchFolder {
    ScratchFolder(const QByteArray &contents, StoreUse use)
    {
        if (use == StoreUse::Read) {
            inMemory(contents);
            return;
        }
        const QString storeFolder = QFileInfo(UserStorePath()).absolutePath();
        for (const QString &place : CopyFolders()) {
            if (place == storeFolder)
                QDir().mkpath(storeFolder); // the save makes it anyway
            ClearLeftCopies(place);
            auto made = std::make_unique<QTemporaryDir>(place + QLatin1Char('/') + CopyPattern + QStringLiteral("XXXXXX"));
            if (!made->isValid())
                continue;
            held = LockCopyFolder(made->path());
            QFile copy(made->filePath(QStringLiteral("ZOVA.ini")));
            copied = held >= 0 && copy.open(QIODevice::WriteOnly) && copy.write(contents) == contents.size()
                     && copy.flush();
            if (copied) {
                folder = std::move(made);
                path = copy.fileName();
                return;
            }
            copy.close();
            made.reset(); // removed before its lock goes
            if (held >= 0)
                ::close(held);
            held = -1;
        }
        inMemory(contents);
    }
    void inMemory(const QByteArray &contents)
    {
        readOnly = true;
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
    ~ScratchFolder()
    {
        folder.reset();
        if (held >= 0)
            ::close(held);
        if (memory >= 0)
            ::close(memory);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    std::unique_ptr<QTemporaryDir> folder;
    int held = -1; // the folder's lock
    int memory = -1;
    QString path;
    bool copied = false;
    bool readOnly = false; // no copy anywhere: nothing can be written
};

class StoreCopy : private ScratchFolder, public QSettings {
public:
    StoreCopy(const QByteArray &contents, bool readable, StoreUse use)
        : ScratchFolder(contents, use)
        , QSettings(ScratchFolder::path, QSettings::IniFormat)
        , m_readable(readable && ScratchFolder::copied)
    {
        setAtomicSyncRequired(true);
    }

    bool readable() const { return m_readable; }
    bool writable() const { return !ScratchFolder::readOnly; }
    QString folder() const { return ScratchFolder::folder ? ScratchFolder::folder->path() : QString(); }

private:
    bool m_readable;
};

QString FolderOf(const QString &path) { return QDir::toNativeSeparators(QFileInfo(path).absolutePath()); }

// The file a write of path ends in: links followed, as QSaveFile follows them.
QString WrittenFile(const QString &path)
{
    QFileInfo file(path);
    for (int depth = 0; depth < 32 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file.absoluteFilePath();
}

// Whether every key of `store` is in the copy with the same value, and no more.
bool SameValues(const QSettings &store, const QSettings &copy)
{
    QStringList keys = store.allKeys(), copied = copy.allKeys();
    keys.sort();
    copied.sort();
    if (keys != copied)
        return false;
    for (const QString &key : std::as_const(keys))
        if (store.value(key) != copy.value(key))
            return false;
    return true;
}

// Writes bytes as the whole new contents of path: through a temporary file
// beside the file written, checked at every write and at the flush, and
// renamed over it only once complete.
bool WriteWhole(const QString &path, const QByteArray &bytes, QString *reason)
{
    // The store's own folder is made when missing; a folder a link leads
    // into is not.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly)) {
        if (reason)
            *reason = DescribeStoreProblem(path);
        return false;
    }
    qint64 done = 0;
    while (done < bytes.size()) {
        // A short write is no error by itself; the next one tells the cause.
        const qint64 n = out.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    const bool whole = done == bytes.size() && out.flush();
    const QFileDevice::FileError error = out.error();
    if (whole && out.commit())
        return true;
    const bool full = error == QFileDevice::ResourceError || out.error() == QFileDevice::ResourceError;
    out.cancelWriting();
    if (reason)
        *reason = full ? QStringLiteral("Le disque de « %1 » est plein.").arg(FolderOf(WrittenFile(path)))
                       : DescribeStoreProblem(path);
    return false;
}

} // namespace
#endif

std::unique_ptr<QSettings> OpenUserStore(StoreUse use)
{
#ifdef Q_OS_WIN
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
        // No copy could be made, even beside the store: neither can the new
        // store be, and the store's folder tells why.
        if (!copy->readable() || !copy->writable()) {
            if (reason)
                *reason = DescribeStoreProblem(path);
            return false;
        }
        copy->sync();
        // The copy's file must hold every value before it may replace the
        // store: read it back, under another name (QSettings keeps what it
        // read of a file by name).
        QFile written(copy->fileName());
        const QByteArray bytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
        const QString checkPath = copy->folder() + QStringLiteral("/check.ini");
        bool whole = copy->status() != QSettings::AccessError && (!bytes.isEmpty() || copy->allKeys().isEmpty());
        if (whole) {
            QFile check(checkPath);
            whole = check.open(QIODevice::WriteOnly) && check.write(bytes) == bytes.size() && check.flush();
        }
        if (whole) {
            QSettings reread(checkPath, QSettings::IniFormat);
            whole = reread.status() == QSettings::NoError && SameValues(*copy, reread);
        }
        // Its block is given back before the save needs one (the copy may
        // share the store's nearly full disk).
        QFile::remove(checkPath);
        if (!whole) {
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
