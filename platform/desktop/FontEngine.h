#pragma once
// How the program's text is rasterised. Windows' own engines (GDI and
// DirectWrite) draw the 13-px bold of Liberation Sans Narrow and Arial Narrow
// with stems barely wider than the regular face's, so bold rows read as
// regular; Qt's FreeType engine with light (vertical-only) hinting keeps
// them about two pixels wide. Elsewhere nothing changes.

namespace zova {

// Call before the application object is made. Chooses Qt's FreeType engine
// on Windows unless the player named a platform (QT_QPA_PLATFORM or
// -platform); returns whether it did.
bool ChooseFontEngine(int argc, char **argv);

// Call once the application object exists, with what ChooseFontEngine
// returned: the program's fonts ask for light hinting under that engine, and
// programs started from the game do not inherit the choice.
void UseChosenHinting(bool chosen);

} // namespace zova
