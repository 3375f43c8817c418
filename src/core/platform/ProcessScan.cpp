#include "platform/ProcessScan.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vd {
namespace {

std::string realPath(const std::string& p) {
    char buf[PATH_MAX];
    if (::realpath(p.c_str(), buf))
        return buf;
    return p;
}

} // namespace

std::vector<ProcessEntry> listOwnProcesses() {
    std::vector<ProcessEntry> out;
    DIR* dir = ::opendir("/proc");
    if (!dir)
        return out;
    const uid_t me = ::getuid();
    while (dirent* e = ::readdir(dir)) {
        char* end = nullptr;
        long pid = std::strtol(e->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const std::string base = std::string("/proc/") + e->d_name;
        struct stat st {};
        if (::stat(base.c_str(), &st) != 0 || st.st_uid != me)
            continue;
        ProcessEntry p;
        p.pid = static_cast<pid_t>(pid);
        std::ifstream comm(base + "/comm");
        std::getline(comm, p.comm);
        char buf[PATH_MAX];
        ssize_t n = ::readlink((base + "/cwd").c_str(), buf, sizeof buf - 1);
        if (n > 0)
            p.cwd.assign(buf, static_cast<size_t>(n));
        out.push_back(std::move(p));
    }
    ::closedir(dir);
    return out;
}

std::vector<pid_t> findProcesses(const std::string& name, const std::string& folder) {
    std::vector<pid_t> found;
    if (name.empty())
        return found;
    const std::string want = realPath(folder);
    const pid_t self = ::getpid();
    for (const auto& p : listOwnProcesses()) {
        if (p.pid == self || p.comm.find(name) == std::string::npos)
            continue;
        if (!p.cwd.empty() && p.cwd == want)
            found.push_back(p.pid);
    }
    return found;
}

bool signalProcesses(const std::string& name, const std::string& folder, int signal) {
    bool any = false;
    for (pid_t pid : findProcesses(name, folder))
        if (::kill(pid, signal) == 0)
            any = true;
    return any;
}

} // namespace vd
