#pragma once
// The name a desktop shows for a window's icon or taskbar entry where it
// keeps one apart from the caption.

#include <QString>

class QWidget;

namespace zova {

// Gives window that icon name for as long as it lives. On X11 both the
// extended hint (_NET_WM_ICON_NAME), which Qt writes itself, and the older
// WM_ICON_NAME, which Qt leaves unset, carry it.
void SetIconName(QWidget *window, const QString &name);

} // namespace zova
