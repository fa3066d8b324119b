#pragma once
// Figures and French typography in the texts the program writes itself:
// the decimal comma, the minus sign (U+2212) for a negative figure, the
// typographic apostrophe, and a no-break space before ":", ";", "%", "?",
// "!" and between a figure and its unit, so that no line breaks there.
// Header only: the board, the review windows and the history module (which
// links no platform library) all write their figures through it.

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <cmath>
#include <vector>

namespace zova {

inline constexpr QChar NoBreakSpace(0x00A0);
inline constexpr QChar MinusSign(0x2212);
inline constexpr QChar Apostrophe(0x2019);

// "235,1", "−8,1", "12": the decimal comma, no grouping, and a figure that
// rounds to zero is written without a sign.
inline QString Figure(double value, int digits = 1)
{
    QLocale french(QLocale::French, QLocale::France);
    french.setNumberOptions(QLocale::OmitGroupSeparator);
    const double shown = std::round(value * std::pow(10.0, digits)) / std::pow(10.0, digits);
    QString text = french.toString(shown == 0 ? 0.0 : value, 'f', digits);
    if (text.startsWith(QLatin1Char('-')))
        text[0] = MinusSign;
    return text;
}
inline QString Figure(long long value)
{
    return value < 0 ? MinusSign + QString::number(-value) : QString::number(value);
}
inline QString Figure(int value) { return Figure(static_cast<long long>(value)); }

// "+15,9", "−12", "0": the sign said either way, none for zero as written.
inline QString SignedFigure(double value, int digits = 1)
{
    const QString text = Figure(value, digits);
    return value > 0 && text != Figure(0.0, digits) ? QLatin1Char('+') + text : text;
}

// A figure and its unit, held together: "12,0 points", "45 %".
inline QString WithUnit(const QString &figure, const QString &unit)
{
    return figure + NoBreakSpace + unit;
}

// "0 point", "1,5 point", "2 points", "−12,0 points": the plural from 2 up,
// judged on the figure as written.
inline QString PointsOf(const QString &figure)
{
    QString plain = figure;
    plain.replace(MinusSign, QLatin1Char('-')).remove(QLatin1Char('+'));
    const double written = QLocale(QLocale::French).toDouble(plain);
    return WithUnit(figure, std::fabs(written) >= 2 ? QStringLiteral("points") : QStringLiteral("point"));
}

// "45,0 %"
inline QString Percent(double value, int digits = 1) { return WithUnit(Figure(value, digits), QStringLiteral("%")); }

// French spacing and apostrophes in a sentence the program makes up: a
// space (or none) before ":", ";", "%", "?" or "!" becomes a no-break space,
// as do the spaces inside « », and a straight apostrophe the typographic one. Figures already written by
// Figure() keep their comma; a colon inside a time or a code has no space
// before it and is left alone unless it ends a word followed by a space.
inline QString FrenchText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'')) {
            out += Apostrophe;
            continue;
        }
        // Inside French quotes, the spaces hold to them: « Rejouer une partie… ».
        if (c == QLatin1Char(' ') && !out.isEmpty() && out.back() == QChar(0x00AB)) {
            out += NoBreakSpace;
            continue;
        }
        if (c == QChar(0x00BB) && !out.isEmpty() && out.back() == QLatin1Char(' ')) {
            out.back() = NoBreakSpace;
            out += c;
            continue;
        }
        const bool high = c == QLatin1Char(':') || c == QLatin1Char(';') || c == QLatin1Char('%')
            || c == QLatin1Char('?') || c == QLatin1Char('!');
        if (high && !out.isEmpty()) {
            if (out.back() == QLatin1Char(' '))
                out.back() = NoBreakSpace;
            else if (out.back() != NoBreakSpace && out.back() != QLatin1Char('(')
                     && (i + 1 == text.size() || text[i + 1] == QLatin1Char(' ') || text[i + 1] == QLatin1Char('\n')))
                out += NoBreakSpace;
        }
        out += c;
    }
    return out;
}

// Dice as the board says them: "6, 1, 1, 4, 5"; "aucun" for none.
inline QString DiceList(const std::vector<int> &faces)
{
    if (faces.empty())
        return QStringLiteral("aucun");
    QStringList words;
    for (int f : faces)
        words << QString::number(f);
    return words.join(QStringLiteral(", "));
}

// The same for a screen reader, which must not take "5, 6" for a decimal:
// the last die joined by "et" ("6, 1, 1, 4 et 5").
inline QString SpokenDice(const std::vector<int> &faces)
{
    if (faces.size() < 2)
        return DiceList(faces);
    QStringList words;
    for (int f : faces)
        words << QString::number(f);
    const QString last = words.takeLast();
    return words.join(QStringLiteral(", ")) + QStringLiteral(" et ") + last;
}

} // namespace zova
