#pragma once
// Code the program loads at run time must be as much the player's own as
// the program: a file that another user wrote, or could still swap, runs
// with the player's rights once loaded.

#include <QString>

namespace zova {

// Empty when path (links followed) is owned by the player or root and
// neither it nor any folder above it can be changed by another user; a
// folder others may write into counts only when it is sticky, since there
// they cannot rename or remove what is not theirs. Otherwise why not, in
// French, naming the file or folder at fault.
QString UntrustedBecause(const QString &path);

} // namespace zova
