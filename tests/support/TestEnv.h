#pragma once
// Folders and programs for tests. Every test process already runs with its own HOME and
// XDG folders (tests/isolate.sh); these helpers find the built programs and run tools.

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QThread>

namespace vdtest {

// Polls (without an event loop) until `done` holds or `ms` have passed; false on time out.
template <class F> bool waitFor(F done, int ms, int stepMs = 20) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(stepMs);
    }
    return true;
}

// The folder that holds the built programs (velmora-dazivedi, LauMin, mencodersh, ...).
QString binDir();
// A file under tests/data.
QString dataFile(const QString& name);

struct RunResult {
    int exitCode = -1;
    QByteArray out, err;
};
// Runs a program to its end (at most timeoutMs) in `workDir`.
RunResult run(const QString& program, const QStringList& args, const QString& workDir = {},
              int timeoutMs = 120000, const QByteArray& input = {});

// Whether the process `pid` still exists (a zombie counts until it is reaped).
bool processAlive(qint64 pid);

// A file name that holds blanks, quotes, "$(...)", backquotes, "%", ",", ";" and accents.
QString hostileName(const QString& stem, const QString& ext);

// `line` with sub-field s of field f (s = 0: the whole field) set to `value`.
QString withSubField(const QString& line, int f, int s, const QString& value);

} // namespace vdtest
