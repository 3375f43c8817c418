#pragma once
// Conversion between the program's UTF-8 text and the locale's character set, which
// stands in for the ANSI and OEM code pages. Identity on a UTF-8 (or plain ASCII "C")
// locale: file names on Linux are UTF-8 bytes, so a C locale must not mangle them.

#include <string>

namespace vd {

// The locale's character set name as nl_langinfo(CODESET) gives it after
// setlocale(LC_ALL, ""), e.g. "UTF-8", "ISO-8859-1".
std::string localeCharset();

// UTF-8 to the locale's set (what the script interpreter reads).
std::string ANSI2ASCII(const std::string& utf8);
// The locale's set back to UTF-8 (reading the scripts and logs).
std::string ASCII2ANSI(const std::string& local);

// Bytes in the named character set (any name iconv knows, e.g. "CP1251") as UTF-8. A byte
// the set does not define reads as "?"; an unknown set leaves the bytes as they are.
std::string decodeCharset(const std::string& bytes, const char* charset);

} // namespace vd
