#include "jobs/ScriptBuilder.h"
#include "jobs/EncodingScript.h"
#include "jobs/TaskLine.h"
#include "run/BatchQueue.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vd;

namespace {

// The head of an AVI file: only a file of this form is replaced by an output.
const QByteArray kAvi("RIFF\x04\0\0\0AVI ", 12);

struct ScriptBuilderTest : ::testing::Test {
    QTemporaryDir work, videos;
    QStringList launched;
    ScriptBuilder scriptBuilder{work.path(),
                                [this](const QString& folder, const QStringList& args) {
                                    launched << folder << args;
                                    return qint64(4242);
                                }};

    QString line(const QString& name, bool xvid = false, const QString& edit3 = "23,976") {
        TaskChoices c;
        c.source = videos.filePath(name + ".avi");
        QFile source(c.source); // a task starts only from a source that is there
        EXPECT_TRUE(source.open(QIODevice::WriteOnly));
        c.destination = videos.filePath(name + "_Vorlin.avi");
        c.durationMs = 100000;
        c.options.xvid = xvid;
        c.options.bFrames = true;
        c.options.forceFramerate = true;
        c.options.fps = edit3;
        return buildNormalTaskLine(c);
    }
    QString readFile(const QString& name) {
        QFile f(work.filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<missing>");
    }
};

} // namespace

TEST_F(ScriptBuilderTest, BuildsScriptStartsLauncherAndDropsTheHeadLine) {
    MainState st;
    st.taskList = {line("one", true), line("two")};
    st.taskView = {"one.avi  ---->  one_Vorlin.avi", "two.avi  ---->  two_Vorlin.avi"};
    ASSERT_EQ(prepareBatch(st.taskList, work.path()), 2);
    EXPECT_TRUE(st.taskList[0].endsWith(",50"));
    EXPECT_EQ(readFile("1.txt"), "");

    // An old output (an AVI file) stays until the new one is good; a stale partial file of
    // ours goes.
    QFile stale(videos.filePath(".one_Vorlin.partial.avi"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    QFile old(videos.filePath("one_Vorlin.avi"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(kAvi + "old");
    old.close();

    const QStringList before = st.taskList;
    BuildOutcome o = scriptBuilder.toutCompresser(st);
    ASSERT_TRUE(o.started) << (o.problem ? o.problem->words.toStdString() : "");
    EXPECT_EQ(o.fichier, "one_Vorlin.avi");
    EXPECT_EQ(o.launcherPid, 4242);
    EXPECT_EQ(o.outputPath, videos.filePath("one_Vorlin.avi"));
    EXPECT_EQ(o.writePath, videos.filePath(".one_Vorlin.partial.avi"));
    EXPECT_FALSE(QFile::exists(o.writePath));
    QFile kept(o.outputPath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), kAvi + "old");
    // The encoder writes the partial name; the script's last step names the destination.
    const QString written = readFile("temp.bat");
    EXPECT_TRUE(written.contains("-o \"" + o.writePath + "\"")) << written.toStdString();
    EXPECT_FALSE(written.contains("-o \"" + o.outputPath + "\""));

    // The launcher runs in the working folder with "-e", the mark and the output folder.
    EXPECT_EQ(launched, (QStringList{work.path(), "-e", "50", videos.path()}));
    // The resume file still holds the started task and the one after it.
    EXPECT_EQ(readTaskListFile(work.filePath("korbTaches.txt")), before);
    EXPECT_EQ(st.taskList, QStringList{before[1]});
    EXPECT_EQ(st.taskView.size(), 1);

    // The task's state went back into the window.
    EXPECT_TRUE(st.options.bFrames);
    EXPECT_TRUE(st.options.forceFramerate);
    EXPECT_TRUE(st.options.xvid);
    EXPECT_TRUE(st.options.normalize);
    EXPECT_FALSE(st.options.videoCopy);
    EXPECT_EQ(st.options.fps, "23.976");
    EXPECT_EQ(st.ctx.framerate, "23.976");
    EXPECT_EQ(st.fourCC, "XVID");
    EXPECT_FALSE(st.modeDVD);

    const QString script = readFile("temp.bat");
    EXPECT_TRUE(script.startsWith("./LauMin 50 1 \"Encoding streams\"\r\n"));
    EXPECT_TRUE(script.contains(" -ofps 23.976 "));
    EXPECT_TRUE(script.endsWith("./LauMin 50 5 \"" + videos.filePath("one_Vorlin.avi") + "\"\r\n"));
    EXPECT_TRUE(readFile("Script.vcf").startsWith("VirtualDub.Open("));

    // A preview keeps the task view.
    st.preview = true;
    ASSERT_TRUE(scriptBuilder.toutCompresser(st).started);
    EXPECT_TRUE(st.taskList.isEmpty());
    EXPECT_EQ(st.taskView.size(), 1);
}

TEST_F(ScriptBuilderTest, TooLongFrameRateTextKeepsTheCurrentRate) {
    EXPECT_EQ(frameRateAfterEdit("29,97", "25.000"), "29.97");
    EXPECT_EQ(frameRateAfterEdit("12345678", "25.000"), "12345678");
    EXPECT_EQ(frameRateAfterEdit("123456789", "25.000"), "25.000");
}

TEST_F(ScriptBuilderTest, MalformedLineStartsNothingAndDeletesNothing) {
    MainState st;
    QString bad = line("bad");
    bad.replace(bad.indexOf("-44100-") - 2, 2, "zz"); // video step "zz"
    st.taskList = withProgressMarks({bad});
    QFile out(videos.filePath("bad_Vorlin.avi"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("keep");
    out.close();

    BuildOutcome o = scriptBuilder.toutCompresser(st);
    EXPECT_FALSE(o.started);
    ASSERT_TRUE(o.problem);
    EXPECT_EQ(o.problem->kind, ProblemKind::TaskLineRefused);
    EXPECT_TRUE(o.problem->words.startsWith("Invalid task line: field F3.1:"))
        << o.problem->words.toStdString();
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_EQ(st.taskList.size(), 1);
    EXPECT_TRUE(QFile::exists(videos.filePath("bad_Vorlin.avi")));

    // A line without its progress mark is refused the same way.
    st.taskList = {line("nomark")};
    o = scriptBuilder.toutCompresser(st);
    EXPECT_FALSE(o.started);
    ASSERT_TRUE(o.problem);
    EXPECT_EQ(o.problem->kind, ProblemKind::TaskLineRefused);
    EXPECT_TRUE(launched.isEmpty());
}

// A destination that is the source under another spelling would be deleted before it is
// read; an encode that cannot fit fails before it starts. Neither touches the old file.
TEST_F(ScriptBuilderTest, SameFileOrFullDiskStartsNothingAndDeletesNothing) {
    QFile src(videos.filePath("clip.avi"));
    ASSERT_TRUE(src.open(QIODevice::WriteOnly));
    src.write(kAvi + "the source");
    src.close();
    ASSERT_TRUE(QFile::link(videos.filePath("clip.avi"), videos.filePath("link.avi")));
    const struct {
        QString destination;
        qint32 freeMB;
        const char* error;
    } cases[] = {
        {videos.filePath("clip.avi"), 100000, "is the source itself"},
        {videos.filePath("sub/../clip.avi"), 100000, "is the source itself"},
        {videos.filePath("link.avi"), 100000, "is the source itself"},
        {videos.filePath("clip_Vorlin.avi"), 20, "The disk is full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination.toStdString());
        ASSERT_TRUE(QDir(videos.path()).mkpath("sub"));
        TaskChoices t;
        t.source = videos.filePath("clip.avi");
        t.destination = c.destination;
        t.durationMs = 600000; // about 30 MB at the default quality
        MainState st;
        st.taskList = withProgressMarks({buildNormalTaskLine(t)});
        scriptBuilder.freeSpaceMB = [&](const QString&) { return c.freeMB; };
        const BuildOutcome o = scriptBuilder.toutCompresser(st);
        EXPECT_FALSE(o.started);
        ASSERT_TRUE(o.problem);
        EXPECT_EQ(o.problem->kind, ProblemKind::TaskCannotStart);
        EXPECT_TRUE(o.problem->words.contains(c.error)) << o.problem->words.toStdString();
        EXPECT_TRUE(launched.isEmpty());
        EXPECT_EQ(st.taskList.size(), 1);
        QFile kept(videos.filePath("clip.avi"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), kAvi + "the source");
    }
    // With room enough the same task starts.
    MainState st;
    TaskChoices t;
    t.source = videos.filePath("clip.avi");
    t.destination = videos.filePath("clip_Vorlin.avi");
    t.durationMs = 600000;
    st.taskList = withProgressMarks({buildNormalTaskLine(t)});
    scriptBuilder.freeSpaceMB = [](const QString&) { return 40; };
    EXPECT_TRUE(scriptBuilder.toutCompresser(st).started);
}

TEST_F(ScriptBuilderTest, EmptyBatchOnlyResetsTheFiles) {
    QFile resume(work.filePath("korbTaches.txt"));
    ASSERT_TRUE(resume.open(QIODevice::WriteOnly));
    resume.write("x\r\n");
    resume.close();
    QStringList none;
    EXPECT_EQ(prepareBatch(none, work.path()), 0);
    EXPECT_FALSE(QFile::exists(work.filePath("korbTaches.txt")));
    EXPECT_TRUE(QFile::exists(work.filePath("1.txt")));
    EXPECT_TRUE(QFile::exists(work.filePath("2.txt")));
}

// A line that lacks the source words encodes with those of its source's facts, and its output
// is judged by what the source is: no sound from a source without any, its measured length.
TEST_F(ScriptBuilderTest, FactsOfTheSourceFillWhatTheLineLacks) {
    QStringList asked;
    scriptBuilder.sourceFacts = [&](const QString& source) {
        asked << source;
        return SourceFacts{.demuxer = "lavf", .sound = false, .seconds = 100.4, .fps = 29.97};
    };
    MainState st;
    st.taskList = withProgressMarks({line("cam"), line("film")});
    BuildOutcome o = scriptBuilder.toutCompresser(st);
    ASSERT_TRUE(o.started) << (o.problem ? o.problem->words.toStdString() : "");
    EXPECT_EQ(asked, QStringList{videos.filePath("cam.avi")});
    const QString script = readFile("temp.bat");
    EXPECT_TRUE(script.contains(" -demuxer lavf ")) << script.toStdString();
    EXPECT_FALSE(o.expected.audio);
    EXPECT_DOUBLE_EQ(o.expected.seconds, 100.4);

    // Unknown facts change nothing.
    scriptBuilder.sourceFacts = [](const QString&) { return SourceFacts{}; };
    o = scriptBuilder.toutCompresser(st);
    ASSERT_TRUE(o.started);
    EXPECT_FALSE(readFile("temp.bat").contains("-demuxer"));
    EXPECT_TRUE(o.expected.audio);
    EXPECT_DOUBLE_EQ(o.expected.seconds, 100);
}
