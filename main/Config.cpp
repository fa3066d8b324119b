#include "main/Config.h"

#include "platform/store/UserStore.h"

namespace zova {

namespace {
QString ValueKey(const char *name) { return QString::fromLatin1(ConfigKey) + QLatin1Char('/') + QLatin1String(name); }
} // namespace

bool StoredConfigIsOne(const char *name)
{
    auto store = OpenUserStore();
    if (!store)
        return false;
    const QVariant v = store->value(ValueKey(name));
    return v.typeId() == QMetaType::QString && v.toString() == QLatin1String("1");
}

bool StoreConfigValue(const char *name, bool one)
{
    auto store = OpenUserStore();
    if (!store)
        return false;
    const QString text = one ? QStringLiteral("1") : QStringLiteral("0");
    // Rewriting the file would redo every line of it in QSettings' own
    // format; a value that is already there is left alone.
    const QVariant stored = store->value(ValueKey(name));
    if (store->status() == QSettings::NoError && stored.typeId() == QMetaType::QString && stored.toString() == text)
        return true;
    store->setValue(ValueKey(name), text);
    return CommitUserStore(*store);
}

bool StoredAidOff() { return StoredConfigIsOne("Default"); }

bool StoreAidSetting(bool aidOn) { return StoreConfigValue("Default", !aidOn); }

} // namespace zova
