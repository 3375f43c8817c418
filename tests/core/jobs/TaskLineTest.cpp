// Task line: building, escapes, view lines, progress marks.
#include "JobsTestUtil.h"
#include "text/QWords.h"

#include <gtest/gtest.h>

using namespace jobstest;

namespace {

// Pins the text form of a task line, from the choices that go in to the single fields that come
// out. Commas split a line into source, destination, settings, scaled size, switches and progress
// mark; minuses split the settings in F3 and semicolons the switches in F5, with all positions
// counted from 1. Paths and subtitle options are therefore escaped before they go in. The mark is
// added last by withProgressMarks, because it depends on the durations of the whole batch.
TEST(TaskLine, ExampleLineOfTheText) {
    EXPECT_EQ(vd::buildNormalTaskLine(exampleChoices()), kExampleLine);
}

// A mark is the share of the batch done once its task ends, so a lone task gets 100.
TEST(TaskLine, OnlyTaskOfItsBatchEndsWith100) {
    EXPECT_EQ(vd::withProgressMarks({kExampleLine}), QStringList{kExampleLine + ",100"});
}

TEST(TaskLine, AbsentValuesAreSingleBlanks) {
    const QString line = vd::buildNormalTaskLine(exampleChoices());
    EXPECT_EQ(vd::CountWords(vd::taskField(line, 3), '-'), 15);
    // These are the subtitle options, the final size, the cut start and the cut length. The blank
    // holds their place, so the values after them keep their positions.
    for (int s : {4, 12, 13, 14})
        EXPECT_EQ(vd::taskSubField(line, 3, s), " ") << "F3." << s;
    // Contrast is a number, so its zero is written out and not left blank.
    EXPECT_EQ(vd::taskSubField(line, 3, 15), "0");
}

TEST(TaskLine, FieldTable) {
    vd::TaskChoices c = exampleChoices();
    c.options.videoQuality = 20;
    c.sampleRate = "Original";
    c.audioBitrate = "128";
    c.channels = "Mono";
    // Whole seconds are kept and the rest is dropped: 61999 ms becomes 61, not 62.
    c.durationMs = 61999;
    c.framerate = "23.976";
    c.fourCC = "none";
    c.audioStream = "2";
    c.options.volume = 40;
    c.options.saturation = 42;
    // vidL and vidH are the final size and go to F3.12 as 160:120; crop1 and crop2 are the scaled
    // size and go to F4 as 176x132.
    c.vidL = 160;
    c.vidH = 120;
    c.crop1 = 176;
    c.crop2 = 132;
    c.cutStart = "30";
    c.cutLength = "600";
    c.options.contrast = 5;
    c.options.brightness = 20;
    c.options.videoCopy = c.options.bFrames = c.options.twoPass = c.options.deinterlace =
        c.options.vhq = c.options.forceFramerate = c.options.ivtc = c.options.xvid =
            c.options.audioCopy = c.options.noAudio = c.options.liveEffect = true;
    // The one switch left off, so the single 0 among the eleven -1 values shows that normalize is
    // written at F5.13.
    c.options.normalize = false;
    c.options.fps = "23,976";
    const QString line = vd::buildNormalTaskLine(c);
    EXPECT_EQ(line, "/home/ann/Videos/clip.avi,/home/ann/Videos/clip_Vorlin.avi,"
                    "20-Original-128- -Mono-61-23.976-none-2-40-42-160:120-30-600-5,176x132,"
                    "20;-1;-1;-1;-1;-1;-1;-1;-1;-1;-1;-1;0;23.976");
}

TEST(TaskLine, EdgeCases) {
    // Duration 0 ms: F3.6 = "1000".
    vd::TaskChoices c = exampleChoices();
    c.durationMs = 0;
    EXPECT_EQ(vd::taskSubField(vd::buildNormalTaskLine(c), 3, 6), "1000");
    // Less than one second would round down to 0, which the line reader refuses in F3.6, so it
    // gets the placeholder too.
    c.durationMs = 999;
    EXPECT_EQ(vd::taskSubField(vd::buildNormalTaskLine(c), 3, 6), "1000");

    // Output frame rate typed as 23,976.
    c = exampleChoices();
    // A typed decimal comma would split the line into one field more, so it has to become a dot.
    c.options.fps = "23,976";
    EXPECT_EQ(vd::taskSubField(vd::buildNormalTaskLine(c), 5, 14), "23.976");

    // Only the final size differs from the scaled size when they are not equal.
    c = exampleChoices();
    c.crop1 = 160;
    // Now 160x128 differs from the final 160x120, so F3.12 is filled in; in the unedited example
    // the two are equal and it stays blank.
    c.crop2 = 128;
    const QString cropped = vd::buildNormalTaskLine(c);
    EXPECT_EQ(vd::taskSubField(cropped, 3, 12), "160:120");
    EXPECT_EQ(vd::taskField(cropped, 4), "160x128");
}

TEST(TaskLine, PathEscapesRoundTrip) {
    const QString path = "/home/a,b;c.avi";
    EXPECT_EQ(vd::escapePath(path), "/home/a_comma_b_ptvirg_c.avi");
    EXPECT_EQ(vd::unescapePath(vd::escapePath(path)), path);

    vd::TaskChoices c = exampleChoices();
    c.source = path;
    c.destination = "/home/x;y/out,1.avi";
    const QString line = vd::buildNormalTaskLine(c);
    EXPECT_EQ(vd::taskField(line, 1), "/home/a_comma_b_ptvirg_c.avi");
    // A bare semicolon in F1 would mark the line as a DVD title; the escaped one does not.
    EXPECT_FALSE(vd::isDvdTaskLine(line));
    const vd::EncoderOptions o = vd::buildEncoderOptions(line + ",100", exampleContext());
    EXPECT_EQ(o.source, path);
    EXPECT_EQ(o.output, "/home/x;y/out,1.avi");
}

// Minus is the separator inside F3, so the ones in a file name must be escaped as well as those
// that start an option.
TEST(TaskLine, SubtitleOptionsEscapeEveryMinus) {
    const QString sub = " -sub \"/home/a/my-subs.srt\"  -demuxer lavf";
    EXPECT_EQ(vd::escapeSubtitleOptions(sub),
              " _minus_sub \"/home/a/my_minus_subs.srt\"  _minus_demuxer lavf");
    EXPECT_EQ(vd::unescapeAll(vd::escapeSubtitleOptions(sub)), sub);

    vd::TaskChoices c = exampleChoices();
    c.subtitleOptions = sub;
    const QString line = vd::buildNormalTaskLine(c);
    EXPECT_EQ(vd::taskSubField(line, 3, 4), vd::escapeSubtitleOptions(sub));
    // Left unescaped, the three minuses of this text would make 18 parts out of 15.
    EXPECT_EQ(vd::CountWords(vd::taskField(line, 3), '-'), 15);
    vd::EncoderContext ctx = exampleContext();
    ctx.fontFile.clear();
    EXPECT_EQ(vd::buildEncoderOptions(line + ",100", ctx).extra, sub + " -noodml ");
}

TEST(TaskLine, DvdLine) {
    vd::TaskChoices c = exampleChoices();
    c.nbVobs = 3;
    c.audioStream = "128";
    // The semicolon in the folder name must be escaped, since F1 of a DVD line is itself split at
    // semicolons into count, audio stream and base path.
    c.vobBase = "/media/dvd;1/VIDEO_TS/VTS_01";
    c.destination = "/home/ann/Videos/film.avi";
    const QString line = vd::buildDvdTaskLine(c);
    EXPECT_EQ(line, "3;128;/media/dvd_ptvirg_1/VIDEO_TS/VTS_01,/home/ann/Videos/film.avi,"
                    "12-44100-96- -Stereo-5400-0-36- -0,160x120,"
                    "6;0;0;0;0;0;0;0;0;0;0;0;-1;20.00000");
    EXPECT_TRUE(vd::isDvdTaskLine(line));
    // Five parts fewer than a file's F3: the frame rate, the FourCC and the two cut values are
    // absent, and the audio stream has moved to F1.
    EXPECT_EQ(vd::CountWords(vd::taskField(line, 3), '-'), 10);
}

TEST(TaskLine, AudioStreamFieldKeepsZeroApartFromTheDefault) {
    struct Case {
        QString field;
        std::optional<int> id;
    };
    // "0" means the default stream, so a real stream 0 needs the spelling "00". Text that is no
    // number reads as the default too.
    for (const Case& c : {Case{"0", std::nullopt}, Case{"00", 0}, Case{"1", 1}, Case{"128", 128},
                          Case{"007", 7}, Case{" ", std::nullopt}, Case{"x", std::nullopt}})
        EXPECT_EQ(vd::audioStreamId(c.field), c.id) << c.field.toStdString();
    for (int id : {0, 1, 128, 8191})
        EXPECT_EQ(vd::audioStreamId(vd::audioStreamField(id)), id);
    // Written into both kinds of line, read back by the task reader.
    vd::TaskChoices c = exampleChoices();
    c.audioStream = vd::audioStreamField(0);
    EXPECT_EQ(vd::parseTaskLine(vd::buildNormalTaskLine(c)).audioStream, 0);
    c.nbVobs = 2;
    c.vobBase = "/media/dvd/VIDEO_TS/VTS_01";
    const QString dvd = vd::buildDvdTaskLine(c);
    EXPECT_TRUE(dvd.startsWith("2;00;/media/")) << dvd.toStdString();
    EXPECT_EQ(vd::parseTaskLine(dvd).audioStream, 0);
    c.audioStream = vd::kDefaultAudioStream;
    EXPECT_EQ(vd::parseTaskLine(vd::buildDvdTaskLine(c)).audioStream, std::nullopt);
}

TEST(TaskLine, DvdDetection) {
    EXPECT_TRUE(vd::isDvdTaskLine("2;0;/media/VTS_01,/o.avi,12"));
    // One semicolon in F1 is enough; the parts are not checked here. The semicolons in F5 of the
    // example line do not count.
    EXPECT_TRUE(vd::isDvdTaskLine("a;b,/o.avi"));
    EXPECT_FALSE(vd::isDvdTaskLine(kExampleLine));
    EXPECT_FALSE(vd::isDvdTaskLine(""));
}

TEST(TaskLine, FlagValue) {
    EXPECT_TRUE(vd::flagValue("-1"));
    // This helper is wider than the line reader, which refuses a "1" in F5.4.
    EXPECT_TRUE(vd::flagValue("1"));
    EXPECT_FALSE(vd::flagValue("0"));
}

TEST(TaskLine, ViewLines) {
    EXPECT_EQ(vd::viewLine(kSource, kOutput), "clip.avi  ---->  clip_Vorlin.avi");
    EXPECT_EQ(vd::viewLine("/clip.avi", "/home/a,b.avi"), "clip.avi  ---->  a,b.avi");
    vd::TaskChoices c = exampleChoices();
    c.source = "/home/a,b.avi";
    // Unlike viewLine, this one shows the line's first two fields as they stand, with folders and
    // escapes.
    EXPECT_EQ(vd::viewLineFromTask(vd::buildNormalTaskLine(c)),
              "/home/a_comma_b.avi  ---->  /home/ann/Videos/clip_Vorlin.avi");
}

// Not usable for a duration of 0, because the builder would write "1000"; such lines are made with
// withSubField.
QString lineOfDuration(qint64 seconds) {
    vd::TaskChoices c = exampleChoices();
    c.durationMs = seconds * 1000;
    return vd::buildNormalTaskLine(c);
}

// The lines are marked together as one batch, since each mark depends on the total, and F6 is then
// read from each.
QStringList marksOf(const QStringList& lines) {
    QStringList marks;
    for (const QString& l : vd::withProgressMarks(lines))
        marks << vd::taskField(l, 6);
    return marks;
}

TEST(TaskLine, ProgressMarks) {
    // Marks are running sums over the total, rounded down. For 10, 20, 30 and 1 the total is 61:
    // 10/61 gives 16, 30/61 gives 49, 60/61 gives 98, and the last task ends at 100.
    struct Row {
        QList<qint64> seconds;
        QStringList marks;
    } rows[] = {
        {{100, 100, 200}, {"25", "50", "100"}},
        {{1, 1, 1}, {"33", "66", "100"}},
        {{5400}, {"100"}},
        {{10, 20, 30, 1}, {"16", "49", "98", "100"}},
    };
    for (const Row& r : rows) {
        QStringList lines;
        for (qint64 s : r.seconds)
            lines << lineOfDuration(s);
        EXPECT_EQ(marksOf(lines), r.marks);
    }
    EXPECT_TRUE(vd::withProgressMarks({}).isEmpty());
}

TEST(TaskLine, ProgressMarksOfAllZeroDurationsAreEven) {
    // Durations of 0 cannot come from the add-task command (it writes 1000), but a
    // hand-edited list may hold them.
    QStringList lines;
    for (int i = 0; i < 3; ++i)
        lines << withSubField(kExampleLine, 3, 6, "0");
    // With a total of 0 there are no shares to compute, so the tasks count as equal: 1/3, 2/3 and
    // 3/3.
    EXPECT_EQ(marksOf(lines), (QStringList{"33", "66", "100"}));
    lines << withSubField(kExampleLine, 3, 6, "0");
    EXPECT_EQ(marksOf(lines), (QStringList{"25", "50", "75", "100"}));
}

// An old mark must not push the new one into a seventh field, and marking a marked list again must
// change nothing.
TEST(TaskLine, ProgressMarkReplacesTheOlderOne) {
    const QStringList marked = vd::withProgressMarks({kExampleLine + ",37", kExampleLine + ",99"});
    EXPECT_EQ(marked, (QStringList{kExampleLine + ",50", kExampleLine + ",100"}));
    EXPECT_EQ(vd::withProgressMarks(marked), marked);
}

TEST(TaskLine, DvdDurationIsF36) {
    vd::TaskChoices c = exampleChoices();
    c.nbVobs = 2;
    c.vobBase = "/media/VTS_01";
    c.durationMs = 300000;
    const QString dvd = vd::buildDvdTaskLine(c);
    // The duration is the sixth part of F3 in both kinds of line, so they can share a batch: 300
    // of 400 s gives 75.
    EXPECT_EQ(marksOf({dvd, lineOfDuration(100)}), (QStringList{"75", "100"}));
}

} // namespace
