#include "main/services/Config.h"

#include "platform/store/UserStore.h"

#include <QLockFile>

#include <cstdio>

namespace zova {

StoredConfig::StoredConfig() : m_store(OpenUserStore(StoreUse::Read)) {}

StoredConfig::~StoredConfig() = default;

bool StoredConfig::isOne(const Setting &setting) const
{
    const QVariant v = m_store ? m_store->value(SettingKey(setting), SettingDefault(setting))
                               : QVariant(SettingDefault(setting));
    return v.typeId() == QMetaType::QString && v.toString() == QLatin1String("1");
}

bool StoreConfigValue(const Setting &setting, bool one)
{
    // The whole file is rewritten: another copy's score save must not fall
    // between this read and this write.
    QString problem;
    const std::unique_ptr<QLockFile> lock = LockUserStore(&problem);
    auto store = OpenUserStore();
    if (!store)
        problem = DescribeStoreProblem(UserStorePath());
    const QString text = one ? QStringLiteral("1") : QStringLiteral("0");
    // Rewriting the file would redo every line of it in QSettings' own
    // format; a value that is already there is left alone.
    const QVariant stored = store ? store->value(SettingKey(setting)) : QVariant();
    if (store && store->status() == QSettings::NoError && stored.typeId() == QMetaType::QString && stored.toString() == text)
        return true;
    if (problem.isEmpty()) {
        store->setValue(SettingKey(setting), text);
        if (CommitUserStore(*store, &problem))
            return true;
    }
    // The setting is not worth a message box (it is written as the board
    // closes); the old store is kept and the player told why on the console.
    std::fprintf(stderr, "ZOVA : réglage non enregistré. %s\n", problem.toLocal8Bit().constData());
    std::fflush(stderr);
    return false;
}

bool StoredAidOff(const StoredConfig &stored) { return stored.isOne(Settings::AidOff); }

bool StoreAidSetting(bool aidOn) { return StoreConfigValue(Settings::AidOff, !aidOn); }

} // namespace zova
