#pragma once
// The information windows open in the middle of the screen.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zova {

inline void CentreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace zova
