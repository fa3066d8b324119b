#pragma once
// Joining the accessibility bus when a screen reader comes after the program.
//
// Qt 6.4 reads the desktop's accessibility switch (the session bus's
// org.a11y.Status, IsEnabled and ScreenReaderEnabled) once, at start-up: a
// program started before the screen reader stays off the accessibility bus
// and the screen reader never finds it. Later Qt versions follow the switch
// themselves. Until then the program listens for the switch's changes and
// has Qt's own bus connection read it again, which then joins the bus as at
// start-up.

namespace zova {

// Starts listening; once, with the application object made. Does nothing
// where there is no session bus, and on Windows, where assistive tools ask
// the program themselves.
void FollowAccessibilitySwitch();

// Has Qt read the switch again now; true when Qt's connection was reached.
bool RereadAccessibilitySwitch();

} // namespace zova
