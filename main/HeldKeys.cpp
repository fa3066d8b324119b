#include "main/HeldKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

bool Acts(int key) { return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter; }

} // namespace

HeldKeys::HeldKeys(QWidget *window) : QObject(window), m_window(window)
{
    qApp->installEventFilter(this);
}

bool HeldKeys::isRepeat(const QKeyEvent *event) const
{
    if (event->isAutoRepeat())
        return true;
    const int key = event->key();
    if (event->type() == QEvent::KeyPress) {
        // Pressed again without a release: the desktop sends repeats alone.
        if (m_down.contains(key))
            return true;
        // Released and pressed at one instant: a repeat as a pair of events.
        return event->timestamp() != 0 && m_releasedAt.value(key, 0) == event->timestamp();
    }
    return false;
}

bool HeldKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *w = qobject_cast<QWidget *>(watched);
        auto *ke = static_cast<QKeyEvent *>(event);
        if (!w || w->window() != m_window || !Acts(ke->key()))
            break;
        // A key the focused control leaves goes on to its parents, through
        // here again: the verdict is the one given to the control.
        QWidget *first = QApplication::focusWidget() ? QApplication::focusWidget() : m_window;
        if (w != first)
            return m_lastVerdict;
        const bool repeat = isRepeat(ke);
        m_lastVerdict = repeat;
        if (event->type() == QEvent::KeyPress) {
            m_down.insert(ke->key());
        } else if (!ke->isAutoRepeat()) {
            m_down.remove(ke->key());
            m_releasedAt.insert(ke->key(), ke->timestamp());
        }
        return repeat;
    }
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        // Releases that happen elsewhere are not seen here.
        if (watched == m_window)
            m_down.clear();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
