#pragma once
// The program's own texts as the tests expect them, typed with "~" for the
// no-break space that French typography puts before ":", ";", "%", "?", "!"
// and between a figure and its unit.

#include <QString>

inline QString Typed(const char *text)
{
    return QString::fromUtf8(text).replace(QLatin1Char('~'), QChar(0x00A0));
}
