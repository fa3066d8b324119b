#pragma once
// The review windows' look, shared by Bilan and Statistiques: the board's
// navy ground, grey captions, yellow figures and the contracts' blue.

#include "platform/text/Figures.h"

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

// Numbers as the player reads them: "235,1", "−8,1" (platform/text/Figures.h).
inline QString Decimal(double value, int digits = 1) { return Figure(value, digits); }

// "0 point", "1,5 point", "2 points", "10,0 points", the unit held to its figure.
inline QString PointsText(const QString &figure) { return PointsOf(figure); }
inline QString Points(double value, int digits = 1) { return PointsOf(Figure(value, digits)); }

// A gain or a loss against another score: "+15,9 points", "−12 points".
inline QString SignedPoints(double value, int digits = 1) { return PointsOf(SignedFigure(value, digits)); }

// Luck and play against the optimal player on the same dice, in words no
// contract's name uses.
inline QString LuckWords() { return QStringLiteral("Part du hasard"); }
inline QString SkillWords() { return QStringLiteral("Part du jeu"); }

// A slope per game in words; a change too small to show at one decimal is none.
inline QString TrendText(double perGame)
{
    if (perGame <= -0.05)
        return QStringLiteral("en baisse de %1 par partie").arg(Points(-perGame));
    if (perGame >= 0.05)
        return QStringLiteral("en hausse de %1 par partie").arg(Points(perGame));
    return QStringLiteral("stable");
}

} // namespace zova::review
