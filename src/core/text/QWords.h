#pragma once
// QString forms of the word routines.

#include "text/Words.h"

#include <QString>

namespace vd {

inline QString ExtractWord(const QString& text, int n, char d) {
    return QString::fromStdString(ExtractWord(text.toStdString(), n, d));
}
inline int CountWords(const QString& text, char d) {
    return CountWords(text.toStdString(), d);
}
inline QString ReducePath(const QString& path) {
    return QString::fromStdString(ReducePath(path.toStdString()));
}
// The last component of a "/" path, as the task view and the progress window name files;
// empty for a path that ends in "/". (Counting words would be off by one here: an absolute
// path starts with its separator.)
inline QString fileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

} // namespace vd
