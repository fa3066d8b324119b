#include "main/Config.h"

#include "platform/UserStore.h"

namespace zova {

namespace {
QString DefaultValueKey() { return QString::fromLatin1(ConfigKey) + QStringLiteral("/Default"); }
} // namespace

bool StoredAidOff()
{
    auto store = OpenUserStore();
    if (!store)
        return false;
    const QVariant v = store->value(DefaultValueKey());
    return v.typeId() == QMetaType::QString && v.toString() == QLatin1String("1");
}

bool StoreAidSetting(bool aidOn)
{
    auto store = OpenUserStore();
    if (!store)
        return false;
    const QString text = aidOn ? QStringLiteral("0") : QStringLiteral("1");
    // Rewriting the file would redo every line of it in QSettings' own
    // format; a value that is already there is left alone.
    const QVariant stored = store->value(DefaultValueKey());
    if (store->status() == QSettings::NoError && stored.typeId() == QMetaType::QString && stored.toString() == text)
        return true;
    store->setValue(DefaultValueKey(), text);
    return CommitUserStore(*store);
}

} // namespace zova
