#!/usr/bin/python3
"""Endings during the start, on the real program (driven by start_endings.sh).

Each run starts the program traced (ZOVA_TRACE_START) and ends it from
outside at a moment of its start: a number of milliseconds after it was
started, or as soon as it has traced a phase (its threads run between "one-copy
check begun" and "one-copy check (made meanwhile)"). Every run must end within
a bound, either by the very signal it was sent (the game had not started: the
store is byte-identical) or with exit code 0 after its board was shown; never
by another signal (an abort, a crash) nor any other code, and a run that
returns from main() has no thread left at its exit.

Usage: start_endings.py WORK SCALE CASE... where CASE is signals, pairs or
stopped-bus. Needs ZOVA_BIN, ZOVA_ROOT and DISPLAY.
"""

import os
import shutil
import signal
import subprocess
import sys
import threading
import time

BIN = os.environ["ZOVA_BIN"]
ROOT = os.environ["ZOVA_ROOT"]
WORK = sys.argv[1]
SCALE = int(sys.argv[2])
# Bounds a failure only: a run on a busy machine is slower by as much.
END_BOUND = 20 * SCALE
PHASE_BOUND = 30 * SCALE
SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)
DELAYS_MS = (1, 5, 10, 20)
PHASES = ("application object", "one-copy check begun", "board: controls from its form (pixel fonts as they are set)",
          "one-copy check (made meanwhile)", "tray and boss key", "shown")
BAD_WORDS = ("QThread: Destroyed while thread", "terminate called", "Aborted", "Segmentation",
             "QObject::~QObject: Timers cannot be stopped", "Cannot create children for a parent")

failures = []


def fail(what):
    print("FAIL: " + what, file=sys.stderr, flush=True)
    failures.append(what)


class Run:
    """One copy of the program, its trace read as it comes."""

    def __init__(self, profile, bus=None):
        self.profile = profile
        self.lines = []
        self.cond = threading.Condition()
        env = dict(os.environ, XDG_CONFIG_HOME=profile + "/config", XDG_RUNTIME_DIR=profile + "/runtime",
                   XDG_DATA_HOME=profile + "/data", XDG_CACHE_HOME=profile + "/cache",
                   ZOVA_TRACE_START="1", QT_QPA_PLATFORM="xcb")
        if bus:
            env["DBUS_SESSION_BUS_ADDRESS"] = bus
        self.started = time.monotonic()
        self.proc = subprocess.Popen([BIN], cwd=ROOT, env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for raw in self.proc.stderr:
            with self.cond:
                self.lines.append(raw.decode("utf-8", "replace").rstrip("\n"))
                self.cond.notify_all()
        with self.cond:
            self.lines.append(None)  # the end of its output
            self.cond.notify_all()

    def has(self, phase):
        return any(line is not None and line.startswith("zova start:") and line.endswith("  " + phase)
                   for line in self.lines)

    def wait_phase(self, phase, bound):
        """True once the phase is traced; False when the output ends first or the bound passes."""
        deadline = time.monotonic() + bound
        with self.cond:
            while not self.has(phase):
                if None in self.lines or time.monotonic() > deadline:
                    return False
                self.cond.wait(0.1)
        return True

    def after_ms(self, ms):
        left = self.started + ms / 1000.0 - time.monotonic()
        if left > 0:
            time.sleep(left)

    def signal(self, sig):
        if self.proc.poll() is None:
            self.proc.send_signal(sig)

    def end(self, what, bound=END_BOUND):
        """Waits for the end within the bound; returns the exit status, None on a hang."""
        try:
            code = self.proc.wait(bound)
        except subprocess.TimeoutExpired:
            fail("%s: still running after %d s; its threads:\n%s" % (what, bound, self.stacks()))
            self.proc.kill()
            self.proc.wait()
            self.reader.join(5)
            return None
        self.reader.join(10)
        return code

    def stacks(self):
        try:
            return subprocess.run(["gdb", "-batch", "-p", str(self.proc.pid), "-ex", "thread apply all bt 20"],
                                  capture_output=True, text=True, timeout=60).stdout[-6000:]
        except (OSError, subprocess.TimeoutExpired):
            return "(no gdb)"

    def text(self):
        return "\n".join(line for line in self.lines if line is not None)


def new_profile(name, seed):
    profile = os.path.join(WORK, name)
    for sub in ("config", "runtime"):
        os.makedirs(os.path.join(profile, sub), mode=0o700)
    if seed:
        os.makedirs(os.path.join(profile, "config", "GASPERINDO"))
        shutil.copyfile(seed, store_of(profile))
    return profile


def store_of(profile):
    return os.path.join(profile, "config", "GASPERINDO", "ZOVA.ini")


def read_store(profile):
    try:
        with open(store_of(profile), "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def judge(run, code, sig, what, before):
    """The checks every ended run gets; True when it had started its game."""
    if code is None:
        return False
    for word in BAD_WORDS:
        if word in run.text():
            fail("%s: said %r:\n%s" % (what, word, run.text()))
    threads = [line for line in run.lines if line is not None and line.startswith("zova end:")]
    if code == -sig:
        if read_store(run.profile) != before:
            fail("%s: ended by its signal before its game started, yet the store changed" % what)
        return False
    if code == 0:
        if threads != ["zova end: 0 other threads at exit"]:
            fail("%s: threads at exit: %s\n%s" % (what, threads or "(not traced)", run.text()))
        return True
    fail("%s: exit status %s (expected 0 or its signal %s)\n%s"
         % (what, code, signal.Signals(-code).name if code < 0 else code, run.text()))
    return False


def moments(phases=PHASES, delays=DELAYS_MS):
    for ms in delays:
        yield "%d ms" % ms, lambda run, ms=ms: run.after_ms(ms) or True
    for phase in phases:
        yield "at '%s'" % phase, lambda run, phase=phase: run.wait_phase(phase, PHASE_BOUND)


def make_seed():
    """A store as a first start leaves it, for the runs to start from."""
    profile = new_profile("seed", None)
    run = Run(profile)
    if not run.wait_phase("score table (after the first paint)", PHASE_BOUND):
        fail("the seed start did not come up:\n" + run.text())
    run.signal(signal.SIGTERM)
    run.end("the seed start")
    seed = os.path.join(WORK, "seed.ini")
    shutil.copyfile(store_of(profile), seed)
    return seed


def case_signals(seed):
    n = 0
    for sig in SIGNALS:
        # Every signal a few milliseconds in; SIGTERM, the session's, at
        # each phase too.
        for when, wait in moments(PHASES if sig == signal.SIGTERM else ()):
            n += 1
            what = "%s %s" % (sig.name, when)
            profile = new_profile("sig%d" % n, seed)
            before = read_store(profile)
            run = Run(profile)
            reached = wait(run)
            run.signal(sig)
            code = run.end(what)
            if not reached and code is not None:
                fail("%s: ended before that moment, status %s:\n%s" % (what, code, run.text()))
                continue
            judge(run, code, sig, what, before)
    print("ok: %d starts ended by a signal" % n, flush=True)


def case_pairs(seed):
    """Two copies of one user started at the same moment, both sent SIGTERM."""
    n = 0
    # A refused copy goes no further than its check's answer.
    # A copy ended while its lock file is being written is the case to
    # meet: it comes round a few times.
    pair_phases = PHASES[:PHASES.index("one-copy check (made meanwhile)") + 1] + ("one-copy check begun",) * 4
    for when, wait in moments(pair_phases):
        n += 1
        what = "two copies, SIGTERM %s" % when
        profile = new_profile("pair%d" % n, seed)
        before = read_store(profile)
        runs = [Run(profile), Run(profile)]
        # Each copy gets its signal at that moment of its own start; a refused
        # copy never reaches the board's phases, and gets it at its message.
        waiters = [threading.Thread(target=lambda r=r: (wait(r), r.signal(signal.SIGTERM))) for r in runs]
        for t in waiters:
            t.start()
        for t in waiters:
            t.join(PHASE_BOUND + 5)
        for r in runs:
            r.signal(signal.SIGTERM)
        started = [judge(r, r.end(what), signal.SIGTERM, what, before) for r in runs]
        if started.count(True) > 1:
            fail("%s: both copies showed their board" % what)
        if started.count(True) == 0 and read_store(profile) != before:
            fail("%s: no game started, yet the store changed" % what)
        # Whatever was left by the two, the next start runs.
        left = read_store(profile)
        nxt = Run(profile)
        if not nxt.wait_phase("shown", PHASE_BOUND):
            fail("%s: the next start did not show its board:\n%s" % (what, nxt.text()))
        nxt.signal(signal.SIGTERM)
        judge(nxt, nxt.end(what + ", the next start"), signal.SIGTERM, what + ", the next start", left)
    print("ok: %d pairs of copies ended by SIGTERM" % n, flush=True)


def case_stopped_bus(seed):
    """The session bus stopped (SIGSTOP) at a moment of the start: the board
    still comes up within the bound, and SIGTERM then ends it with code 0.
    Stopped once the start's question to it is answered, Qt's own first
    connection and calls would wait for it with no bound of the program's."""
    n = 0
    for when, wait in moments():
        n += 1
        what = "bus stopped %s" % when
        daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        address = daemon.stdout.readline().decode().strip()
        try:
            profile = new_profile("bus%d" % n, seed)
            before = read_store(profile)
            run = Run(profile, bus=address)
            reached = wait(run)
            os.kill(daemon.pid, signal.SIGSTOP)
            if not reached and run.proc.poll() is not None:
                fail("%s: ended before that moment, status %s:\n%s" % (what, run.proc.returncode, run.text()))
                continue
            if not run.wait_phase("shown", PHASE_BOUND):
                fail("%s: no board within %d s:\n%s\n%s" % (what, PHASE_BOUND, run.text(), run.stacks()))
            run.signal(signal.SIGTERM)
            code = run.end(what)
            if judge(run, code, signal.SIGTERM, what, before) is not True and code is not None:
                fail("%s: the board's copy did not end with code 0 (status %s)" % (what, code))
        finally:
            os.kill(daemon.pid, signal.SIGCONT)
            daemon.kill()
            daemon.wait()
    print("ok: %d starts beside a bus stopped meanwhile" % n, flush=True)


def main():
    seed = make_seed()
    cases = {"signals": case_signals, "pairs": case_pairs, "stopped-bus": case_stopped_bus}
    for name in sys.argv[3:]:
        began = time.monotonic()
        cases[name](seed)
        print("  (%s: %.1f s)" % (name, time.monotonic() - began), flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
