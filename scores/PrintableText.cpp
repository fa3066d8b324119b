#include "scores/PrintableText.h"

#include <QStringView>

namespace zova {

namespace {

bool Dropped(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// The text without the dropped characters; `pos`, a place in the text, is
// moved back by the characters dropped before it.
QString Kept(const QString &text, int *pos)
{
    QString out;
    out.reserve(text.size());
    const int at = pos ? *pos : 0;
    int movedBack = 0;
    for (qsizetype i = 0; i < text.size();) {
        const char32_t c = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
            ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
            : text.at(i).unicode();
        const qsizetype units = c > 0xffff ? 2 : 1;
        if (Dropped(c)) {
            if (i < at)
                movedBack += int(units);
        } else {
            out += text.mid(i, units);
        }
        i += units;
    }
    if (pos)
        *pos = at - movedBack;
    return out;
}

} // namespace

QString DropControlCharacters(const QString &text) { return Kept(text, nullptr); }

QValidator::State PrintableText::validate(QString &input, int &pos) const
{
    // The field takes the cleaned text as the player's own input.
    input = Kept(input, &pos);
    return Acceptable;
}

void PrintableText::fixup(QString &input) const { input = Kept(input, nullptr); }

} // namespace zova
