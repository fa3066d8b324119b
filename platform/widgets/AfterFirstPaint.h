#pragma once
// Work a start must do but the first sight of a window need not wait for
// (a disk write, say) runs once that window's first exposure is painted.

#include <functional>

class QWidget;

namespace zova {

// Runs `then` once, on the event loop's next turn after the window's first
// exposure has been painted and flushed. Nothing runs when the window is
// destroyed first; see RunPendingAfterFirstPaint.
void AfterFirstPaint(QWidget *window, std::function<void()> then);

// Runs now what still waits for the window's first paint, for a run that
// ends before the window was ever painted.
void RunPendingAfterFirstPaint(QWidget *window);

} // namespace zova
