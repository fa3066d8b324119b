#include "platform/a11y/AccessibilityBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#ifdef ZOVA_HAVE_QT_A11Y_PRIVATE
#include <QtCore/private/qobject_p_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#endif

namespace zova {

namespace {

// The switch's messages: any change to org.a11y.Status, from the
// accessibility bus's owner only. A burst of them has Qt read the switch
// once, when the burst is over: each reading is two calls to the bus that
// wait for their answers.
class SwitchListener : public QObject {
    Q_OBJECT
public:
    explicit SwitchListener(QObject *parent) : QObject(parent)
    {
        m_settle.setSingleShot(true);
        m_settle.setInterval(100);
        connect(&m_settle, &QTimer::timeout, this, [] { RereadAccessibilitySwitch(); });
    }

public slots:
    void propertiesChanged(const QString &interface, const QVariantMap &, const QStringList &)
    {
        if (interface == QLatin1String("org.a11y.Status"))
            m_settle.start();
    }

private:
    QTimer m_settle;
};

} // namespace

bool RereadAccessibilitySwitch()
{
#ifdef ZOVA_HAVE_QT_A11Y_PRIVATE
    QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
    auto *bridge = dynamic_cast<QObject *>(integration ? integration->accessibility() : nullptr);
    if (!bridge)
        return false; // a platform without the AT-SPI bridge
    // Qt's bus connection keeps no parent; it is the object that tells the
    // bridge about the switch, so it is found among the bridge's senders.
    QObjectPrivate::ConnectionData *links = QObjectPrivate::get(bridge)->connections.loadAcquire();
    for (QObjectPrivate::Connection *c = links ? links->senders : nullptr; c; c = c->next) {
        QObject *sender = c->sender;
        if (sender && qstrcmp(sender->metaObject()->className(), "DBusConnection") == 0
            && sender->metaObject()->indexOfMethod("serviceRegistered()") >= 0)
            // The slot Qt runs when the bus's service appears: it reads the
            // switch and joins or leaves the bus.
            return QMetaObject::invokeMethod(sender, "serviceRegistered", Qt::QueuedConnection);
    }
#endif
    return false;
}

void FollowAccessibilitySwitch()
{
    static bool following = false;
    if (following || !QCoreApplication::instance())
        return;
    following = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    auto *listener = new SwitchListener(QCoreApplication::instance());
    // Named, the service's messages are the only ones the session bus hands
    // over: any process of the session may send this signal, and a flood of
    // them must not keep the game busy.
    bus.connect(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), listener,
                SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

} // namespace zova

#include "AccessibilityBus_linux.moc"
