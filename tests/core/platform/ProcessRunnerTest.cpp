#include "platform/ProcessRunner.h"
#include "support/CoreApplicationEnv.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vd;
using Status = ProcessRunner::Result::Status;

TEST(ProcessRunner, ExitCodeOutputAndMissingProgramBlocking) {
    QTemporaryDir dir;
    struct Row {
        QString program;
        QStringList args;
        Status status;
        int exitCode;
        QByteArray output;
    } rows[] = {
        {"/bin/sh", {"-c", "echo out; echo err >&2; exit 3"}, Status::Finished, 3, "out\nerr\n"},
        {"/bin/true", {}, Status::Finished, 0, ""},
        {"/bin/sh", {"-c", "pwd"}, Status::Finished, 0, (dir.path() + "\n").toUtf8()},
        {"/bin/sh", {"-c", "kill -9 $$"}, Status::Crashed, -1, ""},
        {dir.filePath("no-such-program"), {}, Status::FailedToStart, -1, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.args.join(' ').toStdString());
        ProcessRunner p;
        p.setProgram(r.program);
        p.setArguments(r.args);
        p.setWorkingDirectory(dir.path());
        p.setCaptureOutput(true);
        const auto res = p.runAndWait(10000);
        EXPECT_EQ(res.status, r.status);
        if (r.status == Status::Finished) {
            EXPECT_EQ(res.exitCode, r.exitCode);
            EXPECT_EQ(res.output, r.output);
        }
        EXPECT_FALSE(p.isRunning());
    }
}

TEST(ProcessRunner, EnvironmentAndArgumentsReachTheProgramAsIs) {
    QTemporaryDir dir;
    ProcessRunner p;
    p.setProgram("/usr/bin/printf");
    // Blanks, quotes and a command substitution are plain text: no shell reads them.
    const QStringList words{"two words", "\"quoted\" 'too'", "$(touch pwned)", "`touch pwned2`",
                            "; touch pwned3"};
    p.setArguments(QStringList{"%s|"} + words);
    p.setWorkingDirectory(dir.path());
    p.setCaptureOutput(true);
    auto res = p.runAndWait(10000);
    ASSERT_TRUE(res.ok());
    EXPECT_EQ(QString::fromUtf8(res.output), words.join('|') + '|');
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});

    QProcessEnvironment env;
    env.insert("VD_RUNNER_TEST", "a b");
    p.setProgram("/bin/sh");
    p.setArguments({"-c", "printf %s \"$VD_RUNNER_TEST\""});
    p.setEnvironment(env);
    res = p.runAndWait(10000);
    EXPECT_EQ(res.output, "a b");
}

// Asynchronous: the window's thread keeps serving events while the program runs.
TEST(ProcessRunner, AsyncFinishedAndFailedToStart) {
    ProcessRunner p;
    QSignalSpy finished(&p, &ProcessRunner::finished);
    QSignalSpy failed(&p, &ProcessRunner::failedToStart);
    p.setProgram("/bin/sh");
    p.setArguments({"-c", "sleep 0.2; echo done; exit 4"});
    p.setCaptureOutput(true);
    ASSERT_TRUE(p.start());
    EXPECT_FALSE(p.start()); // one program at a time
    EXPECT_TRUE(p.isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 10000));
    EXPECT_EQ(finished[0][0].toInt(), 4);
    EXPECT_EQ(finished[0][1].value<QProcess::ExitStatus>(), QProcess::NormalExit);
    EXPECT_EQ(finished[0][2].toByteArray(), "done\n");

    p.setProgram("/nonexistent/program");
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 1; }, 10000));
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(p.isRunning());
}

// The limit ends a long run quickly, with every child of a program run in its own group.
TEST(ProcessRunner, TimeLimitEndsTheProgramAndItsChildren) {
    QTemporaryDir dir;
    struct Row {
        bool async, ownGroup;
    } rows[] = {{true, true}, {false, true}, {true, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.async * 10 + r.ownGroup);
        QFile::remove(dir.filePath("child.pid"));
        ProcessRunner p;
        QSignalSpy timedOut(&p, &ProcessRunner::timedOut);
        QSignalSpy finished(&p, &ProcessRunner::finished);
        p.setProgram("/bin/sh");
        p.setArguments(
            {"-c", r.ownGroup ? "sleep 30 & echo $! > child.pid; wait" : "exec sleep 30"});
        p.setWorkingDirectory(dir.path());
        p.setOwnProcessGroup(r.ownGroup);
        QElapsedTimer clock;
        clock.start();
        if (r.async) {
            p.setTimeLimit(300);
            ASSERT_TRUE(p.start());
            ASSERT_TRUE(QTest::qWaitFor([&] { return timedOut.size() == 1; }, 10000));
        } else {
            EXPECT_EQ(p.runAndWait(300).status, Status::TimedOut);
        }
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_FALSE(p.isRunning());
        QTest::qWait(50);
        EXPECT_EQ(finished.size(), 0);
        if (r.ownGroup) {
            QFile f(dir.filePath("child.pid"));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const qint64 child = f.readAll().trimmed().toLongLong();
            EXPECT_GT(child, 0);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !vdtest::processAlive(child); }, 5000));
        }
    }
}

TEST(ProcessRunner, CancelEndsTheRunSilently) {
    ProcessRunner p;
    QSignalSpy finished(&p, &ProcessRunner::finished);
    QSignalSpy timedOut(&p, &ProcessRunner::timedOut);
    p.setProgram("/bin/sleep");
    p.setArguments({"30"});
    p.setTimeLimit(60000);
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.processId() > 0; }, 5000));
    const qint64 pid = p.processId();
    QElapsedTimer clock;
    clock.start();
    p.cancel();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(p.isRunning());
    EXPECT_FALSE(vdtest::processAlive(pid));
    QTest::qWait(50);
    EXPECT_EQ(finished.size() + timedOut.size(), 0);
    // The runner is free for the next program.
    p.setProgram("/bin/true");
    p.setArguments({});
    EXPECT_TRUE(p.runAndWait(10000).ok());
}
