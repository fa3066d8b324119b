#include "platform/UserStore.h"

namespace zova {

std::unique_ptr<QSettings> OpenUserStore()
{
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER"), QSettings::NativeFormat);
#else
    // $XDG_CONFIG_HOME/GASPERINDO/ZOVA.ini; written through a temporary file
    // and renamed, so a crash mid-write leaves the old file or the new one.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("GASPERINDO"), QStringLiteral("ZOVA"));
#endif
}

bool CommitUserStore(QSettings &store)
{
    store.sync();
    return store.status() == QSettings::NoError;
}

} // namespace zova
