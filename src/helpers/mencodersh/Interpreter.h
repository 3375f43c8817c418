#pragma once
// The script interpreter's line grammar and runner. A script line is a pipeline of
// commands with redirections; nothing in it is ever expanded (no variables, globs,
// "~", command substitution or escapes), so a file name can never run a command.

#include <string>
#include <vector>

namespace vd {

struct Redirection {
    int fd = 1;          // 1 = standard output, 2 = standard error
    bool append = false; // ">>" rather than ">"
    std::string path;    // relative to the current folder
    bool operator==(const Redirection&) const = default;
};

struct Command {
    std::vector<std::string> argv;
    std::vector<Redirection> redirections; // applied in order, after the pipe
    bool operator==(const Command&) const = default;
};

struct ParsedLine {
    std::vector<Command> pipeline; // empty for a blank line
    std::string error;             // non-empty for a malformed line
};

// Splits one line (already without its line end): words at blanks and tabs, a
// double-quoted part may hold blanks and loses its quotes, "" inside quotes is one
// literal quote, "%%" reads as "%". The operators ">", ">>", "2>", "2>>" and "|" are
// recognised outside quotes even when glued to a word; "2>" only when the "2" stands
// alone and unquoted right before the ">".
ParsedLine parseLine(const std::string& line);

// Runs one parsed pipeline, all commands at once, and waits for every one of them.
// Gives the status of the last command: its exit code, 128 + signal, or 127 when it
// could not be started. "echo" is built in.
int runPipeline(const std::vector<Command>& pipeline);

// Runs a whole script: lines end at LF (a CR before it is dropped) and are converted
// from the locale's character set to UTF-8. Gives the status of the last line run;
// 1 when the script cannot be read.
int runScript(const std::string& path);

} // namespace vd
