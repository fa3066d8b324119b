#pragma once
// The settings kept between runs: whether the play aid is on, stored as the
// default value of Software/Zova_GASPERINDO/Config, "0" when the aid is on and
// "1" when it is off; and whether the optimal-play advice is on ("Conseils",
// "1" when on).

#include <memory>

class QSettings;

namespace zova {

// One reading of the store, asked for any of these values: the start reads
// the store once for all of its settings (each reading copies the file).
class StoredConfig {
public:
    StoredConfig();
    ~StoredConfig();
    // True only when the stored value named is exactly the text "1".
    bool isOne(const char *name) const;

private:
    std::unique_ptr<QSettings> m_store;
};

// Values under Config are the texts "0" and "1" ("Default" is the key's own
// value). Writes "1" or "0" unless the store already holds that text. A store
// that cannot be written is left as it is.
bool StoreConfigValue(const char *name, bool one);

// True only when the stored value is exactly the text "1". Anything else (no
// store, no key, no value, another text, a value that is not text) is false.
bool StoredAidOff(const StoredConfig &stored);

// Writes "0" or "1" unless the store already holds that text, so that a run
// that changed nothing leaves the store's file untouched. A store that cannot
// be written is left as it is.
bool StoreAidSetting(bool aidOn);

} // namespace zova
