#pragma once
// The per-user store holding the setting and the top-5 table. On Windows it is
// the registry under HKEY_CURRENT_USER; elsewhere an INI file in the user's
// configuration folder. Keys are written as registry paths, e.g.
// "Software/Zova_GASPERINDO/Config/Default" (the key's default value).

#include <QSettings>

#include <memory>

namespace zova {

std::unique_ptr<QSettings> OpenUserStore();

// Writes pending changes and tells whether they reached the store.
bool CommitUserStore(QSettings &store);

inline const char *const ConfigKey = "Software/Zova_GASPERINDO/Config";
inline const char *const ScoresKey = "Software/Zova_GASPERINDO/Scores";

} // namespace zova
