#include "platform/onecopy/SessionBus.h"

namespace zova {

// Windows has no session bus: the running copy is reached by a window
// message, and nothing waits on a bus.
SilentSessionBusCheck::SilentSessionBusCheck() = default;

SilentSessionBusCheck::~SilentSessionBusCheck() = default;

void SilentSessionBusCheck::leaveIfSilent() {}

void SilentSessionBusCheck::startDone() {}

} // namespace zova
