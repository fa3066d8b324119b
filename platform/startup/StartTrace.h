#pragma once

class QWidget;

namespace zova {
// Where the start-up's time goes: with ZOVA_TRACE_START set in the
// environment, each call prints the time since main() began, since the
// previous mark, and the processor time the process spent since then (which
// a busy machine disturbs less) to standard error:
// "zova start:    12.34 ms    +1.02  cpu   +0.98  identity and fonts".
// Without it a call is one test of a flag read once.
void TraceStart(const char *phase);

// Marks "first paint" once the window's first exposure has been painted.
void TraceFirstPaint(QWidget *window);
} // namespace zova
