#pragma once
// One line of scrolling credits with its markers taken out.
//
// Markers may stand anywhere in the stored line, several on one line, and
// always apply to the whole line:
//   "&b"          bold
//   "&u"          underlined
//   "&cR,G,B;"    colour, three decimal numbers from 0 to 255
// A colour marker that does not have exactly that form (missing number,
// number above 255, no closing ";", anything but digits) is not a marker:
// its characters stay in the text, so the mistake shows on screen instead
// of silently taking a wrong colour. The same holds for "&" before any other
// letter.

#include <QColor>
#include <QString>

namespace zova {

struct CreditLine {
    QString text;    // what is shown
    bool bold = false;
    bool underline = false;
    QColor color;    // invalid: the credits font's colour
};

CreditLine ParseCreditLine(const QString &stored);

} // namespace zova
