#pragma once
// How the program's text is rasterised. Windows' own engines (GDI and
// DirectWrite) draw the 13-px bold of Liberation Sans Narrow and Arial Narrow
// with stems barely wider than the regular face's, so bold rows read as
// regular; Qt's FreeType engine with light (vertical-only) hinting keeps
// them about two pixels wide. Elsewhere nothing changes.

#include <thread>

namespace zova {

// Call before the application object is made. Chooses Qt's FreeType engine
// on Windows unless the player named a platform (QT_QPA_PLATFORM or
// -platform); returns whether it did.
bool ChooseFontEngine(int argc, char **argv);

// Call once the application object exists, with what ChooseFontEngine
// returned: the program's fonts ask for light hinting under that engine, and
// programs started from the game do not inherit the choice.
void UseChosenHinting(bool chosen);

// The desktop's font configuration (fontconfig: dozens of XML files) is
// read the first time any text is measured: about a third of the work done
// before the window shows, and nothing before the first window needs it. So
// a start has it read on a second processor while the application object
// and the one-copy check are made, and waits for it before its first text.
// Where there is no such configuration to read (Windows) it does nothing.
class FontConfigurationReader
{
public:
    FontConfigurationReader();   // starts the reading
    ~FontConfigurationReader();  // waits for it
    void wait();                 // before the first text is measured
    FontConfigurationReader(const FontConfigurationReader &) = delete;
    FontConfigurationReader &operator=(const FontConfigurationReader &) = delete;

private:
    std::thread m_thread;
};

} // namespace zova
