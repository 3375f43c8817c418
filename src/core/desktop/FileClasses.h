#pragma once
// The program and its file kinds made known to the desktop.

#include <QString>

namespace vd {

// Registers the ".kbe"/".kbxe" file kinds and the program with the desktop under
// $XDG_DATA_HOME (~/.local/share when unset): the MIME package
// "mime/packages/velmora-dazivedi.xml" and "applications/velmora-dazivedi.desktop".
// `executable` is the running program's full path. A file already holding exactly the
// same bytes is left alone; only a changed file starts a refresh of its database
// (update-mime-database, update-desktop-database, when installed), detached so that
// start-up never waits for it. Returns whether a file was written. Failures are silent.
//
// Where the system already has the program's entry (an installed package), nothing is
// written: a per-user file of the same name would hide the system's, and one under
// another name would list the program twice. The per-user files an earlier run wrote
// are removed instead, so the installed entry is the one the desktop uses.
bool registerFileClasses(const QString& executable, bool refreshDatabases = true);

// The system's desktop entry of the program: the first "applications/velmora-dazivedi.desktop"
// under $XDG_DATA_DIRS ("/usr/local/share:/usr/share" when unset); empty when none.
QString systemDesktopEntry();

// The path a desktop entry should start: the installed launcher "PREFIX/bin/velmora-dazivedi"
// when the program runs as "PREFIX/lib/velmora-dazivedi/velmora-dazivedi" and that
// launcher leads to it, else `executable` itself (a build tree).
QString programLauncher(const QString& executable);

// Removes the two files written by registerFileClasses and refreshes the databases the
// same way. Returns whether a file was removed.
bool removeFileClasses(bool refreshDatabases = true);

// `program` as one quoted argument of a desktop entry's Exec key, escaped for the file.
QString desktopExecArgument(const QString& program);

} // namespace vd
