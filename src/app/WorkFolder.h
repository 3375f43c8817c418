#pragma once
// The working folder that holds the tools, scripts and logs. It is private to the user:
// tools are never written to or run from a folder that others can write.

#include <QString>

namespace vd {

class Store;

// $XDG_CACHE_HOME/velmora-dazivedi (~/.cache/... when unset), without trailing "/".
QString defaultWorkFolder();

// True for the shared temporary folder ("/tmp" or "/tmp/"), which is never used.
bool isSharedTempFolder(const QString& folder);

// The folder to use: the stored TempRep unless missing or shared, else the default.
// The result is created with mode 0700 and stored as TempRep when it was not.
// Returns an empty text when no usable folder could be made.
QString chooseWorkFolder(Store& store);

// Whether a file can be created in the folder.
bool isWritableFolder(const QString& folder);

} // namespace vd
