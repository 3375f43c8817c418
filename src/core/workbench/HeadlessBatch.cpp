/*
 * Encodes a list of task lines without a window and turns the run into printed lines and an exit
 * status. Control goes from the reading of the list to the opening of a session, then to
 * runTaskLines, where a BatchRunner drives the tasks inside a local event loop. The runner calls
 * back for its next task, and these callbacks share the locals of runTaskLines by reference: the
 * list left, the task number, the last gauge and the width of the live line. At the end the
 * reports gathered at each start are matched by position with the results the runner hands over.
 */
#include "workbench/HeadlessBatch.h"

#include "jobs/DeviceProfile.h"
#include "jobs/EncodingScript.h"
#include "jobs/ScriptBuilder.h"
#include "jobs/TaskLine.h"
#include "jobs/TaskSpec.h"
#include "platform/Store.h"
#include "platform/SystemUtils.h"
#include "run/BatchLock.h"
#include "run/BatchQueue.h"
#include "run/BatchRunner.h"
#include "settings/FastDecode.h"
#include "startup/StoreNotice.h"
#include "workbench/Workbench.h"
#include "workfolder/Deployment.h"
#include "workfolder/ToolDeployer.h"
#include "workfolder/WorkFolder.h"

#include <atomic>
#include <csignal>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace vd {
namespace {

// Atomic because a signal can interrupt the program at any point. The handler only sets the flag;
// the timer in runTaskLines sees it and stops the runner from the event loop, where such work is
// allowed.
std::atomic<bool> g_interrupted{false};
extern "C" void onSignal(int) {
    g_interrupted = true;
}

// One per refused source or task taken from the list, in that order. A started task must add
// exactly one, since the results are matched to the started reports by position.
struct TaskReport {
    QString output;
    QString problem; // why no encode was started
    bool started = false;
};

} // namespace

QString taskListProblemText(const Problem& p, const QString& taskListFile) {
    if (p.kind == ProblemKind::FileUnreadable)
        return "Cannot read the task list " + taskListFile + ": " + p.words;
    return p.words;
}

QString notStartedReason(const Problem& p, int taskNo) {
    if (p.kind == ProblemKind::TaskLineRefused) // "Invalid task line: <why>\n<line>"
        return QString("invalid task line %1 (%2)")
            .arg(taskNo)
            .arg(p.words.section('\n', 0, 0).section(": ", 1));
    return p.words.section('\n', 0, 0);
}

int runHeadlessBatch(const QString& taskListFile, QTextStream& out, QTextStream& err) {
    // A list that holds one line the program does not write runs none of its tasks.
    const Checked<QStringList> read = readCheckedTaskList(taskListFile);
    // Comes before the session is opened, so a refused list neither deploys tools nor ends a
    // left-over process.
    if (!read) {
        err << taskListProblemText(*read.problem, taskListFile) << Qt::endl;
        return 2;
    }
    const std::unique_ptr<HeadlessSession> hs = HeadlessSession::open(err);
    if (!hs)
        return 2;
    return runTaskLines(*hs, read.value, taskListFile, out, err);
}

// Defined here because the header only declares Session, and unique_ptr needs the whole type to
// delete it.
HeadlessSession::~HeadlessSession() = default;

// Each null return has already printed its reason on `err`, so a caller adds no words of its own.
std::unique_ptr<HeadlessSession> HeadlessSession::open(QTextStream& err) {
    if (const std::optional<Problem> problem = privateFoldersProblem()) {
        err << problem->words << Qt::endl;
        return nullptr;
    }
    const StoreCheck check = checkStore();
    const QString storePath = QString::fromStdString(Store::defaultPath());
    // A damaged store is only reported here; the run goes on unless the store is unusable or did
    // not open.
    if (check.state != StoreCheck::State::Fine)
        err << storeNotice(check, storePath) << Qt::endl;
    std::unique_ptr<HeadlessSession> hs(new HeadlessSession);
    hs->session_ = std::make_unique<Session>(check); // checked above: not a second check
    Session& session = *hs->session_;
    Store& store = session.store();
    if (check.state == StoreCheck::State::Unusable || !store.isOpen()) {
        // For the other states the notice above has already told why.
        if (check.state == StoreCheck::State::Fine)
            err << "Cannot open the settings store " << storePath << Qt::endl;
        return nullptr;
    }
    const QString work = chooseWorkFolder(store);
    if (work.isEmpty() || !isWritableFolder(work)) {
        err << "The working folder " << work << " cannot be written." << Qt::endl;
        return nullptr;
    }
    // Checked before the tools are carried, which would replace them under the other run;
    // what a run killed outright left running there is ended first.
    endProcessesOfDeadRun(work);
    // Any value but zero means the folder is taken; only a positive one is printed as a process
    // number.
    if (const qint64 holder = batchRunningElsewhere(work)) {
        err << "Another batch is running in " << work
            << (holder > 0 ? QString(" (process %1)").arg(holder) : QString())
            << ". Wait for its end." << Qt::endl;
        return nullptr;
    }
    const QStringList missing = deployTools(work);
    // "vstrip" may be missing when it is the only one: {"vstrip"} goes on, while "vstrip" with a
    // second missing tool stops the run and names both.
    if (!missing.isEmpty() && !(missing.size() == 1 && missing.first() == "vstrip")) {
        err << "Missing tools in " << work << ": " << missing.join(", ") << Qt::endl;
        return nullptr;
    }
    setUpSessionWithoutWindow(session, work);
    hs->work_ = work;
    return hs;
}

// Call it before a source is described: describeSource starts the output size from these two
// limits.
QString takeDeviceScreen(Session& s) {
    const ScreenLimits limits = screenLimits(getResolution(s.device));
    s.maxWidth = limits.lMax;
    s.maxHeight = limits.hMax;
    return getShortDevice(s.device);
}

QString liveProgressLine(int taskNo, int tasks, int gauge, const QString& speedPanel,
                         const QString& timeLeft) {
    // The gauge is padded to three places so that the line does not jump: task 2 of 5 at 7 with
    // "31 fps" and "--> 12 s" gives "Task 2/5    7%  31 fps  12 s left".
    QString line = QString("Task %1/%2  %3%").arg(taskNo).arg(tasks).arg(gauge, 3);
    if (!speedPanel.isEmpty())
        line += "  " + speedPanel;
    // "Estimated time remaining --> 12 s": the words after the arrow.
    const QString left = timeLeft.section("--> ", 1).trimmed();
    // A text without the arrow has no second section, so nothing is added.
    if (!left.isEmpty())
        line += "  " + left + " left";
    return line;
}

int runTaskLines(HeadlessSession& hs, const QStringList& lines, const QString& listName,
                 QTextStream& out, QTextStream& err, const HeadlessRunOptions& options) {
    Session& session = hs.session();
    const QString work = hs.workFolder();
    const Workbench bench(session);
    MainState state;
    state.ctx = bench.encoderContext();
    state.taskList = lines;
    for (const QString& l : lines)
        state.taskView << viewLineFromTask(l);

    // Kept as the N of "Task n/N", because the list itself shrinks while the tasks start.
    const int nbTaches = prepareBatch(state.taskList, work);
    QList<TaskReport> reports;
    // Refused sources lead the results; being not started, they never take a result of the runner.
    for (const NotQueued& n : options.notQueued)
        reports << TaskReport{n.output, n.reason, false};
    // Refused sources alone still go on to the results, so that they count as failures.
    if (nbTaches == 0 && reports.isEmpty()) {
        out << "No task in " << listName << Qt::endl;
        return 0;
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal); // the terminal closed: stop as for Ctrl+C

    // The live line is rewritten in place; anything else printed first wipes it.
    int liveWidth = 0;
    const auto wipeLive = [&] {
        if (liveWidth > 0) {
            out << '\r' << QString(liveWidth, ' ') << '\r';
            out.flush();
            liveWidth = 0;
        }
    };
    const auto showLive = [&](const QString& text) {
        out << '\r' << text;
        if (text.size() < liveWidth)
            out << QString(liveWidth - text.size(), ' ');
        out.flush();
        // Keeps the greatest width drawn: 30 characters after 40 get 10 blanks, and a later wipe
        // still clears 40.
        liveWidth = int(qMax(text.size(), qsizetype(liveWidth)));
    };

    ScriptBuilder scriptBuilder(work);
    int taskNo = 0;
    int lastGauge = -1;
    BatchRunner::Tasks tasks;
    // Starts head tasks until one runs; a task that cannot start is reported and skipped.
    tasks.startHeadTask = [&]() -> BuildOutcome {
        while (!state.taskList.isEmpty()) {
            ++taskNo;
            const QString head = state.taskList.first();
            TaskReport rep;
            // The output is looked up before the build, which may take the line off the list. A
            // line that gives no options is still named by its second field.
            try {
                rep.output = buildEncoderOptions(head, state.ctx).output;
            } catch (const std::exception&) {
                rep.output = unescapePath(taskField(head, 2));
            }
            BuildOutcome o = scriptBuilder.toutCompresser(state);
            if (o.started) {
                rep.started = true;
                reports << rep;
                wipeLive();
                out << "Task " << taskNo << "/" << nbTaches << ": " << rep.output << Qt::endl;
                // The gauge is -1 until the first view arrives; the line then shows 0.
                if (options.liveLine)
                    showLive(liveProgressLine(taskNo, nbTaches, qMax(lastGauge, 0), {}, {}));
                return o;
            }
            const QString words = o.problem ? o.problem->words : QString();
            rep.problem = o.problem ? notStartedReason(*o.problem, taskNo) : QString();
            reports << rep;
            wipeLive();
            err << "Task " << taskNo << "/" << nbTaches << " not started: " << words << Qt::endl;
            // Without this removal the loop would take the same head again without end.
            if (!state.taskList.isEmpty() && state.taskList.first() == head)
                state.taskList.removeFirst(); // the builder keeps a line it could not use
        }
        return {};
    };
    tasks.taskListEmpty = [&] { return state.taskList.isEmpty(); };
    tasks.modeDVD = [&] { return state.modeDVD; };
    BatchRunner runner(work, tasks);
    // Like any command-line encoder it runs at the priority it was started with (nice).
    runner.keepInheritedPriority();

    QEventLoop loop;
    bool interrupted = false;
    QObject::connect(&runner, &BatchRunner::stepStarted, [&](const QString& caption) {
        if (!options.liveLine)
            out << "  Step: " << caption << Qt::endl;
    });
    QString lastLive;
    QObject::connect(&runner, &BatchRunner::viewChanged, [&](const BatchView& v) {
        // A view that arrives after the end would draw the live line again once it has been wiped.
        if (!runner.isRunning())
            return;
        if (options.liveLine) {
            const QString line = liveProgressLine(taskNo, nbTaches, v.gauge, v.panels[1], v.label3);
            if (line != lastLive)
                showLive(line);
            lastLive = line;
            lastGauge = v.gauge;
            return;
        }
        // One line for each change of the percentage; the start value -1 lets 0 % be printed too.
        if (v.gauge == lastGauge)
            return;
        lastGauge = v.gauge;
        out << "  Total : " << v.gauge << "%";
        if (!v.label3.isEmpty())
            out << "   " << v.label3;
        out << Qt::endl;
    });
    QObject::connect(&runner, &BatchRunner::launcherLost, [&](const QString& fichier) {
        wipeLive();
        err << "The encoding of " << fichier << " ended without finishing." << Qt::endl;
    });
    QList<TaskResult> results;
    QObject::connect(&runner, &BatchRunner::finished, [&](const BatchOutcome& o) {
        results = o.results;
        wipeLive();
        if (o.end == BatchEnd::Stopped)
            err << "Stopped. The unfinished tasks stay in " << work << "/korbTaches.txt"
                << Qt::endl;
        else if (o.complete && !options.liveLine)
            out << "  Total : 100%" << Qt::endl;
        loop.quit();
    });
    QTimer signalWatch;
    signalWatch.setInterval(100);
    QObject::connect(&signalWatch, &QTimer::timeout, [&] {
        // Only asks for the stop: the loop ends through `finished`, which also brings the results
        // of the tasks done so far.
        if (g_interrupted && runner.isRunning()) {
            interrupted = true;
            runner.stop();
        }
    });

    if (nbTaches == 0) {
        // Every source was refused before it became a task: nothing to run.
    } else if (runner.start(nbTaches)) {
        signalWatch.start();
        loop.exec();
    } else if (!runner.refusal().isEmpty()) {
        err << runner.refusal() << Qt::endl;
        return 2;
    } else {
        // No return here: the results below still print the reasons that startHeadTask gathered.
        batchStartedNothing(state.taskList, work);
    }

    // Tasks that started are judged by the runner, in the same order.
    int failures = 0, checkFailures = 0; // the latter: tasks whose steps all succeeded
    qsizetype judged = 0;
    out << "Results:" << Qt::endl;
    // With A refused, B and C started, and two results: A keeps its own reason, B takes results[0]
    // and C results[1]. A started task without a result counts as failed.
    for (const TaskReport& rep : reports) {
        TaskResult r{rep.output, false, rep.problem, false};
        if (rep.started)
            r = judged < results.size() ? results[judged++]
                                        : TaskResult{rep.output, false, "the task did not end"};
        if (!r.ok) {
            ++failures;
            if (r.onlyTheCheck)
                ++checkFailures;
        }
        out << (r.ok ? "OK      " : r.stopped ? "STOPPED " : "FAILED  ") << rep.output;
        if (!r.ok)
            out << "  (" << r.reason << ")";
        out << Qt::endl;
    }
    out << (reports.size() - failures) << " of " << reports.size()
        << (reports.size() == 1 ? " task produced its output" : " tasks produced their output")
        << Qt::endl;
    // Tested before the failures, so an interrupted run gives 130 whatever its tasks did.
    if (interrupted)
        return 130;
    if (failures == 0)
        return 0;
    // Two failures that are both of the check give 3; if one of them is a failed encoder, the
    // counts are 2 and 1 and the status is 1.
    return failures == checkFailures ? 3 : 1;
}

} // namespace vd
