/* Holds the name "ZOVA" as an event, so that no mutex of that name can be
   made, until ended. Prints "held" once it does. */
#include <stdio.h>
#include <windows.h>

int main(void)
{
    HANDLE event = CreateEventW(NULL, TRUE, FALSE, L"ZOVA");
    if (!event)
        return 1;
    printf("held\n");
    fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
