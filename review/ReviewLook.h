#pragma once
// The review windows' look, shared by Bilan and Statistiques: the board's
// navy ground, grey captions, yellow figures and the contracts' blue.

#include <QColor>
#include <QLocale>
#include <QPalette>
#include <QWidget>

#include <cmath>

namespace zova::review {

inline const QColor Navy(0, 0, 128);
inline const QColor Grey(192, 192, 192);
inline const QColor Yellow(255, 255, 0);
inline const QColor ContractBlue(128, 128, 255);

// Grounds navy, text in `text`, in every state of the widget.
inline void Paint(QWidget *w, const QColor &text)
{
    QPalette p = w->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Window, Navy);
        p.setColor(g, QPalette::Base, Navy);
        p.setColor(g, QPalette::AlternateBase, QColor(0, 0, 96));
        p.setColor(g, QPalette::WindowText, text);
        p.setColor(g, QPalette::Text, text);
        p.setColor(g, QPalette::Button, QColor(0, 0, 96));
        p.setColor(g, QPalette::ButtonText, Grey);
        p.setColor(g, QPalette::Highlight, QColor(0, 128, 255));
        p.setColor(g, QPalette::HighlightedText, Qt::white);
    }
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Numbers as the player reads them: "235,1".
inline QString Decimal(double value, int digits = 1)
{
    return QLocale(QLocale::French).toString(value, 'f', digits);
}

// "0 point", "1,5 point", "2 points", "10,0 points": French puts the plural
// from 2 up, judged on the figure as written.
inline QString PointsText(const QString &figure)
{
    const double written = QLocale(QLocale::French).toDouble(figure);
    return figure + (std::fabs(written) >= 2 ? QStringLiteral(" points") : QStringLiteral(" point"));
}
inline QString Points(double value, int digits = 1) { return PointsText(Decimal(value, digits)); }

} // namespace zova::review
