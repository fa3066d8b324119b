#include "platform/desktop/FontEngine.h"

namespace zova {

// Fontconfig already gives the desktop's own engine and hinting.
bool ChooseFontEngine(int, char **)
{
    return false;
}

void UseChosenHinting(bool) {}

} // namespace zova
