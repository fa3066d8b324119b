#include "platform/Dialogs.h"

#include "platform/BossKey.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace zova {

namespace {

QWidget *Board() { return BossKey::instance()->mainWindow(); }

QMargins KnownFrame(const QWidget *w)
{
    return w && w->windowHandle() && w->isVisible() ? w->windowHandle()->frameMargins() : QMargins();
}

// The margins the window manager gives the program's windows, learnt from
// any that is framed already (all secondary windows share one kind of frame;
// the board's is the fallback).
QMargins ExpectedFrame(const QWidget *window)
{
    static QMargins learnt;
    const QMargins own = KnownFrame(window);
    if (!own.isNull()) {
        learnt = own;
        return own;
    }
    if (!learnt.isNull())
        return learnt;
    return KnownFrame(Board());
}

} // namespace

void AttachToBoard(QWidget *window)
{
    QWidget *board = Board();
    if (!board || board == window)
        return;
    window->winId(); // the native window, to carry the hint
    if (QWindow *handle = window->windowHandle())
        handle->setTransientParent(board->windowHandle());
}

void CentreOnScreen(QWidget *window)
{
    QWidget *board = Board();
    QScreen *screen = board && board->screen() ? board->screen()
                      : window->screen()       ? window->screen()
                                               : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins m = ExpectedFrame(window);
    QRect frame(QPoint(), window->size().grownBy(m));
    frame.moveCenter(area.center());
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    // A top-level's position is its frame's, also before it has one: the
    // window manager puts the frame there.
    window->move(frame.topLeft());
}

void BringBackMinimised(QWidget *window)
{
    if (!window || !window->isVisible() || !window->isMinimized())
        return;
    window->showNormal();
    window->raise();
    window->activateWindow();
}

} // namespace zova
