#pragma once
// The board's digital clock: the local time as hh:mm:ss (24-hour) in
// seven-segment digits of 11 x 20 pixels, the separators blinking.

#include <QColor>
#include <QTime>
#include <QWidget>

#include "platform/widgets/SecondTicker.h"

#include <functional>

class TVrClock : public QWidget {
    Q_OBJECT
public:
    // The seven segments, one bit each, named as on any segment display:
    // a top, b upper right, c lower right, d bottom, e lower left,
    // f upper left, g middle.
    enum Segment {
        SegA = 1 << 0,
        SegB = 1 << 1,
        SegC = 1 << 2,
        SegD = 1 << 3,
        SegE = 1 << 4,
        SegF = 1 << 5,
        SegG = 1 << 6,
    };
    static constexpr int SegmentCount = 7;
    static constexpr int DigitWidth = 11;
    static constexpr int DigitHeight = 20;
    static constexpr int DigitCount = 6;

    explicit TVrClock(QWidget *parent = nullptr);

    // The lit segments of a decimal digit; anything outside 0..9 lights none.
    static int segmentsFor(int digit);
    // The separators show on even seconds; an invalid time shows none.
    static bool separatorsShown(const QTime &time);

    // Geometry inside the widget: digit cells from left to right (0..5),
    // the two separators (0..1), and a segment (one Segment bit) inside a
    // digit cell whose top-left is (0, 0).
    static QRect digitRect(int index);
    static QRect separatorRect(int index);
    static QRect segmentRect(int segment);
    // The two dots of a separator, in widget coordinates.
    static QRect separatorDot(int index, bool lower);

    static QColor litColor() { return QColor(0, 128, 255); }
    static QColor unlitColor() { return QColor(0, 64, 128); }

    // Where the time comes from; an empty function restores the local clock.
    void setTimeSource(std::function<QTime()> source) { m_ticker.setTimeSource(std::move(source)); }
    QTime time() const { return m_ticker.time(); }

    QSize sizeHint() const override { return {92, 20}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    zova::SecondTicker m_ticker{this};
};
