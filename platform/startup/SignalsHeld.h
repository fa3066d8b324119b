#pragma once
// SIGTERM, SIGINT and SIGHUP held back for a moment that must not be cut in
// two: a lock file created but not yet written, say, which a copy killed
// there leaves empty, and which the next start cannot tell from one being
// written by a live copy. A signal that arrives meanwhile is sent again when
// the holder goes, to whatever then handles it (by default the end of the
// process, as it would have been).

#include <csignal>

namespace zova {

class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
#ifndef _WIN32
    struct sigaction m_before[3];
#endif
};

} // namespace zova
