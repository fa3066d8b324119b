#pragma once

namespace zova {
// The whole life of the program; always returns 0.
int RunZova(int argc, char **argv);
} // namespace zova
