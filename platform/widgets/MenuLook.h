#pragma once
// The menus as the classic desktop draws them: an unchecked item shows no
// box at all, only a checked one its mark; and the menu bar, held by the
// keyboard with no menu open (after Esc closed one, or after Alt), shows
// its current title highlighted, so that the player sees where Return and
// the arrows go.

#include <QProxyStyle>

class QMenuBar;

namespace zova {

class MenuLook : public QProxyStyle {
    Q_OBJECT
public:
    MenuLook();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

// Gives the menu bar and all its menus that look.
void ApplyMenuLook(QMenuBar *bar);

} // namespace zova
