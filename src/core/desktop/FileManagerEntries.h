#pragma once
// What the help window gives the desktop: the two file-manager actions for video files
// ("Encode with ...", "Play with ..."), the desktop folder for the shortcut, and the
// clean-up of what the program stored. All files go under $XDG_DATA_HOME (~/.local/share
// when unset or relative); nothing outside the user's own folders is touched.

#include <functional>
#include <QString>
#include <QStringList>

class QObject;

namespace vd {

class Store;

// The program the desktop entries start. Every command line of the entries is built from
// this one path.
QString programPath();

// The video file extensions that get the two actions, in the order they are added.
QStringList verbExtensions();

// The MIME types of one extension, as the desktop's MIME database names them: its video
// types ("ts" is also a translation file; that type is left out). An extension the
// database does not know is taken as an AVI file (`known` false), as Windows gave new
// extensions the AVI class.
struct ExtensionTypes {
    QStringList types;
    bool known = true;
};
ExtensionTypes mimeTypesForExtension(const QString& extension);

// The types of all extensions (each once, first seen first), and the extensions the
// database does not know.
QStringList verbMimeTypes(QStringList* unknown = nullptr);

// The Exec lines: the quoted program and the file; the play action puts "-play" between.
QString encodeCommandLine(const QString& program);
QString playCommandLine(const QString& program);

// The desktop entry of an action, named after its text: the same action added in another
// language is another entry.
QString verbEntryPath(const QString& verbName);

// Writes the two entries for the texts given (the current language's), and a MIME package
// that names the unknown extensions as AVI files. `refresh` runs the desktop's database
// tools, detached, when they are installed. True when both entries were written.
bool addFileManagerVerbs(const QString& encodeName, const QString& playName, const QString& program,
                         bool refresh = true);
// Removes the two entries of these texts, and only them; with no entry of ours left, the
// double-click defaults written when they were added are taken back.
void removeFileManagerVerbs(const QString& encodeName, const QString& playName,
                            bool refresh = true);

// The desktop folder: what `xdg-user-dir DESKTOP` answers within five seconds, else
// ~/Desktop. No trailing "/". Blocking: for callers off the window thread.
QString desktopFolder();
// The same without waiting, for the windows: `done` gets the folder from the event loop of
// `context`'s thread (never once `context` is gone).
void findDesktopFolder(QObject* context, std::function<void(const QString& folder)> done);

// The clean-up's last traces: the two old desktop files "KorbexEncoder.desktop" and
// "KorbexEncoder" in `desktop` (failures ignored; the shortcut the help window makes has
// another name and stays).
void removeOldDesktopFiles(const QString& desktop);

// Deletes the program key with everything below it, and the key "Software\Cygnus
// Solutions" the encoder's runtime kept.
void deleteProgramKeys(Store& store);

} // namespace vd
