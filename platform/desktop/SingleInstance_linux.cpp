#include "platform/desktop/SingleInstance.h"

#include "platform/desktop/ForwardChannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace zova {

namespace {

QString fileSafeName(const QString &name)
{
    QString safe;
    for (const QChar c : name) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                           || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                           || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                           || c == QLatin1Char('-') || c == QLatin1Char('_');
        safe += plain ? c : QLatin1Char('_');
    }
    return safe.isEmpty() ? QStringLiteral("ZOVA") : safe;
}

// Beside the player's store: copies that share the scores share the lock,
// whether or not their shells have a runtime folder, and whichever.
QString lockFolder()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? QString() : config + QStringLiteral("/GASPERINDO");
}

#ifdef Q_OS_UNIX
// A live lock keeps its file locked with flock(), a leftover of a crash does
// not. Asked on an open file of our own, so no lock of this process is let go.
bool lockFileHeld(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd); // lets our own test lock go with the file
    return held;
}
#endif

} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(fileSafeName(name))
    , m_dir(lockFolder())
{
}

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::lockPath() const
{
    return m_dir.isEmpty() ? QString() : m_dir + QLatin1Char('/') + m_name + QStringLiteral(".lock");
}

QString SingleInstance::channelAddress() const
{
    return m_channel ? m_channel->address() : MakeForwardChannel(m_name)->address();
}

bool SingleInstance::tryRun()
{
    if (m_running)
        return true;
    const Lock lock = takeLock();
    if (lock == Lock::HeldByOther) {
        m_lock.reset();
        return false;
    }
    if (lock == Lock::Unusable)
        m_lock.reset();
    // A copy that answers on the channel runs, even when the lock says
    // nothing (its lock file was taken away, or cannot be made).
    m_channel = MakeForwardChannel(m_name);
    if (m_channel->open([this] { emit comeForwardRequested(); }) == ForwardChannel::Opened::TakenByLive) {
        release();
        return false;
    }
    if (lock == Lock::Unusable && !m_told) {
        m_told = true;
        std::fprintf(stderr, "ZOVA: cannot make sure that only one copy runs (%s); starting anyway.\n",
                     qPrintable(m_problem));
    }
    m_running = true;
    return true;
}

SingleInstance::Lock SingleInstance::takeLock()
{
    m_problem.clear();
    if (m_dir.isEmpty()) {
        m_problem = QStringLiteral("no configuration folder");
        return Lock::Unusable;
    }
    if (!QDir().mkpath(m_dir)) {
        m_problem = QStringLiteral("cannot create the folder %1").arg(m_dir);
        return Lock::Unusable;
    }
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Qt frees a lock whose process has died at once, and one it cannot trace
    // to a process (unreadable, written under another host name) at this age.
    // A live copy keeps its file locked, so age alone never dislodges it.
    m_lock->setStaleLockTime(StaleLockMs);
    if (m_lock->tryLock(0))
        return Lock::Taken;
    switch (m_lock->error()) {
    case QLockFile::LockFailedError:
        break;
    case QLockFile::PermissionError:
        m_problem = QStringLiteral("no permission to write %1").arg(lockPath());
        return Lock::Unusable;
    default:
        m_problem = QStringLiteral("cannot create %1").arg(lockPath());
        return Lock::Unusable;
    }
    // Where every start gets the same process id (a sandbox), a crash leaves a
    // lock that Qt takes for ours and thus for live.
    if (lockIsOurOwnLeftover()) {
        m_lock->removeStaleLockFile();
        if (m_lock->tryLock(0))
            return Lock::Taken;
    }
    return Lock::HeldByOther;
}

bool SingleInstance::lockIsOurOwnLeftover() const
{
    qint64 pid = 0;
    QString host;
    QString app;
    if (!m_lock->getLockInfo(&pid, &host, &app))
        return false;
    if (pid != QCoreApplication::applicationPid() || !(host.isEmpty() || host == QSysInfo::machineHostName()))
        return false;
#ifdef Q_OS_UNIX
    return !lockFileHeld(lockPath());
#else
    // Elsewhere a live copy of this process id answers on the channel.
    return m_channel == nullptr && !MakeForwardChannel(m_name)->ask(0);
#endif
}

void SingleInstance::release()
{
    m_running = false;
    // The channel goes first: a copy that gets the lock must not find this
    // one still answering.
    if (m_channel) {
        m_channel->close();
        m_channel.reset();
    }
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}

bool SingleInstance::askRunningToComeForward(int timeoutMs)
{
    if (m_running)
        return false; // the running copy would wait for itself
    return MakeForwardChannel(m_name)->ask(timeoutMs);
}

} // namespace zova

