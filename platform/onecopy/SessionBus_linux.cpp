#include <QtGlobal>

#ifndef Q_OS_WIN

#include "platform/onecopy/SessionBus.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDBusConnection>
#include <QDeadlineTimer>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <vector>
#include <system_error>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace zova {

namespace {

// The local socket addresses of the session bus, as its address names them
// (empty when it names one of another kind).
std::vector<QByteArray> SessionBusSockets(bool *otherKind = nullptr)
{
    std::vector<QByteArray> sockets;
    QByteArray addresses = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (addresses.isEmpty()) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty())
            addresses = "unix:path=" + runtime + "/bus";
    }
    for (const QByteArray &address : addresses.split(';')) {
        if (address.isEmpty())
            continue;
        if (!address.startsWith("unix:")) {
            if (otherKind)
                *otherKind = true;
            continue;
        }
        for (const QByteArray &pair : address.mid(5).split(',')) {
            if (pair.startsWith("path="))
                sockets.push_back(QByteArray::fromPercentEncoding(pair.mid(5)));
            else if (pair.startsWith("abstract="))
                sockets.push_back(QByteArray(1, '\0') + QByteArray::fromPercentEncoding(pair.mid(9)));
        }
    }
    return sockets;
}

// Shuts down (never closes: the descriptors stay the bus library's) every
// socket of this process whose other end is one of these.
int CutConnections(const std::vector<QByteArray> &sockets)
{
    int cut = 0;
    DIR *fds = ::opendir("/proc/self/fd");
    if (!fds)
        return 0;
    while (const dirent *entry = ::readdir(fds)) {
        if (entry->d_name[0] == '.')
            continue;
        const int fd = std::atoi(entry->d_name);
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
            continue;
        sockaddr_un peer{};
        socklen_t length = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0 || peer.sun_family != AF_UNIX
            || length <= offsetof(sockaddr_un, sun_path))
            continue;
        QByteArray name(peer.sun_path, int(length - offsetof(sockaddr_un, sun_path)));
        if (!name.startsWith('\0'))
            name = QByteArray(peer.sun_path); // up to its end
        for (const QByteArray &socket : sockets) {
            if (name == socket && ::shutdown(fd, SHUT_RDWR) == 0) {
                ++cut;
                break;
            }
        }
    }
    ::closedir(fds);
    return cut;
}

} // namespace

// Whether the session bus answers at all. A bus that is stopped (not gone)
// still accepts connections and never replies, and Qt's first call on it
// waits without end; so the bus is first asked to begin the handshake on a
// socket of our own, with a short time-out. Addresses other than local
// sockets are left to Qt.
bool SessionBusAnswers(int timeoutMs)
{
    QByteArray addresses = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (addresses.isEmpty()) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return true;
        addresses = "unix:path=" + runtime + "/bus";
    }
    const QDeadlineTimer deadline(timeoutMs);
    for (const QByteArray &address : addresses.split(';')) {
        if (!address.startsWith("unix:"))
            return true;
        QByteArray path;
        bool abstract = false;
        for (const QByteArray &pair : address.mid(5).split(',')) {
            if (pair.startsWith("path="))
                path = QByteArray::fromPercentEncoding(pair.mid(5));
            else if (pair.startsWith("abstract=")) {
                path = QByteArray::fromPercentEncoding(pair.mid(9));
                abstract = true;
            }
        }
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (path.isEmpty() || size_t(path.size()) + 1 >= sizeof addr.sun_path)
            continue;
        std::memcpy(addr.sun_path + (abstract ? 1 : 0), path.constData(), size_t(path.size()));
        const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return true;
        if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), abstract ? length : sizeof addr) != 0
            && errno != EINPROGRESS && errno != EAGAIN) {
            // No bus there at all: Qt finds that out at once by itself.
            ::close(fd);
            continue;
        }
        bool answered = false;
        const QByteArray hello = QByteArray(1, '\0') + "AUTH EXTERNAL "
                                 + QByteArray::number(uint(::geteuid())).toHex() + "\r\n";
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, int(deadline.remainingTime())) == 1 && (p.revents & POLLOUT)
            && ::send(fd, hello.constData(), size_t(hello.size()), MSG_NOSIGNAL) == hello.size()) {
            p = {fd, POLLIN, 0};
            char reply[64];
            answered = ::poll(&p, 1, int(deadline.remainingTime())) == 1 && ::recv(fd, reply, sizeof reply, 0) > 0;
        }
        ::close(fd);
        return answered;
    }
    return true;
}

SilentSessionBusCheck::SilentSessionBusCheck()
{
    try {
        m_answers = std::async(std::launch::async, [] { return SessionBusAnswers(SessionBusAnswerMs); });
    } catch (const std::system_error &) {
        // No thread to be had: leaveIfSilent() asks itself.
    }
}

SilentSessionBusCheck::~SilentSessionBusCheck()
{
    if (m_answers.valid())
        m_answers.wait();
    startDone();
}

void SilentSessionBusCheck::startDone()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_doneChanged.notify_all();
    if (m_guard.joinable())
        m_guard.join();
}

void SilentSessionBusCheck::leaveIfSilent()
{
    const bool answers = m_answers.valid() ? m_answers.get() : SessionBusAnswers(SessionBusAnswerMs);
    if (answers) {
        bool otherKind = false;
        std::vector<QByteArray> sockets = SessionBusSockets(&otherKind);
        if (sockets.empty() || otherKind)
            return; // none of ours to ask or to cut
        try {
            m_guard = std::thread([this, sockets = std::move(sockets)] {
                std::unique_lock<std::mutex> lock(m_mutex);
                while (!m_doneChanged.wait_for(lock, std::chrono::milliseconds(GuardMs), [this] { return m_done; })) {
                    lock.unlock();
                    if (!SessionBusAnswers(SessionBusAnswerMs)) {
                        std::fprintf(stderr, "ZOVA: the session bus stopped answering during the start; going on without it.\n");
                        // A connection Qt opens after a cut would wait as
                        // well: each is cut until the start is done.
                        lock.lock();
                        do {
                            lock.unlock();
                            CutConnections(sockets);
                            lock.lock();
                        } while (!m_doneChanged.wait_for(lock, std::chrono::milliseconds(CutAgainMs),
                                                         [this] { return m_done; }));
                        return;
                    }
                    lock.lock();
                }
            });
            // Qt holds back the messages of a connection first opened on the
            // main thread until its event loop runs, the bus's news that the
            // connection ended among them: a blocking call begun before a cut
            // would then wait for good. Opened on a thread of its own, the
            // connection hears of its end at once, as the guard needs.
            std::thread([] { QDBusConnection::sessionBus(); }).join();
        } catch (const std::system_error &) {
            // No thread to be had: the start goes unguarded, as before.
        }
        return;
    }
    // Qt's accessibility bridge, tray and menus would each wait for it
    // without end; an address of no known kind fails them at once instead.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    std::fprintf(stderr, "ZOVA: the session bus does not answer; going on without it.\n");
}

} // namespace zova

#endif // !Q_OS_WIN
