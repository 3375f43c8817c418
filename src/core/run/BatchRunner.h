#pragma once
// Drives a running batch: the polling and remaining-time timers, the store, the batch
// state, the priority, the resume file, starting the next task, the stop and the
// power-off. The progress window and the headless run only show what it reports.

#include "jobs/ScriptBuilder.h"
#include "platform/ProcessExitWatch.h"
#include "platform/Store.h"
#include "run/BatchLock.h"
#include "run/BatchLogic.h"
#include "run/TaskVerdict.h"

#include <array>
#include <functional>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <string>

namespace vd {

// What a front end shows of the running batch.
struct BatchView {
    QString caption, label2Caption, label2Hint, label3, tip, fichier;
    std::array<QString, 4> panels;
    int gauge = 0;
};

enum class BatchEnd {
    Finished,   // no task is left to run
    PoweredOff, // finished, and the power-off was asked for
    Stopped,    // stopped, or the front end closed while it ran
};

struct BatchOutcome {
    BatchEnd end = BatchEnd::Finished;
    bool complete = false;       // the last task reported its end
    bool stopped = false;        // the user stopped the run; the report says so
    bool powerOffDone = true;    // the system accepted the power-off
    int tasks = 0;               // tasks of the batch when it started
    QList<TaskResult> results{}; // each task that started, in order (a stopped one last)
};

class BatchRunner : public QObject {
    Q_OBJECT
public:
    // What the runner needs of whoever holds the task list.
    struct Tasks {
        std::function<BuildOutcome()> startHeadTask; // builds and starts the head task
        std::function<bool()> taskListEmpty;
        std::function<bool()> modeDVD = [] { return false; };
    };

    BatchRunner(const QString& workFolder, Tasks tasks, QObject* parent = nullptr);

    // Seams: the step snapshot (default: read from the store) and whether the launcher
    // process still lives (default: it can be signalled).
    std::function<StepSnapshot()> readSnapshot;
    std::function<bool(qint64 pid)> launcherAlive;

    // A task whose encoder shows no sign of work (position, projected size, step, size of
    // the file it writes) for this long is ended and reported as stalled. Even a slow
    // two-pass encode of a long film moves within seconds; tests lower it.
    static constexpr qint64 kStallLimitMs = 10 * 60 * 1000;
    qint64 stallLimitMs = kStallLimitMs;

    // Starts a batch of `tasks` tasks whose lines are prepared; false when its first task
    // could not start, or when the batch may not run at all (refusal() says why): the
    // store cannot be used, or another batch holds the working folder.
    bool start(int tasks);
    QString refusal() const { return refusal_; }
    // The same words as a language key and its values ("" when they have none).
    const std::string& refusalKey() const { return refusalKey_; }
    const QStringList& refusalArgs() const { return refusalArgs_; }
    // The stop button: the run ends, the unfinished tasks stay in the resume file.
    void stop();
    // The closing sequence: timers off, Stopper = "oui", our encoders ended. Reports the
    // outcome unless this batch was already reported.
    void halt();

    void setTexts(const ProgressTexts& texts) { texts_ = texts; }
    void setPriorityIndex(int index);
    // No priority of its own: the encoders keep the priority the program was started with
    // (a run from the command line, which has no priority list).
    void keepInheritedPriority() { keepPriority_ = true; }
    void setPowerOff(bool on) { powerOff_ = on; }

    bool isRunning() const { return running_; }
    const BatchState& state() const { return bs_; }
    BatchView view() const;
    QString workFolder() const { return workFolder_; }
    QTimer* pollTimer() { return &poll_; }
    QTimer* remainingTimer() { return &remaining_; }

    // The timers' handlers, public so that tests can step them.
    void pollTick();
    void remainingTick();

signals:
    void begun();                                // a batch starts: show the window
    void viewChanged(const vd::BatchView& view); // after every change
    void stepStarted(const QString& caption);    // a step of the running task began
    void launcherLost(const QString& fichier);   // a task ended without reporting its end
    void finished(const vd::BatchOutcome& outcome);

private:
    bool startHead();
    void judgeTask(bool unfinished);
    void abandonTask();
    bool stalled(const StepSnapshot& snap);
    void end(BatchOutcome o);
    void endWithoutNextTask();
    void endEncoders(int passes);
    bool ownsTheFolder() const;
    void removeResumeFile();

    QString workFolder_;
    Tasks tasks_;
    Store store_;
    BatchLock lock_;
    QString refusal_;
    std::string refusalKey_;
    QStringList refusalArgs_;
    TaskEnd current_; // the running task, judged when it ends
    bool taskRunning_ = false;
    QList<TaskResult> results_;
    BatchState bs_;
    ProgressTexts texts_;
    QTimer poll_;
    QTimer remaining_;
    ProcessExitWatch launcherExit_; // ticks at once when the launcher ends
    QElapsedTimer clock_;
    int priorityIndex_ = 0;
    bool keepPriority_ = false;
    bool powerOff_ = false;
    bool running_ = false;
    bool reported_ = false; // the outcome of this batch went out
    int tasksInBatch_ = 0;
    qint64 launcher_ = 0;
    std::shared_ptr<DestinationLock> writing_; // the running task's destination
    int deadTicks_ = 0;
    QString progressMark_;    // the last sign of work seen of the running task
    QElapsedTimer sinceWork_; // since it changed
    QString stallReason_;     // set when the runner ended a stalled task
};

} // namespace vd
