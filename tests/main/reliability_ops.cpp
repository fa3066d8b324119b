// Prints the seeded action stream of RandomOps.h, one action a line
// ("throw", "contract 7", "key Tab", ...), for the real-window run.

#include "RandomOps.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SEED COUNT\n", argv[0]);
        return 2;
    }
    const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const int count = std::atoi(argv[2]);
    for (const auto &op : zova::testing::RandomOps(seed, count))
        std::printf("%s\n", zova::testing::OpLine(op).c_str());
    return 0;
}
