/* What Win32 says of the shown windows, for the tests.
       window_probe.exe
   prints, for each visible top-level window, its style and extended style
   (GetWindowLongPtr) and its title: "0x96ce0000 0x00000100 ZOVA v1.1";
       window_probe.exe controls TITLE
   prints, for each visible control of the top-level window of that title, its
   class, its check state (1 ticked, 0 not, - neither a check box nor a radio
   button) and its text.
   Texts are UTF-8. */
#define UNICODE
#include <stdio.h>
#include <string.h>
#include <windows.h>

static void print_text(const wchar_t *text, int length)
{
    static char utf8[65536];
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, utf8, sizeof utf8 - 1, NULL, NULL);
    utf8[bytes > 0 ? bytes : 0] = 0;
    for (char *c = utf8; *c; ++c)
        if (*c == '\r' || *c == '\n')
            *c = ' ';
    printf("%s\n", utf8);
}

static BOOL CALLBACK print_window(HWND window, LPARAM unused)
{
    (void)unused;
    if (!IsWindowVisible(window))
        return TRUE;
    wchar_t title[256];
    const int length = GetWindowTextW(window, title, 256);
    printf("0x%08lx 0x%08lx ", (unsigned long)GetWindowLongPtrW(window, GWL_STYLE),
           (unsigned long)GetWindowLongPtrW(window, GWL_EXSTYLE));
    print_text(title, length);
    return TRUE;
}

static BOOL CALLBACK print_control(HWND control, LPARAM unused)
{
    (void)unused;
    if (!IsWindowVisible(control))
        return TRUE;
    wchar_t class_name[64];
    static wchar_t text[32768];
    GetClassNameW(control, class_name, 64);
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXT, 32768, (LPARAM)text, SMTO_ABORTIFHUNG, 5000, &length))
        length = 0;
    const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
    const int check_box = _wcsicmp(class_name, L"Button") == 0
                          && (style == BS_CHECKBOX || style == BS_AUTOCHECKBOX || style == BS_RADIOBUTTON
                              || style == BS_AUTORADIOBUTTON);
    DWORD_PTR state = 0;
    if (check_box)
        SendMessageTimeoutW(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
    char name[64];
    WideCharToMultiByte(CP_UTF8, 0, class_name, -1, name, sizeof name, NULL, NULL);
    printf("%s %s ", name, check_box ? (state == BST_CHECKED ? "1" : "0") : "-");
    print_text(text, (int)length);
    return TRUE;
}

int main(int argc, char **argv)
{
    if (argc == 3 && strcmp(argv[1], "controls") == 0) {
        wchar_t title[256];
        MultiByteToWideChar(CP_UTF8, 0, argv[2], -1, title, 256);
        HWND window = FindWindowW(NULL, title);
        if (!window)
            return 1;
        EnumChildWindows(window, print_control, 0);
    } else {
        EnumWindows(print_window, 0);
    }
    fflush(stdout);
    return 0;
}
