// The batch runner fed with step snapshots and a stand-in launcher: no encode runs. The
// ticks are stepped by hand, except where the timers themselves are under test.
#include "run/BatchRunner.h"
#include "platform/ProcessRunner.h"
#include "platform/ProcessScan.h"
#include "platform/Store.h"
#include "run/BatchLock.h"
#include "run/StepState.h"
#include "support/CoreApplicationEnv.h"

#include <deque>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <sys/file.h>
#include <unistd.h>

using namespace vd;

namespace {

StepSnapshot step(const char* etat, const char* numEtape, const char* caption = nullptr) {
    StepSnapshot s;
    if (etat)
        s.etat = etat;
    s.numEtape = numEtape;
    if (caption)
        s.etapeEnCours = caption;
    return s;
}

struct Runner : ::testing::Test {
    QTemporaryDir dir;
    QStringList pending{"one.avi", "two.avi"}; // the stand-in task list
    QStringList started;
    bool builderRefuses = false;
    bool launcherAlive = true;
    std::deque<StepSnapshot> feed;
    // The process that stands for each task's launcher (by default this one, which lives on).
    std::function<qint64()> launcher = [] { return qint64(::getpid()); };
    std::unique_ptr<BatchRunner> runner;
    std::unique_ptr<QSignalSpy> finished, lost, steps;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("VD_STORE", dir.filePath("registry.sqlite3").toUtf8());
        BatchRunner::Tasks tasks;
        tasks.startHeadTask = [this] {
            BuildOutcome o;
            if (builderRefuses || pending.isEmpty())
                return o;
            o.started = true;
            o.fichier = pending.takeFirst();
            o.outputPath = dir.filePath(o.fichier);
            o.launcherPid = launcher();
            started << o.fichier;
            return o;
        };
        tasks.taskListEmpty = [this] { return pending.isEmpty(); };
        runner = std::make_unique<BatchRunner>(dir.path(), tasks);
        runner->readSnapshot = [this] {
            if (feed.empty())
                return StepSnapshot{};
            StepSnapshot s = feed.front();
            feed.pop_front();
            return s;
        };
        runner->launcherAlive = [this](qint64) { return launcherAlive; };
        finished = std::make_unique<QSignalSpy>(runner.get(), &BatchRunner::finished);
        lost = std::make_unique<QSignalSpy>(runner.get(), &BatchRunner::launcherLost);
        steps = std::make_unique<QSignalSpy>(runner.get(), &BatchRunner::stepStarted);
        writeResumeFile();
    }

    QString resumeFile() const { return dir.filePath("korbTaches.txt"); }
    void writeResumeFile() {
        QFile f(resumeFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("one,100\r\ntwo,100\r\n");
    }
    Store store() const { return Store(dir.filePath("registry.sqlite3").toStdString()); }

    // Ticks once per snapshot.
    void tick(std::initializer_list<StepSnapshot> snaps) {
        for (const StepSnapshot& s : snaps) {
            feed.push_back(s);
            runner->pollTick();
        }
    }
    BatchOutcome outcome(int i = 0) const { return finished->at(i).at(0).value<BatchOutcome>(); }
};

} // namespace

TEST_F(Runner, TwoTasksChainAndTheResumeFileGoesOnlyAtTheEnd) {
    ASSERT_TRUE(runner->start(2));
    EXPECT_EQ(started, QStringList{"one.avi"});
    EXPECT_TRUE(runner->pollTimer()->isActive());
    EXPECT_TRUE(runner->remainingTimer()->isActive());

    tick({step("50", "1", "Encoding video"), {}, step(nullptr, "5", "/out/one.avi")});
    EXPECT_EQ(started, (QStringList{"one.avi", "two.avi"}));
    EXPECT_EQ(runner->state().fichier, "two.avi");
    EXPECT_TRUE(QFile::exists(resumeFile())) << "gone before the last task ended";
    EXPECT_TRUE(runner->isRunning());
    EXPECT_EQ(finished->count(), 0);

    tick({step("100", "1", "Encoding audio"), {}, step(nullptr, "5", "/out/two.avi")});
    ASSERT_EQ(finished->count(), 1);
    EXPECT_EQ(outcome().end, BatchEnd::Finished);
    EXPECT_TRUE(outcome().complete);
    EXPECT_FALSE(outcome().stopped);
    EXPECT_EQ(outcome().tasks, 2);
    EXPECT_FALSE(QFile::exists(resumeFile()));
    EXPECT_FALSE(runner->isRunning());
    EXPECT_FALSE(runner->pollTimer()->isActive());
    EXPECT_FALSE(runner->remainingTimer()->isActive());
    EXPECT_EQ(runner->view().gauge, 0);
    // The output path of step 5 is no caption.
    ASSERT_EQ(steps->count(), 2);
    EXPECT_EQ(steps->at(0).at(0).toString(), "Encoding video");
    EXPECT_EQ(steps->at(1).at(0).toString(), "Encoding audio");

    // Closing the window afterwards reports nothing more.
    runner->halt();
    EXPECT_EQ(finished->count(), 1);
}

TEST_F(Runner, PowerOffEndsTheBatchAndTheReportWaitsForTheClose) {
    const struct {
        const char* command;
        bool accepted;
    } cases[] = {{"true", true}, {"false", false}};
    const QByteArray saved = qgetenv("VD_POWEROFF_COMMAND");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        qputenv("VD_POWEROFF_COMMAND", c.command);
        finished->clear();
        pending = {"one.avi"};
        writeResumeFile();
        runner->setPowerOff(true);
        ASSERT_TRUE(runner->start(1));
        tick({step("100", "1", "Encoding video"), step(nullptr, "5")});
        ASSERT_EQ(finished->count(), 1);
        EXPECT_EQ(outcome().end, BatchEnd::PoweredOff);
        EXPECT_EQ(outcome().powerOffDone, c.accepted);
        EXPECT_FALSE(QFile::exists(resumeFile()));
        // The window keeps its texts and goes on polling, without starting anything.
        EXPECT_TRUE(runner->pollTimer()->isActive());
        EXPECT_TRUE(runner->view().caption.endsWith("one.avi"));
        launcherAlive = false;
        tick({{}, {}, {}, {}, {}});
        EXPECT_EQ(lost->count(), 0);
        EXPECT_EQ(finished->count(), 1);
        // Closing it later reports the batch, not as stopped by the user.
        runner->halt();
        ASSERT_EQ(finished->count(), 2);
        EXPECT_EQ(outcome(1).end, BatchEnd::Stopped);
        EXPECT_FALSE(outcome(1).stopped);
        EXPECT_FALSE(runner->pollTimer()->isActive());
        launcherAlive = true;
    }
    qputenv("VD_POWEROFF_COMMAND", saved);
}

TEST_F(Runner, StopInTheMiddleKeepsTheUnfinishedTasks) {
    ASSERT_TRUE(runner->start(2));
    tick({step("50", "1", "Encoding video"), {}});
    runner->stop();
    ASSERT_EQ(finished->count(), 1);
    EXPECT_EQ(outcome().end, BatchEnd::Stopped);
    EXPECT_TRUE(outcome().stopped);
    // The task under the stop is counted as stopped, never as encoded.
    ASSERT_EQ(outcome().results.size(), 1);
    EXPECT_FALSE(outcome().results[0].ok);
    EXPECT_TRUE(outcome().results[0].stopped);
    EXPECT_EQ(outcome().results[0].output, dir.filePath("one.avi"));
    EXPECT_EQ(store().readString(kProgramKey, "Stopper"), "oui");
    EXPECT_TRUE(QFile::exists(resumeFile()));
    EXPECT_EQ(pending, QStringList{"two.avi"});
    EXPECT_FALSE(runner->isRunning());
    EXPECT_FALSE(runner->pollTimer()->isActive());
    EXPECT_FALSE(runner->remainingTimer()->isActive());
    EXPECT_EQ(runner->view().gauge, 0);
    // The window's closing sequence that follows adds no second outcome.
    runner->halt();
    EXPECT_EQ(finished->count(), 1);
}

TEST_F(Runner, LauncherThatDiedWithoutReportingMovesOn) {
    ASSERT_TRUE(runner->start(2));
    {
        Store s = store();
        s.writeString(kProgramKey, "Etat", "50");
        s.writeString(kProgramKey, "NumEtape", "1");
    }
    launcherAlive = false;
    // A running launcher that is gone for a moment is no loss; four ticks are.
    tick({{}, {}, {}});
    EXPECT_EQ(lost->count(), 0);
    tick({{}});
    ASSERT_EQ(lost->count(), 1);
    EXPECT_EQ(lost->at(0).at(0).toString(), "one.avi");
    EXPECT_EQ(started, (QStringList{"one.avi", "two.avi"}));
    EXPECT_FALSE(store().valueExists(kProgramKey, "Etat"));
    EXPECT_FALSE(store().valueExists(kProgramKey, "NumEtape"));
    EXPECT_EQ(finished->count(), 0);

    // The last one dies too: the batch ends, nothing is left to resume.
    tick({{}, {}, {}, {}});
    EXPECT_EQ(lost->count(), 2);
    ASSERT_EQ(finished->count(), 1);
    EXPECT_EQ(outcome().end, BatchEnd::Finished);
    EXPECT_FALSE(outcome().complete);
    EXPECT_FALSE(QFile::exists(resumeFile()));
    EXPECT_FALSE(runner->pollTimer()->isActive());
}

// An encoder that shows no sign of work is ended after the limit and the next task runs;
// one that keeps moving is left alone however long it takes.
TEST_F(Runner, StalledTaskIsEndedAndTheBatchGoesOn) {
    runner->stallLimitMs = 300;
    ASSERT_TRUE(runner->start(2));
    StepSnapshot moving = step("50", "1");
    for (int i = 0; i < 8; ++i) {
        moving.mencoderPos = 100 * i;
        tick({moving});
        QThread::msleep(60);
    }
    EXPECT_EQ(started, QStringList{"one.avi"});
    for (int i = 0; i < 8 && started.size() < 2; ++i) {
        tick({moving});
        QThread::msleep(60);
    }
    EXPECT_EQ(started, (QStringList{"one.avi", "two.avi"}));
    tick({step("100", "5", "/out/two.avi")});
    ASSERT_EQ(finished->count(), 1);
    ASSERT_EQ(outcome().results.size(), 2);
    EXPECT_FALSE(outcome().results[0].ok);
    EXPECT_TRUE(outcome().results[0].reason.contains("no progress"))
        << outcome().results[0].reason.toStdString();
}

TEST_F(Runner, TaskThatCannotStart) {
    // The first one: nothing runs and nothing is reported, now or on close.
    builderRefuses = true;
    EXPECT_FALSE(runner->start(2));
    EXPECT_FALSE(runner->isRunning());
    EXPECT_FALSE(runner->pollTimer()->isActive());
    EXPECT_FALSE(runner->remainingTimer()->isActive());
    runner->halt();
    EXPECT_EQ(finished->count(), 0);

    // A later one that the builder keeps: the batch ends, its line stays for resumption.
    builderRefuses = false;
    ASSERT_TRUE(runner->start(2));
    builderRefuses = true;
    tick({step("50", "1", "Encoding video"), step(nullptr, "5")});
    ASSERT_EQ(finished->count(), 1);
    EXPECT_EQ(outcome().end, BatchEnd::Finished);
    EXPECT_FALSE(outcome().complete);
    EXPECT_TRUE(QFile::exists(resumeFile()));
    EXPECT_EQ(pending, QStringList{"two.avi"});
}

// Each task is judged when it ends; a failed encoder pass belongs to its own task only.
TEST_F(Runner, EachTaskJudgedWithItsOwnEncoderFailure) {
    ASSERT_TRUE(runner->start(2));
    store().writeString(kProgramKey, "EncoderFailed", "the encoder was killed (signal 9)");
    // A later step reported its end all the same.
    tick({step("50", "1", "Encoding video"), step(nullptr, "5", "/out/one.avi")});
    EXPECT_FALSE(store().valueExists(kProgramKey, "EncoderFailed"));
    tick({step("100", "1", "Encoding video"), step(nullptr, "5", "/out/two.avi")});
    ASSERT_EQ(finished->count(), 1);
    const QList<TaskResult> r = outcome().results;
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].output, dir.filePath("one.avi"));
    EXPECT_FALSE(r[0].ok);
    EXPECT_TRUE(r[0].reason.startsWith("the encoder was killed")) << r[0].reason.toStdString();
    EXPECT_FALSE(r[1].ok); // no output was written
    EXPECT_FALSE(r[1].reason.contains("killed")) << r[1].reason.toStdString();
    EXPECT_EQ(r[1].reason, "no output file was written");
}

TEST_F(Runner, OneBatchAtATimeInAWorkingFolder) {
    BatchRunner::Tasks tasks;
    int builds = 0;
    tasks.startHeadTask = [&] {
        ++builds;
        BuildOutcome o;
        o.started = true;
        o.launcherPid = ::getpid();
        return o;
    };
    tasks.taskListEmpty = [] { return true; };
    BatchRunner other(dir.path(), tasks);
    QSignalSpy begun(&other, &BatchRunner::begun);

    ASSERT_TRUE(runner->start(2));
    EXPECT_FALSE(other.start(1));
    EXPECT_TRUE(other.refusal().contains("Another batch is running in " + dir.path()))
        << other.refusal().toStdString();
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(begun.count(), 0); // nothing shown as running
    runner->stop();
    EXPECT_TRUE(other.start(1)) << other.refusal().toStdString();
    other.halt();
}

// A headless run holds the folder: the window's runner neither starts nor stops anything
// there, even when its window closes.
TEST_F(Runner, AnotherProcesssBatchIsLeftAlone) {
    QProcess holder; // flock holds the lock until cat sees the end of its input
    holder.start("flock", {"-o", dir.filePath("batch.lock"), "cat"});
    ASSERT_TRUE(holder.waitForStarted());
    for (int i = 0; i < 50 && batchRunningElsewhere(dir.path()) == 0; ++i)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::copy("/bin/sleep", dir.filePath("mencoder")));
    QProcess encoder;
    encoder.setWorkingDirectory(dir.path());
    encoder.start(dir.filePath("mencoder"), {"30"});
    ASSERT_TRUE(encoder.waitForStarted());

    EXPECT_FALSE(runner->start(2));
    EXPECT_TRUE(runner->refusal().startsWith("Another batch is running"));
    EXPECT_TRUE(started.isEmpty());
    runner->stop();
    runner->halt();
    EXPECT_FALSE(store().valueExists(kProgramKey, "Stopper"));
    EXPECT_FALSE(encoder.waitForFinished(300)) << "the other run's encoder was ended";

    encoder.kill();
    encoder.waitForFinished();
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(5000));
}

// A run killed outright left its lock, its encoder and its step report: the next run ends
// the one and clears the other before its first task starts.
TEST_F(Runner, RunAfterAKilledOneEndsItsLeftovers) {
    QFile lock(dir.filePath("batch.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("999999\n");
    lock.close();
    ASSERT_TRUE(QFile::copy("/bin/sleep", dir.filePath("mencoder")));
    QProcess orphan;
    orphan.setWorkingDirectory(dir.path());
    orphan.start(dir.filePath("mencoder"), {"30"});
    ASSERT_TRUE(orphan.waitForStarted());
    {
        Store s = store();
        s.writeString(kProgramKey, "Etat", "100");
        s.writeString(kProgramKey, "NumEtape", "5");
    }
    pending = {"one.avi"};
    runner->readSnapshot = [&] { return readStepSnapshot(store()); };
    ASSERT_TRUE(runner->start(1));
    EXPECT_TRUE(orphan.waitForFinished(3000)) << "the orphaned encoder still runs";
    EXPECT_FALSE(store().valueExists(kProgramKey, "NumEtape"));
    EXPECT_FALSE(store().valueExists(kProgramKey, "Etat"));
    runner->pollTick();
    EXPECT_EQ(finished->count(), 0) << "the orphan's end was taken for this run's";
    runner->stop();
    orphan.kill();
    orphan.waitForFinished();
}

TEST(RunnerStore, AnUnusableStoreStartsNothing) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray saved = qgetenv("VD_STORE");
    qputenv("VD_STORE", dir.filePath("blocker/sub/registry.sqlite3").toUtf8());
    bool built = false;
    BatchRunner::Tasks tasks;
    tasks.startHeadTask = [&] {
        built = true;
        BuildOutcome o;
        o.started = true;
        return o;
    };
    BatchRunner runner(dir.path(), tasks);
    QSignalSpy begun(&runner, &BatchRunner::begun);
    EXPECT_FALSE(runner.start(1));
    EXPECT_TRUE(runner.refusal().contains("settings store")) << runner.refusal().toStdString();
    EXPECT_FALSE(built);
    EXPECT_EQ(begun.count(), 0);
    EXPECT_FALSE(runner.isRunning());
    qputenv("VD_STORE", saved);
}

TEST_F(Runner, TimersDriveTheBatch) {
    pending = {"one.avi"};
    feed = {step("100", "1", "Encoding video"), step(nullptr, "5")};
    ASSERT_TRUE(runner->start(1));
    EXPECT_EQ(runner->pollTimer()->interval(), 1200);
    ASSERT_TRUE(finished->wait(5000));
    EXPECT_TRUE(outcome().complete);
    EXPECT_FALSE(QFile::exists(resumeFile()));
}

// The next task starts, and the batch ends, when the launcher ends: not one poll later.
TEST_F(Runner, LauncherEndIsSeenWithoutWaitingForThePoll) {
    // Each task's stand-in launcher lives a fifth of a second.
    launcher = [] { return ProcessRunner::startDetached("/bin/sleep", {"0.2"}); };
    runner->readSnapshot = [] { return step("100", "5", "/out/x.avi"); };

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(runner->start(2));
    runner->pollTimer()->setInterval(60000);
    while (started.size() < 2 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(started.size(), 2);
    runner->pollTimer()->setInterval(60000); // the tick set its own interval
    ASSERT_TRUE(finished->wait(5000));
    EXPECT_TRUE(outcome().complete);
    EXPECT_LT(clock.elapsed(), 3000);
}

// A run killed outright whose encoder survived it (and so still holds its lock): the next
// run ends the group recorded in the lock, but only when its leader is the one recorded
// (same start time) and it works in this folder; a stranger keeps running and the folder
// stays refused.
TEST_F(Runner, SurvivorsOfAKilledRunAreFoundThroughItsLock) {
    QProcess gone;
    gone.start("true", {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadHolder = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    ASSERT_TRUE(QFile::copy("/bin/sleep", dir.filePath("mencoder")));

    for (const bool sameLeader : {false, true}) {
        SCOPED_TRACE(sameLeader ? "the recorded group" : "a stranger under a recorded id");
        const QByteArray path = QFile::encodeName(dir.filePath("batch.lock"));
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        QProcess survivor; // in a group of its own, holding the lock as a run's encoder does
        survivor.setWorkingDirectory(dir.path());
        survivor.setChildProcessModifier([fd] {
            ::fcntl(fd, F_SETFD, 0);
            ::setpgid(0, 0);
        });
        survivor.start(dir.filePath("mencoder"), {"30"});
        ASSERT_TRUE(survivor.waitForStarted());
        const qint64 leader = survivor.processId();
        const unsigned long long start = processStartTime(pid_t(leader)) + (sameLeader ? 0 : 1);
        const QByteArray record = QByteArray::number(deadHolder) + " 0\ngroup " +
                                  QByteArray::number(leader) + " " + QByteArray::number(start) +
                                  "\n";
        ASSERT_EQ(::pwrite(fd, record.constData(), size_t(record.size()), 0), record.size());
        ::close(fd); // the holder is gone; its encoder keeps the lock

        pending = {"one.avi"};
        started.clear();
        if (sameLeader) {
            ASSERT_TRUE(runner->start(1)) << runner->refusal().toStdString();
            EXPECT_TRUE(survivor.waitForFinished(3000)) << "the survivor still runs";
            runner->stop();
        } else {
            EXPECT_FALSE(runner->start(1));
            EXPECT_TRUE(runner->refusal().startsWith("Another batch is running"));
            EXPECT_FALSE(survivor.waitForFinished(300)) << "a stranger was ended";
            survivor.kill();
            survivor.waitForFinished();
        }
    }
}
