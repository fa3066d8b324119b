#pragma once
// A credits view: lines scroll upwards over a background picture, again and
// again, while Animate is on. Everything is painted in paintEvent on an
// opaque widget, so each new picture replaces the last one without flicker.

#include "platform/widgets/CreditLine.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class TScrollingCredits : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList Credits READ Credits WRITE setCredits)
    Q_PROPERTY(QFont CreditsFont READ CreditsFont WRITE setCreditsFont)
    Q_PROPERTY(QColor CreditsFontColor READ CreditsFontColor WRITE setCreditsFontColor)
    Q_PROPERTY(QColor BackgroundColor READ BackgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QImage BackgroundImage READ BackgroundImage WRITE setBackgroundImage)
    Q_PROPERTY(bool ShowBorder READ ShowBorder WRITE setShowBorder)
    Q_PROPERTY(QColor BorderColor READ BorderColor WRITE setBorderColor)
    Q_PROPERTY(bool Animate READ Animate WRITE setAnimate)
    Q_PROPERTY(int Interval READ Interval WRITE setInterval)

public:
    explicit TScrollingCredits(QWidget *parent = nullptr);

    QStringList Credits() const { return m_credits; }
    void setCredits(const QStringList &stored);
    // The credit lines as drawn: markers taken out.
    QList<zova::CreditLine> lines() const { return m_lines; }

    QFont CreditsFont() const { return m_font; }
    void setCreditsFont(const QFont &font);
    QColor CreditsFontColor() const { return m_fontColor; }
    void setCreditsFontColor(const QColor &colour);

    QColor BackgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &colour);
    // Stretched over the whole view; a null image leaves BackgroundColor.
    QImage BackgroundImage() const { return m_image; }
    void setBackgroundImage(const QImage &image);

    bool ShowBorder() const { return m_showBorder; }
    void setShowBorder(bool on);
    QColor BorderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &colour);

    // Switching on puts the first line just below the bottom edge and starts
    // the timer; switching off stops the lines where they stand.
    bool Animate() const { return m_timer.isActive(); }
    void setAnimate(bool on);
    int Interval() const { return m_timer.interval(); }
    void setInterval(int ms);

    // Distance from one line to the next: the height of "A" in CreditsFont,
    // taken as QFontMetrics::boundingRect("A").height(), the full line height
    // of the font (the ink height alone would let parentheses and underlines
    // of neighbouring lines touch).
    int lineSpacing() const;
    // Top of the first line, in view coordinates.
    int scrollOffset() const { return m_offset; }
    // One timer step: every line moves up one pixel; once the last line has
    // gone above the top edge, the first one starts again below the bottom.
    void tick();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QStringList m_credits;
    QList<zova::CreditLine> m_lines;
    QFont m_font;
    QColor m_fontColor = Qt::black;
    QColor m_background = Qt::black;
    QImage m_image;
    bool m_showBorder = true;
    QColor m_borderColor = Qt::black;
    QTimer m_timer;
    int m_offset = 0;
    bool m_pressed = false;
};
