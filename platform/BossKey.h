#pragma once
// The boss key: Esc in any of the program's windows hides them all, leaving an
// icon in the notification area; the icon brings everything back as it was.

#include <QObject>
#include <QPointer>
#include <QList>

class QMenu;
class QSystemTrayIcon;
class QWidget;
class QAction;

namespace zova {

class BossKey : public QObject {
    Q_OBJECT
public:
    static BossKey *instance();

    // The window brought to the front before hiding from a secondary window.
    void setMainWindow(QWidget *main);

    // Shows the icon and hides every window of the program. The secondary
    // windows pass bringMainToFront. Returns false when the icon could not be
    // shown; then nothing is hidden.
    bool HideToTray(bool bringMainToFront = false);

    // Brings every window back as it was and removes the icon.
    void Restore();

    bool isHidden() const { return m_hidden; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    QMenu *trayMenu() const { return m_menu; }

signals:
    // "&Quitter" in the icon's menu: the main window closes.
    void quitRequested();
    void hiddenChanged(bool hidden);

private:
    explicit BossKey(QObject *parent = nullptr);
    void ensureIcon();

    QPointer<QWidget> m_main;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_menu = nullptr;
    QList<QPointer<QWidget>> m_hiddenWindows; // in stacking order, to show again
    bool m_hidden = false;
    bool m_minimisedInstead = false;
};

} // namespace zova
