/*
 * Splits words and folders out of UTF-8 text by scanning for one delimiter byte. The functions
 * keep no state and return copies, so a result outlives the text it came from.
 */
#include "text/Words.h"

namespace vd {

std::string ExtractWord(std::string_view text, int n, char d) {
    std::string result;
    if (n < 1)
        return result;
    const std::size_t len = text.size();
    std::size_t i = 0; // 0-based position
    int count = 0;
    while (i < len && count != n) {
        // The skip stops on the last character, so a trailing delimiter still raises count, which
        // ends the loop: "a;" with n = 2 gives an empty word.
        while (i + 1 < len && text[i] == d)
            ++i;
        if (i < len)
            ++count;
        while (i < len && text[i] != d) {
            if (count == n)
                result += text[i];
            ++i;
        }
    }
    return result;
}

int CountWords(std::string_view text, char d) {
    if (text.empty())
        return 0;
    int n = 1;
    for (char c : text)
        if (c == d)
            ++n;
    return n;
}

std::string ReducePath(std::string_view path) {
    if (path.size() < 2)
        return std::string(path == "/" ? "" : path);
    std::string_view p = path;
    if (p.back() == '/')
        p.remove_suffix(1);
    auto slash = p.rfind('/');
    if (slash == std::string_view::npos)
        return std::string(p); // no folder part: callers only pass full paths
    return std::string(p.substr(0, slash));
}

} // namespace vd
