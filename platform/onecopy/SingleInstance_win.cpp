#include "platform/onecopy/SingleInstance.h"

#ifdef Q_OS_WIN

// Windows: the running copy holds a named mutex, created without owning it,
// and a hidden window that answers requests to come forward. The name
// existing already tells that a copy may run; the window tells that one does.
// The system drops both with the process, so a crashed copy leaves nothing
// behind.

#include "platform/onecopy/ForwardChannel.h"

#include <QLockFile>

#include <cstdio>

#include <windows.h>

namespace zova {

namespace {

// Between looks for the running copy's window while it may still be making it.
constexpr DWORD WindowLookMs = 25;

// Whether a copy answers requests: its hidden window of that class exists.
// A copy makes it right after the mutex, so one that started a moment ago is
// given a little while.
bool CopyAnswers(const QString &windowClass)
{
    const auto *name = reinterpret_cast<const wchar_t *>(windowClass.utf16());
    const ULONGLONG until = GetTickCount64() + SingleInstance::ChannelCheckMs;
    for (;;) {
        if (FindWindowW(name, nullptr))
            return true;
        if (GetTickCount64() >= until)
            return false;
        Sleep(WindowLookMs);
    }
}

} // namespace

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
        // Any program may name a mutex so: only a copy whose window answers
        // refuses this one. The handle is kept when none does, so that the
        // name stays taken for the next start while this copy runs.
        if (CopyAnswers(MakeForwardChannel(m_name)->address())) {
            CloseHandle(mutex);
            return false;
        }
        m_problem = QStringLiteral("another program holds the mutex %1").arg(m_name);
    } else if (!mutex) {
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

void SingleInstance::beginCheck() {}

bool SingleInstance::checkAnswer()
{
    return tryRun();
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
