#pragma once
// File-name helpers for "/" paths, and look-ups that ignore letter case where the program's
// own files may have been written in another case (DVD titles, carried pictures).

#include <QString>

namespace vd {

// The extension of the file-name part with its dot (".avi"); "" when it has none.
QString extensionOf(const QString& path);

// The path without the extension of its file-name part: "/a.b/clip" stays as it is.
QString withoutExtension(const QString& path);

// The path of the file in `folder` whose name equals `name` without regard to case;
// "" when there is none.
QString fileInAnyCase(const QString& folder, const QString& name);

// Removes every file of `folder` whose name equals `name` without regard to case.
void removeAnyCase(const QString& folder, const QString& name);

// Whether two spellings name the same file: relative paths, "..", symbolic links and hard
// links included (device and inode when both exist, else the cleaned absolute paths).
bool isSameFile(const QString& a, const QString& b);

// The path with its file name as it exists in its folder, looked up without regard to
// case; the path unchanged when no such file exists.
QString resolveCaseInsensitive(const QString& path);

} // namespace vd
