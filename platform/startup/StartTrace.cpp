#include "platform/startup/StartTrace.h"

#include "platform/widgets/AfterFirstPaint.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>

namespace zova {

namespace {

using Clock = std::chrono::steady_clock;

struct Trace {
    bool on = std::getenv("ZOVA_TRACE_START") != nullptr;
    Clock::time_point zero = Clock::now();
    Clock::time_point last = zero;
    std::clock_t lastCpu = std::clock();
};

Trace &TheTrace()
{
    static Trace trace;
    return trace;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

} // namespace

void TraceStart(const char *phase)
{
    Trace &t = TheTrace();
    if (!t.on)
        return;
    const Clock::time_point now = Clock::now();
    const std::clock_t cpu = std::clock();
    std::fprintf(stderr, "zova start: %8.2f ms  %+7.2f  cpu %+7.2f  %s\n", Ms(now - t.zero), Ms(now - t.last),
                 1000.0 * double(cpu - t.lastCpu) / CLOCKS_PER_SEC, phase);
    t.last = now;
    t.lastCpu = cpu;
}

void TraceFirstPaint(QWidget *window)
{
    if (TheTrace().on)
        AfterFirstPaint(window, [] { TraceStart("first paint"); });
}

} // namespace zova
