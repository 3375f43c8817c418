#pragma once
// Finding and ending our own helper processes through /proc.

#include <string>
#include <sys/types.h>
#include <vector>

namespace vd {

struct ProcessEntry {
    pid_t pid = 0;
    std::string comm;                 // the name it was started under (/proc/PID/comm)
    std::string cwd;                  // its current folder, empty when unreadable
    pid_t group = 0;                  // its process group
    char state = '?';                 // R, S, D, Z (ended, not yet reaped) ...
    unsigned long long startTime = 0; // clock ticks after boot: tells a reused id apart
};

// The start time of `pid` (clock ticks after boot), 0 when no such process can be read.
unsigned long long processStartTime(pid_t pid);

// Processes of the current user, in /proc order.
std::vector<ProcessEntry> listOwnProcesses();

// Processes of the current user whose name contains `name` (with case) and whose
// current folder is `folder` (compared after resolving links). Never the caller.
std::vector<pid_t> findProcesses(const std::string& name, const std::string& folder);

// Ends each match with `signal`; true when at least one was signalled.
bool signalProcesses(const std::string& name, const std::string& folder, int signal);

} // namespace vd
