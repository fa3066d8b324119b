/* Holds the name "ZOVA" until ended, as another program might: as an event
   (so that no mutex of that name can be made), or with "mutex" as a mutex of
   its own. Prints "held" once it does. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

int main(int argc, char **argv)
{
    const int mutex = argc > 1 && strcmp(argv[1], "mutex") == 0;
    HANDLE held = mutex ? CreateMutexW(NULL, TRUE, L"ZOVA") : CreateEventW(NULL, TRUE, FALSE, L"ZOVA");
    if (!held || GetLastError() == ERROR_ALREADY_EXISTS)
        return 1;
    printf("held\n");
    fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
