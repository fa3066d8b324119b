#pragma once
// The last step of a run, once every window is closed and everything the
// player keeps is written.

namespace zova {

// Ends the process with `code` on systems whose libraries can hang in their
// own teardown; elsewhere it returns and the program ends as usual.
void EndProcessAfterRun(int code);

} // namespace zova
