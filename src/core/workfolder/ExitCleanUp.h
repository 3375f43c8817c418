#pragma once
// What the program leaves behind when it closes: nothing of its own in the working folder,
// no step or encoder values in the store, and no encoder of ours still running.

#include <QString>

namespace vd {

class Store;

enum class ExitCleanUp {
    Emptied,    // tools, files and values removed
    NotEmptied, // the folder could not be emptied: our encoders in it were ended instead
    InUse,      // another process runs a batch there: its tools, values and encoders stay
};

// Deletes the carried tools and files and the player's frame pictures from `workFolder`
// (nothing when it is empty), then the step-state and encoder values. When the folder
// cannot be emptied, our encoder processes in it are ended instead, so none outlives the
// program. Nothing is touched while another process holds the folder's batch lock.
ExitCleanUp cleanUpAtExit(const QString& workFolder, Store& store);

} // namespace vd
