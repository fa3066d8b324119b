#pragma once
// Spoken lines for screen readers: what changes on a window without the
// focused control changing (the dice of a throw, the points of a filled
// contract, the advice). Qt 6.4 has no announcement event of its own; an
// element of role "notification" that comes to be shown, named by the line,
// is what screen readers (Orca) read out wherever the focus is.
//
// Lines given within one pass of the event loop are said as one, after that
// pass's focus moves: a screen reader cuts what it is saying for each new
// thing it says, so the line comes last to be heard whole.

#include <QStringList>
#include <QWidget>

namespace zova {

class Announcer : public QWidget {
    Q_OBJECT
public:
    // A child of `window` that takes no room, no click and no focus.
    explicit Announcer(QWidget *window);

    // Queues a line; empty lines are dropped.
    void Announce(const QString &line);

    // The last line said; empty before the first.
    QString lastLine() const { return m_last; }

signals:
    // A line has just been given to the assistive tools.
    void announced(const QString &line);

private:
    void say();

    QStringList m_pending;
    QString m_last;
};

} // namespace zova
