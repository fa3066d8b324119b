#pragma once
// The points message: what each contract is worth, in a plain message box.

#include <QString>

class QWidget;

namespace zova {

// The eight lines of the message, joined by line feeds.
QString PointsMessageText();

// Shows the message modally for the whole program and returns at once; the
// box goes away when OK is pressed. The rules window is left untouched.
void ShowPointsMessage(QWidget *parent);

} // namespace zova
