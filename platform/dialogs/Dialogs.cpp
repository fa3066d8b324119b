#include "platform/dialogs/Dialogs.h"

#include "platform/tray/BossKey.h"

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

// The margins the window manager gives the window: its own once it is
// framed, before that the board's (the window managers at hand draw one kind
// of frame for both).
QMargins ExpectedFrame(const QWidget *window)
{
    const QMargins own = KnownFrame(window);
    return own.isNull() ? KnownFrame(Board()) : own;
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
