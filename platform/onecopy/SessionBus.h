#pragma once
// The user's session bus, where there is one (not on Windows). It is only a
// convenience: a bus that is stopped (not gone) takes connections and never
// answers, so it is checked with a short time-out before anything waits on it.

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace zova {

// Whether the session bus begins a handshake within timeoutMs. True too when
// its address is of a kind not checked here (left to Qt).
bool SessionBusAnswers(int timeoutMs);

// When the bus does not answer, this process goes on as if there were none,
// and says so on standard error. The bus is asked on a thread of its own
// from construction on, while the application object is made (which never
// uses the bus); leaveIfSilent() takes the answer, and must come before
// anything may use the bus, once no other thread reads the environment.
class SilentSessionBusCheck {
public:
    SilentSessionBusCheck();
    ~SilentSessionBusCheck();
    void leaveIfSilent();
    // A bus that answered may be stopped a moment later, and Qt's first
    // connection and calls then wait for it with no bound of ours. From
    // leaveIfSilent() to startDone(), a start held up for GuardMs asks the
    // bus again; when it stays silent, this process's connections to it are
    // cut, which ends those waits at once, and the start goes on without it.
    // So that Qt hears of the cut at once, leaveIfSilent() opens Qt's
    // connection to a bus that answered on a thread of its own.
    void startDone();
    static constexpr int GuardMs = 1000;
    static constexpr int CutAgainMs = 20;
    SilentSessionBusCheck(const SilentSessionBusCheck &) = delete;
    SilentSessionBusCheck &operator=(const SilentSessionBusCheck &) = delete;

private:
    std::future<bool> m_answers;
    std::thread m_guard;
    std::mutex m_mutex;
    std::condition_variable m_doneChanged;
    bool m_done = false;
};

inline constexpr int SessionBusAnswerMs = 500;

} // namespace zova
