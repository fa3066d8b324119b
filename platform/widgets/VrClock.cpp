#include "platform/widgets/VrClock.h"

#include <QPainter>

#include <algorithm>
#include <iterator>

namespace {
// Two digits, a separator, two digits, a separator, two digits: with 2 pixels
// between the digits of a pair and 10 for each separator, the six digits fill
// exactly 92 pixels.
constexpr int PairGap = 2;
constexpr int SeparatorWidth = 10;
constexpr int PairWidth = 2 * TVrClock::DigitWidth + PairGap;
constexpr int Stroke = 2; // segment thickness
constexpr int DotSize = 2;
} // namespace

TVrClock::TVrClock(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
}

int TVrClock::segmentsFor(int digit)
{
    static const int masks[10] = {
        SegA | SegB | SegC | SegD | SegE | SegF,        // 0
        SegB | SegC,                                    // 1
        SegA | SegB | SegG | SegE | SegD,               // 2
        SegA | SegB | SegG | SegC | SegD,               // 3
        SegF | SegG | SegB | SegC,                      // 4
        SegA | SegF | SegG | SegC | SegD,               // 5
        SegA | SegF | SegG | SegE | SegC | SegD,        // 6
        SegA | SegB | SegC,                             // 7
        SegA | SegB | SegC | SegD | SegE | SegF | SegG, // 8
        SegA | SegB | SegC | SegD | SegF | SegG,        // 9
    };
    if (digit < 0 || digit > 9)
        return 0;
    return masks[digit];
}

bool TVrClock::separatorsShown(const QTime &time)
{
    return time.isValid() && time.second() % 2 == 0;
}

QRect TVrClock::digitRect(int index)
{
    const int x = (index / 2) * (PairWidth + SeparatorWidth) + (index % 2) * (DigitWidth + PairGap);
    return QRect(x, 0, DigitWidth, DigitHeight);
}

QRect TVrClock::separatorRect(int index)
{
    return QRect(PairWidth + index * (PairWidth + SeparatorWidth), 0, SeparatorWidth, DigitHeight);
}

QRect TVrClock::separatorDot(int index, bool lower)
{
    // Level with the middle of the upper and lower halves of the digits.
    const QRect sep = separatorRect(index);
    const int y = lower ? DigitHeight / 2 + 3 : DigitHeight / 2 - 3 - DotSize;
    return QRect(sep.x() + (SeparatorWidth - DotSize) / 2, y, DotSize, DotSize);
}

QRect TVrClock::segmentRect(int segment)
{
    // Bars of 2 pixels; the horizontal ones sit between the vertical ones so
    // that neighbouring segments touch only at a corner.
    const int w = DigitWidth, h = DigitHeight;
    const int half = h / 2;
    const int across = w - 2 * Stroke;          // length of a horizontal bar
    const int down = half - Stroke - Stroke / 2; // length of a vertical bar
    switch (segment) {
    case SegA: return QRect(Stroke, 0, across, Stroke);
    case SegB: return QRect(w - Stroke, Stroke, Stroke, down);
    case SegC: return QRect(w - Stroke, half + Stroke / 2, Stroke, down);
    case SegD: return QRect(Stroke, h - Stroke, across, Stroke);
    case SegE: return QRect(0, half + Stroke / 2, Stroke, down);
    case SegF: return QRect(0, Stroke, Stroke, down);
    case SegG: return QRect(Stroke, half - Stroke / 2, across, Stroke);
    default: return QRect();
    }
}

void TVrClock::paintEvent(QPaintEvent *)
{
    const QTime t = time();
    int digits[DigitCount];
    if (t.isValid()) {
        const int parts[3] = {t.hour(), t.minute(), t.second()};
        for (int i = 0; i < 3; ++i) {
            digits[2 * i] = parts[i] / 10;
            digits[2 * i + 1] = parts[i] % 10;
        }
    } else {
        std::fill(std::begin(digits), std::end(digits), -1);
    }

    QPainter p(this);
    for (int i = 0; i < DigitCount; ++i) {
        const QPoint origin = digitRect(i).topLeft();
        const int lit = segmentsFor(digits[i]);
        for (int s = 0; s < SegmentCount; ++s) {
            const int seg = 1 << s;
            p.fillRect(segmentRect(seg).translated(origin), (lit & seg) ? litColor() : unlitColor());
        }
    }
    // A hidden separator stays faintly visible, like the unlit segments.
    const QColor sepColor = separatorsShown(t) ? litColor() : unlitColor();
    for (int i = 0; i < 2; ++i) {
        p.fillRect(separatorDot(i, false), sepColor);
        p.fillRect(separatorDot(i, true), sepColor);
    }
}

