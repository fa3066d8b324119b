#pragma once
// Designer stores font sizes in points; the board's fonts are given as
// character heights in pixels. Widgets carry a "fontPixelSize" property in
// their .ui file and get that pixel size here, independent of screen DPI.

#include <QFont>
#include <QObject>

class QWidget;

namespace zova {

// While one lives, a widget gets its pixel size the moment its form sets
// the property, before the form gives it a text: nothing is measured at the
// point size, so no font engine is loaded for a size never shown (each costs
// a fontconfig match and a FreeType face).
class PixelFontsWhileBuilding : public QObject
{
public:
    PixelFontsWhileBuilding();
    ~PixelFontsWhileBuilding() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The program's typeface at a character height in pixels.
QFont NarrowFont(int pixels, bool bold = false);

// The secondary windows' frame: a small caption bar with a close box only,
// and a client area of a fixed size.
void MakeToolWindow(QWidget *window, QSize client);

// A border that offers no resizing, for a window whose size never changes:
// on Windows every top-level window otherwise gets a sizing frame, which the
// window manager honours with corner drags and a maximise button. Elsewhere
// the fixed size alone tells the window manager.
void FixFrame(QWidget *window);

} // namespace zova
