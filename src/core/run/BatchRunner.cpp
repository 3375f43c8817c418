#include "run/BatchRunner.h"

#include "platform/ProcessScan.h"
#include "platform/RunGroups.h"
#include "platform/SystemUtils.h"
#include "run/StepState.h"

#include <csignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <sys/types.h>

namespace vd {

static qint64 sizeOf(const QString& path) {
    return path.isEmpty() ? 0 : QFileInfo(path).size();
}

BatchRunner::BatchRunner(const QString& workFolder, Tasks tasks, QObject* parent)
    : QObject(parent), workFolder_(workFolder), tasks_(std::move(tasks)), lock_(workFolder) {
    readSnapshot = [this] { return readStepSnapshot(store_); };
    launcherAlive = [](qint64 pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; };
    poll_.setObjectName("pollTimer");
    poll_.setInterval(1200);
    remaining_.setObjectName("remainingTimer");
    remaining_.setInterval(3600);
    connect(&poll_, &QTimer::timeout, this, &BatchRunner::pollTick);
    connect(&remaining_, &QTimer::timeout, this, &BatchRunner::remainingTick);
    // A task's last step is in the store when its launcher ends: looking then, rather than
    // at the next poll (up to 1.6 s later), starts the next task or ends the batch at once.
    // Only between ticks: a running tick has the timer stopped.
    connect(&launcherExit_, &ProcessExitWatch::exited, this, [this] {
        if (running_ && poll_.isActive())
            pollTick();
    });
}

BatchView BatchRunner::view() const {
    BatchView v;
    v.caption = bs_.caption;
    v.label2Caption = bs_.label2Caption;
    v.label2Hint = bs_.label2Hint;
    v.label3 = bs_.label3;
    v.tip = bs_.tip;
    v.fichier = bs_.fichier;
    v.panels = bs_.panels;
    v.gauge = qBound(0, bs_.gauge, 100);
    return v;
}

void BatchRunner::setPriorityIndex(int index) {
    priorityIndex_ = index;
    bs_.mettreEnIdle = true;
}

bool BatchRunner::start(int tasks) {
    refusal_.clear();
    refusalKey_.clear();
    refusalArgs_.clear();
    if (!store_.isOpen()) {
        // Without the store no step of the batch could ever be seen.
        refusal_ = "The settings store " + QString::fromStdString(Store::defaultPath()) +
                   " cannot be used, so no batch can run.";
        return false;
    }
    if (!lock_.acquire()) {
        const qint64 holder = lock_.holder();
        const QString where =
            workFolder_ + (holder > 0 ? QString(" (process %1)").arg(holder) : QString());
        refusal_ = "Another batch is running in " + where + ". Wait for its end.";
        refusalKey_ = "Lang_AnotherBatchRunning";
        refusalArgs_ = {where};
        return false;
    }
    if (lock_.previousRunDied())
        endOrphanedRun(workFolder_);
    deleteEtatNumEtape(store_);
    deleteEtapeEnCours(store_);
    results_.clear();
    taskRunning_ = false;
    poll_.stop();
    beginBatch(bs_);
    tasksInBatch_ = tasks;
    reported_ = false;
    deadTicks_ = 0;
    emit begun();
    emit viewChanged(view());
    running_ = true;
    clock_.start();
    remaining_.start();
    clearBatchStart(store_);
    clearEncoderValues(store_);
    if (!startHead()) {
        remaining_.stop();
        running_ = false;
        reported_ = true; // nothing ran, so there is nothing to report
        lock_.release();
        return false;
    }
    bs_.stopper = false;
    poll_.start();
    return true;
}

bool BatchRunner::startHead() {
    // A failure left by the last task must not be taken for this one's.
    clearEncoderFailure(store_);
    current_ = {};
    current_.workFolder = workFolder_;
    current_.log1Start = sizeOf(workFolder_ + "/1.txt");
    current_.log2Start = sizeOf(workFolder_ + "/2.txt");
    const BuildOutcome o = tasks_.startHeadTask ? tasks_.startHeadTask() : BuildOutcome{};
    if (!o.started)
        return false;
    current_.source = o.source;
    current_.output = o.outputPath;
    current_.written = o.writePath;
    current_.expected = o.expected;
    taskRunning_ = true;
    bs_.fichier = o.fichier;
    launcher_ = o.launcherPid;
    writing_ = o.writerLock;
    lock_.recordGroup(launcher_);
    launcherExit_.watch(launcher_);
    deadTicks_ = 0;
    progressMark_.clear();
    sinceWork_.start();
    stallReason_.clear();
    return true;
}

bool BatchRunner::stalled(const StepSnapshot& snap) {
    const auto text = [](const auto& v) { return v ? QVariant(*v).toString() : QString("-"); };
    const QString mark =
        QStringList{text(snap.mencoderPos), text(snap.mencoderSize), text(snap.numEtape),
                    text(snap.etapeEnCours), QString::number(sizeOf(current_.written))}
            .join('|');
    if (mark != progressMark_) {
        progressMark_ = mark;
        sinceWork_.start();
        return false;
    }
    return stallLimitMs > 0 && sinceWork_.elapsed() > stallLimitMs;
}

void BatchRunner::removeResumeFile() {
    QFile::remove(workFolder_ + "/korbTaches.txt");
}

void BatchRunner::judgeTask(bool unfinished) {
    if (!taskRunning_)
        return;
    taskRunning_ = false;
    current_.encoderFailure = stallReason_.isEmpty() ? encoderFailure(store_) : stallReason_;
    current_.unfinished = unfinished;
    TaskResult r = vd::judgeTask(current_);
    settleOutput(current_, r);
    results_ << r;
    writing_.reset();
}

// The run ends under the running task: judged when it had reported its end, otherwise
// stopped, with its partial file gone. Called once its encoders are ended.
void BatchRunner::abandonTask() {
    if (!taskRunning_)
        return;
    if (readSnapshot().numEtape.value_or("") == "5") {
        judgeTask(false);
        return;
    }
    taskRunning_ = false;
    results_ << stoppedTask(current_);
    writing_.reset();
}

void BatchRunner::end(BatchOutcome o) {
    running_ = false;
    lock_.release();
    o.tasks = tasksInBatch_;
    o.results = results_;
    o.stopped = bs_.stopAvantLaFin;
    if (o.end != BatchEnd::PoweredOff)
        reported_ = true; // a powered-off batch is reported when its window closes
    emit viewChanged(view());
    emit finished(o);
}

// No further task could start: the batch is over. Its lines stay for resumption only
// while some of them are left.
void BatchRunner::endWithoutNextTask() {
    poll_.stop();
    remaining_.stop();
    if (tasks_.taskListEmpty && tasks_.taskListEmpty())
        removeResumeFile();
    bs_.stopper = true;
    end({});
}

void BatchRunner::pollTick() {
    poll_.stop(); // a tick never overlaps another
    if (bs_.mettreEnIdle)
        bs_.mettreEnIdle = !keepPriority_ && applyPriority(priorityIndex_, workFolder_);

    TickEnv env;
    env.taskListEmpty = tasks_.taskListEmpty && tasks_.taskListEmpty();
    env.modeDVD = tasks_.modeDVD && tasks_.modeDVD();
    env.shutdownChecked = powerOff_;
    env.texts = texts_;
    const StepSnapshot snap = readSnapshot();
    const TickResult r = batchTick(bs_, snap, env);
    if (r.deleteEtapeEnCours)
        deleteEtapeEnCours(store_);
    if (r.deleteEtatNumEtape)
        deleteEtatNumEtape(store_);
    // Step 5 carries the output path, not a caption.
    if (snap.etapeEnCours && snap.numEtape.value_or("") != "5")
        emit stepStarted(*snap.etapeEnCours);

    if (poll_.interval() != bs_.timer1Interval)
        poll_.setInterval(bs_.timer1Interval);
    // Setting an interval restarts a running timer: only a real change may do that.
    if (remaining_.interval() != bs_.timer3Interval)
        remaining_.setInterval(bs_.timer3Interval);
    if (bs_.timer3Enabled && !remaining_.isActive() && !r.stopTimers)
        remaining_.start();
    if (r.stopTimers) {
        poll_.stop();
        remaining_.stop();
    }
    // A batch whose last task reported its end has nothing left to resume; one that ran
    // out of tasks it could start decides in endWithoutNextTask.
    if (r.deleteResumeFile)
        removeResumeFile();
    if (r.action != TickAction::None && running_)
        judgeTask(false); // its step 5 was seen

    switch (r.action) {
    case TickAction::StartNextTask:
        if (running_ && !startHead()) {
            endWithoutNextTask();
            return;
        }
        break;
    case TickAction::Finished:
        if (running_) {
            end({.end = BatchEnd::Finished, .complete = true});
            return;
        }
        break;
    case TickAction::PowerOff:
        if (running_) {
            running_ = false;
            emit viewChanged(view());
            // A refused power-off leaves the front end with its final texts, still ticking.
            const bool done = MyExitWindows();
            end({.end = BatchEnd::PoweredOff, .complete = true, .powerOffDone = done});
            if (r.rearm)
                poll_.start();
            return;
        }
        break;
    case TickAction::None:
        // An encoder that shows no sign of work would hold the batch forever.
        if (running_ && taskRunning_ && stalled(snap)) {
            stallReason_ =
                QString("the encoder made no progress for %1 s (stalled)").arg(stallLimitMs / 1000);
            endEncoders(36);
            judgeTask(true);
            deleteEtatNumEtape(store_);
            bs_.modeogg = 0;
            if (!startHead()) {
                endWithoutNextTask();
                return;
            }
            break;
        }
        // A launcher that ended without reporting the end of its task (it could not
        // start, or its script was cut short) would leave the batch waiting forever.
        if (running_ && !launcherAlive(launcher_) && ++deadTicks_ > 3) {
            endRunGroup(launcher_); // what the launcher started must not write on
            judgeTask(true);
            emit launcherLost(bs_.fichier);
            deleteEtatNumEtape(store_);
            deadTicks_ = 0;
            bs_.modeogg = 0;
            if (!startHead()) {
                endWithoutNextTask();
                return;
            }
        }
        break;
    }

    emit viewChanged(view());
    if (r.rearm)
        poll_.start();
}

void BatchRunner::remainingTick() {
    remainingTimeTick(bs_, clock_.elapsed() / 1000, texts_);
    emit viewChanged(view());
}

// The close and quit messages of a window scan become SIGTERM and SIGKILL to the last
// encoder process found; the loop is bounded so the caller never hangs on it.
void BatchRunner::endEncoders(int passes) {
    // The task's whole process group at once; the scan below is for what an older version
    // started outside any group of ours.
    endRunGroup(launcher_);
    if (workFolder_.isEmpty())
        return;
    const std::string folder = QDir(workFolder_).absolutePath().toStdString();
    auto lastEncoder = [&]() -> pid_t {
        const std::vector<pid_t> found = findProcesses("mencoder", folder);
        return found.empty() ? 0 : found.back();
    };
    for (int i = 0; i < 3; ++i)
        KillProcess("mencoder", workFolder_);
    for (int i = 0; i < passes; ++i) {
        pid_t pid = lastEncoder();
        if (pid == 0)
            break;
        KillProcess("mencoder", workFolder_);
        ::kill(pid, SIGTERM);
        pid = lastEncoder();
        if (pid != 0)
            ::kill(pid, SIGKILL);
    }
}

// Another process's batch (a headless run) is not ours to stop: its Stopper value and its
// encoders stay untouched.
bool BatchRunner::ownsTheFolder() const {
    return batchRunningElsewhere(workFolder_) == 0;
}

void BatchRunner::stop() {
    bs_.stopAvantLaFin = true;
    poll_.stop();
    remaining_.stop();
    if (ownsTheFolder()) {
        markStopped(store_);
        endEncoders(36);
        abandonTask();
    }
    bs_.gauge = 0;
    if (!reported_)
        end({.end = BatchEnd::Stopped});
}

void BatchRunner::halt() {
    poll_.stop();
    remaining_.stop();
    if (ownsTheFolder()) {
        markStopped(store_);
        endEncoders(37);
        abandonTask();
    }
    if (!reported_)
        end({.end = BatchEnd::Stopped});
}

} // namespace vd
