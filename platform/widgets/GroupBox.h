#pragma once
// A group box drawn as on the classic desktop: an etched frame of a grey line
// with a white one beside it, the caption on the top line eight pixels in,
// on the group's own ground. The frame's top line runs through the middle of
// the caption's height, so the controls below the caption stay clear of it.

#include <QGroupBox>

class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TGroupBox(QWidget *parent = nullptr);

    static constexpr int CaptionInset = 8;
    static QColor shadowColor() { return QColor(128, 128, 128); }
    static QColor lightColor() { return QColor(255, 255, 255); }

    // Where the caption is drawn, its ground included.
    QRect captionRect() const;
    // The top line of the frame.
    int frameTop() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
