#pragma once
// A focus frame in the board's own colours: the desktop's focus rectangle is
// hard to see on navy, and some controls (the contract rows) have none.

#include <QColor>
#include <QFocusFrame>

class TFocusFrame : public QFocusFrame {
    Q_OBJECT
public:
    explicit TFocusFrame(const QColor &colour, QWidget *parent = nullptr);

    // Follows the keyboard focus among the widgets below `area`; hidden
    // elsewhere (menu bar, other windows, nothing focused).
    void followFocusWithin(QWidget *area);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
};
