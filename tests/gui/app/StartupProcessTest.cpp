// The real program, started offscreen under the test's private HOME: it starts and shows
// its window, and a second start while it runs ends at once without touching anything.

#include "startup/SingleInstance.h"
#include "support/TestEnv.h"

#include <csignal>
#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

using vdtest::waitFor;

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

// Starts `p` with `args` and waits up to `ms` for it to end; one that does not is killed.
// True when it ended by itself.
bool runsToEnd(QProcess& p, const QStringList& args, int ms) {
    p.start(program(), args);
    if (!p.waitForStarted(10000))
        return false;
    const bool ended = p.waitForFinished(ms);
    if (!ended) {
        p.kill();
        p.waitForFinished();
    }
    return ended;
}

// Whether the process `pid` has a handler for `sig` (SigCgt in its status), so a signal sent
// now reaches the program's own handling however slowly it started (a sanitized build).
bool catches(qint64 pid, int sig) {
    QFile f(QString("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (sig - 1)) & 1;
    return false;
}

TEST(Startup, ShowsItsWindowAndEnds) {
    ASSERT_TRUE(QFileInfo(program()).isExecutable()) << "build velmora-dazivedi first";
    QProcess p;
    p.setProcessEnvironment(environment(true));
    ASSERT_TRUE(runsToEnd(p, {}, 30000)) << "did not end after its first paint";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// A second start (a file manager's "open with", a double-clicked list) hands its file to the
// running instance, which takes it as if started with it, even while that one is still
// starting; the second ends at once and starts nothing of its own.
TEST(Startup, SecondStartHandsItsFileToTheRunningInstance) {
    ASSERT_TRUE(QFileInfo(program()).isExecutable()) << "build velmora-dazivedi first";
    QProcess first;
    first.setProcessEnvironment(environment(false));
    first.start(program(), {});
    ASSERT_TRUE(first.waitForStarted(10000));
    const QString lock = vd::SingleInstance::lockPath();
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(lock); }, 30000));
    // A start while the first one is still building its window waits for it, and is taken.
    {
        QProcess early;
        early.setProcessEnvironment(environment(false));
        EXPECT_TRUE(runsToEnd(early, {}, 30000))
            << "a start during the first one's start was not answered";
        EXPECT_EQ(early.exitCode(), 0) << early.readAllStandardError().toStdString();
    }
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
    const QString clip = QDir::homePath() + "/my clip; 'é'.avi";
    EXPECT_TRUE(runsToEnd(second, {clip}, 10000));
    const qint64 ms = t.elapsed();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_LT(ms, 5000);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(marker));
    EXPECT_EQ(first.state(), QProcess::Running);
    QByteArray said;
    waitFor(
        [&] {
            first.waitForReadyRead(50);
            said += first.readAllStandardError();
            return said.contains("Opened from another start: " + clip.toUtf8());
        },
        10000);
    EXPECT_TRUE(said.contains("Opened from another start: \n")) << said.toStdString();
    EXPECT_TRUE(said.contains("Opened from another start: " + clip.toUtf8())) << said.toStdString();

    // A conversion is headless: it runs itself beside the window and hands nothing over.
    const QString gone = QDir::homePath() + "/gone; 'é'.mp4";
    QProcess convert;
    convert.setProcessEnvironment(environment(false));
    convert.start(program(), {"--convert", gone});
    ASSERT_TRUE(convert.waitForStarted(10000));
    EXPECT_TRUE(convert.waitForFinished(30000));
    EXPECT_EQ(convert.exitCode(), 1);
    EXPECT_TRUE(convert.readAllStandardOutput().contains("FAILED  " + gone.toUtf8()));
    first.waitForReadyRead(200);
    said += first.readAllStandardError();
    EXPECT_FALSE(said.contains("Opened from another start: " + gone.toUtf8()));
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
        ASSERT_TRUE(waitFor([&] { return catches(p.processId(), sig); }, 30000))
            << "the program never handled the signal";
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

// Without a home of its own the program refuses to start, with the batch and with the
// window alike, and makes no folder: none under /tmp, none at the file-system root.
TEST(Startup, RefusesWithoutAPrivateFolder) {
    ASSERT_TRUE(QFileInfo(program()).isExecutable()) << "build velmora-dazivedi first";
    QTemporaryDir tmp;
    const QString list = tmp.filePath("x.kbe");
    {
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QStringList before = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden);
    const bool sharedBefore = QFileInfo::exists("/tmp/velmora-dazivedi");
    const std::pair<const char*, const char*> homes[] = {
        {"unset", nullptr}, {"empty", ""}, {"the root", "/"}};
    for (const auto& [name, home] : homes) {
        for (const bool batch : {true, false}) {
            SCOPED_TRACE(std::string(name) + (batch ? " --batch" : " window"));
            QProcessEnvironment env = environment(false);
            for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                  "XDG_RUNTIME_DIR", "VD_STORE", "DISPLAY", "WAYLAND_DISPLAY"})
                env.remove(v);
            if (home)
                env.insert("HOME", home);
            env.insert("TMPDIR", tmp.path());
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(program(), batch ? QStringList{"--batch", list} : QStringList{list});
            ASSERT_TRUE(p.waitForStarted(10000));
            const bool ended = p.waitForFinished(20000);
            if (!ended)
                p.kill();
            ASSERT_TRUE(ended);
            EXPECT_EQ(p.exitCode(), 2);
            const QString err = QString::fromLocal8Bit(p.readAllStandardError());
            EXPECT_TRUE(err.contains("folders of your own")) << err.toStdString();
            EXPECT_TRUE(err.contains("Set HOME")) << err.toStdString();
        }
    }
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
    EXPECT_EQ(QFileInfo::exists("/tmp/velmora-dazivedi"), sharedBefore);
    EXPECT_FALSE(QFileInfo::exists("/.cache/velmora-dazivedi"));
    EXPECT_FALSE(QFileInfo::exists("/.config/velmora-dazivedi"));
}

} // namespace
