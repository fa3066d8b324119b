#pragma once
// Repaints a clock widget once a second, just after the second changes, and
// only while the widget is shown: a hidden program wakes up for nothing.
// Also holds where the clock takes its time from, so tests can set it.

#include <QObject>
#include <QTime>
#include <QTimer>

#include <functional>

class QWidget;

namespace zova {

// Milliseconds from now until the next whole second, 1..1000.
int MsecsToNextSecond(const QTime &now);

class SecondTicker : public QObject {
public:
    explicit SecondTicker(QWidget *clock);

    // An empty function means the local clock.
    void setTimeSource(std::function<QTime()> source);
    QTime time() const { return m_source ? m_source() : QTime::currentTime(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arm();

    QWidget *m_clock;
    std::function<QTime()> m_source;
    QTimer m_timer;
};

} // namespace zova
