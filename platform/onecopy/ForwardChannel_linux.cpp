#include <QtGlobal>

#ifndef Q_OS_WIN

#include "platform/startup/AppId.h"
#include "platform/onecopy/ForwardChannel.h"
#include "platform/onecopy/SessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <sys/stat.h>

namespace zova {

namespace {

constexpr char ObjectPath[] = "/";
constexpr char Method[] = "ComeForward";

// Between tries to reach a copy that holds the lock but has not taken its
// name on the bus yet, and to take a name whose owner has just died.
constexpr int RetryMs = 25;
// How long a name may stay with a copy that has died (the bus lets it go
// once it notices the closed connection).
constexpr int DeadOwnerGraceMs = 2000;

// The one method a refused copy calls. It answers at once and leaves the
// window work to the event loop, so the caller can end straight away.
class ForwardObject : public QDBusVirtualObject {
public:
    explicit ForwardObject(std::function<void()> request) : m_request(std::move(request)) {}

    QString introspect(const QString &) const override
    {
        return QStringLiteral("<interface name=\"%1\"><method name=\"%2\"/></interface>")
            .arg(QLatin1String(AppId), QLatin1String(Method));
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const bool ours = message.type() == QDBusMessage::MethodCallMessage
                          && message.member() == QLatin1String(Method)
                          && (message.interface().isEmpty() || message.interface() == QLatin1String(AppId))
                          && message.arguments().isEmpty();
        if (!ours)
            return false; // the bus library answers with an error
        connection.send(message.createReply());
        QTimer::singleShot(0, this, [this] {
            if (m_request)
                m_request();
        });
        return true;
    }

private:
    std::function<void()> m_request;
};

bool ProcessAlive(uint pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// Whether pid runs this very program file (compared by the file itself, so
// a copy started from another path to it counts, and one whose file has
// since been replaced by an upgrade does not).
bool RunsThisProgram(uint pid)
{
    struct stat mine, theirs;
    return ::stat("/proc/self/exe", &mine) == 0
           && ::stat(QByteArray("/proc/" + QByteArray::number(pid) + "/exe").constData(), &theirs) == 0
           && mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

class BusChannel : public ForwardChannel {
public:
    BusChannel(const QString &name, ChannelHolder holder)
        // The program's own name is the application id; any other (tests)
        // gets a name of its own under it. Refusal messages queue for a name
        // of their own beside it.
        : m_service((name == QLatin1String("ZOVA") ? QString::fromLatin1(AppId)
                                                   : QString::fromLatin1(AppId) + QStringLiteral("._") + name)
                    + (holder == ChannelHolder::RefusalMessage ? QStringLiteral(".message") : QString()))
        , m_holder(holder)
    {
    }
    ~BusChannel() override { close(); }

    Opened open(std::function<void()> request) override
    {
        if (!SessionBusAnswers(SessionBusAnswerMs)) {
            std::fprintf(stderr, "ZOVA: the session bus does not answer; a second start will not bring this copy forward.\n");
            return Opened::Unavailable;
        }
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface())
            return Opened::Unavailable;
        // The object answers before the name is taken: a request that finds
        // the name always finds the object behind it.
        if (!answer(bus, std::move(request)))
            return Opened::Unavailable;
        const Opened opened = takeName(bus);
        if (opened != Opened::Answering)
            withdraw(bus);
        return opened;
    }

    // Takes the channel's name for the object already answering.
    Opened takeName(QDBusConnection &bus)
    {
        if (m_holder == ChannelHolder::RefusalMessage) {
            // Every open message waits in the bus's queue for the name; the
            // first answers, and when it closes the next one does.
            const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
                m_service, QDBusConnectionInterface::QueueService, QDBusConnectionInterface::DontAllowReplacement);
            if (!reply.isValid() || reply.value() == QDBusConnectionInterface::ServiceNotRegistered)
                return Opened::Unavailable;
            m_open = true;
            return Opened::Answering;
        }
        const QDeadlineTimer deadOwnerGrace(DeadOwnerGraceMs);
        for (;;) {
            const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
                m_service, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
            if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
                break;
            // The name is another process's: a live copy runs (its lock was
            // lost), or one that has just died and whose name the bus has not
            // let go yet.
            const QDBusReply<uint> owner = bus.interface()->servicePid(m_service);
            if (owner.isValid() && ProcessAlive(owner.value()) && owner.value() != uint(QCoreApplication::applicationPid()))
                return Opened::TakenByLive;
            if (!owner.isValid() && !reply.isValid())
                return Opened::Unavailable;
            if (deadOwnerGrace.hasExpired())
                return Opened::Unavailable;
            QThread::msleep(RetryMs);
        }
        m_open = true;
        return Opened::Answering;
    }

    // The object that takes the requests, on the bus under its path.
    bool answer(QDBusConnection &bus, std::function<void()> request)
    {
        m_object = new ForwardObject(std::move(request));
        // The bus posts each call to its object's thread: the start may open
        // the channel on a thread of its own, and only the user-interface
        // thread lives on.
        if (QCoreApplication *app = QCoreApplication::instance())
            m_object->moveToThread(app->thread());
        if (!bus.registerVirtualObject(QLatin1String(ObjectPath), m_object, QDBusConnection::SingleNode)) {
            delete m_object;
            m_object = nullptr;
            return false;
        }
        return true;
    }

    // The object taken off the bus when the name could not be had.
    void withdraw(QDBusConnection &bus)
    {
        bus.unregisterObject(QLatin1String(ObjectPath));
        delete m_object;
        m_object = nullptr;
    }

    void close() override
    {
        if (!m_open) {
            delete m_object;
            m_object = nullptr;
            return; // the bus may be one that never answers
        }
        QDBusConnection bus = QDBusConnection::sessionBus();
        // A bus stopped since the name was taken would hold the end up for
        // Qt's whole time-out; the name goes with this process's connection
        // anyway.
        if (bus.isConnected() && SessionBusAnswers(SessionBusAnswerMs)) {
            // The name goes before the lock, so a copy that gets the lock
            // finds the name free.
            bus.unregisterObject(QLatin1String(ObjectPath));
            if (bus.interface())
                bus.interface()->unregisterService(m_service);
        }
        m_open = false;
        delete m_object;
        m_object = nullptr;
    }

    bool ask(int timeoutMs, bool waitForHolder) override
    {
        if (!SessionBusAnswers(qBound(1, timeoutMs, SessionBusAnswerMs)))
            return false;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return false;
        // Any program of the session may take a message's name and answer
        // for it; only a refused copy of this program is worth keeping the
        // board back for. Anything else answering would leave the board
        // behind for good.
        if (m_holder == ChannelHolder::RefusalMessage && bus.interface()) {
            const QDBusReply<uint> owner = bus.interface()->servicePid(m_service);
            if (!owner.isValid())
                return false; // no message on screen
            if (!RunsThisProgram(owner.value())) {
                std::fprintf(stderr, "ZOVA: %s is held by another program (process %u); the game comes forward instead.\n",
                             qPrintable(m_service), owner.value());
                return false;
            }
        }
        const QDeadlineTimer deadline(qMax(0, timeoutMs));
        for (;;) {
            const QDBusMessage call = QDBusMessage::createMethodCall(m_service, QLatin1String(ObjectPath),
                                                                     QLatin1String(AppId), QLatin1String(Method));
            const int left = int(qMax<qint64>(1, deadline.remainingTime()));
            const QDBusMessage reply = bus.call(call, QDBus::Block, left);
            if (reply.type() == QDBusMessage::ReplyMessage)
                return true;
            // Nobody has the name yet: a copy that has just taken the lock.
            const bool notYet = reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
                                || reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
            if (!notYet || !waitForHolder || deadline.hasExpired())
                return false;
            QThread::msleep(qMin<qint64>(RetryMs, qMax<qint64>(0, deadline.remainingTime())));
        }
    }

    QString address() const override { return m_service; }

private:
    QString m_service;
    ChannelHolder m_holder;
    QPointer<ForwardObject> m_object;
    bool m_open = false;
};

} // namespace

std::unique_ptr<ForwardChannel> MakeForwardChannel(const QString &name, ChannelHolder holder)
{
    return std::make_unique<BusChannel>(name, holder);
}

} // namespace zova

#endif // !Q_OS_WIN
