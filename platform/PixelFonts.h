#pragma once
// Designer stores font sizes in points; the board's fonts are given as
// character heights in pixels. Widgets carry a "fontPixelSize" property in
// their .ui file and get that pixel size here, independent of screen DPI.

class QWidget;

namespace zova {
void ApplyPixelFonts(QWidget *root);
} // namespace zova
