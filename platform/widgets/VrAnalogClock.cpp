/*
 * Paints a clock face and three hands afresh at each repaint, in units where the widget's shorter
 * side spans 200. Marks, hands and hub go on in that order, later ones covering earlier ones. The
 * time is read once per paint, so the hands agree.
 */
#include "platform/widgets/VrAnalogClock.h"

#include "platform/widgets/VrClock.h"

#include <QPainter>
#include <QPolygonF>

namespace {
// Drawn on a face of radius 100, scaled to the widget.
const QPointF HourHand[] = {{5, 8}, {-5, 8}, {-2, -48}, {0, -52}, {2, -48}};
const QPointF MinuteHand[] = {{4, 8}, {-4, 8}, {-1.5, -74}, {0, -78}, {1.5, -74}};
} // namespace

TVrAnalogClock::TVrAnalogClock(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent); // the face is painted whole
}

void TVrAnalogClock::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Comes before both early returns: Qt erases nothing beneath an opaque widget, so each paint
    // must cover it whole.
    p.fillRect(rect(), backgroundColor());

    const QTime t = time();
    const int side = qMin(width(), height());
    if (side <= 0)
        return;

    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(side / 200.0, side / 200.0);

    // Hour marks: small filled bars with a lighter rim; minute marks: dots.
    p.setPen(QPen(tickOutlineColor(), 0.8));
    p.setBrush(handColor());
    for (int i = 0; i < 12; ++i) {
        p.drawRect(QRectF(-2, -96, 4, 10));
        // Twelve turns of 30 degrees close the circle, so the minute marks start upright again.
        p.rotate(30.0);
    }
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        if (i % 5 != 0)
            p.drawEllipse(QPointF(0, -92), 1.2, 1.2);
        p.rotate(6.0);
    }

    // An invalid time leaves the face without hands or hub.
    if (!t.isValid())
        return;

    p.setBrush(handColor());
    p.setPen(Qt::NoPen);

    p.save();
    // At 15:30 this gives 30 * (3 + 0.5) = 105 degrees clockwise from twelve.
    p.rotate(30.0 * (t.hour() % 12 + t.minute() / 60.0));
    p.drawConvexPolygon(HourHand, int(std::size(HourHand)));
    p.restore();

    p.save();
    p.rotate(6.0 * (t.minute() + t.second() / 60.0));
    p.drawConvexPolygon(MinuteHand, int(std::size(MinuteHand)));
    p.restore();

    p.save();
    p.rotate(6.0 * t.second());
    p.setPen(QPen(handColor(), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 12), QPointF(0, -86));
    p.restore();

    // Hub over the hands' roots.
    p.setPen(QPen(tickOutlineColor(), 0.8));
    p.drawEllipse(QPointF(0, 0), 4.0, 4.0);
}

