/*
 * Works through a task list in the calling thread by polling, with no event loop. After the setup
 * checks, startNext hands the head of the list to the compressor and notes the launcher's pid. The
 * loop then sleeps, reads a snapshot of the step values from the store, lets batchTick decide and
 * carries out the action it returns. MainState holds the task lines and BatchState carries
 * progress from tick to tick, so both live as long as the loop. The closing results come from the
 * output files and the start errors, not from the ticks.
 */
#include "run/HeadlessBatch.h"

#include "jobs/Compressor.h"
#include "jobs/EncodingScript.h"
#include "jobs/TaskLine.h"
#include "platform/Store.h"
#include "platform/SystemUtils.h"
#include "run/BatchLogic.h"
#include "run/BatchQueue.h"
#include "run/StepState.h"
#include "session/Deployment.h"
#include "session/SubtitleDefaults.h"
#include "session/ToolDeployer.h"
#include "session/WorkFolder.h"

#include <atomic>
#include <csignal>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <sys/types.h>

namespace vd {
namespace {

// Global because a signal handler receives no context. The handler only sets the flag; the polling
// loop does the real stopping after its current sleep.
std::atomic<bool> g_interrupted{false};
extern "C" void onSignal(int) {
    g_interrupted = true;
}

// Signal 0 delivers nothing and only tests whether the process can be signalled. The check for a
// positive pid matters because kill() takes 0 and negative values as process groups, which would
// make the initial launcher value of 0 look alive.
bool processAlive(qint64 pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

// One entry per task tried, in order, including those that never started. A non-empty problem
// counts as a failure at the end even if a file of that name exists.
struct TaskReport {
    QString output;
    QString problem; // why no encode was started
};

} // namespace

int runHeadlessBatch(const QString& taskListFile, QTextStream& out, QTextStream& err) {
    QStringList lines;
    try {
        lines = readTaskListFile(taskListFile);
    } catch (const std::exception& e) {
        err << "Cannot read the task list " << taskListFile << ": " << e.what() << Qt::endl;
        return 2;
    }
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast(); // a trailing blank line is no task

    Store store;
    if (!store.isOpen()) {
        err << "Cannot open the settings store " << QString::fromStdString(Store::defaultPath())
            << Qt::endl;
        return 2;
    }
    const QString work = chooseWorkFolder(store);
    if (work.isEmpty() || !isWritableFolder(work)) {
        err << "The working folder " << work << " cannot be written." << Qt::endl;
        return 2;
    }
    const QStringList missing = deployTools(work);
    // A missing vstrip is tolerated only when it is the sole missing tool; together with another
    // one it is listed in the error as well.
    if (!missing.isEmpty() && !(missing.size() == 1 && missing.first() == "vstrip")) {
        err << "Missing tools in " << work << ": " << missing.join(", ") << Qt::endl;
        return 2;
    }

    MainState state;
    state.ctx.orientation = storedOrientation(store);
    state.ctx.fontFile = FntFile(store, work, &state.ctx.subSize);
    state.ctx.encoding = encodingFromLocale();
    state.taskList = lines;
    for (const QString& l : lines)
        state.taskView << viewLineFromTask(l);

    const int nbTaches = prepareBatch(state.taskList, work);
    QList<TaskReport> reports;
    if (nbTaches == 0) {
        out << "No task in " << taskListFile << Qt::endl;
        return 0;
    }

    // Installed only once there is work to do, so an interrupt during the setup above still has
    // its previous effect.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    Compressor compressor(work);
    BatchState bs;
    beginBatch(bs);
    // Step and encoder values left by an earlier run would be taken by the first tick for progress
    // of this one, so they go before any task starts.
    clearBatchStart(store);
    clearEncoderValues(store);
    ProgressTexts texts;
    QElapsedTimer clock;
    clock.start();

    qint64 launcher = 0;
    int taskNo = 0;
    // Starts head tasks until one runs; a task that cannot start is reported and skipped.
    auto startNext = [&]() -> bool {
        while (!state.taskList.isEmpty()) {
            // Counts attempts, not successes: if the first of three tasks cannot start, the output
            // reads "Task 1/3 not started", then "Task 2/3".
            ++taskNo;
            const QString head = state.taskList.first();
            TaskReport rep;
            try {
                // The output path is worked out from a copy of the head line before the compressor
                // gets the state, as the list may have changed afterwards. If the options cannot
                // be built, the raw path field still gives the report a name to show.
                rep.output = buildEncoderOptions(head, state.ctx).output;
            } catch (const std::exception&) {
                rep.output = unescapePath(taskField(head, 2));
            }
            BuildOutcome o = compressor.toutCompresser(state);
            if (o.started) {
                bs.fichier = o.fichier;
                launcher = o.launcherPid;
                reports << rep;
                out << "Task " << taskNo << "/" << nbTaches << ": " << rep.output << Qt::endl;
                return true;
            }
            rep.problem = o.error;
            reports << rep;
            err << "Task " << taskNo << "/" << nbTaches << " not started: " << o.error << Qt::endl;
            // Without this removal the loop would try the same unusable line forever.
            if (!state.taskList.isEmpty() && state.taskList.first() == head)
                state.taskList.removeFirst(); // the builder keeps a line it could not use
        }
        return false;
    };

    bool running = startNext();
    bs.stopper = !running;
    // Starts below any percentage, so that a first gauge of 0 is printed too.
    int lastGauge = -1;
    int deadTicks = 0;
    while (running) {
        QThread::msleep(static_cast<unsigned long>(bs.timer1Interval));
        if (g_interrupted) {
            bs.stopAvantLaFin = true;
            markStopped(store);
            for (int i = 0; i < 3; ++i)
                KillProcess("mencoder", work);
            err << "Stopped. The unfinished tasks stay in " << work << "/korbTaches.txt"
                << Qt::endl;
            // 130 is 128 plus SIGINT's number 2, the shell's convention, and SIGTERM returns it as
            // well. Leaving here skips the results and keeps the resume file.
            return 130;
        }
        if (bs.mettreEnIdle)
            bs.mettreEnIdle = applyPriority(0, work);
        TickEnv env;
        env.taskListEmpty = state.taskList.isEmpty();
        env.modeDVD = state.modeDVD;
        // These are the texts of the previous tick, since remainingTimeTick refreshes them only
        // after batchTick has run.
        env.texts = texts;
        const StepSnapshot snap = readStepSnapshot(store);
        const TickResult r = batchTick(bs, snap, env);
        // Removing the caption from the store keeps the next tick from printing it again; the copy
        // in the snapshot still serves the line below.
        if (r.deleteEtapeEnCours)
            deleteEtapeEnCours(store);
        if (r.deleteEtatNumEtape)
            deleteEtatNumEtape(store);
        // Step 5 carries the output path, not a caption.
        if (snap.etapeEnCours && snap.numEtape.value_or("") != "5")
            out << "  Step: " << *snap.etapeEnCours << Qt::endl;
        // On the closing tick the gauge and remaining time are left alone, because the final case
        // prints 100% itself. PowerOff is handled just like Finished: the run ends and nothing
        // here shuts the machine down.
        const bool over = r.action == TickAction::Finished || r.action == TickAction::PowerOff;
        if (!over)
            remainingTimeTick(bs, clock.elapsed() / 1000, texts);
        if (!over && bs.gauge != lastGauge) {
            lastGauge = bs.gauge;
            out << "  Total : " << bs.gauge << "%";
            if (!bs.label3.isEmpty())
                out << "   " << bs.label3;
            out << Qt::endl;
        }
        switch (r.action) {
        case TickAction::StartNextTask:
            deadTicks = 0;
            if (!startNext())
                running = false;
            break;
        case TickAction::Finished:
        case TickAction::PowerOff:
            out << "  Total : 100%" << Qt::endl;
            QFile::remove(work + "/korbTaches.txt");
            running = false;
            break;
        case TickAction::None:
            // A launcher that ended without reporting the end of its task (it could
            // not start, or the script was cut short) would leave us waiting forever.
            if (!processAlive(launcher) && ++deadTicks > 3) {
                // Reached on the fourth tick that finds the launcher gone, as the counter must
                // exceed 3. The ticks before that give batchTick the chance to see an end that was
                // stored just before the launcher exited.
                err << "The encoding of " << bs.fichier << " ended without finishing." << Qt::endl;
                // The next task must not inherit the step values of the one that was lost.
                deleteEtatNumEtape(store);
                deadTicks = 0;
                bs.modeogg = 0;
                if (!startNext()) {
                    QFile::remove(work + "/korbTaches.txt");
                    running = false;
                }
            }
            break;
        }
    }

    int failures = 0;
    out << "Results:" << Qt::endl;
    for (const TaskReport& rep : reports) {
        const QFileInfo fi(rep.output);
        const bool ok = rep.problem.isEmpty() && fi.exists() && fi.size() > 0;
        if (!ok)
            ++failures;
        // Only the first line of a start error is shown, which keeps the results at one line per
        // task.
        out << (ok ? "OK      " : "FAILED  ") << rep.output;
        if (!ok)
            out << (rep.problem.isEmpty() ? "  (no output file, or an empty one)"
                                          : "  (" + rep.problem.section('\n', 0, 0) + ")");
        out << Qt::endl;
    }
    out << (reports.size() - failures) << " of " << reports.size() << " tasks produced their output"
        << Qt::endl;
    return failures == 0 ? 0 : 1;
}

} // namespace vd
