#pragma once
// A focus frame in the board's own colours: the desktop's focus rectangle is
// hard to see on navy, and some controls (the contract rows) have none.
// As on the original platform, focus cues show only once the player uses
// the keyboard, and go again at a mouse click.

#include <QColor>
#include <QFocusFrame>
#include <QPointer>

#include <functional>

class TFocusFrame : public QFocusFrame {
    Q_OBJECT
public:
    explicit TFocusFrame(const QColor &colour, QWidget *parent = nullptr);

    // Follows the keyboard focus among the widgets below `area` (the frame's
    // parent); hidden elsewhere (menu bar, other windows, nothing focused).
    // `around` names what the frame goes round for a focused widget, by
    // default the widget itself; the frame lies one pixel outside it.
    void followFocusWithin(QWidget *area, std::function<QWidget *(QWidget *)> around = {});

    // Keyboard cues on: a key of keyboard play (Tab, arrows, Space, Return,
    // Alt) was pressed in the area's window since its last mouse click.
    bool cuesShown() const { return m_cues; }
    void setCuesShown(bool shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    QColor m_colour;
    QWidget *m_area = nullptr;
    std::function<QWidget *(QWidget *)> m_around;
    QPointer<QWidget> m_target; // what the frame goes round
    bool m_cues = false;
};
