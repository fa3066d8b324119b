#include "platform/onecopy/SingleInstance.h"

#include "platform/onecopy/ForwardChannel.h"
#include "platform/startup/SignalsHeld.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <cstdio>
#include <system_error>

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
enum class Holder { Live, None, Unknown };

// A live lock keeps its file locked with flock(), a leftover of a crash does
// not. Asked on an open file of our own, so no lock of this process is let go.
// Unknown when the file cannot be opened: no copy of this user made it.
Holder lockFileHolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return Holder::Unknown;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd); // lets our own test lock go with the file
    return held ? Holder::Live : Holder::None;
}

bool lockFileHeld(const QString &path) { return lockFileHolder(path) == Holder::Live; }
#endif

// A copy writes its lock file and locks it within moments; a file younger
// than this that is not locked yet may still be such a copy's.
constexpr qint64 LockSettleMs = 1000;

} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(fileSafeName(name))
    , m_dir(lockFolder())
{
    m_forwardPause.setSingleShot(true);
    m_forwardPause.setInterval(ForwardPauseMs);
    connect(&m_forwardPause, &QTimer::timeout, this, &SingleInstance::forwardPauseEnded);
}

SingleInstance::~SingleInstance()
{
    if (m_check.valid())
        m_check.wait();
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
    // Qt creates the lock file, locks it, then writes it: a copy ended in
    // between would leave an empty file that the next start takes, for a
    // second, for a copy being written, and refuses itself.
    const Lock lock = [this] {
        const SignalsHeld held;
        return takeLock();
    }();
    if (lock == Lock::HeldByOther) {
        m_lock.reset();
        return false;
    }
    if (lock == Lock::Unusable)
        m_lock.reset();
    m_channel = MakeForwardChannel(m_name);
    if (m_channel->open([this] { forwardRequested(); }) == ForwardChannel::Opened::TakenByLive) {
        // The name alone proves nothing: any program may take it. A copy
        // whose lock file was lost still answers as a copy, and its answer
        // has brought it forward already; anything else is no copy.
        m_channel.reset();
        if (MakeForwardChannel(m_name)->ask(ChannelCheckMs)) {
            release();
            m_broughtForward = true;
            return false;
        }
        std::fprintf(stderr, "ZOVA: another program holds the bus name %s; a second start will not bring this copy forward.\n",
                     qPrintable(MakeForwardChannel(m_name)->address()));
    }
    if (lock == Lock::Unusable && !m_told) {
        m_told = true;
        std::fprintf(stderr, "ZOVA: cannot make sure that only one copy runs (%s); starting anyway.\n",
                     qPrintable(m_problem));
    }
    m_running = true;
    return true;
}

void SingleInstance::beginCheck()
{
    if (m_check.valid())
        return;
    try {
        m_check = std::async(std::launch::async, [this] { return tryRun(); });
    } catch (const std::system_error &) {
        // No thread to be had: the answer runs the check itself.
    }
}

bool SingleInstance::checkAnswer()
{
    return m_check.valid() ? m_check.get() : tryRun();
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
    // Only a regular file is ever a lock: opening a pipe there would block
    // for good, reading a device would never end, and a folder can never be
    // taken.
    const QFileInfo existing(lockPath());
    if (existing.isSymLink() || (existing.exists() && !existing.isFile())) {
        m_problem = QStringLiteral("%1 is not a regular file").arg(lockPath());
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
#ifdef Q_OS_UNIX
    // Only a live copy refuses this one: a lock file that no process keeps
    // locked is a leftover, whatever process id it names (ids are reused)
    // and whoever owns it. It is replaced, or, when it cannot be, this copy
    // runs without the rule.
    const Holder holder = lockFileHolder(lockPath());
    const bool settled = QFileInfo(lockPath()).lastModified().msecsTo(QDateTime::currentDateTime()) > LockSettleMs;
    if (holder == Holder::Unknown || (holder == Holder::None && settled)) {
        m_lock->removeStaleLockFile();
        if (m_lock->tryLock(0))
            return Lock::Taken;
        if (lockFileHolder(lockPath()) != Holder::Live) {
            m_problem = QStringLiteral("%1 is left over and cannot be replaced").arg(lockPath());
            return Lock::Unusable;
        }
    }
#endif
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

void SingleInstance::forwardRequested()
{
    // A burst of requests raises the board once, and once more at the end
    // of the pause if any came meanwhile: each raise costs the window
    // manager a round of work.
    if (m_forwardPause.isActive()) {
        m_forwardPending = true;
        return;
    }
    emit comeForwardRequested();
    m_forwardPause.start();
}

void SingleInstance::forwardPauseEnded()
{
    if (!m_forwardPending)
        return;
    m_forwardPending = false;
    emit comeForwardRequested();
    m_forwardPause.start();
}

bool SingleInstance::askRunningToComeForward(int timeoutMs)
{
    if (m_running)
        return false; // the running copy would wait for itself
    if (m_broughtForward)
        return true; // asked once already, while finding it
    return MakeForwardChannel(m_name)->ask(timeoutMs);
}

} // namespace zova

