#pragma once
// The user's session bus, where there is one (not on Windows). It is only a
// convenience: a bus that is stopped (not gone) takes connections and never
// answers, so it is checked with a short time-out before anything waits on it.

namespace zova {

// Whether the session bus begins a handshake within timeoutMs. True too when
// its address is of a kind not checked here (left to Qt).
bool SessionBusAnswers(int timeoutMs);

// Before the application object: when the bus does not answer, this process
// goes on as if there were none, and says so on standard error.
void LeaveSilentSessionBus();

inline constexpr int SessionBusAnswerMs = 500;

} // namespace zova
