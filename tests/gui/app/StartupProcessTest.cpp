// The real program, started offscreen under the test's private HOME: it starts and shows
// its window, and a second start while it runs ends at once without touching anything.

#include "session/SingleInstance.h"
#include "support/TestEnv.h"

#include <csignal>
#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace {

QString program() {
    return vdtest::binDir() + "/velmora-dazivedi";
}

QProcessEnvironment environment(bool exitWhenShown) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LANG", "en_US.UTF-8");
    env.remove("LC_ALL");
    env.remove("LC_MESSAGES");
    if (exitWhenShown)
        env.insert("VD_EXIT_WHEN_SHOWN", "1");
    else
        env.remove("VD_EXIT_WHEN_SHOWN");
    return env;
}

QString workFolder() {
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty())
        cache = QDir::homePath() + "/.cache";
    return cache + "/velmora-dazivedi";
}

// Polls until `done` holds or the time runs out.
template <class F> bool waitFor(F done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}

TEST(Startup, ShowsItsWindowAndEnds) {
    ASSERT_TRUE(QFileInfo(program()).isExecutable()) << "build velmora-dazivedi first";
    QProcess p;
    p.setProcessEnvironment(environment(true));
    QElapsedTimer t;
    t.start();
    p.start(program(), {});
    ASSERT_TRUE(p.waitForStarted(10000));
    const bool ended = p.waitForFinished(30000);
    if (!ended)
        p.kill();
    ASSERT_TRUE(ended) << "did not end after its first paint";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

TEST(Startup, SecondInstanceEndsSilently) {
    ASSERT_TRUE(QFileInfo(program()).isExecutable()) << "build velmora-dazivedi first";
    QProcess first;
    first.setProcessEnvironment(environment(false));
    first.start(program(), {});
    ASSERT_TRUE(first.waitForStarted(10000));
    const QString lock = vd::SingleInstance::lockPath();
    // The working folder is filled after the lock is taken: wait until both are there.
    const bool up = waitFor(
        [&] { return QFileInfo::exists(lock) && QFileInfo::exists(workFolder() + "/en.ini"); },
        30000);
    if (!up) {
        first.kill();
        first.waitForFinished();
    }
    ASSERT_TRUE(up) << "first instance never took its lock";
    ASSERT_EQ(first.state(), QProcess::Running);

    // A start would delete this stale step file: the second instance must not get that far.
    const QString marker = workFolder() + "/korbEtat.txt";
    {
        QFile f(marker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("50");
    }

    QProcess second;
    second.setProcessEnvironment(environment(false));
    QElapsedTimer t;
    t.start();
    second.start(program(), {"/home/nobody/clip.avi"});
    ASSERT_TRUE(second.waitForStarted(10000));
    const bool ended = second.waitForFinished(10000);
    const qint64 ms = t.elapsed();
    if (!ended)
        second.kill();
    EXPECT_TRUE(ended);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_LT(ms, 5000);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(marker));
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    if (!first.waitForFinished(10000)) {
        first.kill();
        first.waitForFinished();
    }
}

// A stop signal from the session or a terminal closes the program the way "Quit" does:
// a normal end, its carried tools and files removed from the working folder.
TEST(Startup, StopSignalsCloseLikeQuit) {
    ASSERT_TRUE(QFileInfo(program()).isExecutable()) << "build velmora-dazivedi first";
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        QProcess p;
        p.setProcessEnvironment(environment(false));
        p.start(program(), {});
        ASSERT_TRUE(p.waitForStarted(10000));
        const QString carried = workFolder() + "/LauMin";
        const bool up = waitFor(
            [&] {
                return QFileInfo::exists(carried) && QFileInfo::exists(workFolder() + "/en.ini") &&
                       QFileInfo::exists(vd::SingleInstance::lockPath());
            },
            30000);
        QThread::msleep(500); // past the first activation
        ASSERT_TRUE(up) << "the program never carried its tools";
        ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), sig), 0);
        const bool ended = p.waitForFinished(15000);
        if (!ended) {
            p.kill();
            p.waitForFinished();
        }
        ASSERT_TRUE(ended) << "the signal did not close the program";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_FALSE(QFileInfo::exists(carried));
        EXPECT_FALSE(QFileInfo::exists(workFolder() + "/en.ini"));
    }
}

} // namespace
