/*
 * Hides the program's visible windows behind a tray icon and brings them back. HideToTray lists
 * the windows in m_hiddenWindows, then hides them, or minimises them where there is no system
 * tray. Restore, reached from the icon's menu or a double click, walks that list and undoes
 * whichever was done, as m_minimisedInstead tells it. m_hidden makes a repeated call of either one
 * do nothing.
 */
#include "platform/BossKey.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QWidget>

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
    // The half-pixel offset puts the one-pixel pen on whole pixels, so the straight edges stay
    // sharp under antialiasing.
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    for (QPointF c : {QPointF(4.5, 4.5), QPointF(11.5, 4.5), QPointF(8, 8), QPointF(4.5, 11.5), QPointF(11.5, 11.5)})
        p.drawEllipse(c, 1.6, 1.6);
    return QIcon(pm);
}

} // namespace

BossKey *BossKey::instance()
{
    // The first call must come after the QApplication is made, since qApp becomes the parent.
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
    QAction *open = m_menu->addAction(QStringLiteral("&Ouvrir"));
    open->setObjectName(QStringLiteral("Ouvrir1"));
    m_menu->addSeparator()->setObjectName(QStringLiteral("N2"));
    QAction *quit = m_menu->addAction(QStringLiteral("&Quitter"));
    quit->setObjectName(QStringLiteral("Quitter1"));
    connect(open, &QAction::triggered, this, &BossKey::Restore);
    connect(quit, &QAction::triggered, this, &BossKey::quitRequested);

    m_tray = new QSystemTrayIcon(TrayPicture(), this);
    m_tray->setObjectName(QStringLiteral("TrayIcon1"));
    m_tray->setContextMenu(m_menu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
        if (why == QSystemTrayIcon::DoubleClick)
            Restore();
    });
}

bool BossKey::HideToTray(bool bringMainToFront)
{
    // A second pass would rebuild m_hiddenWindows from what is still visible, and Restore would
    // lose the windows already hidden.
    if (m_hidden)
        return true;
    if (bringMainToFront && m_main)
        m_main->raise();

    ensureIcon();
    m_minimisedInstead = !QSystemTrayIcon::isSystemTrayAvailable();
    m_hiddenWindows.clear();
    // Main window first, so the modal window lands on top when shown again.
    QList<QWidget *> windows;
    if (m_main && m_main->isVisible())
        windows << m_main;
    // Only visible windows are taken, so a dialog that was closed before hiding is not opened by
    // Restore.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != m_main && w->isVisible() && w->isWindow() && !(w->windowType() == Qt::Popup))
            windows << w;

    if (m_minimisedInstead) {
        // No notification area: minimise instead, so the taskbar or a second
        // start of the program brings the windows back.
        for (QWidget *w : windows) {
            m_hiddenWindows << w;
            w->showMinimized();
        }
    } else {
        m_tray->show();
        for (QWidget *w : windows) {
            m_hiddenWindows << w;
            w->hide();
        }
    }
    m_hidden = true;
    emit hiddenChanged(true);
    return true;
}

void BossKey::Restore()
{
    if (!m_hidden)
        return;
    for (const QPointer<QWidget> &w : std::as_const(m_hiddenWindows)) {
        // The QPointer is null when a window was deleted while hidden.
        if (!w)
            continue;
        if (m_minimisedInstead)
            w->showNormal();
        else
            w->show();
        w->raise();
    }
    // The last window listed was raised last, so it also gets the focus: with the main window and
    // one dialog, that is the dialog.
    if (!m_hiddenWindows.isEmpty() && m_hiddenWindows.last())
        m_hiddenWindows.last()->activateWindow();
    m_hiddenWindows.clear();
    if (m_tray)
        m_tray->hide();
    // Cleared before the signal, so that slots already see isHidden() as false.
    m_hidden = false;
    emit hiddenChanged(false);
}

} // namespace zova
