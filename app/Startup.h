#pragma once

namespace zova {
// The whole life of the program; returns 0, or 1 for a command line it
// does not understand or when no display can be opened.
int RunZova(int argc, char **argv);
} // namespace zova
