#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

namespace zova {

namespace {

// One line each way: the refused copy asks, the running one acknowledges.
constexpr char RaiseRequest[] = "raise";
constexpr char RaiseAnswer[] = "ok";

// Connecting to a local socket either works at once or fails at once; the
// margin only covers a full backlog.
constexpr int AnswerCheckMs = 500;
// Between attempts to reach a copy that holds the lock but is not listening
// yet (it took the lock a moment ago).
constexpr int ConnectRetryMs = 25;
// Clients served at the same time; more are dropped at once.
constexpr int MaxClients = 32;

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

int remainingMs(const QDeadlineTimer &deadline)
{
    return int(qMax<qint64>(0, deadline.remainingTime()));
}

// True when something accepts connections at path: a live copy listens there.
bool serverAnswers(const QString &path)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    const bool answered = socket.waitForConnected(AnswerCheckMs);
    socket.abort();
    return answered;
}

} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(fileSafeName(name))
    // Private to the user (0700); Qt makes one under the temp folder when the
    // session has none, and gives nothing when it cannot be made safe.
    , m_dir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
{
}

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::lockPath() const
{
    return m_dir.isEmpty() ? QString() : m_dir + QLatin1Char('/') + m_name + QStringLiteral(".lock");
}

QString SingleInstance::serverPath() const
{
    return m_dir.isEmpty() ? QString() : m_dir + QLatin1Char('/') + m_name + QStringLiteral(".socket");
}

bool SingleInstance::tryRun()
{
    if (m_running)
        return true;
    // Without a private folder there is no safe marker: behave as if another
    // copy held it rather than run twice.
    if (m_dir.isEmpty())
        return false;
    if (!takeLock()) {
        m_lock.reset();
        return false;
    }
    if (!listen()) {
        release();
        return false;
    }
    m_running = true;
    return true;
}

bool SingleInstance::takeLock()
{
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Qt frees a lock whose process has died at once, and one it cannot trace
    // to a process (unreadable, written under another host name) at this age.
    // A live copy keeps its file locked, so age alone never dislodges it.
    m_lock->setStaleLockTime(StaleLockMs);
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() != QLockFile::LockFailedError)
        return false;
    // Where every start gets the same process id (a sandbox), a crash leaves a
    // lock that Qt takes for ours and thus for live; nobody answers for it.
    if (lockIsOurOwnLeftover() && !serverAnswers(serverPath())) {
        m_lock->removeStaleLockFile();
        return m_lock->tryLock(0);
    }
    return false;
}

bool SingleInstance::lockIsOurOwnLeftover() const
{
    qint64 pid = 0;
    QString host;
    QString app;
    if (!m_lock->getLockInfo(&pid, &host, &app))
        return false;
    return pid == QCoreApplication::applicationPid()
           && (host.isEmpty() || host == QSysInfo::machineHostName());
}

bool SingleInstance::listen()
{
    const QString path = serverPath();
    m_server = new QLocalServer(this);
    // No socket options: with them Qt replaces an existing socket file, which
    // would take the place of a live copy's server.
    if (!m_server->listen(path)) {
        if (m_server->serverError() != QAbstractSocket::AddressInUseError)
            return false;
        // A file is in the way. If someone answers there, a live copy runs
        // (its lock must have been lost); otherwise it is left by a crash.
        if (serverAnswers(path))
            return false;
        QLocalServer::removeServer(path);
        if (!m_server->listen(path))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptClients);
    return true;
}

void SingleInstance::release()
{
    m_running = false;
    // The server goes first: a copy that gets the lock must not find our
    // socket still answering.
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}

void SingleInstance::acceptClients()
{
    while (QLocalSocket *client = m_server->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        const auto clients = m_server->findChildren<QLocalSocket *>(Qt::FindDirectChildrenOnly);
        if (client->state() != QLocalSocket::ConnectedState || clients.size() > MaxClients) {
            client->abort();
            client->deleteLater();
            continue;
        }
        // Never read more than one request line, and never wait for it long:
        // whatever connects must not hold up the running copy.
        client->setReadBufferSize(MaxRequestBytes);
        connect(client, &QLocalSocket::readyRead, this, [this, client] { serveClient(client); });
        QTimer::singleShot(ClientTimeoutMs, client, [client] {
            client->abort();
            client->deleteLater();
        });
        if (client->bytesAvailable() > 0)
            serveClient(client);
    }
}

void SingleInstance::serveClient(QLocalSocket *client)
{
    if (client->state() != QLocalSocket::ConnectedState)
        return;
    if (!client->canReadLine()) {
        if (client->bytesAvailable() >= MaxRequestBytes) {
            client->abort();
            client->deleteLater();
        }
        return;
    }
    const QByteArray line = client->readLine(MaxRequestBytes).trimmed();
    if (line != RaiseRequest) {
        client->abort();
        client->deleteLater();
        return;
    }
    // Answer before the window work so the asking copy can end at once.
    client->write(QByteArray(RaiseAnswer) + '\n');
    client->disconnectFromServer();
    emit comeForwardRequested();
}

bool SingleInstance::askRunningToComeForward(int timeoutMs)
{
    const QString path = serverPath();
    if (m_running || path.isEmpty())
        return false; // the running copy would wait for itself
    const QDeadlineTimer deadline(qMax(0, timeoutMs));
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(remainingMs(deadline)))
            break;
        socket.abort();
        if (deadline.hasExpired())
            return false;
        QThread::msleep(qMin(ConnectRetryMs, remainingMs(deadline)));
    }
    socket.write(QByteArray(RaiseRequest) + '\n');
    socket.flush();
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remainingMs(deadline)))
            return false;
    }
    while (!socket.canReadLine()) {
        if (socket.bytesAvailable() >= MaxRequestBytes || deadline.hasExpired())
            return false;
        if (!socket.waitForReadyRead(remainingMs(deadline)))
            break; // the answer may have come with the close
    }
    if (!socket.canReadLine())
        return false;
    return socket.readLine(MaxRequestBytes).trimmed() == RaiseAnswer;
}

} // namespace zova
