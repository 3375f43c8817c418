#pragma once
// Where the file dialogs start: the folder last used for that kind of file, kept in the
// store, else the user's Videos folder, else home; never the hidden working folder.

#include <QString>

namespace vd {

class Store;

enum class DialogKind { Sources, Destination, TaskList, Settings, Subtitles, Encoded };

// The folder a dialog for `kind` opens in, with `fileName` appended when given.
QString dialogStart(const Store& store, DialogKind kind, const QString& workFolder,
                    const QString& fileName = {});

// Keeps the folder of `chosen` (a file, or a folder for a folder dialog) for `kind`.
void rememberDialogFolder(Store& store, DialogKind kind, const QString& chosen);

// The Videos folder when there is one, else home.
QString defaultDialogFolder();

} // namespace vd
