#include "platform/widgets/SecondTicker.h"

#include <QEvent>
#include <QWidget>

namespace zova {

namespace {
// Ticks land this long after the second has changed, so a timer that fires a
// millisecond early still shows the new second.
constexpr int TickMargin = 5;
} // namespace

int MsecsToNextSecond(const QTime &now)
{
    if (!now.isValid())
        return 1000;
    return 1000 - now.msec();
}

SecondTicker::SecondTicker(QWidget *clock) : QObject(clock), m_clock(clock)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_clock->update();
        arm();
    });
    clock->installEventFilter(this);
}

void SecondTicker::setTimeSource(std::function<QTime()> source)
{
    m_source = std::move(source);
    m_clock->update();
}

bool SecondTicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_clock) {
        if (event->type() == QEvent::Show)
            arm();
        else if (event->type() == QEvent::Hide)
            m_timer.stop();
    }
    return false;
}

void SecondTicker::arm()
{
    // One wake-up a second rather than a free-running timer that would drift
    // across the boundary.
    m_timer.start(MsecsToNextSecond(QTime::currentTime()) + TickMargin);
}

} // namespace zova
