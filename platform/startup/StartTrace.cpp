#include "platform/startup/StartTrace.h"

#include "platform/widgets/AfterFirstPaint.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>

#ifdef __linux__
#include <cstring>

#include <dirent.h>
#include <unistd.h>
#endif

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

#ifdef __linux__
// The threads listed besides this one, and their names.
int OtherThreads(char *names, std::size_t size)
{
    int others = 0;
    names[0] = '\0';
    const pid_t self = ::gettid();
    if (DIR *tasks = ::opendir("/proc/self/task")) {
        while (const dirent *entry = ::readdir(tasks)) {
            if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == self)
                continue;
            ++others;
            char path[64], name[32] = "?";
            std::snprintf(path, sizeof path, "/proc/self/task/%s/comm", entry->d_name);
            if (std::FILE *comm = std::fopen(path, "r")) {
                if (std::fgets(name, sizeof name, comm))
                    name[std::strcspn(name, "\n")] = '\0';
                std::fclose(comm);
            }
            const std::size_t used = std::strlen(names);
            std::snprintf(names + used, size - used, " %s", name);
        }
        ::closedir(tasks);
    }
    return others;
}

// Run by exit() after main() and the static objects made since the trace
// began: any thread still listed then was neither joined nor ended. A thread
// that Qt has waited for may still be leaving the process list for a moment;
// one that stays two seconds is left behind.
extern "C" void TraceThreadsAtExit()
{
    char names[512];
    int others = OtherThreads(names, sizeof names);
    for (int tries = 0; others > 0 && tries < 200; ++tries) {
        ::usleep(10000);
        others = OtherThreads(names, sizeof names);
    }
    std::fprintf(stderr, "zova end: %d other threads at exit%s%s\n", others, others ? ":" : "", names);
    std::fflush(stderr);
}
#endif

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

} // namespace

void TraceStart(const char *phase)
{
    Trace &t = TheTrace();
    if (!t.on)
        return;
#ifdef __linux__
    static const bool atExit = std::atexit(TraceThreadsAtExit) == 0;
    (void)atExit;
#endif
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
