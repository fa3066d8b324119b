#include "platform/widgets/FocusFrame.h"

#include <QApplication>
#include <QPainter>

TFocusFrame::TFocusFrame(const QColor &colour, QWidget *parent) : QFocusFrame(parent), m_colour(colour)
{
    setObjectName(QStringLiteral("FocusFrame"));
}

void TFocusFrame::followFocusWithin(QWidget *area)
{
    connect(qApp, &QApplication::focusChanged, this, [this, area](QWidget *, QWidget *now) {
        setWidget(now && now != area && area->isAncestorOf(now) ? now : nullptr);
    });
}

void TFocusFrame::paintEvent(QPaintEvent *)
{
    // Drawn in the margin the frame keeps around its widget, clear of the
    // widget's own pixels.
    QPainter p(this);
    p.setPen(QPen(m_colour, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
