#include "platform/startup/FontEngine.h"

#include <QFont>
#include <QGuiApplication>

#include <cstring>

namespace zova {

bool ChooseFontEngine(int argc, char **argv)
{
    // A platform the player chose, engine or not, is left as it is.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return false;
    }
    qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
    return true;
}

void UseChosenHinting(bool chosen)
{
    if (!chosen)
        return;
    // Programs the game starts (the web browser) choose their own platform.
    qunsetenv("QT_QPA_PLATFORM");
    // Every font of the program resolves its hinting from the application's
    // font; full hinting, FreeType's default on Windows, thins the bold stems
    // again.
    QFont font = QGuiApplication::font();
    font.setHintingPreference(QFont::PreferVerticalHinting);
    QGuiApplication::setFont(font);
}

// Windows' fonts need no configuration read.
FontConfigurationReader::FontConfigurationReader() = default;
FontConfigurationReader::~FontConfigurationReader() = default;
void FontConfigurationReader::wait() {}

} // namespace zova
