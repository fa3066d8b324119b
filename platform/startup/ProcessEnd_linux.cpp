#include "platform/startup/ProcessEnd.h"

namespace zova {

// The usual end (static destructors, library teardown) holds nothing up here,
// and the leak checker of the test builds reads it.
void EndProcessAfterRun(int) {}

} // namespace zova
