#pragma once
// The board's dial clock: the local time with hour marks and hour, minute and
// second hands on a navy face.

#include <QColor>
#include <QTime>
#include <QWidget>

#include "platform/widgets/SecondTicker.h"

#include <functional>

class TVrAnalogClock : public QWidget {
    Q_OBJECT
public:
    explicit TVrAnalogClock(QWidget *parent = nullptr);

    static QColor handColor() { return QColor(0, 128, 255); }
    static QColor tickOutlineColor() { return QColor(128, 128, 255); }
    static QColor backgroundColor() { return QColor(0, 0, 128); }

    // Where the time comes from; an empty function restores the local clock.
    void setTimeSource(std::function<QTime()> source) { m_ticker.setTimeSource(std::move(source)); }
    QTime time() const { return m_ticker.time(); }

    QSize sizeHint() const override { return {185, 217}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    zova::SecondTicker m_ticker{this};
};
