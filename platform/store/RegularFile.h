#pragma once
// Opening files that the player can replace by anything: a named pipe or a
// device would block a plain open (or a read) for good, so only regular files
// are read.

#include <QString>

class QFile;

namespace zova {

// Opens path read-only into file when it is a regular file (links followed).
// The open never waits: it is made without blocking and the kind is checked
// on the opened file itself, so nothing swapped in between can block either.
bool OpenRegularFile(QFile &file, const QString &path);

// True when path names a pipe, a socket or a device (links followed): opening
// such a file can block. A missing path, a regular file or a folder is not.
bool IsSpecialFile(const QString &path);

} // namespace zova
