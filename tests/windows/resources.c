/* Prints what a program file carries for Explorer: its icon and version
   resources with their languages, a hash of each icon image (FNV-1a, 64 bits,
   as the tests compute it for the images of an .ico file) and the version
   record's translation and texts.
       resources.exe FILE
   lang icon|group_icon|version LANGID     (decimal)
   icon BYTES HASH
   translation LANGID CODEPAGE
   text KEY VALUE */
#define UNICODE
#include <stdio.h>
#include <windows.h>

/* Predefined types are small integers cast to pointers, so == compares ids, not strings. Whatever
   is neither icon type comes out as "version", which holds because main enumerates just three
   types. */
static const char *type_name(LPCWSTR type)
{
    return type == RT_ICON ? "icon" : type == RT_GROUP_ICON ? "group_icon" : "version";
}

static unsigned long long fnv1a(const unsigned char *data, DWORD size)
{
    unsigned long long hash = 0xcbf29ce484222325ULL;
    /* XOR comes before the multiply, as FNV-1a requires; the product wraps modulo 2^64. With size
       0 the result is the starting value, cbf29ce484222325. */
    for (DWORD i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 0x100000001b3ULL;
    return hash;
}

static BOOL CALLBACK print_language(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR unused)
{
    (void)unused;
    printf("lang %s %u\n", type_name(type), language);
    if (type == RT_ICON) {
        HRSRC found = FindResourceExW(module, type, name, language);
        HGLOBAL loaded = found ? LoadResource(module, found) : NULL;
        /* The pointer leads into the mapped module and needs no release of its own, but it is
           valid only until main calls FreeLibrary. */
        const unsigned char *data = loaded ? LockResource(loaded) : NULL;
        if (data)
            printf("icon %lu %016llx\n", (unsigned long)SizeofResource(module, found),
                   fnv1a(data, SizeofResource(module, found)));
    }
    /* TRUE keeps the enumeration going; FALSE would end it after the first language. */
    return TRUE;
}

static BOOL CALLBACK print_name(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR unused)
{
    EnumResourceLanguagesW(module, type, name, print_language, unused);
    return TRUE;
}

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    wchar_t file[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, argv[1], -1, file, MAX_PATH);
    /* Mapped as data, the file runs none of its code and may be built for another processor
       architecture. */
    HMODULE module = LoadLibraryExW(file, NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return 1;
    const LPCWSTR types[] = {RT_GROUP_ICON, RT_ICON, RT_VERSION};
    for (int i = 0; i < 3; ++i)
        EnumResourceNamesW(module, types[i], print_name, 0);
    FreeLibrary(module);

    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(file, &handle);
    /* A version record over 65536 bytes is passed over without output, and the exit code stays 0. */
    static unsigned char block[65536];
    if (size && size <= sizeof block && GetFileVersionInfoW(file, 0, size, block)) {
        WORD *translation = NULL;
        UINT length = 0;
        /* The length is in bytes: 4 make one language and code page pair, and only the first pair
           is used. */
        if (VerQueryValueW(block, L"\\VarFileInfo\\Translation", (void **)&translation, &length) && length >= 4) {
            printf("translation %u %u\n", translation[0], translation[1]);
            const wchar_t *keys[] = {L"ProductName", L"CompanyName", L"FileVersion", L"ProductVersion"};
            for (int k = 0; k < 4; ++k) {
                wchar_t path[128];
                wchar_t *value = NULL;
                UINT chars = 0;
                char utf8[512], key[64];
                /* The key needs four hex digits for each number: 1033 and 1200 give
                   \StringFileInfo\040904b0\ProductName. */
                swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation[0], translation[1], keys[k]);
                /* A text the record lacks prints no line. A found value points into block, so it
                   isn't freed. */
                if (VerQueryValueW(block, path, (void **)&value, &chars) && value) {
                    WideCharToMultiByte(CP_UTF8, 0, value, -1, utf8, sizeof utf8, NULL, NULL);
                    WideCharToMultiByte(CP_UTF8, 0, keys[k], -1, key, sizeof key, NULL, NULL);
                    printf("text %s %s\n", key, utf8);
                }
            }
        }
    }
    fflush(stdout);
    return 0;
}
