#pragma once
// A key held down acts once. Space, Return and Enter repeat while held; on
// X11 a repeat often comes as a release and a press with one timestamp,
// which the toolkit does not always mark as a repeat. Such repeats never
// reach the board's controls, so a held key cannot throw, stop or choose
// again, nor act on the control the focus moves to by itself (LANCER at a
// turn's start, a row at the choice) until it is released and pressed anew.

#include <QHash>
#include <QObject>
#include <QSet>

class QKeyEvent;
class QWidget;

class HeldKeys : public QObject {
    Q_OBJECT
public:
    // Watches the keys typed into `window`.
    explicit HeldKeys(QWidget *window);

    // True when the event is a repeat of a key already held.
    bool isRepeat(const QKeyEvent *event) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QSet<int> m_down;                  // pressed, and not released since
    QHash<int, quint64> m_releasedAt;  // each key's last release
    bool m_lastVerdict = false;
};
