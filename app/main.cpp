/*
 * Hands argv to RunZova and returns its exit code unchanged.
 */
#include "app/Startup.h"

int main(int argc, char **argv)
{
    return zova::RunZova(argc, argv);
}
