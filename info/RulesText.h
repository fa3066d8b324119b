#pragma once
// The rules as the rules window shows them, one paragraph per entry.

namespace zova {

extern const char16_t *const RulesLines[49];
constexpr int RulesLineCount = 49;
// Where the contract values are listed: "=)> Contrat 1 à 6" then seven more.
constexpr int RulesValuesFirstLine = 34; // index of line 35

} // namespace zova
