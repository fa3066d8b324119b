#pragma once
// The review windows' look, shared by Bilan and Statistiques: the board's
// navy ground, grey captions, yellow figures and the contracts' blue.

#include <QColor>
#include <QPalette>
#include <QWidget>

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

} // namespace zova::review
