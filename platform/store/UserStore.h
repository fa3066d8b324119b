#pragma once
// The per-user store holding the setting and the top-5 table. On Windows it is
// the registry under HKEY_CURRENT_USER; elsewhere an INI file in the user's
// configuration folder. Keys are written as registry paths, e.g.
// "Software/Zova_GASPERINDO/Config/Default" (the key's default value).

#include <QSettings>

#include <memory>

class QLockFile;

namespace zova {

// The store's file: $XDG_CONFIG_HOME/GASPERINDO/ZOVA.ini. Empty on Windows.
QString UserStorePath();

// Null when the store's file (or QSettings' lock file beside it) is a pipe, a
// socket or a device: reading it could block for good, so such a store is
// neither read nor written.
std::unique_ptr<QSettings> OpenUserStore();

// Writes pending changes and tells whether they reached the store.
bool CommitUserStore(QSettings &store);

// Makes a read, change and write of the store one step for every copy of the
// program: held until the returned lock is destroyed. Null when the lock
// cannot be had (its folder cannot be written, or another copy keeps it for
// seconds); the caller then goes on without it.
std::unique_ptr<QLockFile> LockUserStore();

inline const char *const ConfigKey = "Software/Zova_GASPERINDO/Config";
inline const char *const ScoresKey = "Software/Zova_GASPERINDO/Scores";

} // namespace zova
