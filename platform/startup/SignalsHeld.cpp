#include "platform/startup/SignalsHeld.h"

#ifndef _WIN32
#include <atomic>
#include <cerrno>
#include <mutex>

#include <unistd.h>
#endif

namespace zova {

#ifndef _WIN32
namespace {

constexpr int Held[] = {SIGTERM, SIGINT, SIGHUP};
// The signal that came while held, 0 if none: only one is sent again.
std::atomic<int> g_arrived{0};
// One holder at a time: the handlers are the whole process's.
std::mutex g_holding;

extern "C" void NoteSignal(int sig)
{
    int none = 0;
    g_arrived.compare_exchange_strong(none, sig);
}

} // namespace

SignalsHeld::SignalsHeld()
{
    g_holding.lock();
    g_arrived = 0;
    struct sigaction sa = {};
    sa.sa_handler = NoteSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        ::sigaction(Held[i], &sa, &m_before[i]);
}

SignalsHeld::~SignalsHeld()
{
    for (int i = 0; i < 3; ++i)
        ::sigaction(Held[i], &m_before[i], nullptr);
    const int sig = g_arrived.exchange(0);
    g_holding.unlock();
    if (sig != 0) {
        const int saved = errno;
        ::kill(::getpid(), sig);
        errno = saved;
    }
}
#else
SignalsHeld::SignalsHeld() = default;
SignalsHeld::~SignalsHeld() = default;
#endif

} // namespace zova
