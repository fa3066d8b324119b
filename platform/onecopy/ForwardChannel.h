#pragma once
// How a refused copy asks the running one to come forward: over the user's
// session bus where there is one (Linux and other free desktops), by a
// window message on Windows. Only a convenience: the lock decides which copy
// runs, and without the channel the running copy is simply not brought
// forward.

#include <QString>

#include <functional>
#include <memory>

namespace zova {

class ForwardChannel {
public:
    virtual ~ForwardChannel() = default;

    enum class Opened {
        Answering,   // requests are taken from now on
        Unavailable, // no bus, no server: nobody will be brought forward
        TakenByLive, // a live copy answers there already: it runs
    };
    // In the running copy: answers every request by calling `request`, after
    // the answer has gone out.
    virtual Opened open(std::function<void()> request) = 0;
    virtual void close() = 0;

    // In a refused copy: true when the running copy answered in time. Waits
    // for a copy that holds the lock but does not answer yet, unless
    // `waitForHolder` is false: then nobody there is no answer at once.
    virtual bool ask(int timeoutMs, bool waitForHolder = true) = 0;

    // Where requests go: a bus name, or a window class name.
    virtual QString address() const = 0;
};

// Who answers on a channel: the running copy (one only), or a refused copy
// whose "already open" message is on screen (any number; one of them answers,
// the next takes over when it ends).
enum class ChannelHolder { RunningCopy, RefusalMessage };

// name: the single-instance name, a plain file-safe word.
std::unique_ptr<ForwardChannel> MakeForwardChannel(const QString &name,
                                                   ChannelHolder holder = ChannelHolder::RunningCopy);

} // namespace zova
