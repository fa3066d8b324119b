/*
 * Shows credits as a strip of text lines whose top, m_offset, moves against a fixed view.
 * setCredits parses the stored strings once, and paintEvent lays the parsed lines out downwards
 * from the offset, over a plain colour or an image. The timer drives tick, which only changes the
 * offset and asks for a repaint. tick and paintEvent both measure with lineSpacing, so the restart
 * agrees with what is drawn.
 */
#include "platform/widgets/ScrollingCredits.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

TScrollingCredits::TScrollingCredits(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent); // paintEvent covers every pixel
    setFocusPolicy(Qt::NoFocus);
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &TScrollingCredits::tick);
}

void TScrollingCredits::setCredits(const QStringList &stored)
{
    // The strings are kept as given for Credits to return. The offset is left alone, so new text
    // carries on from the current scroll position.
    m_credits = stored;
    m_lines.clear();
    for (const QString &line : stored)
        m_lines << zova::ParseCreditLine(line);
    update();
}

void TScrollingCredits::setCreditsFont(const QFont &font)
{
    m_font = font;
    update();
}

void TScrollingCredits::setCreditsFontColor(const QColor &colour)
{
    m_fontColor = colour;
    update();
}

void TScrollingCredits::setBackgroundColor(const QColor &colour)
{
    m_background = colour;
    update();
}

void TScrollingCredits::setBackgroundImage(const QImage &image)
{
    m_image = image;
    update();
}

void TScrollingCredits::setShowBorder(bool on)
{
    m_showBorder = on;
    update();
}

void TScrollingCredits::setBorderColor(const QColor &colour)
{
    m_borderColor = colour;
    update();
}

void TScrollingCredits::setAnimate(bool on)
{
    // Without this, setting Animate to true again would throw running credits back to the bottom
    // edge.
    if (on == Animate())
        return;
    if (on) {
        m_offset = height();
        m_timer.start();
    } else {
        m_timer.stop();
    }
    update();
}

void TScrollingCredits::setInterval(int ms)
{
    m_timer.setInterval(ms); // a running timer restarts with the new period
}

int TScrollingCredits::lineSpacing() const
{
    return QFontMetrics(m_font).boundingRect(QStringLiteral("A")).height();
}

void TScrollingCredits::tick()
{
    --m_offset;
    // With a height of 100 and 10 lines of 16 pixels, the offset falls from 100 to -160 and then
    // returns to 100: 260 steps, or 13 seconds at 50 ms. With no lines it restarts as soon as it
    // reaches 0.
    if (m_offset + lineSpacing() * int(m_lines.size()) <= 0)
        m_offset = height();
    update();
}

void TScrollingCredits::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_image.isNull()) {
        p.fillRect(rect(), m_background);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), m_image);
    }

    const int spacing = lineSpacing();
    int y = m_offset;
    for (const zova::CreditLine &line : std::as_const(m_lines)) {
        // Bold lines may be a little taller than the spacing: draw unclipped
        // and skip only what is surely out of sight.
        if (y + 2 * spacing > 0 && y < height() && !line.text.isEmpty()) {
            QFont font = m_font;
            font.setBold(line.bold);
            font.setUnderline(line.underline);
            p.setFont(font);
            p.setPen(line.color.isValid() ? line.color : m_fontColor);
            p.drawText(QRect(0, y, width(), spacing), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
                       line.text);
        }
        y += spacing;
    }

    if (m_showBorder) {
        p.setPen(QPen(m_borderColor, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TScrollingCredits::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void TScrollingCredits::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that began with another button, or a release outside the view, gives no click.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
}
