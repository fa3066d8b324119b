#include "platform/startup/ProcessEnd.h"

#include <cstdio>

#include <windows.h>

namespace zova {

// The MinGW runtime's teardown (thread-local destructors, then the threads
// library's keys) can wait for ever on a lock when the advice table's thread
// ended just before the board was closed: the window gone, the process staying
// behind. Nothing is left to save or release at this point, so the process is
// ended here, after the standard streams are flushed.
void EndProcessAfterRun(int code)
{
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), UINT(code));
}

} // namespace zova
