// Every way the program can end, at several points of a real batch (the machine's MEncoder
// through our launcher, interpreter and encoder front): the window's close box, SIGTERM,
// SIGINT, SIGHUP, a crash and kill -9. After each, within seconds: no process of ours runs,
// no output is half-written under its final name, the unfinished tasks wait in the resume
// file, and the working folder is free for the next start. And one destination has one
// writer, whichever runs write it.

#include "jobs/EncodingScript.h"
#include "jobs/TaskExpectation.h"
#include "jobs/TaskLine.h"
#include "media/OutputCheck.h"
#include "platform/ProcessScan.h"
#include "platform/Store.h"
#include "platform/SystemUtils.h"
#include "run/BatchLock.h"
#include "settings/FastDecode.h"
#include "support/Media.h"
#include "support/TestEnv.h"

#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace vd;

namespace {

using vdtest::waitFor;

const QStringList kHelpers = {"LauMin", "mencodersh", "mencoder", "mplayer", "cat"};

QString canonical(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

QString cmdlineOf(pid_t pid) {
    QFile f(QString("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll().replace('\0', ' '));
}

// Our helpers (not zombies) whose current folder is one of `folders`.
QStringList helpersIn(const QStringList& folders) {
    QStringList found;
    for (const ProcessEntry& e : listOwnProcesses())
        if (e.state != 'Z' && kHelpers.contains(QString::fromStdString(e.comm)) &&
            folders.contains(canonical(QString::fromStdString(e.cwd))))
            found << QString("%1 %2").arg(e.pid).arg(cmdlineOf(e.pid));
    return found;
}

// The processes that have `file` open, for a message.
QString holdersOf(const QString& file) {
    QStringList found;
    const QString target = canonical(file);
    for (const ProcessEntry& e : listOwnProcesses()) {
        const QDir fds(QString("/proc/%1/fd").arg(e.pid));
        for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System))
            if (fd.symLinkTarget() == target)
                found << QString("%1 %2 (%3)").arg(e.pid).arg(cmdlineOf(e.pid)).arg(e.state);
    }
    return found.join("; ");
}

enum class Exit { CloseBox, Term, Int, Hup, Crash, Kill };
enum class Point { Starting, Encoding, SecondTask };

const char* exitName(Exit e) {
    switch (e) {
    case Exit::CloseBox:
        return "close box";
    case Exit::Term:
        return "SIGTERM";
    case Exit::Int:
        return "SIGINT";
    case Exit::Hup:
        return "SIGHUP";
    case Exit::Crash:
        return "crash (SIGSEGV)";
    case Exit::Kill:
        return "kill -9";
    }
    return "";
}

int signalOf(Exit e) {
    switch (e) {
    case Exit::CloseBox:
        return SIGUSR2; // the session closes its main window as a window manager would
    case Exit::Term:
        return SIGTERM;
    case Exit::Int:
        return SIGINT;
    case Exit::Hup:
        return SIGHUP;
    case Exit::Crash:
        return SIGSEGV;
    case Exit::Kill:
        return SIGKILL;
    }
    return 0;
}

const char* pointName(Point p) {
    switch (p) {
    case Point::Starting:
        return "launcher starting";
    case Point::Encoding:
        return "encoder writing";
    case Point::SecondTask:
        return "second task";
    }
    return "";
}

struct Task {
    QString line, output;
};

class ExitPaths : public ::testing::Test {
protected:
    static inline QTemporaryDir* dir = nullptr;
    QString work;

    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        // Long enough that what a fault leaves running would still run when it is looked for.
        vdtest::makeClip(dir->filePath("src.avi"), {.width = 640, .height = 480, .seconds = 240});
        vdtest::makeClip(dir->filePath("short.avi"), {.width = 320, .height = 240, .seconds = 2});
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }

    void SetUp() override {
        Store store;
        storeFastDecodeChoice(store, false); // the classic decoding: a longer encode
        qputenv("VD_HELPER_DIR", vdtest::binDir().toUtf8());
    }

    // As on a desktop, the session's output goes to a file (a journal), not to a pipe that
    // closes with it and would end what still writes there.
    static void logTo(QProcess& p) {
        p.setStandardOutputFile(dir->filePath("session.log"), QIODevice::Append);
        p.setStandardErrorFile(dir->filePath("session.log"), QIODevice::Append);
    }

    static Task task(const QString& source, const QString& output, double seconds) {
        TaskChoices t;
        t.source = source;
        t.destination = output;
        t.durationMs = int(seconds * 1000);
        return {buildNormalTaskLine(t), output};
    }

    static QString writeList(const QString& name, const QList<Task>& tasks) {
        QStringList lines;
        for (const Task& t : tasks)
            lines << t.line;
        const QString kbe = dir->filePath(name);
        writeTaskListFile(lines, kbe);
        return kbe;
    }

    void learnWorkFolder() {
        work = canonical(
            QString::fromStdString(Store().readString(kProgramKey, "TempRep").value_or("")));
    }

    QStringList resumeOutputs() const {
        QStringList outs;
        const QString resume = work + "/korbTaches.txt";
        if (QFile::exists(resume))
            for (const QString& l : readTaskListFile(resume))
                if (!l.trimmed().isEmpty())
                    outs << unescapePath(taskField(l, 2));
        return outs;
    }

    // What an earlier case left must not be blamed on the next one.
    void clearLeftovers() {
        if (work.isEmpty())
            return;
        for (int round = 0; round < 5; ++round)
            for (const QString& name : kHelpers)
                KillProcess(name, work);
        QFile::remove(work + "/korbTaches.txt");
    }

    // When `point` of the run is reached; false when the run ended first.
    bool reach(QProcess& p, Point point, const QList<Task>& tasks) {
        // Its working folder is known once the session has stored it.
        if (!waitFor([&] { return learnWorkFolder(), !work.isEmpty(); }, 30000))
            return false;
        const auto launcherRuns = [&] {
            for (const ProcessEntry& e : listOwnProcesses())
                if (e.comm == "LauMin" && canonical(QString::fromStdString(e.cwd)) == work &&
                    cmdlineOf(e.pid).contains(" -e"))
                    return true;
            return false;
        };
        const auto partialGrows = [&](const Task& t) {
            return QFileInfo(partialOutputPath(t.output)).size() > 64 * 1024;
        };
        const auto running = [&] { return p.state() == QProcess::Running; };
        switch (point) {
        case Point::Starting:
            return waitFor([&] { return launcherRuns() || !running(); }, 60000) && running();
        case Point::Encoding:
            return waitFor([&] { return partialGrows(tasks[0]) || !running(); }, 60000) &&
                   running();
        case Point::SecondTask:
            return waitFor([&] { return partialGrows(tasks[1]) || !running(); }, 90000) &&
                   running();
        }
        return false;
    }
};

struct ExitCase {
    Exit exit;
    Point point;
};

TEST_F(ExitPaths, NothingOfOursOutlivesTheProgramAndNoTaskIsLost) {
    std::vector<ExitCase> cases;
    for (Exit e : {Exit::CloseBox, Exit::Term, Exit::Int, Exit::Hup, Exit::Crash, Exit::Kill})
        for (Point p : {Point::Starting, Point::Encoding, Point::SecondTask})
            cases.push_back({e, p});
    int n = 0;
    for (const ExitCase& c : cases) {
        const std::string name = std::string(exitName(c.exit)) + " at " + pointName(c.point);
        SCOPED_TRACE(name);
        ++n;
        // The first task is short when the fault waits for the second.
        const QList<Task> tasks = {
            c.point == Point::SecondTask
                ? task(dir->filePath("short.avi"), dir->filePath(QString("c%1_a.avi").arg(n)), 2)
                : task(dir->filePath("src.avi"), dir->filePath(QString("c%1_a.avi").arg(n)), 240),
            task(dir->filePath("src.avi"), dir->filePath(QString("c%1_b.avi").arg(n)), 240)};
        const QString kbe = writeList(QString("c%1.kbe").arg(n), tasks);

        QProcess session;
        logTo(session);
        session.start(vdtest::binDir() + "/exit_paths_window", {kbe});
        ASSERT_TRUE(session.waitForStarted());
        const bool reached = reach(session, c.point, tasks);
        learnWorkFolder();
        ASSERT_TRUE(reached) << "the run ended before the fault";
        QElapsedTimer clock;
        clock.start();
        ::kill(pid_t(session.processId()), signalOf(c.exit));
        ASSERT_TRUE(session.waitForFinished(15000)) << "the program did not end";
        const qint64 programEnd = clock.elapsed();

        // Nothing of ours runs within a few seconds, and the working folder is free again.
        QStringList left;
        waitFor(
            [&] {
                return (left = helpersIn({work, canonical(dir->path())})).isEmpty() &&
                       batchRunningElsewhere(work) == 0;
            },
            5000);
        const qint64 allEnded = clock.elapsed();
        EXPECT_TRUE(left.isEmpty()) << "still running: " << left.join("; ").toStdString();

        // No output under its final name unless it is whole, and each unfinished task waits
        // in the resume file for the next start.
        const QStringList waiting = resumeOutputs();
        QStringList unfinished;
        for (const Task& t : tasks) {
            const bool exists = QFileInfo::exists(t.output);
            if (exists) {
                const OutputVerdict v =
                    checkOutput(t.output, expectationForTask(t.line, EncoderContext{}));
                EXPECT_TRUE(v.ok) << t.output.toStdString() << ": " << v.reason.toStdString();
            }
            if (!exists)
                unfinished << t.output;
        }
        EXPECT_EQ(waiting.join(" | ").toStdString(), unfinished.join(" | ").toStdString());
        // The next start finds the working folder free.
        EXPECT_EQ(batchRunningElsewhere(work), 0)
            << "held by: " << holdersOf(work + "/batch.lock").toStdString();
        std::cout << "  " << name << ": program ended in " << programEnd << " ms, all ended in "
                  << allEnded << " ms, left " << left.size() << ", resume " << waiting.size() << "/"
                  << unfinished.size() << std::endl;
        clearLeftovers();
    }
}

// The next start takes up what a killed run left, and encodes it whole.
TEST_F(ExitPaths, AKilledRunsTasksAreEncodedAtTheNextStart) {
    const QList<Task> tasks = {task(dir->filePath("src.avi"), dir->filePath("next_a.avi"), 240),
                               task(dir->filePath("short.avi"), dir->filePath("next_b.avi"), 2)};
    QProcess session;
    logTo(session);
    session.start(vdtest::binDir() + "/exit_paths_window", {writeList("next.kbe", tasks)});
    ASSERT_TRUE(session.waitForStarted());
    ASSERT_TRUE(reach(session, Point::Encoding, tasks));
    learnWorkFolder();
    ::kill(pid_t(session.processId()), SIGKILL);
    session.waitForFinished();
    ASSERT_EQ(resumeOutputs().join(" | ").toStdString(),
              (QStringList{tasks[0].output, tasks[1].output}).join(" | ").toStdString());
    const QString kept = dir->filePath("resumed.kbe");
    QFile::remove(kept);
    ASSERT_TRUE(QFile::copy(work + "/korbTaches.txt", kept));

    QProcess next;
    next.setProcessChannelMode(QProcess::MergedChannels);
    next.start(vdtest::binDir() + "/velmora-dazivedi", {"--batch", kept});
    ASSERT_TRUE(next.waitForFinished(180000));
    const QString out = QString::fromLocal8Bit(next.readAll());
    EXPECT_EQ(next.exitCode(), 0) << out.toStdString();
    for (const Task& t : tasks) {
        const OutputVerdict v = checkOutput(t.output, expectationForTask(t.line, EncoderContext{}));
        EXPECT_TRUE(v.ok) << t.output.toStdString() << ": " << v.reason.toStdString() << "\n"
                          << out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(partialOutputPath(t.output)));
    }
    clearLeftovers();
}

// Two headless runs with working folders and stores of their own, one destination: the
// second is refused and names the first, which finishes its file whole.
TEST_F(ExitPaths, OneDestinationOneWriter) {
    const QString dest = dir->filePath("shared dest.avi");
    const QList<Task> tasks = {task(dir->filePath("src.avi"), dest, 240)};
    const QString kbe = writeList("writer.kbe", tasks);

    QProcess first, second;
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(vdtest::binDir() + "/velmora-dazivedi", {"--batch", kbe});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(waitFor(
        [&] {
            return QFileInfo(partialOutputPath(dest)).size() > 0 ||
                   first.state() == QProcess::NotRunning;
        },
        60000));
    ASSERT_EQ(first.state(), QProcess::Running);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QDir().mkpath(dir->filePath("other/cache"));
    env.insert("XDG_CACHE_HOME", dir->filePath("other/cache"));
    env.insert("VD_STORE", dir->filePath("other/store.sqlite3"));
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(vdtest::binDir() + "/velmora-dazivedi", {"--batch", kbe});
    ASSERT_TRUE(second.waitForFinished(60000));
    const QString said = QString::fromLocal8Bit(second.readAll());
    EXPECT_EQ(second.exitCode(), 1) << said.toStdString();
    EXPECT_TRUE(said.contains("being written by another run")) << said.toStdString();
    EXPECT_TRUE(said.contains(QString("process %1").arg(first.processId()))) << said.toStdString();

    ASSERT_TRUE(first.waitForFinished(180000));
    const QString firstSaid = QString::fromLocal8Bit(first.readAll());
    EXPECT_EQ(first.exitCode(), 0) << firstSaid.toStdString();
    const OutputVerdict v = checkOutput(dest, expectationForTask(tasks[0].line, EncoderContext{}));
    EXPECT_TRUE(v.ok) << v.reason.toStdString();
}

} // namespace
