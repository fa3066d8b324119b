#include "platform/store/TrustedModule.h"

#include <QDir>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <memory>
#include <string>
#include <vector>

// Why holding the one handle is enough on Windows: the file is opened without
// FILE_SHARE_WRITE or FILE_SHARE_DELETE, so while it is open nobody can open
// it to write, delete or rename it; the folders above could only be renamed
// by accounts the check has found to have no such right (and Windows refuses
// to rename a folder that holds an open file). The path therefore names the
// same file from the check to LoadLibraryExW's own opening of it; once mapped
// as an image the file cannot be written either. The file loaded is still
// compared with the one held, before and after loading: Wine, for one, lets
// the player's own folder be renamed under an open file.

namespace zova {
namespace {

QString Native(const QString &path) { return QDir::toNativeSeparators(path); }

QString SystemMessage(DWORD code)
{
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                       | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString message = n ? QString::fromWCharArray(text, int(n)).trimmed() : QStringLiteral("erreur %1").arg(code);
    LocalFree(text);
    return message;
}

struct LocalDeleter
{
    void operator()(void *p) const { LocalFree(p); }
};
using LocalSid = std::unique_ptr<void, LocalDeleter>;

LocalSid SidOf(const wchar_t *text)
{
    PSID sid = nullptr;
    ConvertStringSidToSidW(text, &sid);
    return LocalSid(sid);
}

// The accounts whose rights over the file are the player's own: the player,
// and those that already rule the whole machine.
class Trusted
{
public:
    Trusted()
    {
        HANDLE token = nullptr;
        if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
            DWORD size = 0;
            GetTokenInformation(token, TokenUser, nullptr, 0, &size);
            m_user.reset(new char[size]);
            if (!GetTokenInformation(token, TokenUser, m_user.get(), size, &size))
                m_user.reset();
            CloseHandle(token);
        }
        for (const wchar_t *sid : {L"S-1-5-18",  // the system
                                   L"S-1-5-32-544", // Administrators
                                   L"S-1-3-4",   // the owner's rights, the owner being checked itself
                                   // TrustedInstaller, which owns Windows' own folders
                                   L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"})
            m_machine.push_back(SidOf(sid));
    }
    bool valid() const { return m_user != nullptr; }
    bool contains(PSID sid) const
    {
        if (m_user && EqualSid(sid, reinterpret_cast<TOKEN_USER *>(m_user.get())->User.Sid))
            return true;
        for (const LocalSid &s : m_machine)
            if (s && EqualSid(sid, s.get()))
                return true;
        return false;
    }

private:
    std::unique_ptr<char[]> m_user;
    std::vector<LocalSid> m_machine;
};

// Rights that let their holder change what the path loads. In the module's
// own folder adding a file is one of them (a DLL the module needs could be
// put beside it); in the folders above, adding alone is not, as there the
// newcomer cannot remove or rename what is not its own.
constexpr ACCESS_MASK TakeOver = WRITE_DAC | WRITE_OWNER | DELETE;
constexpr ACCESS_MASK FileChange = TakeOver | FILE_WRITE_DATA | FILE_APPEND_DATA;
constexpr ACCESS_MASK OwnFolderChange = TakeOver | FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD;
constexpr ACCESS_MASK FolderAboveChange = TakeOver | FILE_DELETE_CHILD;

// Empty when the object behind handle is owned by a trusted account and no
// other account is allowed any of the rights in change.
QString CheckObject(HANDLE handle, const QString &name, ACCESS_MASK change, const Trusted &trusted)
{
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    const DWORD got = GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                      &owner, nullptr, &dacl, nullptr, &sd);
    if (got != ERROR_SUCCESS)
        return QStringLiteral("« %1 » : %2").arg(Native(name), SystemMessage(got));
    const LocalSid keep(sd);
    if (!owner || !trusted.contains(owner))
        return QStringLiteral("« %1 » appartient à un autre utilisateur").arg(Native(name));
    // No list at all lets everyone do everything.
    if (!dacl)
        return QStringLiteral("« %1 » peut être modifié par d'autres utilisateurs").arg(Native(name));
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACE_HEADER *header = nullptr;
        if (!GetAce(dacl, i, reinterpret_cast<void **>(&header)))
            continue;
        // Rules for what is made inside later do not apply here; refusals
        // are not weighed against grants: any grant to another account counts.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
            continue;
        auto *ace = reinterpret_cast<ACCESS_ALLOWED_ACE *>(header);
        ACCESS_MASK mask = ace->Mask;
        MapGenericMask(&mask, &mapping);
        if ((mask & change) && !trusted.contains(reinterpret_cast<PSID>(&ace->SidStart)))
            return QStringLiteral("« %1 » peut être modifié par d'autres utilisateurs").arg(Native(name));
    }
    return QString();
}

// The path a handle stands for, links and junctions resolved, without the
// "\\?\" that GetFinalPathNameByHandleW puts before a drive letter.
QString FinalPath(HANDLE handle)
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(handle, buffer.data(), DWORD(buffer.size()), FILE_NAME_NORMALIZED);
        if (n == 0)
            return QString();
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        buffer.resize(n + 1);
    }
    QString path = QString::fromStdWString(buffer);
    if (path.startsWith(QLatin1String("\\\\?\\UNC\\")))
        path = QStringLiteral("\\\\") + path.mid(8);
    else if (path.startsWith(QLatin1String("\\\\?\\")))
        path = path.mid(4);
    return path;
}

// Whether two handles stand for the same file (volume and file number).
bool SameFile(HANDLE a, HANDLE b)
{
    BY_HANDLE_FILE_INFORMATION x, y;
    return GetFileInformationByHandle(a, &x) && GetFileInformationByHandle(b, &y)
           && x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh
           && x.nFileIndexLow == y.nFileIndexLow;
}

// Whether path now names the file held.
bool NamesHeld(const wchar_t *path, HANDLE held)
{
    HANDLE now = CreateFileW(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    if (now == INVALID_HANDLE_VALUE)
        return false;
    const bool same = SameFile(now, held);
    CloseHandle(now);
    return same;
}

} // namespace

TrustedModule::~TrustedModule()
{
    if (m_handle != -1)
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

QString TrustedModule::open(const QString &path)
{
    if (m_handle != -1) {
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
        m_handle = -1;
    }
    const QString native = Native(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    // Readers may share it (the loader is one); writers and deleters may not.
    HANDLE file = CreateFileW(reinterpret_cast<const wchar_t *>(native.utf16()), GENERIC_READ | READ_CONTROL,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return QStringLiteral("« %1 » n'existe pas").arg(native);
        return QStringLiteral("« %1 » : %2").arg(native, SystemMessage(error));
    }
    m_handle = reinterpret_cast<qintptr>(file);
    QString real = FinalPath(file);
    if (real.isEmpty())
        real = native;

    const Trusted trusted;
    QString why = trusted.valid() ? CheckObject(file, real, FileChange, trusted)
                                  : QStringLiteral("« %1 » : le compte du joueur est introuvable").arg(real);
    // The folders, from the module's own up to the root of its drive or share.
    ACCESS_MASK change = OwnFolderChange;
    for (QString at = real; why.isEmpty() && !at.endsWith(QLatin1Char('\\')); change = FolderAboveChange) {
        const int cut = at.lastIndexOf(QLatin1Char('\\'));
        if (cut < 0)
            break;
        at = at.left(cut);
        // A root keeps its backslash: "C:\", "\\server\share\".
        if (at.endsWith(QLatin1Char(':')) || (at.startsWith(QLatin1String("\\\\")) && at.count(QLatin1Char('\\')) == 3))
            at += QLatin1Char('\\');
        HANDLE folder = CreateFileW(reinterpret_cast<const wchar_t *>(at.utf16()), READ_CONTROL,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (folder == INVALID_HANDLE_VALUE) {
            why = QStringLiteral("« %1 » : %2").arg(at, SystemMessage(GetLastError()));
            break;
        }
        why = CheckObject(folder, at, change, trusted);
        CloseHandle(folder);
    }
    if (!why.isEmpty()) {
        CloseHandle(file);
        m_handle = -1;
    }
    return why;
}

QFunctionPointer TrustedModule::resolve(const char *symbol, QString *error)
{
    if (!m_library) {
        if (m_handle == -1) {
            *error = QStringLiteral("module non vérifié");
            return nullptr;
        }
        // The very file the handle holds; the module's own folder first for
        // the DLLs it needs, as for the program's.
        const QString path = FinalPath(reinterpret_cast<HANDLE>(m_handle));
        if (path.isEmpty()) {
            *error = SystemMessage(GetLastError());
            return nullptr;
        }
        const HANDLE held = reinterpret_cast<HANDLE>(m_handle);
        const auto *name = reinterpret_cast<const wchar_t *>(path.utf16());
        const QString swapped = QStringLiteral("« %1 » n'est plus le fichier vérifié").arg(path);
        if (!NamesHeld(name, held)) {
            *error = swapped;
            return nullptr;
        }
        HMODULE library = LoadLibraryExW(name, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!library) {
            *error = QStringLiteral("« %1 » : %2").arg(path, SystemMessage(GetLastError()));
            return nullptr;
        }
        // The image Windows mapped, by its own name for it.
        std::wstring loaded(32768, L'\0');
        loaded.resize(GetModuleFileNameW(library, loaded.data(), DWORD(loaded.size())));
        if (loaded.empty() || !NamesHeld(loaded.c_str(), held)) {
            FreeLibrary(library);
            *error = swapped;
            return nullptr;
        }
        m_library = library;
    }
    auto entry = reinterpret_cast<QFunctionPointer>(GetProcAddress(static_cast<HMODULE>(m_library), symbol));
    if (!entry)
        *error = QStringLiteral("%1 introuvable dans le module").arg(QString::fromLatin1(symbol));
    return entry;
}

} // namespace zova
