#pragma once
// The working folder that holds the tools, scripts and logs. It is private to the user:
// tools are never written to or run from a folder that others can write.

#include "platform/Problem.h"

#include <optional>
#include <QString>

namespace vd {

class Store;

// $XDG_CACHE_HOME/velmora-dazivedi (~/.cache/... when unset), without trailing "/"; ""
// when neither gives a folder of the user's own (userFolder in platform/Store.h).
QString defaultWorkFolder();

// Why the program cannot start with private folders for its store and working folder (no
// usable HOME and no XDG folder in its place): a NoPrivateFolder problem; nothing when it can.
std::optional<Problem> privateFoldersProblem();

// True for the shared temporary folder ("/tmp" or "/tmp/"), which is never used.
bool isSharedTempFolder(const QString& folder);

// False for an existing folder that another user owns, that others may write (such as
// "/var/tmp"), or that is a symbolic link: a tool placed there could be swapped under us.
// True for a folder that does not exist yet.
bool isPrivateFolder(const QString& folder);

// A new folder of mode 0700 named `near` plus "-" and six random characters; "" when none
// could be made.
QString makeFreshPrivateFolder(const QString& near);

// Creates the folder (and its parents) when missing; the folder itself gets mode 0700.
bool makePrivateFolder(const QString& folder);

// The folder to use: the stored TempRep unless missing, relative, shared or not private,
// else the default, else (when the default is not private) a fresh private folder beside it. The
// stored text is kept as it is (with or without a final "/") when it is used; the default is stored
// back when it replaces it. The result has no final
// "/" and exists. Returns an empty text when no usable folder could be made.
QString chooseWorkFolder(Store& store);

// Whether a file can be created in the folder.
bool isWritableFolder(const QString& folder);

} // namespace vd
