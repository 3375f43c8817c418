#include "launcher/Launcher.h"

#include "jobs/Words.h"
#include "platform/Store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vd::launcher {
namespace {

void say(const std::string& text) {
    std::fprintf(stderr, "LauMin: %s\n", text.c_str());
}

// The working folder made current; nullopt (after a message) when it cannot be.
std::optional<std::string> enterWorkFolder(const Store& store) {
    const auto folder = workFolder(store);
    if (!folder) {
        say("the working folder (TempRep) is not stored; start Velmora Dazivedi first");
        return std::nullopt;
    }
    if (::chdir(folder->c_str()) != 0) {
        say("cannot enter the working folder " + *folder + ": " + std::strerror(errno));
        return std::nullopt;
    }
    return folder;
}

int runMode(const Store& store) {
    if (!enterWorkFolder(store))
        return 2;
    const char* argv[] = {"./mencodersh", "/C", "temp.bat", nullptr};
    pid_t pid = 0;
    const int rc =
        ::posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ);
    if (rc != 0) {
        say(std::string("cannot run ./mencodersh: ") + std::strerror(rc));
        return 127;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

int deleteMode(const Store& store, const std::string& path) {
    if (!enterWorkFolder(store))
        return 2;
    removeFile(path);
    return 0;
}

int stepReport(Store& store, const std::vector<std::string>& args) {
    auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : std::string(); };
    // Each value in its own transaction; a store that fails is skipped silently.
    if (store.isOpen()) {
        store.writeString(kProgramKey, "Etat", arg(0));
        store.writeString(kProgramKey, "NumEtape", arg(1));
        store.writeString(kProgramKey, "EtapeEnCours", arg(2));
    }
    const std::string output = arg(2);
    if (arg(1) != "5" || output.empty() || output.front() != '/')
        return 0;
    const auto folder = enterWorkFolder(store);
    if (!folder)
        return 2;
    for (const std::string& file : cleanupFiles(output, *folder))
        removeFile(file);
    return 0;
}

} // namespace

std::optional<std::string> workFolder(const Store& store) {
    auto folder = store.readString(kProgramKey, "TempRep");
    if (!folder || folder->empty())
        return std::nullopt;
    if (folder->back() != '/')
        *folder += '/';
    return folder;
}

std::vector<std::string> cleanupFiles(const std::string& outputPath,
                                      const std::string& workFolder) {
    const std::string out = ReducePath(outputPath);
    std::vector<std::string> files;
    for (const char* name : {"/Temp.wav", "/Temp.avi", "/Demux.mp3", "/Temp.ogg"})
        files.push_back(out + name);
    files.push_back(workFolder + "temppos.txt");
    files.push_back(workFolder + "divx2pass.log");
    for (int i = 1; i <= 9; ++i)
        files.push_back(out + "/Temp_vts_" + std::to_string(i) + ".avi");
    files.push_back(out + "/Temp_final.avi");
    for (int i = 1; i <= 9; ++i)
        files.push_back(workFolder + "Script_vts_" + std::to_string(i) + ".vcf");
    return files;
}

void removeFile(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno != ENOENT)
        return;
    // These names come from tools that did not always agree on letter case.
    const auto slash = path.rfind('/');
    const std::string prefix = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = path.substr(prefix.size());
    if (name.empty())
        return;
    DIR* d = ::opendir(prefix.empty() ? "." : prefix.c_str());
    if (!d)
        return;
    std::vector<std::string> matches;
    while (const dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0)
            matches.push_back(prefix + e->d_name);
    }
    ::closedir(d);
    for (const std::string& m : matches)
        ::unlink(m.c_str());
}

int launch(const std::vector<std::string>& args) {
    Store store;
    if (!args.empty() && args[0] == "-e")
        return runMode(store);
    if (!args.empty() && args[0] == "VDub")
        return deleteMode(store, args.size() > 1 ? args[1] : std::string());
    return stepReport(store, args);
}

} // namespace vd::launcher
