#pragma once
// Numbers read from task lines and files: only what is plainly a number counts.

#include <optional>
#include <QString>

namespace vd {

// An optional sign and decimal digits that fit an int; anything else (blanks, "1e3",
// "0x10", "12abc", "") gives nothing.
std::optional<int> strictInt(const QString& text);

} // namespace vd
