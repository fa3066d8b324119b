#include "platform/a11y/AccessibilityBus.h"

// Windows has no accessibility bus to join: assistive tools ask the program
// through the system whenever they start.

namespace zova {

void FollowAccessibilitySwitch() {}

bool RereadAccessibilitySwitch() { return false; }

} // namespace zova
