#include "platform/store/TrustedModule.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zova {
namespace {

// As many links as the kernel follows in one look-up.
constexpr int MaxLinks = 40;

QString Failed(const QString &at)
{
    return QStringLiteral("« %1 » : %2").arg(at, QString::fromLocal8Bit(std::strerror(errno)));
}

bool OwnerTrusted(const struct stat &st)
{
    return st.st_uid == ::geteuid() || st.st_uid == 0;
}

// Why no other user may change what st describes, or empty when none may.
// A folder others may write into counts only when it is sticky: there they
// cannot rename or remove what is not theirs.
QString Untrusted(const struct stat &st, const QString &at)
{
    if (!OwnerTrusted(st))
        return QStringLiteral("« %1 » appartient à un autre utilisateur").arg(at);
    const bool othersWrite = st.st_mode & (S_IWGRP | S_IWOTH);
    if (othersWrite && !(S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)))
        return QStringLiteral("« %1 » peut être modifié par d'autres utilisateurs").arg(at);
    return QString();
}

QString Child(const QString &folder, const QString &name)
{
    return folder == QLatin1String("/") ? folder + name : folder + QLatin1Char('/') + name;
}

// The folders from "/" down to where the walk is, each held open and checked.
struct Folder {
    int fd;
    QString path;
};

class Walk
{
public:
    ~Walk()
    {
        for (const Folder &f : m_folders)
            ::close(f.fd);
    }

    // Opens "/" and checks it.
    QString start()
    {
        const int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return Failed(QStringLiteral("/"));
        m_folders.push_back({fd, QStringLiteral("/")});
        struct stat st;
        if (::fstat(fd, &st) != 0)
            return Failed(QStringLiteral("/"));
        return Untrusted(st, QStringLiteral("/"));
    }
    // Back to "/" alone, for a link's absolute target.
    void toRoot()
    {
        while (m_folders.size() > 1)
            up();
    }
    // To the folder above, already checked on the way down ("/" stays "/").
    void up()
    {
        if (m_folders.size() > 1) {
            ::close(m_folders.back().fd);
            m_folders.pop_back();
        }
    }
    void enter(int fd, const QString &path) { m_folders.push_back({fd, path}); }
    const Folder &here() const { return m_folders.back(); }

private:
    std::vector<Folder> m_folders;
};

QStringList Parts(const QString &path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

TrustedModule::~TrustedModule()
{
    if (m_handle >= 0)
        ::close(int(m_handle));
}

QString TrustedModule::open(const QString &path)
{
    if (m_handle >= 0) {
        ::close(int(m_handle));
        m_handle = -1;
    }
    const QString asked = QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path);
    // Each part is opened from the folder held open above it, without
    // following anything: what is checked is the very thing opened next from,
    // whatever is renamed meanwhile. A link is followed only when no other
    // user can have made or swapped it, its target read from the link opened.
    Walk walk;
    QString why = walk.start();
    if (!why.isEmpty())
        return why;
    QStringList left = Parts(asked);
    int links = 0;
    while (!left.isEmpty()) {
        const QString name = left.takeFirst();
        if (name == QLatin1String("."))
            continue;
        if (name == QLatin1String("..")) {
            walk.up();
            continue;
        }
        const QString at = Child(walk.here().path, name);
        const int fd = ::openat(walk.here().fd, QFile::encodeName(name).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return Failed(at);
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            const QString failed = Failed(at);
            ::close(fd);
            return failed;
        }
        if (S_ISLNK(st.st_mode)) {
            // A link's own modes mean nothing; its owner is the one who may
            // have chosen its target (in a sticky folder only its owner may
            // rename another link over it).
            if (!OwnerTrusted(st)) {
                ::close(fd);
                return QStringLiteral("« %1 » appartient à un autre utilisateur").arg(at);
            }
            if (++links > MaxLinks) {
                ::close(fd);
                return QStringLiteral("« %1 » : trop de liens à suivre").arg(asked);
            }
            QByteArray target(PATH_MAX, Qt::Uninitialized);
            const ssize_t n = ::readlinkat(fd, "", target.data(), size_t(target.size()));
            if (n < 0 || n >= target.size()) {
                if (n >= 0)
                    errno = ENAMETOOLONG;
                const QString failed = Failed(at);
                ::close(fd);
                return failed;
            }
            ::close(fd);
            target.truncate(int(n));
            const QString to = QFile::decodeName(target);
            if (to.startsWith(QLatin1Char('/')))
                walk.toRoot();
            left = Parts(to) + left;
            continue;
        }
        const bool last = left.isEmpty();
        if (last ? !S_ISREG(st.st_mode) : !S_ISDIR(st.st_mode)) {
            ::close(fd);
            return last ? QStringLiteral("« %1 » n'est pas un fichier").arg(at)
                        : QStringLiteral("« %1 » n'est pas un dossier").arg(at);
        }
        why = Untrusted(st, at);
        if (!why.isEmpty()) {
            ::close(fd);
            return why;
        }
        if (last) {
            m_handle = fd;
            return QString();
        }
        walk.enter(fd, at);
    }
    // The path named a folder ("/", "a/..").
    return QStringLiteral("« %1 » n'est pas un fichier").arg(asked);
}

QFunctionPointer TrustedModule::resolve(const char *symbol, QString *error)
{
    if (!m_library) {
        if (m_handle < 0) {
            if (error)
                *error = QStringLiteral("aucun fichier vérifié");
            return nullptr;
        }
        // The file held open, not its path: the same file that was checked.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(qint64(m_handle));
        m_library = ::dlopen(self.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!m_library) {
            if (error)
                *error = QString::fromLocal8Bit(::dlerror());
            return nullptr;
        }
    }
    ::dlerror();
    void *found = ::dlsym(m_library, symbol);
    if (!found) {
        if (error) {
            const char *why = ::dlerror();
            *error = why ? QString::fromLocal8Bit(why) : QStringLiteral("« %1 » introuvable").arg(QLatin1String(symbol));
        }
        return nullptr;
    }
    return reinterpret_cast<QFunctionPointer>(found);
}

} // namespace zova
