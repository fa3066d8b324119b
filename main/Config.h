#pragma once
// The one setting kept between runs: whether the play aid is on. Stored as the
// default value of Software/Zova_GASPERINDO/Config, "0" when the aid is on and
// "1" when it is off.

namespace zova {

// True only when the stored value is exactly the text "1". Anything else (no
// store, no key, no value, another text, a value that is not text) is false.
bool StoredAidOff();

// Writes "0" or "1" unless the store already holds that text, so that a run
// that changed nothing leaves the store's file untouched. A store that cannot
// be written is left as it is.
bool StoreAidSetting(bool aidOn);

} // namespace zova
