#include <QtGlobal>

#if defined(Q_OS_WIN) || defined(ZOVA_LOCAL_CHANNEL)

#include "platform/desktop/ForwardChannel.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace zova {

namespace {

// One line each way: the refused copy asks, the running one acknowledges.
constexpr char RaiseRequest[] = "raise";
constexpr char RaiseAnswer[] = "ok";
// Connecting either works at once or fails at once; the margin only covers
// a full backlog.
constexpr int AnswerCheckMs = 500;
// Between attempts to reach a copy that holds the lock but is not listening
// yet (it took the lock a moment ago).
constexpr int ConnectRetryMs = 25;
// A client that has not sent its request line by then is dropped.
constexpr int ClientTimeoutMs = 2000;
// Longest request line accepted, newline included.
constexpr int MaxRequestBytes = 64;
// Clients served at the same time; more are dropped at once.
constexpr int MaxClients = 32;

int RemainingMs(const QDeadlineTimer &deadline) { return int(qMax<qint64>(0, deadline.remainingTime())); }

// True when something accepts connections there: a live copy listens.
bool ServerAnswers(const QString &address)
{
    QLocalSocket socket;
    socket.connectToServer(address);
    const bool answered = socket.waitForConnected(AnswerCheckMs);
    socket.abort();
    return answered;
}

class LocalChannel : public ForwardChannel {
public:
    explicit LocalChannel(const QString &name)
    {
        // Private to the user; on Windows a pipe of that name.
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!dir.isEmpty())
            m_address = dir + QLatin1Char('/') + name + QStringLiteral(".socket");
    }
    ~LocalChannel() override { close(); }

    Opened open(std::function<void()> request) override
    {
        if (m_address.isEmpty())
            return Opened::Unavailable;
        m_request = std::move(request);
        m_server = new QLocalServer;
        // No socket options: with them Qt replaces an existing socket, which
        // would take the place of a live copy's server.
        if (!m_server->listen(m_address)) {
            if (m_server->serverError() != QAbstractSocket::AddressInUseError) {
                close();
                return Opened::Unavailable;
            }
            if (ServerAnswers(m_address)) {
                close();
                return Opened::TakenByLive;
            }
            // Left by a crash. Only a socket is removed: a file of the player's
            // that happens to bear the name stays, and the channel does without.
            if (QFileInfo(m_address).isFile() || !QLocalServer::removeServer(m_address)
                || !m_server->listen(m_address)) {
                close();
                return Opened::Unavailable;
            }
        }
        QObject::connect(m_server, &QLocalServer::newConnection, m_server, [this] { acceptClients(); });
        return Opened::Answering;
    }

    void close() override
    {
        if (m_server) {
            m_server->close();
            delete m_server;
            m_server = nullptr;
        }
    }

    bool ask(int timeoutMs) override
    {
        if (m_address.isEmpty())
            return false;
        const QDeadlineTimer deadline(qMax(0, timeoutMs));
        QLocalSocket socket;
        for (;;) {
            socket.connectToServer(m_address);
            if (socket.waitForConnected(RemainingMs(deadline)))
                break;
            socket.abort();
            if (deadline.hasExpired())
                return false;
            QThread::msleep(qMin(ConnectRetryMs, RemainingMs(deadline)));
        }
        socket.write(QByteArray(RaiseRequest) + '\n');
        socket.flush();
        while (socket.bytesToWrite() > 0) {
            if (!socket.waitForBytesWritten(RemainingMs(deadline)))
                return false;
        }
        while (!socket.canReadLine()) {
            if (socket.bytesAvailable() >= MaxRequestBytes || deadline.hasExpired())
                return false;
            if (!socket.waitForReadyRead(RemainingMs(deadline)))
                break; // the answer may have come with the close
        }
        return socket.canReadLine() && socket.readLine(MaxRequestBytes).trimmed() == RaiseAnswer;
    }

    QString address() const override { return m_address; }

private:
    void acceptClients()
    {
        while (QLocalSocket *client = m_server->nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            const auto clients = m_server->findChildren<QLocalSocket *>(Qt::FindDirectChildrenOnly);
            if (client->state() != QLocalSocket::ConnectedState || clients.size() > MaxClients) {
                client->abort();
                client->deleteLater();
                continue;
            }
            // One request line at most, never waited for long: whatever
            // connects must not hold up the running copy.
            client->setReadBufferSize(MaxRequestBytes);
            QObject::connect(client, &QLocalSocket::readyRead, client, [this, client] { serveClient(client); });
            QTimer::singleShot(ClientTimeoutMs, client, [client] {
                client->abort();
                client->deleteLater();
            });
            if (client->bytesAvailable() > 0)
                serveClient(client);
        }
    }

    void serveClient(QLocalSocket *client)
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
        QTimer::singleShot(0, m_server, [this] {
            if (m_request)
                m_request();
        });
    }

    QString m_address;
    QLocalServer *m_server = nullptr;
    std::function<void()> m_request;
};

} // namespace

std::unique_ptr<ForwardChannel> MakeForwardChannel(const QString &name)
{
    return std::make_unique<LocalChannel>(name);
}

} // namespace zova

#endif // Q_OS_WIN
