#pragma once
// The secondary windows are dialogs of the board: kept above it by the window
// manager, brought back with it, and placed from the frame they will have.

class QWidget;

namespace zova {

// Ties the window to the board (transient for it) before it is shown.
void AttachToBoard(QWidget *window);

// Centres the window's frame on the board's screen (its available area),
// clamped to the area's top-left when it does not fit. Before the first
// showing the frame is not known yet: the board's stands for it.
void CentreOnScreen(QWidget *window);

// A secondary window minimised by the player comes back with the board.
void BringBackMinimised(QWidget *window);

} // namespace zova
