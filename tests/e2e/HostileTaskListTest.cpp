// Task lists from anywhere, run for real through "--batch": a list with one line that the
// program does not write runs nothing at all, and the files a task names are checked when
// it starts.

#include "jobs/EncodingScript.h"
#include "jobs/TaskLine.h"
#include "platform/Store.h"
#include "support/Media.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace vd;

namespace {

class HostileTaskList : public ::testing::Test {
protected:
    QTemporaryDir dir;

    void SetUp() override { Store().deleteKey(kProgramKey); }

    vdtest::RunResult runBatch(const QStringList& lines, int timeoutMs = 300000) {
        const QString kbe = dir.filePath("tasks.kbe");
        writeTaskListFile(lines, kbe);
        return vdtest::run(vdtest::binDir() + "/velmora-dazivedi", {"--batch", kbe}, dir.path(),
                           timeoutMs);
    }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TaskChoices task(const QString& source, const QString& destination) {
        TaskChoices t;
        t.source = source;
        t.destination = destination;
        t.durationMs = 2000;
        return t;
    }
};

using vdtest::withSubField;

// Each hostile line, followed by a good task: the run refuses the list with the line and the
// field, starts nothing (not even the good task), runs no command and touches no file.
TEST_F(HostileTaskList, ListWithAHostileLineRunsNothing) {
    const QString src = dir.filePath("clip.avi");
    vdtest::makeClip(src, {.seconds = 2.0});
    const QString marker = dir.filePath("MARKER");
    const QByteArray kept = "the user's own words\n";
    const QString victim = writeFile("victim.txt", kept);
    // A redirection of the script runs in the working folder, a "velmora-dazivedi" folder in
    // the cache folder: "../victim" there names a file of the test without a "-", which
    // would split the field.
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME", QDir::homePath() + "/.cache");
    ASSERT_TRUE(QDir().mkpath(cache));
    const QString nearWork = cache + "/victim.txt";
    {
        QFile f(nearWork);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kept);
    }
    ASSERT_TRUE(QDir().mkpath(dir.filePath("home")));
    const QString bashrc = writeFile("home/.bashrc", kept);
    const QString goodOut = dir.filePath("good_Vorlin.avi");
    const QString good = buildNormalTaskLine(task(src, goodOut));
    const QString base = buildNormalTaskLine(task(src, dir.filePath("a_Vorlin.avi")));

    struct Row {
        const char* what;
        QString line;
        const char* field;
    } rows[] = {
        {"a shell behind a pipe",
         withSubField(base, 3, 4, escapeSubtitleOptions(" | /bin/sh -c \"id > " + marker + "\"")),
         "F3.4"},
        {"a redirection in the sample rate", withSubField(base, 3, 2, "> ../victim.txt"), "F3.2"},
        {"a redirection in the cut", withSubField(base, 3, 13, ">> ../victim.txt"), "F3.13"},
        {"an encoder option that reads any file",
         withSubField(base, 3, 4, escapeSubtitleOptions(" -include " + victim)), "F3.4"},
        {"the shell's start-up file as destination", withSubField(base, 2, 0, bashrc), "F2"},
        {"a home-relative destination", withSubField(base, 2, 0, "~/.bashrc"), "F2"},
        {"a frame rate that never ends", withSubField(base, 5, 14, "1e308"), "F5.14"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const auto run = runBatch({good, r.line});
        const std::string log = run.out.toStdString() + run.err.toStdString();
        EXPECT_EQ(run.exitCode, 2) << log;
        EXPECT_TRUE(run.err.contains(QString("line 2, field %1:").arg(r.field).toUtf8())) << log;
        EXPECT_FALSE(run.out.contains("Task 1/")) << log;
        EXPECT_FALSE(QFileInfo::exists(goodOut)) << "the good task ran: " << log;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("a_Vorlin.avi"))) << log;
        EXPECT_FALSE(QFileInfo::exists(marker)) << "the command ran";
        EXPECT_EQ(contents(victim), kept);
        EXPECT_EQ(contents(nearWork), kept);
        EXPECT_EQ(contents(bashrc), kept);
    }
}

// The files as they are when each task starts: a device as source, an existing file that is
// no AVI, a folder named like an OGM file (only a file's extension changes). The batch goes
// on past the refused tasks and ends.
TEST_F(HostileTaskList, FilesCheckedWhenATaskStarts) {
    const QString src = dir.filePath("clip.avi");
    vdtest::makeClip(src, {.seconds = 2.0});
    const QByteArray kept = "my notes\n";
    const QString notes = writeFile("notes.avi", kept);
    ASSERT_TRUE(QDir().mkpath(dir.filePath("clips.ogm")));
    const QString inFolder = dir.filePath("clips.ogm/out.avi");
    const QString zeroOut = dir.filePath("zero_Vorlin.avi");
    const auto run =
        runBatch({buildNormalTaskLine(task("/dev/zero", zeroOut)),
                  buildNormalTaskLine(task(src, notes)), buildNormalTaskLine(task(src, inFolder))},
                 120000);
    const std::string log = run.out.toStdString() + run.err.toStdString();
    EXPECT_EQ(run.exitCode, 1) << log;
    EXPECT_TRUE(run.out.contains(
        ("FAILED  " + zeroOut + "  (the source is not a regular file: /dev/zero)").toUtf8()))
        << log;
    EXPECT_TRUE(run.out.contains(("FAILED  " + notes + "  (the destination exists").toUtf8()))
        << log;
    EXPECT_TRUE(run.out.contains(("OK      " + inFolder).toUtf8())) << log;
    EXPECT_EQ(contents(notes), kept);
    EXPECT_FALSE(QFileInfo::exists(zeroOut));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("clips.avi")));
}

} // namespace
