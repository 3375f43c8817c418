#pragma once
// Why something the user asked for was refused: a kind the program branches on, and the words
// the user reads. The core words each problem once; a front end only shows them (the window in
// a message box, the headless run on its error stream with an exit code chosen by the kind).
//
// Qt-free, so that the store below Qt uses it too: the core speaks `Problem` (QString words),
// the store `BaseProblem` (std::string words).

#include <optional>
#include <string>
#include <utility>
#include <vector>

class QString;

namespace vd {

enum class ProblemKind {
    FileUnreadable,     // a task list or settings file that cannot be opened or read
    TaskLineRefused,    // a task line the program does not write
    SettingsRefused,    // a file that is no settings file, or a value not of the written form
    TaskCannotStart,    // a task's files as they are now (source, destination, free space)
    WorkFileNotWritten, // the working folder's script or resume file could not be made
    NoPrivateFolder,    // no folder of the user's own for the store and the tools
    StoreNotPrivate,    // the store's folder or file may be changed by someone else
    FieldEmpty,         // no source or no destination chosen
    FileNotWritten,     // a task list or settings file the user named could not be written
    RunRefused,         // the batch may not start (another one runs, ...); words may be empty
    RepairRefused,      // a file the synchronisation repair cannot take
};

template <class Words> struct BasicProblem {
    ProblemKind kind;
    Words words;
    // The main window's language key of the same words, with the values of its "%1", "%2"
    // in order; empty when the words have none (a front end then shows `words`).
    std::string key = {};
    std::vector<Words> args = {};
};

using Problem = BasicProblem<QString>;
using BaseProblem = BasicProblem<std::string>;

// A value, or the problem that kept it from being made.
template <class T, class P = Problem> struct Checked {
    Checked(T v) : value(std::move(v)) {}
    Checked(P p) : problem(std::move(p)) {}

    explicit operator bool() const { return !problem.has_value(); }

    T value{}; // meaningful only without a problem
    std::optional<P> problem;
};

} // namespace vd
