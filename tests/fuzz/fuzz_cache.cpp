// The advice table's cache reader on any bytes. Inputs are laid over a valid
// file (a table of the right size), so the checks past the size are reached:
// a changed byte must never give a table other than the one stored.
#include "main/services/StrategyCache.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

// A valid cache file, made once through the program's own writer.
const QByteArray &ValidFile()
{
    static const QByteArray bytes = [] {
        std::vector<float> values(zova::Strategy::ValueCount);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = float(i % 541) * 0.5f;
        const zova::Strategy table = zova::Strategy::FromValues(std::move(values));
        char path[] = "/tmp/zova-fuzz-cache-XXXXXX";
        const int fd = ::mkstemp(path);
        if (fd >= 0)
            ::close(fd);
        zova::SaveStrategyCache(QString::fromLocal8Bit(path), table);
        QFile file(QString::fromLocal8Bit(path));
        QByteArray all;
        if (file.open(QIODevice::ReadOnly))
            all = file.readAll();
        ::unlink(path);
        return all;
    }();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray &valid = ValidFile();
    if (valid.isEmpty())
        std::abort();
    // The first byte says how: 0 the input alone, else laid over the valid
    // file at an offset taken from the next four bytes.
    if (size == 0)
        return 0;
    QByteArray bytes;
    if (data[0] % 2 == 0 || size < 5) {
        bytes = QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    } else {
        bytes = valid;
        const qsizetype at = qsizetype(qFromLittleEndian<quint32>(data + 1) % quint32(valid.size()));
        const qsizetype n = qMin<qsizetype>(qsizetype(size - 5), valid.size() - at);
        std::memcpy(bytes.data() + at, data + 5, size_t(n));
    }
    const zova::Strategy table = zova::StrategyFromCacheBytes(bytes);
    if (table.isReady() && bytes != valid)
        std::abort(); // a damaged file taken for good
    return 0;
}
