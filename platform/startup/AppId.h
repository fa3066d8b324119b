#pragma once
// The program's application id, in reverse-domain form: the name of its
// launcher, icon and metadata files, what desktops match its windows
// against, and its well-known name on the session bus. The build reads it
// from here to name the installed files.

namespace zova {
inline constexpr char AppId[] = "fr.gasperindo.zova";
} // namespace zova
