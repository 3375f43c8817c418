#pragma once
// Word routines that take task lines, lists and paths apart. Delimiters are single
// ASCII characters, so working on UTF-8 bytes splits exactly as on characters.

#include <string>
#include <string_view>

namespace vd {

// The n-th word (from 1); runs of delimiters count as one separator, so the result
// is empty for n < 1, an empty text, or fewer than n words.
std::string ExtractWord(std::string_view text, int n, char delimiter);

// 0 for an empty text, else 1 plus the number of delimiters (runs not collapsed).
int CountWords(std::string_view text, char delimiter);

// The folder part of a "/" path without a trailing "/": "/a/b.avi" gives "/a",
// a file in the root gives "" so that ReducePath(p) + "/" + name stays right.
std::string ReducePath(std::string_view path);

} // namespace vd
