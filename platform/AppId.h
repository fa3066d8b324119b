#pragma once
// The program's application id, in reverse-domain form: its well-known name
// on the session bus (and the interface of what it offers there).

namespace zova {
inline constexpr char AppId[] = "org.example.Zova";
} // namespace zova
