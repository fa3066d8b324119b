#include "platform/desktop/SingleInstance.h"

#ifdef Q_OS_WIN

// Windows: the running copy holds a named mutex, created without owning it;
// the name existing already is what tells that a copy runs. The system drops
// the name with the last handle, so a crashed copy leaves nothing behind.

#include "platform/desktop/ForwardChannel.h"

#include <QLockFile>

#include <cstdio>

#include <windows.h>

namespace zova {

SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name.isEmpty() ? QStringLiteral("ZOVA") : name)
{
}

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::lockPath() const
{
    return QString(); // a named object, no file
}

QString SingleInstance::channelAddress() const
{
    return m_channel ? m_channel->address() : MakeForwardChannel(m_name)->address();
}

bool SingleInstance::tryRun()
{
    if (m_running)
        return true;
    m_problem.clear();
    HANDLE mutex = CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t *>(m_name.utf16()));
    const DWORD error = GetLastError();
    if (mutex && error == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return false;
    }
    if (!mutex) {
        // Another kind of object holds the name, or the session refuses it:
        // nothing says a copy runs, so this one starts (below, a copy that
        // answers on the channel still refuses it).
        m_problem = QStringLiteral("cannot create the mutex %1 (error %2)").arg(m_name).arg(error);
    }
    m_mutex = mutex;
    m_channel = MakeForwardChannel(m_name);
    if (m_channel->open([this] { emit comeForwardRequested(); }) == ForwardChannel::Opened::TakenByLive) {
        release();
        return false;
    }
    if (!m_problem.isEmpty() && !m_told) {
        m_told = true;
        std::fprintf(stderr, "ZOVA: cannot make sure that only one copy runs (%s); starting anyway.\n",
                     qPrintable(m_problem));
    }
    m_running = true;
    return true;
}

void SingleInstance::release()
{
    m_running = false;
    // The channel goes first: a copy that gets the name must not find this
    // one still answering.
    if (m_channel) {
        m_channel->close();
        m_channel.reset();
    }
    if (m_mutex) {
        CloseHandle(m_mutex);
        m_mutex = nullptr;
    }
}

bool SingleInstance::askRunningToComeForward(int timeoutMs)
{
    if (m_running)
        return false; // the running copy would wait for itself
    return MakeForwardChannel(m_name)->ask(timeoutMs);
}

} // namespace zova

#endif // Q_OS_WIN
