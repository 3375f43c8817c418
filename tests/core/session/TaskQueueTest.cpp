// The session's task list: tasks built from the current choices, the output size of a
// described source, task-list files, deleting and clearing.
#include "session/TaskQueue.h"
#include "jobs/EncodingScript.h"
#include "media/MediaInfo.h"
#include "session/Session.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

using namespace vd;

// Sample rate, audio bitrate and channels, in that order, as the first test reads them back from
// the choices.
const SoundTexts kSound{"22050", "64", "Mono"};

// A session with a described source and every field of a task set to a distinct value.
void describe(Session& s) {
    // The length is in milliseconds. The crop of 170x96 is larger than the output of 160x90 on
    // both axes, so a task built from this session has a cut to make. The comma in the subtitle
    // path gives the escaping something to do, as commas separate the fields of a task line.
    s.Vidsize = 7000;
    s.Framerate = "23.976";
    s.FourCC = "H264";
    s.nb_audio = "2";
    s.sub = " -sub /s/a-b,c.srt ";
    s.VidL = "160";
    s.VidH = "90";
    s.Crop1 = 170;
    s.Crop2 = 96;
    s.Coup1 = "12";
    s.Coup2 = "30";
}

TEST(TaskQueue, ChoicesComeFromTheSessionAndTheOptions) {
    Session s;
    describe(s);
    OptionValues options;
    options.fps = "12.5";
    const TaskChoices c = taskChoices(s, options, kSound);
    EXPECT_EQ(c.options.fps, "12.5");
    EXPECT_EQ(c.sampleRate, "22050");
    EXPECT_EQ(c.audioBitrate, "64");
    EXPECT_EQ(c.channels, "Mono");
    EXPECT_EQ(c.subtitleOptions, s.sub);
    EXPECT_EQ(c.durationMs, 7000);
    EXPECT_EQ(c.framerate, "23.976");
    EXPECT_EQ(c.fourCC, "H264");
    EXPECT_EQ(c.audioStream, "2");
    // The session keeps the output size as text, while the choices hold numbers, so taskChoices
    // has to convert "160" and "90".
    EXPECT_EQ(std::pair(c.vidL, c.vidH), std::pair(160, 90));
    EXPECT_EQ(std::pair(c.crop1, c.crop2), std::pair(170, 96));
    EXPECT_EQ(std::pair(c.cutStart, c.cutLength), std::pair(QString("12"), QString("30")));
}

// Each axis is raised alone: with an output of 160x120, a crop of 100x240 becomes 160x240, and the
// height that was already large enough stays.
TEST(TaskQueue, CropNeverBelowTheOutputSize) {
    struct Row {
        int crop1, crop2;
        const char *vidL, *vidH;
        int expected1, expected2;
    } rows[] = {
        {100, 50, "160", "120", 160, 120},
        {320, 240, "160", "120", 320, 240},
        {100, 240, "160", "120", 160, 240},
    };
    for (const Row& r : rows) {
        Session s;
        s.Crop1 = r.crop1;
        s.Crop2 = r.crop2;
        s.VidL = r.vidL;
        s.VidH = r.vidH;
        keepCropAtLeastOutput(s);
        EXPECT_EQ(std::pair(s.Crop1, s.Crop2), std::pair(r.expected1, r.expected2))
            << r.crop1 << "x" << r.crop2;
    }
}

// One task per source, appended after the tasks already there; each weighs its own length,
// the first and any of unknown length the described source's.
TEST(TaskQueue, AddsOneTaskPerSource) {
    Session s;
    describe(s);
    s.taskList = {"old"};
    s.taskView = {"old view"};
    s.sources = {"/v/a.mpg", "/v/b.mkv", "/v/c.avi"};
    // One destination fewer than there are sources: the third task takes the destination passed to
    // addTasks, "/o/typed.avi".
    s.destinations = {"/o/a_Vorlin.avi", "/o/b_Vorlin.avi"};
    // The first length is not used, because the first source weighs the session's own 7000 ms. The
    // third, 400 ms, counts as unknown and also becomes 7000. Only the second keeps its listed
    // 5000.
    s.sourceDurations = {3000, 5000, 400};
    // Taken before the call, because addTasks replaces s.sub with its escaped form.
    const QString escaped = escapeSubtitleOptions(s.sub);

    addTasks(s, {}, kSound, "/v/a.mpg", "/o/typed.avi");

    EXPECT_EQ(s.sub, escaped);
    // Read after the call, so that the expected lines carry the escaped subtitle options as the
    // real ones do.
    TaskChoices c = taskChoices(s, {}, kSound);
    const struct {
        const char *source, *destination;
        qint64 ms;
    } expected[] = {
        {"/v/a.mpg", "/o/a_Vorlin.avi", 7000},
        {"/v/b.mkv", "/o/b_Vorlin.avi", 5000},
        {"/v/c.avi", "/o/typed.avi", 7000},
    };
    // The expected lines differ from each other only in source, destination and length. Everything
    // else comes from the one set of choices, and the entries already queued stay in front.
    QStringList lines{"old"}, view{"old view"};
    for (const auto& e : expected) {
        c.source = e.source;
        c.destination = e.destination;
        c.durationMs = e.ms;
        lines << buildNormalTaskLine(c);
        view << viewLine(e.source, e.destination);
    }
    EXPECT_EQ(s.taskList, lines);
    EXPECT_EQ(s.taskView, view);
    // The chosen sources, their destinations and their lengths are used up together, so the next
    // choice starts from empty lists that still match each other by index.
    EXPECT_TRUE(s.sources.isEmpty());
    EXPECT_TRUE(s.destinations.isEmpty());
    EXPECT_TRUE(s.sourceDurations.isEmpty());
}

// The words that read a source right (a transport stream, a turned phone video) travel
// with that source's task only.
TEST(TaskQueue, EachSourceKeepsItsOwnReadingWords) {
    Session s;
    describe(s);
    s.sources = {"/v/cam.mts", "/v/plain.avi"};
    s.sourceDurations = {3000, 3000};
    s.sourceOptions = {" -demuxer lavf", ""};
    // Blank subtitle options leave sub-field 4 of field 3 to the reading words alone. The second
    // task, which has none, must show the single space again and not the words of the first.
    s.sub = " ";
    addTasks(s, {}, kSound, "/v/cam.mts", "/o");
    ASSERT_EQ(s.taskList.size(), 2);
    // The words are stored escaped in the line, so they are unescaped before comparing.
    EXPECT_EQ(unescapeAll(taskSubField(s.taskList[0], 3, 4)).trimmed(), "-demuxer lavf");
    EXPECT_EQ(taskSubField(s.taskList[1], 3, 4), " ");
    EXPECT_TRUE(s.sourceOptions.isEmpty());
}

// Sources of other shapes chosen together: each task has the picture its source would have
// had alone; the first keeps the current one (the picture window may have changed it).
TEST(TaskQueue, EachSourceKeepsItsOwnPicture) {
    Session s;
    describe(s); // the first: 160x90 cut from 170x96
    s.sources = {"/v/wide.mkv", "/v/tv.avi", "/v/unknown.avi"};
    s.sourceDurations = {3000, 3000, 3000};
    // An invalid QSize stands for a source whose picture is not known. That task falls back to the
    // session's picture, so the third row expects the same as the first.
    s.sourceOutputs = {QSize(160, 90), QSize(160, 120), QSize()};
    addTasks(s, {}, kSound, "/v/wide.mkv", "/o");
    ASSERT_EQ(s.taskList.size(), 3);
    // The scaled size is the crop size, and the final one is the cut made from it. The first task
    // scales to 170x96 and cuts 160:90. The second scales straight to its own 160x120, so nothing
    // is left to cut and the sub-field is blank.
    const struct {
        const char *scaled, *final;
    } expected[] = {{"170x96", "160:90"}, {"160x120", " "}, {"170x96", "160:90"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(taskField(s.taskList[i], 4), expected[i].scaled) << i;
        EXPECT_EQ(taskSubField(s.taskList[i], 3, 12), expected[i].final) << i;
    }
    EXPECT_TRUE(s.sourceOutputs.isEmpty());

    // A source's own picture is fitted to the device as a source change fits it.
    const struct {
        const char *width, *height;
        QSize out;
    } shapes[] = {{"640", "480", {160, 120}},
                  {"1280", "720", {160, 90}},
                  {"480", "640", {96, 128}},
                  {"", "", {160, 128}},
                  {"abc", "480", {}}};
    for (const auto& shape : shapes) {
        EnumVid v;
        v.dsMediaVideoWidth = shape.width;
        v.dsMediaVideoHeight = shape.height;
        EXPECT_EQ(outputOfSource(v, 160, 128), shape.out) << shape.width << "x" << shape.height;
    }
}

TEST(TaskQueue, UnknownLengthCountsAsAThousandSeconds) {
    Session s;
    describe(s);
    // One millisecond under a second is still taken as unknown. The replacement, 1000000 ms, is
    // written back to the session, so the choices read afterwards already carry it.
    s.Vidsize = 999;
    s.sources = {"/v/a.mpg"};
    addTasks(s, {}, kSound, "/v/a.mpg", "/o/a.avi");
    EXPECT_EQ(s.Vidsize, 1000000);
    TaskChoices c = taskChoices(s, {}, kSound);
    c.source = "/v/a.mpg";
    c.destination = "/o/a.avi";
    EXPECT_EQ(s.taskList, QStringList{buildNormalTaskLine(c)});
}

// In DVD mode the line is built from the VOB base name and the count of VOBs, not from the source
// list, so three VOBs make one task. The list of sources is emptied all the same.
TEST(TaskQueue, DvdTitleIsOneTask) {
    Session s;
    describe(s);
    s.modeDVD = true;
    s.vobBase = "/dvd/VTS_01";
    s.vobCount = 3;
    s.sources = {"/dvd/VTS_01_1.VOB"};
    addTasks(s, {}, kSound, "/dvd/VTS_01_1.VOB", "/o/title.avi");
    TaskChoices c = taskChoices(s, {}, kSound);
    c.nbVobs = 3;
    c.vobBase = "/dvd/VTS_01";
    c.destination = "/o/title.avi";
    EXPECT_EQ(s.taskList, QStringList{buildDvdTaskLine(c)});
    EXPECT_EQ(s.taskView, QStringList{"VTS_01_1.VOB  ---->  title.avi"});
    EXPECT_TRUE(s.sources.isEmpty());
}

TEST(TaskQueue, LoadRemoveAndClear) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList lines;
    for (const char* name : {"a", "b", "c"}) {
        TaskChoices c;
        c.source = QString("/v/%1.mpg").arg(name);
        c.destination = QString("/o/%1.avi").arg(name);
        lines << buildNormalTaskLine(c);
    }
    const QString file = dir.filePath("tasks.kbe");
    writeTaskListFile(lines, file);

    Session s;
    s.taskList = {"kept"};
    s.taskView = {"kept view"};
    // A failed load returns a Problem and leaves the session's lists as they were; success returns
    // nothing, which is why the loop below expects false.
    const std::optional<Problem> unread = loadTaskList(s, dir.filePath("missing.kbe"));
    ASSERT_TRUE(unread);
    EXPECT_EQ(unread->kind, ProblemKind::FileUnreadable);
    EXPECT_EQ(s.taskList, QStringList{"kept"});
    // A list with one line the program does not write is not loaded at all.
    const QString bad = dir.filePath("bad.kbe");
    // The first line is a good one, so a loader that appended lines while checking them would
    // leave it behind in the list.
    writeTaskListFile({lines[0], "/v/b.mpg,/o/b.avi,y"}, bad);
    const std::optional<Problem> refused = loadTaskList(s, bad);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, ProblemKind::TaskLineRefused);
    EXPECT_EQ(s.taskList, QStringList{"kept"});
    EXPECT_EQ(s.taskView, QStringList{"kept view"});

    struct Row {
        qsizetype row;
        // Rows 3 and -1 lie just outside a list of three, and removing them must change nothing.
        QStringList left;
    } rows[] = {{0, {lines[1], lines[2]}}, {2, {lines[0], lines[1]}}, {3, lines}, {-1, lines}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        // Each round loads the file again over what the last removal left. The list must equal the
        // file's lines exactly, so loading replaces the old tasks and does not append to them.
        EXPECT_FALSE(loadTaskList(s, file));
        ASSERT_EQ(s.taskList, lines);
        EXPECT_EQ(s.taskView, taskViewOf(lines));
        EXPECT_EQ(s.taskView[1], "/v/b.mpg  ---->  /o/b.avi");
        removeTask(s, r.row);
        EXPECT_EQ(s.taskList, r.left);
        // The view is compared with one rebuilt from the remaining lines, so both lists must lose
        // the same row.
        EXPECT_EQ(s.taskView, taskViewOf(r.left));
    }

    s.scratchLines = {"scratch"};
    clearTasks(s);
    EXPECT_TRUE(s.taskList.isEmpty());
    EXPECT_TRUE(s.taskView.isEmpty());
    EXPECT_TRUE(s.scratchLines.isEmpty());
}

// The picture is scaled down with its shape kept: 720x405 at a width of 160 gives 160 * 405 / 720
// = 90.
TEST(SessionSource, OutputFittedToTheDevice) {
    struct Row {
        const char *width, *height;
        const char *vidL, *vidH;
    } rows[] = {
        {"720", "405", "160", "90"},
        {"100", "80", "100", "80"}, // never above the source
        {"", "", "160", "128"},     // no size: the device screen
    };
    for (const Row& r : rows) {
        Session s;
        s.VidInfo.dsMediaVideoWidth = r.width;
        s.VidInfo.dsMediaVideoHeight = r.height;
        fitOutputToSource(s);
        EXPECT_EQ(s.VidL + "x" + s.VidH, QString(r.vidL) + "x" + r.vidH) << r.width;
    }

    // A length of 0 becomes 1 and an empty FourCC becomes "none", while values already known pass
    // through unchanged. The size is left unset here, which is accepted.
    Session s;
    s.Vidsize = 0;
    s.FourCC = "";
    fitOutputToSource(s);
    EXPECT_EQ(s.Vidsize, 1);
    EXPECT_EQ(s.FourCC, "none");
    s.Vidsize = 5;
    s.FourCC = "XVID";
    fitOutputToSource(s);
    EXPECT_EQ(s.Vidsize, 5);
    EXPECT_EQ(s.FourCC, "XVID");

    // Unlike an empty size, a size that is not a number is an error here.
    s.VidInfo.dsMediaVideoWidth = "wide";
    EXPECT_THROW(fitOutputToSource(s), MediaError);
}

} // namespace
