#pragma once
// The dice face pictures: six bitmap files beside the program's working
// folder, read from disk every time a die takes a new value.

#include <QString>

class QImage;
class QLabel;

namespace zova {

// "images/de<value>.bmp", relative to the current working directory.
QString DieFacePath(int value);

// Reads and decodes a face picture: a Windows bitmap of any kind (1 to 32
// bits, every header version, run-length or bit fields). False when the file
// is missing, unreadable, empty, too large, cut short, disagrees with its
// own headers or is no bitmap; *out is then left alone and *why says why.
bool LoadDieFace(const QString &path, QImage *out, QString *why = nullptr);

// The same for a file's bytes already read.
bool DecodeDieFace(const QByteArray &data, QImage *out, QString *why = nullptr);

// Shows the face of value in area at its own size from the top-left corner,
// replacing the previous picture. When the picture cannot be loaded the area
// keeps what it showed; a file that is there but refused is named once on
// standard error with the reason.
void ShowDieFace(QLabel *area, int value);

// Empties a picture area (a new game).
void ClearDieFace(QLabel *area);

} // namespace zova
