#include "launcher/Launcher.h"

#include "platform/Store.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <spawn.h>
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

// The script and all it starts share the launcher's process group: a stop signal, or the
// death of the program that started us (sent as SIGTERM), ends the whole group.
extern "C" void endGroup(int) {
    ::kill(0, SIGKILL);
}

void endGroupOnStopSignals() {
    if (::getpgrp() != ::getpid() && ::setpgid(0, 0) != 0)
        return; // never a group that holds others than our own
    struct sigaction sa {};
    sa.sa_handler = endGroup;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

int runMode(const Store& store) {
    endGroupOnStopSignals();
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
    for (const std::string& file : cleanupFiles(*folder))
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

std::vector<std::string> cleanupFiles(const std::string& workFolder) {
    // The script runs in the working folder, so whatever the encoder and the joiners leave
    // lies there; the output folder is the user's and holds nothing of ours.
    std::vector<std::string> files;
    for (const char* name : {"Temp.wav", "Temp.avi", "Demux.mp3", "Temp.ogg", "temppos.txt",
                             "divx2pass.log", "xvid-twopass.stats"})
        files.push_back(workFolder + name);
    for (int i = 1; i <= 9; ++i)
        files.push_back(workFolder + "Temp_vts_" + std::to_string(i) + ".avi");
    files.push_back(workFolder + "Temp_final.avi");
    files.push_back(workFolder + "Temp_cut.avi");
    for (int i = 1; i <= 9; ++i)
        files.push_back(workFolder + "Script_vts_" + std::to_string(i) + ".vcf");
    return files;
}

void removeFile(const std::string& path) {
    ::unlink(path.c_str());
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
