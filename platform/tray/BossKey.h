#pragma once
// The boss key: Esc in any of the program's windows hides them all, leaving an
// icon in the notification area; the icon brings everything back as it was.
// Where the desktop has no notification area the windows are minimised
// instead, and bringing any one of them back (taskbar, second start of the
// program) brings them all back.

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QLineEdit;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace zova {

class BossKey : public QObject {
    Q_OBJECT
public:
    static BossKey *instance();

    // The window brought to the front before hiding from a secondary window,
    // and the first one shown again.
    void setMainWindow(QWidget *main);

    // Shows the icon and hides every window of the program. The secondary
    // windows pass bringMainToFront. Returns false when the icon could not be
    // shown; then nothing is hidden. Already hidden: nothing to do, true.
    bool HideToTray(bool bringMainToFront = false);

    // Brings every window back as it was (a modal window modal again, on top)
    // and removes the icon.
    void Restore();

    QWidget *mainWindow() const { return m_main; }

    bool isHidden() const { return m_hidden; }
    // True while hidden by minimising, for want of a notification area.
    bool isMinimisedInstead() const { return m_hidden && m_minimisedInstead; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    QMenu *trayMenu() const { return m_menu; }

signals:
    // "&Quitter" in the icon's menu: the main window closes.
    void quitRequested();
    void hiddenChanged(bool hidden);

protected:
    // Without a notification area: one window brought back from the taskbar
    // brings the others with it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit BossKey(QObject *parent = nullptr);
    void ensureIcon();
    QList<QWidget *> windowsToHide() const;
    void forgetWindows();
    void minimiseAll();
    // Where the icon goes through the desktop's D-Bus protocol
    // (StatusNotifierItem) there is no double click: the host's one
    // "activate" stands for it. The old X11 tray keeps the double click.
    bool iconHasNoDoubleClick() const;
    // While hidden: the notification area going away leaves the windows
    // minimised rather than out of reach.
    void checkTrayStillThere();
    bool trayStillThere() const;

    QPointer<QWidget> m_main;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_menu = nullptr;
    struct HiddenWindow {
        QPointer<QWidget> window;
        // Showing a dialog again selects the whole text of its focused line
        // edit; the player's caret and selection are put back.
        QPointer<QLineEdit> edit;
        int cursor = 0;
        int selectionStart = -1;
        int selectionLength = 0;
    };
    // Bottom to top: the board first, a modal window last, so that showing
    // them in this order puts the modal window back on top of the board.
    QList<HiddenWindow> m_hiddenWindows;
    bool m_hidden = false;
    bool m_minimisedInstead = false;
    bool m_restoring = false;
    QTimer *m_trayWatch = nullptr;
    bool m_iconOverDBus = false;
};

} // namespace zova
