#include "main/services/StrategyCache.h"

#include "platform/store/RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace zova {
namespace {

// Header: magic, format version, rules version, value count, checksum of the
// values; then the values as little-endian 32-bit floats.
constexpr char Magic[8] = {'Z', 'O', 'V', 'A', 'S', 'T', 'R', 'T'};
constexpr quint32 FormatVersion = 1;
constexpr int HeaderSize = 8 + 4 + 4 + 4 + 8;

// FNV-1a over the bytes of the values.
quint64 Checksum(const char *data, qsizetype size)
{
    quint64 h = 14695981039346656037ULL;
    for (qsizetype i = 0; i < size; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 1099511628211ULL;
    }
    return h;
}

QByteArray ValueBytes(const std::vector<float> &values)
{
    QByteArray bytes(qsizetype(values.size() * 4), Qt::Uninitialized);
    for (std::size_t i = 0; i < values.size(); ++i)
        qToLittleEndian(values[i], bytes.data() + 4 * i);
    return bytes;
}

// Temporary files of writes that were killed before their rename
// ("strategy.bin.XXXXXX", a whole table each). One that has not changed for a
// minute is no write still going on.
void RemoveLeftovers(const QString &path)
{
    const QFileInfo cache(path);
    const QDir folder = cache.absoluteDir();
    const QString pattern = cache.fileName() + QStringLiteral(".??????");
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);
    for (const QFileInfo &left : folder.entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        if (left.lastModified().toUTC() < before)
            QFile::remove(left.absoluteFilePath());
}

} // namespace

QString StrategyCachePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/strategy.bin");
}

Strategy LoadStrategyCache(const QString &path)
{
    QFile file;
    const qsizetype valueBytes = qsizetype(Strategy::ValueCount * 4);
    // Only a regular file: a pipe or a device there must not hold the read.
    if (!OpenRegularFile(file, path) || file.size() != HeaderSize + valueBytes)
        return {};
    return StrategyFromCacheBytes(file.readAll());
}

Strategy StrategyFromCacheBytes(const QByteArray &all)
{
    const qsizetype valueBytes = qsizetype(Strategy::ValueCount * 4);
    if (all.size() != HeaderSize + valueBytes)
        return {};
    const char *p = all.constData();
    if (std::memcmp(p, Magic, sizeof Magic) != 0
        || qFromLittleEndian<quint32>(p + 8) != FormatVersion
        || qFromLittleEndian<quint32>(p + 12) != Strategy::RulesVersion
        || qFromLittleEndian<quint32>(p + 16) != Strategy::ValueCount
        || qFromLittleEndian<quint64>(p + 20) != Checksum(p + HeaderSize, valueBytes))
        return {};

    std::vector<float> values(Strategy::ValueCount);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const float v = qFromLittleEndian<float>(p + HeaderSize + 4 * i);
        // No game has more than a few hundred points still to come.
        if (!std::isfinite(v) || v < 0 || v > 2000)
            return {};
        values[i] = v;
    }
    return Strategy::FromValues(std::move(values));
}

bool SaveStrategyCache(const QString &path, const Strategy &strategy)
{
    if (!strategy.isReady() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QByteArray values = ValueBytes(strategy.values());
    QByteArray header(HeaderSize, '\0');
    char *p = header.data();
    std::memcpy(p, Magic, sizeof Magic);
    qToLittleEndian<quint32>(FormatVersion, p + 8);
    qToLittleEndian<quint32>(Strategy::RulesVersion, p + 12);
    qToLittleEndian<quint32>(quint32(Strategy::ValueCount), p + 16);
    qToLittleEndian<quint64>(Checksum(values.constData(), values.size()), p + 20);

    // The cache is the program's own file: a link left at its name is
    // replaced, never written through.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        return false;
    RemoveLeftovers(path);
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Every write checked, the flush too: a full disk must never put a part
    // of the table in place.
    if (file.write(header) != header.size() || file.write(values) != values.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

Strategy LoadOrBuildStrategy(const QString &path)
{
    Strategy kept = LoadStrategyCache(path);
    if (kept.isReady())
        return kept;
    Strategy built = Strategy::Build();
    SaveStrategyCache(path, built); // a cache that cannot be written only costs time
    return built;
}

} // namespace zova
