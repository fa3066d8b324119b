#pragma once
// Where the dice faces are looked for. The working folder comes first, so a
// player can still drop faces of their own into its images/ folder; a face
// that is not there is read from the copy installed with the program, so the
// game shows its dice whatever folder it was started from.

#include <QString>
#include <QStringList>

#include <functional>

namespace zova {

// The installed faces: ../share/zova/images from the program's folder
// (beside the program on Windows). Needs the application object.
QString InstalledFaceFolder();

class FaceFinder {
public:
    using Tell = std::function<void(const QString &)>;

    // folders in the order they are looked in; tell receives the note about
    // a face found nowhere (standard error when none is given).
    explicit FaceFinder(QStringList folders, Tell tell = {});

    // The file that holds fileName: the first folder where it exists. When
    // none has it, the first folder's path (which then fails to load, as a
    // missing face always did), and the first time only, a note naming the
    // folders looked in.
    QString find(const QString &fileName);

private:
    QStringList m_folders;
    Tell m_tell;
    bool m_told = false;
};

// The program's own lookup for a face named relative to the working folder
// ("images/de4.bmp"): that path when it exists, else the installed copy.
QString FindDieFace(const QString &relativePath);

} // namespace zova
