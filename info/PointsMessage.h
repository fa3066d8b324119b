#pragma once
// The points message: what each contract is worth, in a plain message box.

#include <QString>

class QWidget;
class TForm4;

namespace zova {

// The eight lines of the message, joined by line feeds.
QString PointsMessageText();

// Shows the message modally for the whole program and returns at once; the
// box goes away when OK is pressed. Then the rules window, if there is one,
// shows its text (as the player left it) from the top.
void ShowPointsMessage(QWidget *parent, TForm4 *rules = nullptr);

} // namespace zova
