#include "platform/widgets/FocusFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

TFocusFrame::TFocusFrame(const QColor &colour, QWidget *parent) : QFocusFrame(parent), m_colour(colour)
{
    setObjectName(QStringLiteral("FocusFrame"));
}

void TFocusFrame::followFocusWithin(QWidget *area, std::function<QWidget *(QWidget *)> around)
{
    m_area = area;
    m_around = std::move(around);
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        QWidget *focus = now && now != m_area && m_area->isAncestorOf(now) ? now : nullptr;
        QWidget *target = focus && m_around ? m_around(focus) : focus;
        if (m_target)
            m_target->removeEventFilter(this);
        m_target = target;
        if (m_target)
            m_target->installEventFilter(this);
        place();
    });
}

void TFocusFrame::setCuesShown(bool shown)
{
    if (m_cues == shown)
        return;
    m_cues = shown;
    place();
}

void TFocusFrame::place()
{
    if (!m_cues || !m_target || !m_target->isVisible()) {
        hide();
        return;
    }
    // One pixel outside the control, on the ground between controls, so that
    // no pixel of the control itself or of its neighbours is drawn over.
    setGeometry(QRect(m_target->mapTo(m_area, QPoint(0, 0)), m_target->size()).adjusted(-1, -1, 1, 1));
    // Only the outline is the frame's: the control inside takes its own
    // repaints and the pointer as before.
    setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(1, 1, -1, -1))));
    raise();
    show();
    update();
}

bool TFocusFrame::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        // Keyboard play in the board's window: moving the focus, a key on a
        // control, Alt and the menus' letters. Not Esc, the boss key.
        auto *w = qobject_cast<QWidget *>(watched);
        const auto *ke = static_cast<QKeyEvent *>(event);
        const int key = ke->key();
        const bool navigation = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Up
                                || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right
                                || key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter
                                || key == Qt::Key_Alt || (ke->modifiers() & Qt::AltModifier);
        if (w && m_area && w->window() == m_area->window() && navigation)
            setCuesShown(true);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && m_area && w->window() == m_area->window())
            setCuesShown(false);
        break;
    }
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (watched == m_target)
            place();
        break;
    default:
        break;
    }
    return QFocusFrame::eventFilter(watched, event);
}

void TFocusFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(m_colour, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
