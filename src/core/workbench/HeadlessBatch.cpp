#include "workbench/HeadlessBatch.h"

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

std::atomic<bool> g_interrupted{false};
extern "C" void onSignal(int) {
    g_interrupted = true;
}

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
    if (!read) {
        err << taskListProblemText(*read.problem, taskListFile) << Qt::endl;
        return 2;
    }
    const QStringList& lines = read.value;

    if (const std::optional<Problem> problem = privateFoldersProblem()) {
        err << problem->words << Qt::endl;
        return 2;
    }
    const StoreCheck check = checkStore();
    const QString storePath = QString::fromStdString(Store::defaultPath());
    if (check.state != StoreCheck::State::Fine)
        err << storeNotice(check, storePath) << Qt::endl;
    Session session(check); // checked above: not a second integrity check
    Store& store = session.store();
    if (check.state == StoreCheck::State::Unusable || !store.isOpen()) {
        if (check.state == StoreCheck::State::Fine)
            err << "Cannot open the settings store " << storePath << Qt::endl;
        return 2;
    }
    const QString work = chooseWorkFolder(store);
    if (work.isEmpty() || !isWritableFolder(work)) {
        err << "The working folder " << work << " cannot be written." << Qt::endl;
        return 2;
    }
    // Checked before the tools are carried, which would replace them under the other run;
    // what a run killed outright left running there is ended first.
    endProcessesOfDeadRun(work);
    if (const qint64 holder = batchRunningElsewhere(work)) {
        err << "Another batch is running in " << work
            << (holder > 0 ? QString(" (process %1)").arg(holder) : QString())
            << ". Wait for its end." << Qt::endl;
        return 2;
    }
    const QStringList missing = deployTools(work);
    if (!missing.isEmpty() && !(missing.size() == 1 && missing.first() == "vstrip")) {
        err << "Missing tools in " << work << ": " << missing.join(", ") << Qt::endl;
        return 2;
    }

    setUpSessionWithoutWindow(session, work);
    const Workbench bench(session);
    MainState state;
    state.ctx = bench.encoderContext();
    state.taskList = lines;
    for (const QString& l : lines)
        state.taskView << viewLineFromTask(l);

    const int nbTaches = prepareBatch(state.taskList, work);
    QList<TaskReport> reports;
    if (nbTaches == 0) {
        out << "No task in " << taskListFile << Qt::endl;
        return 0;
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal); // the terminal closed: stop as for Ctrl+C

    ScriptBuilder scriptBuilder(work);
    int taskNo = 0;
    BatchRunner::Tasks tasks;
    // Starts head tasks until one runs; a task that cannot start is reported and skipped.
    tasks.startHeadTask = [&]() -> BuildOutcome {
        while (!state.taskList.isEmpty()) {
            ++taskNo;
            const QString head = state.taskList.first();
            TaskReport rep;
            try {
                rep.output = buildEncoderOptions(head, state.ctx).output;
            } catch (const std::exception&) {
                rep.output = unescapePath(taskField(head, 2));
            }
            BuildOutcome o = scriptBuilder.toutCompresser(state);
            if (o.started) {
                rep.started = true;
                reports << rep;
                out << "Task " << taskNo << "/" << nbTaches << ": " << rep.output << Qt::endl;
                return o;
            }
            const QString words = o.problem ? o.problem->words : QString();
            rep.problem = o.problem ? notStartedReason(*o.problem, taskNo) : QString();
            reports << rep;
            err << "Task " << taskNo << "/" << nbTaches << " not started: " << words << Qt::endl;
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
    int lastGauge = -1;
    QObject::connect(&runner, &BatchRunner::stepStarted,
                     [&](const QString& caption) { out << "  Step: " << caption << Qt::endl; });
    QObject::connect(&runner, &BatchRunner::viewChanged, [&](const BatchView& v) {
        if (!runner.isRunning() || v.gauge == lastGauge)
            return;
        lastGauge = v.gauge;
        out << "  Total : " << v.gauge << "%";
        if (!v.label3.isEmpty())
            out << "   " << v.label3;
        out << Qt::endl;
    });
    QObject::connect(&runner, &BatchRunner::launcherLost, [&](const QString& fichier) {
        err << "The encoding of " << fichier << " ended without finishing." << Qt::endl;
    });
    QList<TaskResult> results;
    QObject::connect(&runner, &BatchRunner::finished, [&](const BatchOutcome& o) {
        results = o.results;
        if (o.end == BatchEnd::Stopped)
            err << "Stopped. The unfinished tasks stay in " << work << "/korbTaches.txt"
                << Qt::endl;
        else if (o.complete)
            out << "  Total : 100%" << Qt::endl;
        loop.quit();
    });
    QTimer signalWatch;
    signalWatch.setInterval(100);
    QObject::connect(&signalWatch, &QTimer::timeout, [&] {
        if (g_interrupted && runner.isRunning()) {
            interrupted = true;
            runner.stop();
        }
    });

    if (runner.start(nbTaches)) {
        signalWatch.start();
        loop.exec();
    } else if (!runner.refusal().isEmpty()) {
        err << runner.refusal() << Qt::endl;
        return 2;
    } else {
        batchStartedNothing(state.taskList, work);
    }

    // Tasks that started are judged by the runner, in the same order.
    int failures = 0, checkFailures = 0; // the latter: tasks whose steps all succeeded
    qsizetype judged = 0;
    out << "Results:" << Qt::endl;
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
    out << (reports.size() - failures) << " of " << reports.size() << " tasks produced their output"
        << Qt::endl;
    if (interrupted)
        return 130;
    if (failures == 0)
        return 0;
    return failures == checkFailures ? 3 : 1;
}

} // namespace vd
