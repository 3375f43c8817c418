#pragma once
// The one way this program starts an outside program: a program path and an argument list
// (never a shell), a working folder, an optional environment and a time limit. Runs
// asynchronously and reports through signals; ends only what it started.

#include <csignal>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QTimer;

namespace vd {

class ProcessRunner : public QObject {
    Q_OBJECT
public:
    explicit ProcessRunner(QObject* parent = nullptr);
    ~ProcessRunner() override; // ends a program still running

    void setProgram(const QString& program) { program_ = program; }
    void setArguments(const QStringList& args) { args_ = args; }
    // A command line cut into the program and its arguments at blanks (double quotes keep
    // them), never read by a shell; false when it holds no word.
    bool setCommandLine(const QString& line);
    void setWorkingDirectory(const QString& folder) { folder_ = folder; }
    void setEnvironment(const QProcessEnvironment& env) { env_ = env; }
    // Standard output and error are kept (merged) for finished(); else they are dropped.
    void setCaptureOutput(bool on) { capture_ = on; }
    // Standard error is dropped even when the output is captured or piped.
    void setDropErrorOutput(bool on) { dropErrors_ = on; }
    // Pipe mode, for a program driven while it runs (the embedded player): its standard input
    // stays open for write(), and its output (standard error merged) comes through
    // outputRead() as it arrives, not in finished().
    void setPipeMode(bool on) { pipe_ = on; }
    // Standard output and error go to this program's own (the player shown to the user).
    void setForwardOutput(bool on) { forward_ = on; }
    // The program and every child it starts share a process group of their own, so the
    // limit or a cancel ends them all (our script interpreter starts the player).
    void setOwnProcessGroup(bool on) { ownGroup_ = on; }
    // The program gets `signal` when this one ends, however it ends (a player in its own
    // window must not outlive us, even when we are killed).
    void setEndWithThisProgram(bool on, int signal = SIGTERM) {
        endWithUs_ = on;
        endSignal_ = signal;
    }
    // Descriptors the program inherits although they close on exec here (locks that must
    // stay held for as long as any process of its group lives).
    void setInheritedDescriptors(const QList<int>& fds) { inherited_ = fds; }
    // Milliseconds; 0 or less: no limit (a program the user ends, such as a player).
    void setTimeLimit(int ms) { limitMs_ = ms; }

    // Starts the program; the outcome comes as exactly one of finished, timedOut or
    // failedToStart. A runner runs one program at a time: false while one runs.
    bool start();
    // Ends the running program (and its group when it has its own); emits nothing more.
    void cancel();
    // Ends the running program (and its own group) at once; its end still comes through
    // finished(), as a crash.
    void kill();
    bool isRunning() const;
    qint64 processId() const;

    // Pipe mode: queues `data` for the program's standard input; false when none runs.
    bool write(const QByteArray& data);
    // Blocking, for as long as the system takes to start a program (at most `ms`): false when
    // it could not start, failedToStart() then emitted; a program still starting is left
    // running. For a caller that must know at once whether the program runs.
    bool waitForStarted(int ms);
    // Blocking, at most `ms` (pending input is written meanwhile): true when no program runs
    // any more, finished() then emitted. A short grace for a program asked to end.
    bool waitForFinished(int ms);

    // Blocking: starts and waits at most limitMs (0: no limit) for the end. For callers
    // off the window thread only (the headless run, helper programs, tests): it freezes the
    // thread's event loop. Returns the outcome; the output when capture is on.
    struct Result {
        enum class Status { Finished, Crashed, TimedOut, FailedToStart } status;
        int exitCode = -1;
        QByteArray output;
        bool ok() const { return status == Status::Finished && exitCode == 0; }
    };
    Result runAndWait(int limitMs);

    // Starts the program detached from this one (it outlives us); its pid, 0 when it
    // could not start.
    static qint64 startDetached(const QString& program, const QStringList& args,
                                const QString& workingDirectory = {});

signals:
    // Pipe mode: output as it was read.
    void outputRead(const QByteArray& chunk);
    // The program ended by itself; a crash gives QProcess::CrashExit.
    void finished(int exitCode, QProcess::ExitStatus status, const QByteArray& output);
    // The limit passed: the program (and its group) was ended.
    void timedOut();
    void failedToStart(const QString& reason);

private:
    void killRunning();
    void signalRunning(QProcess* p);
    void onFinished(int exitCode, QProcess::ExitStatus status);

    QString program_, folder_;
    QStringList args_;
    QProcessEnvironment env_;
    bool capture_ = false, dropErrors_ = false, pipe_ = false, forward_ = false, ownGroup_ = false,
         endWithUs_ = false;
    int endSignal_ = SIGTERM;
    QList<int> inherited_;
    int limitMs_ = 0;
    int lastExitCode_ = -1;
    QProcess::ExitStatus lastStatus_ = QProcess::NormalExit;
    QByteArray lastOutput_;
    QProcess* process_ = nullptr;
    QTimer* timer_ = nullptr;
};

} // namespace vd
