#pragma once
// The switches kept between runs, read and written as declared in
// platform/store/Settings.h: whether the play aid is off (Settings::AidOff)
// and whether the optimal-play advice is on (Settings::Advice).

#include "platform/store/Settings.h"

#include <memory>

class QSettings;

namespace zova {

// One reading of the store, asked for any of these values: the start reads
// the store once for all of its settings (each reading copies the file).
class StoredConfig {
public:
    StoredConfig();
    ~StoredConfig();
    // True only when the stored value is exactly the text "1"; a missing
    // value reads as the setting's default.
    bool isOne(const Setting &setting) const;

private:
    std::unique_ptr<QSettings> m_store;
};

// Switches are the texts "0" and "1". Writes "1" or "0" unless the store
// already holds that text. A store that cannot be written is left as it is.
bool StoreConfigValue(const Setting &setting, bool one);

// True only when the stored value is exactly the text "1". Anything else (no
// store, no key, no value, another text, a value that is not text) is false.
bool StoredAidOff(const StoredConfig &stored);

// Writes "0" or "1" unless the store already holds that text, so that a run
// that changed nothing leaves the store's file untouched. A store that cannot
// be written is left as it is.
bool StoreAidSetting(bool aidOn);

} // namespace zova
