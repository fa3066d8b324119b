#include "main/Config.h"

#include "platform/UserStore.h"

namespace zova {

namespace {
QString DefaultValueKey() { return QString::fromLatin1(ConfigKey) + QStringLiteral("/Default"); }
} // namespace

bool StoredAidOff()
{
    auto store = OpenUserStore();
    const QVariant v = store->value(DefaultValueKey());
    return v.typeId() == QMetaType::QString && v.toString() == QLatin1String("1");
}

bool StoreAidSetting(bool aidOn)
{
    auto store = OpenUserStore();
    store->setValue(DefaultValueKey(), aidOn ? QStringLiteral("0") : QStringLiteral("1"));
    return CommitUserStore(*store);
}

} // namespace zova
