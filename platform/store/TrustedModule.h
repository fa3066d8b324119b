#pragma once
// Code the program loads at run time must be as much the player's own as
// the program: a file that another user wrote, or could still swap, runs
// with the player's rights once loaded. The file is checked through a handle
// held open, and loaded through that same handle, so nothing can be swapped
// between the check and the load.

#include <QString>
#include <QtGlobal>

namespace zova {

class TrustedModule
{
public:
    TrustedModule() = default;
    ~TrustedModule(); // closes the handle; a loaded library stays loaded for the run
    TrustedModule(const TrustedModule &) = delete;
    TrustedModule &operator=(const TrustedModule &) = delete;

    // Opens path and checks it and every folder above it. Empty when the file
    // is owned by the player (or the system) and no other user can change it
    // or any folder above it; otherwise why not, in French, naming the file or
    // folder at fault.
    QString open(const QString &path);
    // Loads the file checked by open() and looks up symbol; null, with *error
    // set, when it cannot be loaded.
    QFunctionPointer resolve(const char *symbol, QString *error);
    bool isLoaded() const { return m_library != nullptr; }

private:
    qintptr m_handle = -1;       // the open, checked file (a descriptor, or a Windows HANDLE)
    void *m_library = nullptr;   // the loaded library
};

} // namespace zova
