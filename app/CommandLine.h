#pragma once
// The command line: help and version, read before the application object
// exists so that they need no display, and a refusal of anything unknown.
// Qt's own options (-platform, -display, -qwindowtitle...) pass through to it.

#include <QString>
#include <QStringList>

namespace zova {

struct CommandLineOutcome {
    bool run = true;  // start the game
    int exitCode = 0; // when not
    QString out;      // for standard output
    QString err;      // for standard error
};

// arguments as the program got them, the program's own name first.
CommandLineOutcome ReadCommandLine(const QStringList &arguments);

// Reads argv and prints what the command line asks for; returns -1 when the
// game is to start, else the exit code.
int HandleCommandLine(int argc, char **argv);

} // namespace zova
