#pragma once
// Only one copy of the program runs per user session. The running copy holds a
// lock file and listens on a local socket, both in the user's private runtime
// folder; a refused copy uses the socket to ask it to come forward.

#include <QObject>
#include <QString>

#include <memory>

class QLockFile;
class QLocalServer;
class QLocalSocket;

namespace zova {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &name = QStringLiteral("ZOVA"), QObject *parent = nullptr);
    ~SingleInstance() override; // releases the lock, closes the server

    // True when this is the only copy: the lock is held and the server
    // listens. False when another copy runs, or when the lock or the server
    // cannot be set up at all (then this copy must not run either).
    bool tryRun();
    bool isRunning() const { return m_running; }

    // For a refused copy: asks the running one to come forward and tells
    // whether it answered within timeoutMs. Never waits longer than that.
    bool askRunningToComeForward(int timeoutMs = 3000);

    // Empty when the user has no usable runtime folder.
    QString lockPath() const;
    QString serverPath() const;

    // A lock file that cannot be traced to a live process counts as stale
    // after this age.
    static constexpr int StaleLockMs = 10000;
    // A client that has not sent its request line by then is dropped.
    static constexpr int ClientTimeoutMs = 2000;
    // Longest request line accepted, newline included.
    static constexpr int MaxRequestBytes = 64;

signals:
    // In the running copy, when a refused copy asks it to come forward.
    void comeForwardRequested();

private:
    bool takeLock();
    bool lockIsOurOwnLeftover() const;
    bool listen();
    void release();
    void acceptClients();
    void serveClient(QLocalSocket *client);

    QString m_name;
    QString m_dir;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    bool m_running = false;
};

} // namespace zova
