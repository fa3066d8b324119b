/* Who runs each copy of zova.exe, and with what rights: for every process of
 * that name, "zova.exe <user SID> <elevation>" where the elevation is
 * Windows' token elevation type (default, full or limited) and whether the
 * token is elevated; then "self <user SID> <elevation>" for the probe, which
 * the test starts as the player. */
#include <windows.h>
#include <sddl.h>
#include <stdio.h>
#include <tlhelp32.h>

static void describe(HANDLE process, const char *name)
{
    HANDLE token;
    char user[256];
    DWORD size;
    TOKEN_ELEVATION_TYPE type = 0;
    TOKEN_ELEVATION elevation = {0};
    LPSTR sid = NULL;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) {
        printf("%s unknown %lu\n", name, GetLastError());
        return;
    }
    if (GetTokenInformation(token, TokenUser, user, sizeof user, &size))
        ConvertSidToStringSidA(((TOKEN_USER *)user)->User.Sid, &sid);
    GetTokenInformation(token, TokenElevationType, &type, sizeof type, &size);
    GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
    printf("%s %s %s %s\n", name, sid ? sid : "?",
           type == TokenElevationTypeFull ? "full" : type == TokenElevationTypeLimited ? "limited" : "default",
           elevation.TokenIsElevated ? "elevated" : "not-elevated");
    LocalFree(sid);
    CloseHandle(token);
}

int main(void)
{
    PROCESSENTRY32W entry = {sizeof entry};
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot != INVALID_HANDLE_VALUE && Process32FirstW(snapshot, &entry)) {
        do {
            if (lstrcmpiW(entry.szExeFile, L"zova.exe") == 0) {
                HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
                if (process) {
                    describe(process, "zova.exe");
                    CloseHandle(process);
                }
            }
        } while (Process32NextW(snapshot, &entry));
        CloseHandle(snapshot);
    }
    describe(GetCurrentProcess(), "self");
    return 0;
}
