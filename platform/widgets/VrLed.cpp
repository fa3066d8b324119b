/*
 * Draws a round lamp in one of two colours, centred in the widget, and repaints when its state
 * changes.
 */
#include "platform/widgets/VrLed.h"

#include <QPainter>

TVrLed::TVrLed(QWidget *parent) : QWidget(parent)
{
    // The lamp sits on whatever its parent paints; only the disc is ours.
    setAutoFillBackground(false);
}

void TVrLed::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
}

QRect TVrLed::lampRect(const QSize &widgetSize)
{
    // In the 17 by 17 size hint the 9 pixel lamp starts at (17 - 9) / 2 = 4, leaving 4 pixels on
    // each side.
    return QRect((widgetSize.width() - LampSize) / 2, (widgetSize.height() - LampSize) / 2,
                 LampSize, LampSize);
}

void TVrLed::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_active ? onColor() : offColor());
    p.drawEllipse(QRectF(lampRect(size())));
}
