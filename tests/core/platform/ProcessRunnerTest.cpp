/*
 * Runs real programs, mostly small shell scripts, through ProcessRunner and checks how each run is
 * reported. A run is set up first; then runAndWait blocks and returns a Result, or start returns
 * at once and the outcome comes as a finished, failedToStart or timedOut signal while events are
 * served. In pipe mode the test also writes to the program and collects outputRead chunks as they
 * come. A runner takes one program at a time but can be used again after a run, and several tests
 * depend on that. The long waits are upper limits that end as soon as their condition holds.
 */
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
        // Holds both streams in the order written, so the first row expects the error line right
        // after the normal one.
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
        // A crash or a failed start has no meaningful exit code or output here, so the -1 and
        // empty text in those rows are not compared.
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
    // printf repeats its format for each argument, so every word comes back followed by a bar. A
    // word split on the way would show up as an additional bar.
    EXPECT_EQ(QString::fromUtf8(res.output), words.join('|') + '|');
    // The touch commands use relative names, so a shell that ran one would have left a file in
    // this working directory.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});

    // The same runner is used again and still captures output, as set above. The script expands
    // the variable inside quotes, which keeps the blank in "a b".
    QProcessEnvironment env;
    env.insert("VD_RUNNER_TEST", "a b");
    p.setProgram("/bin/sh");
    p.setArguments({"-c", "printf %s \"$VD_RUNNER_TEST\""});
    p.setEnvironment(env);
    res = p.runAndWait(10000);
    EXPECT_EQ(res.output, "a b");

    // A command line is cut into words at blanks outside double quotes; no shell reads it.
    ProcessRunner line;
    // The quoted part stays one word and loses its quotes, while the unquoted substitution is cut
    // at its blank into two plain words.
    ASSERT_TRUE(line.setCommandLine("/usr/bin/printf %s| \"two words\" $(touch pwned4)"));
    line.setWorkingDirectory(dir.path());
    line.setCaptureOutput(true);
    EXPECT_EQ(line.runAndWait(10000).output, "two words|$(touch|pwned4)|");
    // Blanks alone name no program, so the line is refused.
    EXPECT_FALSE(line.setCommandLine("  "));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});
}

TEST(ProcessRunner, ErrorOutputIsDroppedOnRequest) {
    for (bool pipe : {false, true}) {
        SCOPED_TRACE(pipe);
        ProcessRunner p;
        QByteArray out;
        // Collects the output for the pipe round; the blocking round takes it from the Result
        // instead.
        QObject::connect(&p, &ProcessRunner::outputRead, [&](const QByteArray& c) { out += c; });
        QSignalSpy finished(&p, &ProcessRunner::finished);
        p.setProgram("/bin/sh");
        p.setArguments({"-c", "echo out; echo err >&2"});
        p.setCaptureOutput(true);
        p.setDropErrorOutput(true);
        p.setPipeMode(pipe);
        if (pipe) {
            ASSERT_TRUE(p.start());
            // Output written last is delivered before the end is reported, so after this wait the
            // collected text is complete.
            ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 10000));
        } else {
            out = p.runAndWait(10000).output;
        }
        EXPECT_EQ(out, "out\n");
    }
}

// Pipe mode: commands go in while the program runs, its output (errors merged) comes out as
// it is written, and what it writes last comes before its end.
TEST(ProcessRunner, PipeModeFeedsTheProgramAndReadsItWhileItRuns) {
    ProcessRunner p;
    QByteArray out;
    // A chunk may end anywhere, even inside a line, so chunks are appended and the sum is
    // compared.
    QObject::connect(&p, &ProcessRunner::outputRead, [&](const QByteArray& c) { out += c; });
    QSignalSpy finished(&p, &ProcessRunner::finished);
    p.setProgram("/bin/sh");
    // Answers each line on both streams. On "quit" it prints "bye" without a newline and exits
    // with 5, which shows that an unfinished last line still arrives.
    p.setArguments({"-c", "while read -r c; do\n"
                          "  [ \"$c\" = quit ] && { printf bye; exit 5; }\n"
                          "  echo \"got $c\"; echo \"err $c\" >&2\n"
                          "done"});
    p.setPipeMode(true);
    EXPECT_FALSE(p.write("early\n")); // nothing runs yet
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForStarted(5000));
    EXPECT_TRUE(p.write("one\n"));
    // Nothing more is sent until both answers are in, which proves that output arrives while the
    // program is still running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return out == "got one\nerr one\n"; }, 10000)) << out.data();
    EXPECT_TRUE(p.write("two\nquit\n"));
    // The end is handled before the wait returns.
    ASSERT_TRUE(p.waitForFinished(10000));
    // The signal carries the exit code, the exit status and the captured output. The last is empty
    // here because pipe mode has already handed the data out through outputRead.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0][0].toInt(), 5);
    EXPECT_EQ(finished[0][2].toByteArray(), "");
    EXPECT_EQ(out, "got one\nerr one\ngot two\nerr two\nbye");
    EXPECT_FALSE(p.isRunning());
    EXPECT_FALSE(p.write("late\n"));
    // With nothing running the wait succeeds at once, even with a limit of zero.
    EXPECT_TRUE(p.waitForFinished(0));

    // A program that cannot run is known before the start wait returns.
    QSignalSpy failed(&p, &ProcessRunner::failedToStart);
    p.setProgram("/nonexistent/program");
    // True only says that the launch was begun; the missing program is reported by waitForStarted
    // and failedToStart.
    ASSERT_TRUE(p.start());
    EXPECT_FALSE(p.waitForStarted(5000));
    EXPECT_EQ(failed.size(), 1);
    EXPECT_FALSE(p.isRunning());
}

// A program that does not end when asked is ended at once (with its group); its end is still
// reported, and nothing of it is left.
TEST(ProcessRunner, KillEndsAPipedProgramAndReportsItsEnd) {
    struct Row {
        const char* script;
        bool ownGroup;
    } rows[] = {{"exec cat", false}, {"sleep 30 & echo $!; cat", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.script);
        ProcessRunner p;
        QByteArray out;
        QObject::connect(&p, &ProcessRunner::outputRead, [&](const QByteArray& c) { out += c; });
        QSignalSpy finished(&p, &ProcessRunner::finished);
        QSignalSpy timedOut(&p, &ProcessRunner::timedOut);
        p.setProgram("/bin/sh");
        p.setArguments({"-c", r.script});
        p.setPipeMode(true);
        // In the first script exec turns the shell into cat, so there is a single process to end.
        // The second leaves a sleep in the background, which ends early only if the whole group is
        // ended.
        p.setOwnProcessGroup(r.ownGroup);
        // Far longer than the test takes, so the count of timedOut shows that a kill is not
        // reported as a timeout.
        p.setTimeLimit(60000);
        ASSERT_TRUE(p.start());
        ASSERT_TRUE(p.waitForStarted(5000));
        const qint64 pid = p.processId();
        qint64 child = 0;
        if (r.ownGroup) {
            // The newline shows that the whole number has arrived; reading earlier could yield a
            // shortened pid.
            ASSERT_TRUE(QTest::qWaitFor([&] { return out.endsWith('\n'); }, 10000));
            child = out.trimmed().toLongLong();
            ASSERT_TRUE(vdtest::processAlive(child));
        }
        EXPECT_FALSE(p.waitForFinished(50)); // still reading its input
        p.kill();
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 10000));
        // The program was ended by a signal, which QProcess reports as a crash.
        EXPECT_EQ(finished[0][1].value<QProcess::ExitStatus>(), QProcess::CrashExit);
        EXPECT_EQ(timedOut.size(), 0);
        EXPECT_FALSE(p.isRunning());
        EXPECT_FALSE(vdtest::processAlive(pid));
        if (child) {
            // Once its parent is gone the sleep is reaped by another process, so it can outlast
            // the finished signal for a moment.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !vdtest::processAlive(child); }, 5000));
        }
    }
}

// Asynchronous: the window's thread keeps serving events while the program runs.
TEST(ProcessRunner, AsyncFinishedAndFailedToStart) {
    ProcessRunner p;
    QSignalSpy finished(&p, &ProcessRunner::finished);
    QSignalSpy failed(&p, &ProcessRunner::failedToStart);
    p.setProgram("/bin/sh");
    // The short sleep keeps the program alive while the second start and isRunning are checked.
    p.setArguments({"-c", "sleep 0.2; echo done; exit 4"});
    p.setCaptureOutput(true);
    ASSERT_TRUE(p.start());
    EXPECT_FALSE(p.start()); // one program at a time
    EXPECT_TRUE(p.isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 10000));
    EXPECT_EQ(finished[0][0].toInt(), 4);
    EXPECT_EQ(finished[0][1].value<QProcess::ExitStatus>(), QProcess::NormalExit);
    // Outside pipe mode the captured output comes in one piece with the end.
    EXPECT_EQ(finished[0][2].toByteArray(), "done\n");

    p.setProgram("/nonexistent/program");
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 1; }, 10000));
    // Still the one from the first run: a failed start is reported instead of an end, not in
    // addition to it.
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
        // Drops the pid left by the previous row, so that an old number cannot be taken for this
        // run's child.
        QFile::remove(dir.filePath("child.pid"));
        ProcessRunner p;
        QSignalSpy timedOut(&p, &ProcessRunner::timedOut);
        QSignalSpy finished(&p, &ProcessRunner::finished);
        p.setProgram("/bin/sh");
        // In its own group the shell waits for a background sleep, so ending the shell alone would
        // leave a child behind. Otherwise exec makes sleep the only process.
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
        // Well above the 300 ms limit and well below the 30 s sleep, so only the limit can have
        // ended the run in time.
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_FALSE(p.isRunning());
        // Serves events a little longer, so that a late finished signal would be delivered and
        // counted.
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
    // Makes sure that there is a live process to cancel, and a valid pid to look for afterwards.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.processId() > 0; }, 5000));
    const qint64 pid = p.processId();
    QElapsedTimer clock;
    clock.start();
    p.cancel();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(p.isRunning());
    // Checked without waiting: the program must be gone by the time cancel returns.
    EXPECT_FALSE(vdtest::processAlive(pid));
    QTest::qWait(50);
    // A sum of zero means that neither signal came, even after events were served.
    EXPECT_EQ(finished.size() + timedOut.size(), 0);
    // The runner is free for the next program.
    p.setProgram("/bin/true");
    p.setArguments({});
    EXPECT_TRUE(p.runAndWait(10000).ok());
}
