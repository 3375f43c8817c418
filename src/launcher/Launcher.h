#pragma once
// The launcher's three modes, chosen by the first argument:
//   -e ...          run "./mencodersh /C temp.bat" in the working folder and wait for it;
//   VDub PATH       delete one file;
//   P STEP CAPTION  store the step state; step 5 with an absolute output path also
//                   deletes the task's temporary files in the working folder.

#include <optional>
#include <string>
#include <vector>

namespace vd {

class Store;

namespace launcher {

// TempRep from the program key with a trailing "/"; nullopt when it is not stored.
std::optional<std::string> workFolder(const Store& store);

// The temporary files of a finished task, in the order they are deleted: names the
// program's own tools use, in the working folder only.
std::vector<std::string> cleanupFiles(const std::string& workFolder);

// Deletes the file of exactly that name. Failures are ignored.
void removeFile(const std::string& path);

// The whole program; args without the program name. Gives the exit status.
int launch(const std::vector<std::string>& args);

} // namespace launcher
} // namespace vd
