/*
 * Turns a stored credit line into its shown text plus line-wide style in one pass from left to
 * right. Each recognised marker is skipped and recorded in the result; whatever else is found is
 * copied to the text one character at a time. When a colour marker is repeated, the last
 * well-formed one wins.
 */
#include "platform/widgets/CreditLine.h"

namespace zova {

namespace {

// Reads "R,G,B;" from `from`; on success returns the index just past ";".
int ReadColour(const QString &s, int from, QColor *colour)
{
    int rgb[3];
    int i = from;
    for (int part = 0; part < 3; ++part) {
        int value = 0;
        int digits = 0;
        // Stopping at four digits keeps the value small while still exposing a number that is too
        // long: "1234" stops with digits at 4 and is refused below, whereas "007" passes as 7.
        while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128 && digits < 4) {
            value = value * 10 + (s.at(i).unicode() - '0');
            ++digits;
            ++i;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return -1;
        rgb[part] = value;
        const QChar closing = part < 2 ? QLatin1Char(',') : QLatin1Char(';');
        if (i >= s.size() || s.at(i) != closing)
            return -1;
        ++i;
    }
    *colour = QColor(rgb[0], rgb[1], rgb[2]);
    return i;
}

} // namespace

CreditLine ParseCreditLine(const QString &stored)
{
    CreditLine line;
    int i = 0;
    while (i < stored.size()) {
        const QChar c = stored.at(i);
        if (c == QLatin1Char('&') && i + 1 < stored.size()) {
            const QChar kind = stored.at(i + 1);
            if (kind == QLatin1Char('b')) {
                line.bold = true;
                i += 2;
                continue;
            }
            if (kind == QLatin1Char('u')) {
                line.underline = true;
                i += 2;
                continue;
            }
            if (kind == QLatin1Char('c')) {
                QColor colour;
                const int next = ReadColour(stored, i + 2, &colour);
                // A refused colour falls through, so only the "&" is copied here and scanning
                // resumes at "c"; in "&c1,2&b" the "&b" still counts.
                if (next > 0) {
                    line.color = colour;
                    i = next;
                    continue;
                }
            }
        }
        line.text += c;
        ++i;
    }
    return line;
}

} // namespace zova
