#include "platform/startup/SignalCloser.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace zova {

namespace {

#ifdef Q_OS_UNIX
int g_signalFd[2] = {-1, -1}; // [0] written by the handler, [1] read by the notifier
constexpr int Handled[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void OnSignal(int sig)
{
    // Only what is safe in a signal handler: one write, errno kept.
    const int saved = errno;
    const char c = char(sig);
    [[maybe_unused]] const ssize_t n = ::write(g_signalFd[0], &c, 1);
    errno = saved;
}
#endif

std::function<void()> &AbruptExitStep()
{
    static std::function<void()> step;
    return step;
}

extern "C" void RunAbruptExitStep()
{
    // Taken out first: the step runs once even if it ends in exit() itself.
    std::function<void()> step;
    step.swap(AbruptExitStep());
    if (step)
        step();
}

} // namespace

SignalCloser::SignalCloser(QObject *parent) : QObject(parent)
{
#ifdef Q_OS_UNIX
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalFd) != 0)
        return;
    // A flood of signals must never block the handler.
    ::fcntl(g_signalFd[0], F_SETFL, ::fcntl(g_signalFd[0], F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_signalFd[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalCloser::readSignal);

    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : Handled)
        ::sigaction(sig, &sa, nullptr);
#endif
}

SignalCloser::~SignalCloser()
{
#ifdef Q_OS_UNIX
    if (!m_notifier)
        return;
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int sig : Handled)
        ::sigaction(sig, &sa, nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_signalFd[0]);
    ::close(g_signalFd[1]);
    g_signalFd[0] = g_signalFd[1] = -1;
#endif
}

void SignalCloser::readSignal()
{
#ifdef Q_OS_UNIX
    char buffer[16];
    if (::read(g_signalFd[1], buffer, sizeof buffer) > 0)
        emit closeRequested();
#endif
}

void RunAtAbruptExit(std::function<void()> step)
{
    // The step's holder is made before the exit handler is registered, so
    // that it is still there when the handler runs.
    static const bool registered = (AbruptExitStep(), std::atexit(RunAbruptExitStep) == 0);
    Q_UNUSED(registered);
    AbruptExitStep() = std::move(step);
}

} // namespace zova
