/*
 * Reads /proc to list the current user's processes and to pick out and signal those with a given
 * name and working folder. signalProcesses() builds on findProcesses(), which filters the list
 * from listOwnProcesses(). Nothing is cached: each call scans afresh, and a process may end
 * between two reads, so missing files leave default values instead of failing the scan.
 */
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

// A path that cannot be resolved, such as a missing folder, comes back unchanged.
std::string realPath(const std::string& p) {
    char buf[PATH_MAX];
    if (::realpath(p.c_str(), buf))
        return buf;
    return p;
}

// /proc/PID/stat after the name, which may hold blanks and parentheses: the fields from
// the state on, numbered as in proc(5) minus 3.
std::vector<std::string> statFields(const std::string& base) {
    std::ifstream in(base + "/stat");
    std::string line;
    std::getline(in, line);
    // The last parenthesis ends the name: "7 (a) b) S 1 7" gives the fields "S", "1" and "7",
    // where the first one would cut inside the name.
    const std::size_t close = line.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos)
        return fields;
    std::size_t i = close + 1;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t end = line.find(' ', i);
        fields.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
        i = end == std::string::npos ? line.size() : end;
    }
    return fields;
}

} // namespace

unsigned long long processStartTime(pid_t pid) {
    const std::vector<std::string> f = statFields("/proc/" + std::to_string(pid));
    // Start time is field 22 in proc(5), thus index 19 here; a shorter list means the file could
    // not be read whole.
    return f.size() > 19 ? std::strtoull(f[19].c_str(), nullptr, 10) : 0;
}

std::vector<ProcessEntry> listOwnProcesses() {
    std::vector<ProcessEntry> out;
    DIR* dir = ::opendir("/proc");
    if (!dir)
        return out;
    const uid_t me = ::getuid();
    while (dirent* e = ::readdir(dir)) {
        char* end = nullptr;
        long pid = std::strtol(e->d_name, &end, 10);
        // Entries such as "self" or "meminfo" are no process ids: the whole name has to be a
        // positive number.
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
        // readlink() adds no terminating zero, so the length it returns sets the end of the
        // string.
        ssize_t n = ::readlink((base + "/cwd").c_str(), buf, sizeof buf - 1);
        if (n > 0)
            p.cwd.assign(buf, static_cast<size_t>(n));
        const std::vector<std::string> f = statFields(base);
        if (f.size() > 19) {
            p.state = f[0].empty() ? '?' : f[0][0];
            p.group = static_cast<pid_t>(std::strtol(f[2].c_str(), nullptr, 10));
            p.startTime = std::strtoull(f[19].c_str(), nullptr, 10);
        }
        out.push_back(std::move(p));
    }
    ::closedir(dir);
    return out;
}

std::vector<pid_t> findProcesses(const std::string& name, const std::string& folder) {
    std::vector<pid_t> found;
    // An empty name is contained in every string and would match each process in the folder.
    if (name.empty())
        return found;
    const std::string want = realPath(folder);
    const pid_t self = ::getpid();
    for (const auto& p : listOwnProcesses()) {
        // The kernel cuts comm to 15 bytes, so a longer `name` finds nothing.
        if (p.pid == self || p.comm.find(name) == std::string::npos)
            continue;
        if (!p.cwd.empty() && p.cwd == want)
            found.push_back(p.pid);
    }
    return found;
}

bool signalProcesses(const std::string& name, const std::string& folder, int signal) {
    bool any = false;
    // A process that ended since the scan makes kill() fail; it does not count, and the rest are
    // still signalled.
    for (pid_t pid : findProcesses(name, folder))
        if (::kill(pid, signal) == 0)
            any = true;
    return any;
}

} // namespace vd
