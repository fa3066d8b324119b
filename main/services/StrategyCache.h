#pragma once
// The optimal-play table kept between runs in the user's cache folder, so it
// is worked out once. A file that is damaged, cut short, written by another
// format or for other rules is never used: the table is built again.

#include "engine/Strategy.h"

#include <QByteArray>
#include <QString>

namespace zova {

// <cache folder>/strategy.bin
QString StrategyCachePath();

// The kept table, or an empty one when there is none fit for use.
Strategy LoadStrategyCache(const QString &path);

// The table a cache file's bytes hold, or an empty one.
Strategy StrategyFromCacheBytes(const QByteArray &bytes);

// Writes the whole file or nothing; false when it could not be written.
bool SaveStrategyCache(const QString &path, const Strategy &strategy);

// The kept table if fit for use, else a new one, which is then kept.
Strategy LoadOrBuildStrategy(const QString &path);

} // namespace zova
