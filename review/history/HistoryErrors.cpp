/*
 * Sorts a failed query's SQLite error into file held, disk full or other, and words the cause for
 * the player's message.
 */
#include "review/history/HistoryErrors.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace zova::history {

int PrimaryCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // Extended codes keep the primary one in their low byte: 266 (0x10A) gives 10.
    return ok ? code & 0xff : -1;
}

bool Held(const QSqlError &error)
{
    const int code = PrimaryCode(error);
    return code == SqliteBusy || code == SqliteLocked;
}

bool DiskFull(const QSqlError &error, const QString &path)
{
    // An I/O error counts as a full disk only below this room.
    constexpr qint64 LittleRoom = 64 * 1024; // less than a log and its shared memory
    const int code = PrimaryCode(error);
    return code == SqliteFull
        || (code == SqliteIoError
            && QStorageInfo(QFileInfo(path).absolutePath()).bytesAvailable() < LittleRoom);
}

QString Cause(const QSqlError &error, const QString &path)
{
    if (Held(error))
        return QStringLiteral("un autre programme le tient occupé");
    if (DiskFull(error, path))
        return QStringLiteral("le disque est plein");
    return error.text();
}

} // namespace zova::history
