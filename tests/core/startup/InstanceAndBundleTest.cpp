// One instance per user, and the export of the carried sources.

#include "bundle/SourceBundle.h"
#include "startup/InstanceChannel.h"
#include "startup/SingleInstance.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <thread>
#include <unistd.h>

// Checks three things that happen around a start: one running copy per user holds a lock file, a
// later start passes its request to the running copy over a socket, and the carried sources are
// exported under the home folder. The lock and export tests work by pointing environment variables
// at temporary folders; these variables belong to the whole process, so their order against the
// calls matters. The crash test runs this same test program as a child. The channel tests check
// the line format first, then a real exchange between two threads. PrintTo is defined in
// DeployTest.cpp, which must be linked in.
void PrintTo(const QString& s, std::ostream* os);

using namespace vd;

namespace {

// An unreadable file and an empty one both give an empty array, so equal results alone do not
// prove that a file exists.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Run by SingleInstance.CrashedHolderIsTakenOver in a child process: takes the lock and
// ends without releasing it, as a crash would.
TEST(LockHolder, EndsWithoutRelease) {
    // The parent test sets this variable around the child's run. In an ordinary run the test must
    // skip, because the _exit below would end the whole test program.
    if (qEnvironmentVariable("VD_LOCK_HOLDER") != "1")
        GTEST_SKIP() << "only run as the child of CrashedHolderIsTakenOver";
    // _exit runs no destructors, so the lock file stays behind. The exit code is 0 only when the
    // lock was gained, which the parent checks before it goes on.
    SingleInstance holder;
    ::_exit(holder.tryAcquire() ? 0 : 1);
}

TEST(SingleInstance, SecondInstanceRefusedWhileTheFirstRuns) {
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    EXPECT_EQ(SingleInstance::lockPath(), runtime.filePath("velmora-dazivedi.lock"));

    // Held by pointer so that it can be destroyed halfway through the test while the second object
    // lives on.
    auto first = std::make_unique<SingleInstance>();
    SingleInstance second;
    ASSERT_TRUE(first->tryAcquire());
    EXPECT_FALSE(second.tryAcquire());
    EXPECT_TRUE(first->tryAcquire()) << "asking again keeps the lock";
    // A program that has run for an hour still holds it.
    QFile lock(SingleInstance::lockPath());
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    // Moving the time stamp back 3600 seconds makes the lock look old. A rule that judged locks by
    // age alone would hand it to the second instance here.
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    lock.close();
    EXPECT_FALSE(second.tryAcquire());
    first.reset();
    EXPECT_TRUE(second.tryAcquire()) << "free again once the first has ended";
}

TEST(SingleInstance, CrashedHolderIsTakenOver) {
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qputenv("VD_LOCK_HOLDER", "1");
    // The link /proc/self/exe leads to the running test program, and the filter limits the child
    // to the one test that takes the lock.
    const auto child =
        vdtest::run(QFile::symLinkTarget("/proc/self/exe"),
                    {"--gtest_filter=LockHolder.EndsWithoutRelease"}, runtime.path());
    qunsetenv("VD_LOCK_HOLDER");
    ASSERT_EQ(child.exitCode, 0) << child.out.toStdString() << child.err.toStdString();
    // Without a lock left behind, the success below would show nothing about taking over from a
    // dead holder.
    ASSERT_TRUE(QFileInfo::exists(SingleInstance::lockPath())) << "the child left its lock";

    SingleInstance next;
    EXPECT_TRUE(next.tryAcquire());
}

TEST(SingleInstance, WithoutRuntimeFolderTheConfigFolderHoldsTheLock) {
    QTemporaryDir config;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString path = SingleInstance::lockPath();
    SingleInstance a, b;
    // Declarators are initialised from left to right, so a asks before b. Both ask while the
    // variable is unset; the results are checked after it is set again.
    const bool gotA = a.tryAcquire(), gotB = b.tryAcquire();
    qputenv("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(path, config.filePath("velmora-dazivedi/velmora-dazivedi.lock"));
    EXPECT_TRUE(gotA);
    EXPECT_FALSE(gotB);
}

TEST(SourceBundle, ExportWritesTheProjectFilesUnderHome) {
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    const QString target = home.filePath("Sources_KorbexEncoder");

    const ExportResult r = exportSourceBundle();
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.folder, target);
    // QFileInfo gives size 0 for a missing file, so this one check catches both missing and empty
    // files.
    for (const char* file :
         {"CMakeLists.txt", "README.md", ".clang-format", "src/gui/app/main.cpp",
          "src/core/CMakeLists.txt", "tests/core/startup/InstanceAndBundleTest.cpp",
          "src/gui/artwork/main.cpp", "resources/Guide.html", "packaging/CMakeLists.txt"})
        EXPECT_GT(QFileInfo(target + "/" + file).size(), 0) << file;
    // Files that only this test's author changes are identical to the tree's.
    for (const char* file :
         {"src/core/bundle/SourceBundle.h", "tests/core/startup/InstanceAndBundleTest.cpp"})
        EXPECT_EQ(readAll(target + "/" + file), readAll(QStringLiteral(VD_SOURCE_DIR) + "/" + file))
            << file;
    EXPECT_FALSE(QFileInfo::exists(target + "/build")) << "build output is not carried";

    // A second export replaces the files; a file in the way of the folder is reported.
    ASSERT_TRUE(QFile(target + "/CMakeLists.txt").resize(0));
    // CMakeLists.txt was just cut to 0 bytes, so a size above 0 afterwards shows that the export
    // wrote it again instead of skipping an existing file.
    EXPECT_TRUE(exportSourceBundle().ok);
    EXPECT_GT(QFileInfo(target + "/CMakeLists.txt").size(), 0);
    ASSERT_TRUE(QDir(target).removeRecursively());
    // Opening for writing creates a plain file under the folder's name, so the export cannot make
    // its folder there.
    ASSERT_TRUE(QFile(target).open(QIODevice::WriteOnly));
    const ExportResult blocked = exportSourceBundle();
    EXPECT_FALSE(blocked.ok);
    EXPECT_FALSE(blocked.error.isEmpty());

    qputenv("HOME", oldHome);
}

} // namespace

// What a second start sends is data: only the lines it writes are read, whatever the path
// holds, and anything else is refused.
TEST(InstanceChannel, RequestLines) {
    using Kind = vd::StartRequest::Kind;
    for (const vd::StartRequest& r :
         {vd::StartRequest{Kind::Source, "/home/u/my clip; $(rm -rf x) 'é'%,.avi"},
          vd::StartRequest{Kind::TaskList, "/home/u/list.kbe"},
          vd::StartRequest{Kind::SettingsFile, "/home/u/s.kbxe"},
          vd::StartRequest{Kind::Play, "/home/u/a.avi"}, vd::StartRequest{Kind::Normal, ""}}) {
        // chopped(1) drops the last byte of the written line, because the parser takes a line
        // without its end.
        const std::optional<vd::StartRequest> back =
            vd::parseRequestLine(vd::requestLine(r).chopped(1));
        ASSERT_TRUE(back) << r.path.toStdString();
        EXPECT_EQ(back->kind, r.kind);
        EXPECT_EQ(back->path, r.path);
    }
    // Each line breaks one rule: a relative path, an unknown kind, a carriage return in the path,
    // a first word other than "open", a fourth field, and no content.
    for (const QByteArray& bad :
         {QByteArray("open\tsource\trelative.avi"), QByteArray("open\trun\t/bin/sh"),
          QByteArray("open\tsource\t/a\rb.avi"), QByteArray("exec\tsource\t/a.avi"),
          QByteArray("open\tsource\t/a.avi\textra"), QByteArray()})
        EXPECT_FALSE(vd::parseRequestLine(bad)) << bad.toStdString();
}

// The running end takes a request or says why not; with nobody listening the sender knows.
// A request that comes before the socket is made, or while the window is not ready, waits.
TEST(InstanceChannel, RequestReachesTheRunningInstance) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("s.sock");
    EXPECT_FALSE(vd::sendRequest(path, {vd::StartRequest::Kind::Source, "/a.avi"}, 500));

    vd::InstanceServer server;
    QList<vd::StartRequest> heard;
    int notYet = 3;
    QList<bool> mayWaits;
    // The answer needs the server's event loop: the sender runs on another thread, and
    // starts before the socket is there.
    std::optional<QString> early, ok, busy, held;
    std::thread sender([&] {
        early = vd::sendRequest(path, {vd::StartRequest::Kind::Source, "/early.avi"});
        ok = vd::sendRequest(path, {vd::StartRequest::Kind::Source, "/a b.avi"});
        busy = vd::sendRequest(path, {vd::StartRequest::Kind::Source, "/busy.avi"});
        held = vd::sendRequest(path, {vd::StartRequest::Kind::Source, "/held.avi"});
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    QThread::msleep(300);
    ASSERT_TRUE(server.listen(path));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                               QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // No handler yet (the windows are being built): the first request waits for one.
    QTimer::singleShot(300, &app, [&] {
        server.handle = [&](const vd::StartRequest& r, bool mayWait) -> std::optional<QString> {
            if (r.path == "/held.avi") {
                mayWaits << mayWait;
                if (notYet > 0 && mayWait) {
                    --notYet;
                    return std::nullopt;
                }
            }
            heard << r;
            return r.path == "/busy.avi" ? QString("busy now") : QString();
        };
    });
    app.exec();
    sender.join();
    ASSERT_TRUE(early && ok && busy && held);
    EXPECT_EQ(*early, "");
    EXPECT_EQ(*ok, "");
    EXPECT_EQ(*busy, "busy now");
    EXPECT_EQ(*held, "");
    EXPECT_EQ(mayWaits, (QList<bool>{true, true, true, true}));
    ASSERT_EQ(heard.size(), 4);
    EXPECT_EQ(heard[0].path, "/early.avi");
    EXPECT_EQ(heard[1].path, "/a b.avi");
    EXPECT_EQ(heard[3].path, "/held.avi");
}
