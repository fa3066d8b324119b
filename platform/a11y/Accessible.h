#pragma once
// What assistive tools (screen readers, over AT-SPI on Linux) are told about
// the program's painted and composed widgets. Plain widgets keep Qt's own
// interfaces; the widgets marked here get ours.

#include <QAccessible>

class QWidget;

namespace zova {

// Installs the program's accessible interfaces, once; needs the application
// object. The windows call it before marking their widgets.
void InstallAccessibility();

// The widget is read through a neighbour (a lamp through its contract row, a
// score through its rank): left out of its parent's children.
void FoldAccessible(QWidget *widget);

// The widget shows as an element of this role, without its folded children.
void SetAccessibleRole(QWidget *widget, QAccessible::Role role);

// A label that is chosen like a button (the contract rows): role button, and
// its "press" action is a Space key sent to it.
void MakeAccessibleButton(QWidget *label);

// The widget's accessible element is made anew at the next question, under
// a new identity: to a screen reader that believes nothing has changed (Orca
// after the boss key's hide and restore, when it took the hide for no move
// of the player's), the same control then comes into the focus again and is
// said.
void RenewAccessible(QWidget *widget);

// Sets a name or description only when it changes, so that the tools hear
// about real changes only.
void SetAccessibleName(QWidget *widget, const QString &name);
void SetAccessibleDescription(QWidget *widget, const QString &description);

} // namespace zova
