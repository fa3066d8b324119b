#include "platform/widgets/GroupBox.h"

#include <QPainter>

TGroupBox::TGroupBox(QWidget *parent) : QGroupBox(parent) {}

QRect TGroupBox::captionRect() const
{
    const QFontMetrics fm(font());
    return QRect(CaptionInset, 0, fm.horizontalAdvance(title()), fm.height());
}

int TGroupBox::frameTop() const
{
    return QFontMetrics(font()).height() / 2 - 1;
}

void TGroupBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor ground = palette().color(QPalette::Window);
    p.fillRect(rect(), ground);

    // Two one-pixel rectangles one pixel short of the box: the white one a
    // pixel down and right, the grey one over it. An outline covers its
    // rectangle's width + 1 pixels.
    const int top = frameTop(), w = width() - 2, h = height() - top - 2;
    p.setPen(lightColor());
    p.drawRect(1, top + 1, w, h);
    p.setPen(shadowColor());
    p.drawRect(0, top, w, h);

    if (title().isEmpty())
        return;
    const QRect caption = captionRect();
    p.fillRect(caption, ground);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.setFont(font());
    p.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
}
