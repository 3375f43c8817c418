#pragma once
// What the desktop's own files have in common: where the user's copies live, how a value is
// written into a desktop entry, and the refresh of a database after a change.

#include <QString>

namespace vd {

// $XDG_DATA_HOME, or ~/.local/share when it is unset or relative (a relative one is invalid).
QString userDataHome();

// A desktop-entry string value: backslashes and control characters escaped.
QString desktopEntryValue(const QString& s);

// Starts `tool` on `folder` without waiting, when it is installed: start-up must not block.
void refreshDesktopDatabase(const char* tool, const QString& folder);

} // namespace vd
