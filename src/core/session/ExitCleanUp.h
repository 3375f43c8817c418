#pragma once
// What the program leaves behind when it closes: nothing of its own in the working folder,
// no step or encoder values in the store, and no encoder of ours still running.

#include <QString>

namespace vd {

class Store;

// Deletes the carried tools and files and the player's frame pictures from `workFolder`
// (nothing when it is empty), then the step-state and encoder values. When the folder
// cannot be emptied, our encoder processes in it are ended instead, so none outlives the
// program. Returns whether the folder was emptied.
bool cleanUpAtExit(const QString& workFolder, Store& store);

} // namespace vd
