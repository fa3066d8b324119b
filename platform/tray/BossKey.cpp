#include "platform/tray/BossKey.h"

#include "platform/a11y/Accessible.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#ifdef ZOVA_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#endif

#include <algorithm>

namespace zova {

namespace {

// A 16 x 16 die showing five, drawn rather than shipped as a file.
QIcon TrayPicture()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0, 0, 128));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    for (QPointF c : {QPointF(4.5, 4.5), QPointF(11.5, 4.5), QPointF(8, 8), QPointF(4.5, 11.5), QPointF(11.5, 11.5)})
        p.drawEllipse(c, 1.6, 1.6);
    return QIcon(pm);
}

// Menus, tooltips and the like close by themselves; they are not windows the
// player left open. Nor is the icon itself, which on X11 is a widget of ours.
bool IsPlayerWindow(const QWidget *w)
{
    if (!w->isWindow() || !w->isVisible())
        return false;
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        break;
    }
    return !w->inherits("QSystemTrayIconSys");
}

} // namespace

BossKey *BossKey::instance()
{
    static BossKey *key = new BossKey(qApp);
    return key;
}

BossKey::BossKey(QObject *parent) : QObject(parent) {}

void BossKey::setMainWindow(QWidget *main) { m_main = main; }

void BossKey::ensureIcon()
{
    if (m_tray)
        return;
    m_menu = new QMenu;
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    m_menu->setAccessibleName(QStringLiteral("ZOVA"));
    QAction *open = m_menu->addAction(QStringLiteral("&Ouvrir"));
    open->setObjectName(QStringLiteral("Ouvrir1"));
    m_menu->addSeparator()->setObjectName(QStringLiteral("N2"));
    QAction *quit = m_menu->addAction(QStringLiteral("&Quitter"));
    quit->setObjectName(QStringLiteral("Quitter1"));
    // Queued: removing the icon deletes the widget whose event is running.
    connect(open, &QAction::triggered, this, &BossKey::Restore, Qt::QueuedConnection);
    connect(quit, &QAction::triggered, this, &BossKey::quitRequested, Qt::QueuedConnection);

    m_tray = new QSystemTrayIcon(TrayPicture(), this);
    m_tray->setObjectName(QStringLiteral("TrayIcon1"));
    m_tray->setContextMenu(m_menu);
    // Only a double click brings the program back; a single click (which
    // also comes first in a double click) does nothing.
    connect(
        m_tray, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason why) {
            if (why == QSystemTrayIcon::DoubleClick
                || (why == QSystemTrayIcon::Trigger && iconHasNoDoubleClick()))
                Restore();
        },
        Qt::QueuedConnection);

    m_trayWatch = new QTimer(this);
    m_trayWatch->setInterval(1000);
    connect(m_trayWatch, &QTimer::timeout, this, &BossKey::checkTrayStillThere);
}

bool BossKey::iconHasNoDoubleClick() const
{
    // On X11 the old tray shows a window of ours; the D-Bus protocol shows
    // none. Elsewhere (Windows) a single click keeps doing nothing.
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && platform != QLatin1String("wayland"))
        return false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::none_of(windows.begin(), windows.end(),
                        [](const QWidget *w) { return w->inherits("QSystemTrayIconSys"); });
}

bool BossKey::trayStillThere() const
{
#ifdef ZOVA_HAVE_DBUS
    // The icon stays with the host that took it: an X11 notification area
    // that may also be there does not show it.
    if (m_iconOverDBus) {
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        return bus && bus->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }
#endif
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void BossKey::checkTrayStillThere()
{
    if (!m_hidden || m_minimisedInstead) {
        m_trayWatch->stop();
        return;
    }
    if (trayStillThere())
        return;
    m_trayWatch->stop();
    m_tray->hide();
    minimiseAll();
}

void BossKey::minimiseAll()
{
    // The taskbar entry stays, so the player (or a second start of the
    // program) can bring the windows back.
    m_minimisedInstead = true;
    for (const HiddenWindow &hidden : std::as_const(m_hiddenWindows))
        if (QWidget *w = hidden.window) {
            w->installEventFilter(this);
            w->showMinimized();
        }
}

QList<QWidget *> BossKey::windowsToHide() const
{
    QList<QWidget *> bottom, modal;
    QWidget *topModal = QApplication::activeModalWidget();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == m_main || w == topModal || w == m_menu || !IsPlayerWindow(w))
            continue;
        (w->isModal() ? modal : bottom) << w;
    }
    QList<QWidget *> windows;
    if (m_main && IsPlayerWindow(m_main))
        windows << m_main;
    windows << bottom << modal;
    if (topModal && topModal != m_main && IsPlayerWindow(topModal))
        windows << topModal;
    return windows;
}

bool BossKey::HideToTray(bool bringMainToFront)
{
    if (m_hidden)
        return true;
    if (bringMainToFront && m_main)
        m_main->raise();

    ensureIcon();
    // Taken before the icon is shown: on X11 the icon is a window of ours.
    const QList<QWidget *> windows = windowsToHide();

    m_minimisedInstead = !QSystemTrayIcon::isSystemTrayAvailable();
    if (!m_minimisedInstead) {
        m_tray->show();
        if (!m_tray->isVisible()) {
            m_tray->hide();
            return false;
        }
    }

    m_hidden = true;
    m_hiddenWindows.clear();
    for (QWidget *w : windows) {
        HiddenWindow hidden;
        hidden.window = w;
        if (auto *edit = qobject_cast<QLineEdit *>(w->focusWidget())) {
            hidden.edit = edit;
            hidden.cursor = edit->cursorPosition();
            hidden.selectionStart = edit->selectionStart();
            hidden.selectionLength = edit->selectionLength();
        }
        m_hiddenWindows << hidden;
        if (!m_minimisedInstead)
            w->hide();
    }
    if (m_minimisedInstead) {
        minimiseAll();
    } else {
        m_iconOverDBus = iconHasNoDoubleClick();
        m_trayWatch->start();
    }
    emit hiddenChanged(true);
    return true;
}

void BossKey::Restore()
{
    if (!m_hidden || m_restoring)
        return;
    m_restoring = true;
    const QList<HiddenWindow> windows = m_hiddenWindows;
    forgetWindows();
    // Bottom to top, so each window lands above the one before it.
    QWidget *top = nullptr;
    for (const HiddenWindow &hidden : windows) {
        QWidget *w = hidden.window;
        if (!w)
            continue;
        // The focused control is said again when the window comes back,
        // even by a screen reader that missed the hide.
        if (QWidget *focus = w->focusWidget())
            RenewAccessible(focus);
        if (m_minimisedInstead && QGuiApplication::platformName() == QLatin1String("wayland")) {
            // Wayland lets no program take its own window out of the
            // minimised state: it is shown anew instead.
            w->hide();
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            w->show();
        } else if (m_minimisedInstead) {
            w->showNormal();
        } else {
            w->show();
        }
        w->raise();
        if (QLineEdit *edit = hidden.edit) {
            if (hidden.selectionStart >= 0 && hidden.selectionLength > 0)
                edit->setSelection(hidden.selectionStart, hidden.selectionLength);
            else
                edit->setCursorPosition(hidden.cursor);
        }
        top = w;
    }
    if (top)
        top->activateWindow();
    if (m_tray)
        m_tray->hide();
    if (m_trayWatch)
        m_trayWatch->stop();
    m_hidden = false;
    m_restoring = false;
    emit hiddenChanged(false);
}

void BossKey::forgetWindows()
{
    for (const HiddenWindow &hidden : std::as_const(m_hiddenWindows))
        if (hidden.window)
            hidden.window->removeEventFilter(this);
    m_hiddenWindows.clear();
}

bool BossKey::eventFilter(QObject *watched, QEvent *event)
{
    // Wayland tells no window that it left the minimised state: the state Qt
    // reports there goes back to normal at once and says nothing.
    if (event->type() == QEvent::WindowStateChange && m_hidden && m_minimisedInstead && !m_restoring
        && QGuiApplication::platformName() != QLatin1String("wayland")) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && !(w->windowState() & Qt::WindowMinimized))
            QTimer::singleShot(0, this, &BossKey::Restore);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zova
