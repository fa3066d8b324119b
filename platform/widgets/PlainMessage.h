#pragma once
// The program's plain message box: a caption, a text and one "OK" button,
// no icon. The button carries no picture either, as on the classic desktop,
// whatever the style would put on it.

#include <QString>

class QMessageBox;
class QWidget;

namespace zova {

QMessageBox *NewPlainMessage(const QString &caption, const QString &text, QWidget *parent = nullptr);

// Widens the box to its longest line, so that no line of the text wraps
// (the box otherwise wraps lines past about 500 pixels).
void KeepLinesWhole(QMessageBox *box);

} // namespace zova
