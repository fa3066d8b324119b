#pragma once
// How the desktop recognises the program: its icon on every window and the
// launcher its windows belong to.

#include <QIcon>

namespace zova {

// The die icon at the sizes window managers and taskbars ask for.
QIcon AppIcon();

// Gives every window the icon and ties them to the launcher named after the
// application id. Needs the application object.
void SetAppIdentity();

} // namespace zova
