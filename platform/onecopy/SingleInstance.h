#pragma once
// Only one copy of the program runs per user. The running copy holds a lock
// file beside the player's store, in the user's configuration folder, so the
// rule holds whatever runtime folder each shell has; a refused copy asks the
// running one to come forward through a ForwardChannel (the session bus on
// Linux). When the lock cannot be set up at all, the copy runs anyway and
// says so once on standard error: a copy is never refused unless one runs.
// On Windows the marker is the named mutex "ZOVA" (SingleInstance_win.cpp).

#include <QObject>
#include <QString>
#include <QTimer>

#include <future>
#include <memory>

class QLockFile;

namespace zova {

class ForwardChannel;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &name = QStringLiteral("ZOVA"), QObject *parent = nullptr);
    ~SingleInstance() override; // lets the channel go, then the lock

    // True when this copy may run: it holds the lock, or the lock could not
    // be set up (see setupProblem()). False only when another copy runs.
    bool tryRun();
    bool isRunning() const { return m_running; }

    // tryRun() begun beside other work, and its answer. On Linux the check
    // runs on a thread of its own, since it mostly waits (the lock file's
    // write for the disk, the bus for its replies), while the start builds
    // the board's controls; on Windows the answer runs it there and then
    // (its channel belongs to the user-interface thread).
    void beginCheck();
    bool checkAnswer();
    // Why one copy cannot be guaranteed in this run; empty when it can.
    QString setupProblem() const { return m_problem; }

    // For a refused copy: asks the running one to come forward and tells
    // whether it answered within timeoutMs. Never waits longer than that.
    bool askRunningToComeForward(int timeoutMs = 3000);

    QString name() const { return m_name; }
    QString lockPath() const;
    // Where a refused copy's request goes (on Linux, a name on the bus).
    QString channelAddress() const;

    // Lets the rule go: the channel first, then the lock. Called when the
    // board has closed, so that a new start is not refused by a copy that
    // is only finishing its work.
    void release();

    // Requests to come forward that arrive within this time of one another
    // are answered by one raise.
    static constexpr int ForwardPauseMs = 250;
    // How long a copy that cannot use the lock waits for an answer from the
    // owner of the bus name before it takes it for no copy.
    static constexpr int ChannelCheckMs = 1000;

    // A lock file that cannot be traced to a live process counts as stale
    // after this age.
    static constexpr int StaleLockMs = 10000;

signals:
    // In the running copy, when a refused copy asks it to come forward.
    void comeForwardRequested();

private:
    enum class Lock { Taken, HeldByOther, Unusable };
    Lock takeLock();
    bool lockIsOurOwnLeftover() const;
    void forwardRequested();
    void forwardPauseEnded();

    QString m_name;
    QString m_dir;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<ForwardChannel> m_channel;
    QString m_problem;
    bool m_running = false;
    bool m_told = false;
#ifdef Q_OS_WIN
    // Windows: the named mutex that marks the running copy.
    Qt::HANDLE m_mutex = nullptr;
#endif
    std::future<bool> m_check;
    QTimer m_forwardPause;
    bool m_forwardPending = false;
    bool m_broughtForward = false;
};

} // namespace zova
