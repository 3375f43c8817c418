// Faults injected into real headless runs: each of our processes killed outright at a seeded
// random point, a stop signal, a disk that fills, a source that vanishes, a store that is
// locked or damaged. After each: no task is lost (its output passes the check, or it waits in
// the resume file, or the results name it FAILED with a reason), no task is called OK falsely,
// and nothing of ours is left running.

#include "jobs/EncodingScript.h"
#include "jobs/TaskExpectation.h"
#include "jobs/TaskLine.h"
#include "media/OutputCheck.h"
#include "platform/ProcessScan.h"
#include "platform/Store.h"
#include "settings/FastDecode.h"
#include "support/Media.h"
#include "support/TestEnv.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <random>
#include <sys/resource.h>

using namespace vd;

namespace {

QString app() {
    return vdtest::binDir() + "/velmora-dazivedi";
}

// The names our processes run under; the headless run's is cut to 15 characters.
const QStringList kOurNames = {"velmora-dazived", "LauMin",  "mencodersh",
                               "mencoder",        "mplayer", "cat"};

QString realFolder(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

QString exeOf(pid_t pid) {
    return QFileInfo(QString("/proc/%1/exe").arg(pid)).canonicalFilePath();
}

QString cmdlineOf(pid_t pid) {
    QFile f(QString("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll().replace('\0', ' '));
}

// Our processes whose current folder is one of `folders`.
QList<ProcessEntry> oursIn(const QStringList& folders) {
    QList<ProcessEntry> found;
    for (const ProcessEntry& e : listOwnProcesses()) {
        if (e.pid == ::getpid() || !kOurNames.contains(QString::fromStdString(e.comm)))
            continue;
        if (folders.contains(realFolder(QString::fromStdString(e.cwd))))
            found << e;
    }
    return found;
}

QString describe(const QList<ProcessEntry>& list) {
    QStringList words;
    for (const ProcessEntry& e : list)
        words << QString("%1 %2").arg(e.pid).arg(cmdlineOf(e.pid));
    return words.join("; ");
}

// The target of a kill: which of our processes, told apart by name and program file.
enum class Target { Run, Launcher, Interpreter, Front, Encoder };

const char* targetName(Target t) {
    switch (t) {
    case Target::Run:
        return "the headless run";
    case Target::Launcher:
        return "LauMin";
    case Target::Interpreter:
        return "mencodersh";
    case Target::Front:
        return "the encoder front";
    case Target::Encoder:
        return "the system MEncoder";
    }
    return "";
}

bool matches(Target t, const ProcessEntry& e, const QString& work) {
    const QString comm = QString::fromStdString(e.comm);
    switch (t) {
    case Target::Run:
        return false;
    case Target::Launcher: // the one that runs the task, not a step report
        return comm == "LauMin" && cmdlineOf(e.pid).contains(" -e");
    case Target::Interpreter:
        return comm == "mencodersh";
    case Target::Front:
        return comm == "mencoder" && exeOf(e.pid).startsWith(work + "/");
    case Target::Encoder:
        return comm == "mencoder" && !exeOf(e.pid).isEmpty() &&
               !exeOf(e.pid).startsWith(work + "/");
    }
    return false;
}

// One run of the program, read as it goes.
struct Runner {
    QProcess p;
    QByteArray out, err;

    void start(const QString& kbe, const QString& folder,
               std::function<void()> childSetup = nullptr) {
        // A runner may start again once its earlier run has ended.
        p.close();
        out.clear();
        err.clear();
        p.setWorkingDirectory(folder);
        if (childSetup)
            p.setChildProcessModifier(childSetup);
        p.start(app(), {"--batch", kbe});
        ASSERT_TRUE(p.waitForStarted());
    }
    void pump(int ms) {
        p.waitForReadyRead(ms);
        out += p.readAllStandardOutput();
        err += p.readAllStandardError();
    }
    bool running() const { return p.state() == QProcess::Running; }
    // Reads for `ms` while the run goes on.
    void pumpFor(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms && running())
            pump(20);
    }
    // Reads until `text` is printed; false when the run ended first.
    bool waitFor(const QByteArray& text, int timeoutMs = 60000) {
        QElapsedTimer t;
        t.start();
        while (!out.contains(text) && running() && t.elapsed() < timeoutMs)
            pump(50);
        pump(0);
        return out.contains(text);
    }
    void finish(int timeoutMs = 120000) {
        QElapsedTimer t;
        t.start();
        while (running() && t.elapsed() < timeoutMs)
            pump(100);
        if (running()) {
            ADD_FAILURE() << "the run did not end";
            p.kill();
        }
        p.waitForFinished();
        pump(0);
    }
    // The exit status; -1 for a run ended by a signal.
    int status() const { return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1; }
    std::string log() const { return (out + "\n--- stderr ---\n" + err).toStdString(); }
};

struct Task {
    QString line, output;
};

// The verdicts a run printed, by output path; "" for OK, else the reason.
QMap<QString, QString> results(const QByteArray& out) {
    QMap<QString, QString> r;
    const QString text = QString::fromLocal8Bit(out);
    for (const QString& l : text.split('\n')) {
        if (l.startsWith("OK      ")) {
            r[l.mid(8)] = "";
        } else if (l.startsWith("FAILED  ")) {
            const QString rest = l.mid(8);
            const qsizetype at = rest.indexOf("  (");
            r[rest.left(at)] = at < 0 ? "?" : rest.mid(at + 3).chopped(1);
        }
    }
    return r;
}

// No file may grow past this in the full-disk case: the last output fits, the others not.
constexpr rlim_t kFileLimit = 200 * 1024;

class FaultInjection : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString work; // the program's working folder, learned from the first run

    // The faults must land while an encode runs: the classic decoding keeps the batch about
    // as long as the clips below are made for (the speed choice makes it shorter).
    void SetUp() override {
        Store store;
        storeFastDecodeChoice(store, false);
    }

    static unsigned seedFor(unsigned fixed) {
        const QByteArray env = qgetenv("VD_FAULT_SEED");
        return env.isEmpty() ? fixed : env.toUInt();
    }

    // Three tasks, the second in two passes; clips long enough that a fault lands while
    // encoding (the batch takes several seconds). `stem` keeps each case's outputs apart.
    QList<Task> makeBatch(const QString& stem) {
        QList<Task> tasks;
        const int seconds[] = {36, 24, 15};
        for (int i = 0; i < 3; ++i) {
            const QString src = dir.filePath(QString("src%1.avi").arg(seconds[i]));
            if (!QFile::exists(src))
                vdtest::makeClip(src, {.width = 640, .height = 480, .seconds = double(seconds[i])});
            TaskChoices t;
            t.source = src;
            t.destination = dir.filePath(QString("%1_out%2.avi").arg(stem).arg(i + 1));
            t.durationMs = seconds[i] * 1000;
            t.options.twoPass = i == 1;
            tasks << Task{buildNormalTaskLine(t), t.destination};
        }
        return tasks;
    }

    QString writeList(const QString& name, const QList<Task>& tasks) {
        QStringList lines;
        for (const Task& t : tasks)
            lines << t.line;
        const QString kbe = dir.filePath(name);
        writeTaskListFile(lines, kbe);
        return kbe;
    }

    void learnWorkFolder() {
        if (work.isEmpty())
            work = realFolder(
                QString::fromStdString(Store().readString(kProgramKey, "TempRep").value_or("")));
    }

    QString resumeFile() const { return work + "/korbTaches.txt"; }

    QStringList resumeOutputs() const {
        QStringList outs;
        if (!QFile::exists(resumeFile()))
            return outs;
        for (const QString& l : readTaskListFile(resumeFile()))
            if (!l.trimmed().isEmpty())
                outs << unescapePath(taskField(l, 2));
        return outs;
    }

    static OutputVerdict verdict(const Task& t) {
        return checkOutput(t.output, expectationForTask(t.line, EncoderContext{}));
    }

    // (a) and (b) for a run that reached its results (or was killed: `printed` false).
    void checkTasks(const QList<Task>& tasks, const Runner& run, bool printed) {
        const QMap<QString, QString> said = results(run.out);
        const QStringList waiting = resumeOutputs();
        // What the run showed, for the log of the suite.
        std::cout << "  status " << run.status();
        for (const Task& t : tasks) {
            std::cout << " | " << QFileInfo(t.output).fileName().toStdString() << ": "
                      << (!said.contains(t.output)   ? "no verdict"
                          : said[t.output].isEmpty() ? "OK"
                                                     : said[t.output].toStdString())
                      << (waiting.contains(t.output) ? ", in the resume file" : "");
        }
        std::cout << std::endl;
        int ok = 0;
        for (const Task& t : tasks) {
            SCOPED_TRACE(t.output.toStdString());
            const OutputVerdict v = verdict(t);
            const bool saidOk = said.contains(t.output) && said[t.output].isEmpty();
            const bool saidFailed = said.contains(t.output) && !said[t.output].isEmpty();
            EXPECT_TRUE(v.ok || waiting.contains(t.output) || saidFailed)
                << "a task was lost: " << v.reason.toStdString() << "\n"
                << run.log();
            if (saidOk) {
                ++ok;
                EXPECT_TRUE(v.ok) << "a false OK: " << v.reason.toStdString() << "\n" << run.log();
            }
            if (printed) {
                EXPECT_TRUE(said.contains(t.output)) << "no verdict\n" << run.log();
            }
        }
        if (run.status() == 0) {
            EXPECT_EQ(ok, tasks.size()) << "status 0 with a task not OK\n" << run.log();
        }
    }

    // (c): after a short grace period, nothing of ours runs in the working folder or ours.
    void checkNothingLeft(const std::string& when) {
        const QStringList folders = {work, realFolder(dir.path())};
        QList<ProcessEntry> left;
        for (int i = 0; i < 50; ++i) {
            left = oursIn(folders);
            if (left.isEmpty())
                break;
            QThread::msleep(100);
        }
        EXPECT_TRUE(left.isEmpty()) << when << ": still running: " << describe(left).toStdString();
    }

    // Waits for task `task` to start and `delayMs` more, then until the target runs, and
    // kills it outright. True when it did.
    bool killAt(Runner& run, Target target, int task, int delayMs) {
        if (!run.waitFor(QString("Task %1/3").arg(task).toUtf8()))
            return false;
        run.pumpFor(delayMs);
        if (target == Target::Run) {
            if (!run.running())
                return false;
            ::kill(pid_t(run.p.processId()), SIGKILL);
            return true;
        }
        while (run.running()) {
            for (const ProcessEntry& e : oursIn({work})) {
                if (matches(target, e, work)) {
                    std::cout << "  kill -9 " << e.pid << " " << cmdlineOf(e.pid).toStdString()
                              << std::endl;
                    return ::kill(e.pid, SIGKILL) == 0;
                }
            }
            run.pump(10);
        }
        return false;
    }
};

struct KillCase {
    Target target;
    unsigned seed;
};

// Kill -9 of each of our processes at a random point of the batch. A killed run leaves its
// helpers behind: the next run must end them and encode what was left, with true results.
TEST_F(FaultInjection, KillOutrightAtRandomPoints) {
    const KillCase cases[] = {
        {Target::Encoder, 1101},  {Target::Front, 2203}, {Target::Interpreter, 3307},
        {Target::Launcher, 4409}, {Target::Run, 5501},
    };
    for (const KillCase& c : cases) {
        const unsigned seed = seedFor(c.seed);
        SCOPED_TRACE(std::string(targetName(c.target)) + ", seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        // A point in the first or the second task; the third shows that the batch goes on.
        const int task = std::uniform_int_distribution<int>(1, 2)(rng);
        int delayMs = std::uniform_int_distribution<int>(0, 1500)(rng);
        // A fast machine may finish the batch before the point: the same point, earlier.
        QList<Task> tasks;
        Runner run;
        bool landed = false;
        for (int attempt = 0; attempt < 4 && !landed; ++attempt, delayMs /= 4) {
            std::cout << "kill -9 of " << targetName(c.target) << ": seed " << seed << ", task "
                      << task << " + " << delayMs << " ms" << std::endl;
            const QString stem = QString("k%1_%2").arg(int(c.target)).arg(attempt);
            tasks = makeBatch(stem);
            run.start(writeList(stem + ".kbe", tasks), dir.path());
            ASSERT_TRUE(run.waitFor("Task 1/3")) << run.log();
            learnWorkFolder();
            ASSERT_FALSE(work.isEmpty());
            landed = killAt(run, c.target, task, delayMs);
            if (!landed) {
                run.finish();
                EXPECT_EQ(run.status(), 0) << run.log();
            }
        }
        EXPECT_TRUE(landed) << "the fault did not land\n" << run.log();
        run.finish();
        checkTasks(tasks, run, c.target != Target::Run);
        if (c.target == Target::Front || c.target == Target::Encoder) {
            // A killed encoder step is a failed step, not an output that only missed the check.
            EXPECT_EQ(run.status(), 1) << run.log();
            EXPECT_TRUE(run.out.contains("the encoder was killed (signal 9)")) << run.log();
        }
        if (c.target != Target::Run) {
            checkNothingLeft("after the batch");
            continue;
        }
        EXPECT_EQ(run.status(), -1);
        std::cout << "  left running by the killed run: " << describe(oursIn({work})).toStdString()
                  << std::endl;
        // The next run resumes what was left and ends whatever the killed one left running.
        ASSERT_TRUE(QFile::exists(resumeFile())) << "the killed run left no resume file";
        const QString again = dir.filePath("resume.kbe");
        QFile::remove(again);
        ASSERT_TRUE(QFile::copy(resumeFile(), again));
        QList<Task> left;
        const QStringList waiting = resumeOutputs();
        for (const Task& t : tasks)
            if (waiting.contains(t.output))
                left << t;
        ASSERT_FALSE(left.isEmpty());
        Runner next;
        next.start(again, dir.path());
        next.finish();
        EXPECT_EQ(next.status(), 0) << next.log();
        checkTasks(left, next, true);
        for (const Task& t : tasks)
            EXPECT_TRUE(verdict(t).ok) << t.output.toStdString() << " was lost\n" << next.log();
        checkNothingLeft("after the next run");
    }
}

// SIGTERM at a random point: the run ends at once with status 130, the unfinished tasks in
// the resume file, no encoder left behind.
TEST_F(FaultInjection, StopSignalAtARandomPoint) {
    const unsigned seed = seedFor(6607);
    std::mt19937 rng(seed);
    int delayMs = std::uniform_int_distribution<int>(0, 4000)(rng);
    // A fast machine may finish the batch before the point: the same point, earlier.
    QList<Task> tasks;
    Runner run;
    for (int attempt = 0; attempt < 4; ++attempt, delayMs /= 4) {
        std::cout << "SIGTERM: seed " << seed << ", after " << delayMs << " ms" << std::endl;
        const QString stem = QString("term%1").arg(attempt);
        tasks = makeBatch(stem);
        run.start(writeList(stem + ".kbe", tasks), dir.path());
        ASSERT_TRUE(run.waitFor("Task 1/3")) << run.log();
        learnWorkFolder();
        run.pumpFor(delayMs);
        if (run.running())
            break;
        run.finish();
        EXPECT_EQ(run.status(), 0) << run.log();
    }
    ASSERT_TRUE(run.running()) << "the batch ended before the signal\n" << run.log();
    run.p.terminate();
    run.finish(15000);
    EXPECT_EQ(run.status(), 130) << run.log();
    EXPECT_TRUE(run.err.contains("Stopped. The unfinished tasks stay in")) << run.log();
    checkTasks(tasks, run, false);
    EXPECT_FALSE(resumeOutputs().isEmpty()) << run.log();
    checkNothingLeft("after SIGTERM");
}

// A disk that fills: no file may grow past a limit, for the run and all it starts. The last
// output fits, the others cannot be written whole; those must fail, and say so.
TEST_F(FaultInjection, DiskThatFills) {
    const QList<Task> tasks = makeBatch("full");
    // The tools are carried before the limit: a disk fills while a batch runs.
    Runner warm;
    warm.start(writeList("empty.kbe", {}), dir.path());
    warm.finish();
    ASSERT_EQ(warm.status(), 0) << warm.log();
    learnWorkFolder();

    Runner run;
    run.start(writeList("full.kbe", tasks), dir.path(), [] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{kFileLimit, kFileLimit};
        ::setrlimit(RLIMIT_FSIZE, &lim);
    });
    run.finish();
    checkTasks(tasks, run, true);
    const QMap<QString, QString> said = results(run.out);
    int failed = 0;
    for (const Task& t : tasks)
        failed += said.value(t.output).isEmpty() ? 0 : 1;
    EXPECT_GE(failed, 1) << run.log();
    EXPECT_NE(run.status(), 0) << run.log();
    checkNothingLeft("after the full disk");
}

// A source that vanishes after the batch began: its task fails with the cause, the others
// are encoded.
TEST_F(FaultInjection, SourceVanishesBeforeItsTask) {
    const QList<Task> tasks = makeBatch("gone");
    Runner run;
    run.start(writeList("gone.kbe", tasks), dir.path());
    ASSERT_TRUE(run.waitFor("Task 1/3")) << run.log();
    learnWorkFolder();
    const QString src = unescapePath(taskField(tasks[2].line, 1));
    ASSERT_TRUE(QFile::rename(src, src + ".moved"));
    run.finish();
    checkTasks(tasks, run, true);
    const QMap<QString, QString> said = results(run.out);
    EXPECT_EQ(said.value(tasks[0].output, "?"), "") << run.log();
    EXPECT_EQ(said.value(tasks[1].output, "?"), "") << run.log();
    EXPECT_EQ(said.value(tasks[2].output), "the source does not exist") << run.log();
    EXPECT_EQ(run.status(), 1) << run.log();
    checkNothingLeft("after the vanished source");
}

// The store locked by another process for a while at a random point, and a store damaged
// before the run: the batch waits or starts afresh, and every task is still encoded.
TEST_F(FaultInjection, StoreLockedOrDamaged) {
    const QString storePath = QString::fromStdString(Store::defaultPath());
    {
        const unsigned seed = seedFor(7703);
        std::mt19937 rng(seed);
        const int delayMs = std::uniform_int_distribution<int>(0, 3000)(rng);
        std::cout << "locked store: seed " << seed << ", after " << delayMs << " ms" << std::endl;
        const QList<Task> tasks = makeBatch("lock");
        Runner run;
        run.start(writeList("lock.kbe", tasks), dir.path());
        ASSERT_TRUE(run.waitFor("Task 1/3")) << run.log();
        learnWorkFolder();
        run.pumpFor(delayMs);
        QProcess holder; // holds an exclusive lock until its input ends
        holder.start("sqlite3", {storePath});
        ASSERT_TRUE(holder.waitForStarted());
        holder.write(".timeout 10000\nBEGIN EXCLUSIVE;\nSELECT 'held';\n");
        ASSERT_TRUE(holder.waitForReadyRead(5000)) << holder.readAllStandardError().toStdString();
        run.pumpFor(4000);
        holder.write("COMMIT;\n");
        holder.closeWriteChannel();
        EXPECT_TRUE(holder.waitForFinished(5000));
        run.finish();
        checkTasks(tasks, run, true);
        EXPECT_EQ(run.status(), 0) << run.log();
        checkNothingLeft("after the locked store");
    }
    {
        QFile f(storePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        std::mt19937 rng(seedFor(8807));
        QByteArray junk(16384, '\0');
        for (char& c : junk)
            c = char(rng());
        f.write(junk);
        f.close();
        const QList<Task> tasks = makeBatch("bad");
        Runner run;
        run.start(writeList("bad.kbe", tasks), dir.path());
        run.finish();
        EXPECT_TRUE(run.err.contains("was damaged")) << run.log();
        learnWorkFolder();
        checkTasks(tasks, run, true);
        EXPECT_EQ(run.status(), 0) << run.log();
        checkNothingLeft("after the damaged store");
    }
}

} // namespace
