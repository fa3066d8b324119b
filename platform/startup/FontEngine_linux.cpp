#include "platform/startup/FontEngine.h"

#ifdef ZOVA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <malloc.h>

#include <system_error>

namespace zova {

// Fontconfig already gives the desktop's own engine and hinting.
bool ChooseFontEngine(int, char **)
{
    return false;
}

void UseChosenHinting(bool) {}

FontConfigurationReader::FontConfigurationReader()
{
#ifdef ZOVA_HAVE_FONTCONFIG
    // Fontconfig keeps one configuration for the process, made once and
    // safely from any thread; Qt's own FcInit() then finds it made.
    try {
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread to be had: Qt reads it when it first needs it.
    }
#endif
}

FontConfigurationReader::~FontConfigurationReader()
{
    wait();
}

void FontConfigurationReader::wait()
{
    // Text measured meanwhile would read the whole configuration a second
    // time rather than wait for this one.
    if (!m_thread.joinable())
        return;
    m_thread.join();
    // The reading's scratch memory lies free in that thread's own malloc
    // arena, where the board's thread never allocates: it goes back to the
    // system.
    malloc_trim(0);
}

} // namespace zova
