// What a task line promises of its output, and the space it needs.
#include "jobs/TaskExpectation.h"
#include "JobsTestUtil.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace vd;
using jobstest::exampleChoices;

// Checks what a task line promises before any encode runs: expectationForTask gives the picture
// size, the screen box, sound, length and tolerance, and taskSizeEstimateMB the space needed. The
// cases edit a fresh copy of exampleChoices, build the line text and hand on that text or the
// TaskSpec parsed from it, so the line's writer and its reader are tested together. Facts measured
// from the source are an optional last argument that can correct sound and length.
TEST(TaskExpectation, SizeSoundAndLengthFromTheLine) {
    struct Case {
        const char* name;
        void (*edit)(TaskChoices&);
        QString orientation;
        // The expected size is the final one: scaled to 176x132 with a final 160x120, the task
        // promises 160x120. A copied picture gives 0x0 instead of the line's sizes.
        int width, height, maxWidth, maxHeight;
        bool audio, anyCodec;
        double seconds;
    };
    const Case cases[] = {
        {"plain", [](TaskChoices&) {}, "Normal", 160, 120, 160, 128, true, false, 5400},
        {"crop from a larger scale", [](TaskChoices& c) { c.crop1 = 176, c.crop2 = 132; }, "Normal",
         160, 120, 160, 128, true, false, 5400},
        {"scaled to 16:9", [](TaskChoices& c) { c.crop1 = 160, c.crop2 = 90, c.vidH = 90; },
         "Normal", 160, 90, 160, 128, true, false, 5400},
        // The rotate filter comes last: the picture and the screen box turn.
        {"turned right", [](TaskChoices&) {}, "Droite", 120, 160, 128, 160, true, false, 5400},
        {"turned left", [](TaskChoices&) {}, "Gauche", 120, 160, 128, 160, true, false, 5400},
        {"video copy", [](TaskChoices& c) { c.options.videoCopy = true; }, "Normal", 0, 0, 160, 128,
         true, false, 5400},
        {"no sound", [](TaskChoices& c) { c.options.noAudio = true; }, "Normal", 160, 120, 160, 128,
         false, false, 5400},
        {"sound copied", [](TaskChoices& c) { c.options.audioCopy = true; }, "Normal", 160, 120,
         160, 128, true, true, 5400},
        {"cut", [](TaskChoices& c) { c.cutStart = "10", c.cutLength = "20"; }, "Normal", 160, 120,
         160, 128, true, false, 20},
        {"unknown length", [](TaskChoices& c) { c.durationMs = 0; }, "Normal", 160, 120, 160, 128,
         true, false, 0},
    };
    for (const Case& c : cases) {
        TaskChoices t = exampleChoices();
        c.edit(t);
        EncoderContext ctx;
        // The line does not hold the turn, so it has to come in through the context: the same line
        // promises 160x120 under "Normal" and 120x160 under "Droite".
        ctx.orientation = c.orientation;
        const OutputExpectation e = expectationForTask(buildNormalTaskLine(t), ctx);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(e.width, c.width);
        EXPECT_EQ(e.height, c.height);
        EXPECT_EQ(e.maxWidth, c.maxWidth);
        EXPECT_EQ(e.maxHeight, c.maxHeight);
        EXPECT_EQ(e.audio, c.audio);
        EXPECT_EQ(e.anyAudioCodec, c.anyCodec);
        EXPECT_DOUBLE_EQ(e.seconds, c.seconds);
        EXPECT_DOUBLE_EQ(e.tolerance, 0.3);
    }

    // A DVD title loses its first frames to the program stream's sync.
    TaskChoices d = exampleChoices();
    d.nbVobs = 2;
    d.vobBase = "/media/dvd/VIDEO_TS/VTS_01";
    d.durationMs = 4000;
    const OutputExpectation e = expectationForTask(buildDvdTaskLine(d), {});
    // The accepted span must run from 3.4 s or less to 4.3 s or more. The plain 0.3 s around 4.0
    // would stop at 3.7 s and reject a title that lost its first frames.
    EXPECT_GE(e.seconds + e.tolerance, 4.0 + 0.3);
    EXPECT_LE(e.seconds - e.tolerance, 4.0 - 0.3 - 0.3);
    EXPECT_EQ(e.width, 160);
}

// What the source is known to be corrects what the line alone would promise.
TEST(TaskExpectation, SourceFactsJudgeSoundAndLength) {
    const TaskSpec line = parseTaskLine(buildNormalTaskLine(exampleChoices())); // 5400 s
    TaskChoices cutChoices = exampleChoices();
    cutChoices.cutStart = "10", cutChoices.cutLength = "20";
    const TaskSpec cut = parseTaskLine(buildNormalTaskLine(cutChoices));
    TaskChoices unknownChoices = exampleChoices();
    // Zero milliseconds is written as the "1000" placeholder, which must count as no length and
    // not as 1000 s.
    unknownChoices.durationMs = 0;
    const TaskSpec unknown = parseTaskLine(buildNormalTaskLine(unknownChoices));
    const struct {
        const char* name;
        const TaskSpec& task;
        // A fact left out of the braces is unknown, and unknown facts leave the line's promise
        // alone: {} keeps the sound and the 5400 s.
        SourceFacts facts;
        bool audio;
        double seconds;
    } cases[] = {
        {"silent source", line, {.sound = false}, false, 5400},
        {"sound", line, {.sound = true}, true, 5400},
        {"sound unknown", line, {}, true, 5400},
        {"measured length of the same whole seconds", line, {.seconds = 5400.6}, true, 5400.6},
        {"another length: the line's stands", line, {.seconds = 5300.2}, true, 5400},
        {"length unknown to the line", unknown, {.seconds = 12.5}, true, 12.5},
        {"a cut keeps its length", cut, {.sound = false, .seconds = 5400.6}, false, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OutputExpectation e = expectationForTask(c.task, {}, &c.facts);
        EXPECT_EQ(e.audio, c.audio);
        // The line holds whole seconds only, so a measured 5400.6 refines its 5400, while 5300.2
        // disagrees with it and is ignored. A cut of 20 s stays 20 whatever the whole source
        // measures.
        EXPECT_DOUBLE_EQ(e.seconds, c.seconds);
    }
}

TEST(TaskExpectation, SizeEstimateFromTheLine) {
    TaskChoices t = exampleChoices(); // 5400 s at step 12, 96 kbps
    const auto full = taskSizeEstimateMB(buildNormalTaskLine(t));
    ASSERT_TRUE(full);
    // With the example's numbers this is 273 * 0.9 * 0.96, about 235.87 MB.
    EXPECT_NEAR(*full, (80 + 8 * 12 + 97) * 54000.0 / 60000 * 0.96, 0.01);
    t.cutStart = "0", t.cutLength = "540"; // a tenth of it
    EXPECT_NEAR(*taskSizeEstimateMB(buildNormalTaskLine(t)), *full / 10, 0.01);

    t = exampleChoices();
    t.durationMs = 0; // the "1000" placeholder: nothing known
    // Read as a real length, the placeholder would give an estimate of about 43.7 MB; the result
    // must be empty instead.
    EXPECT_FALSE(taskSizeEstimateMB(buildNormalTaskLine(t)));

    // A copied picture weighs what its source does.
    QTemporaryDir dir;
    t = exampleChoices();
    t.options.videoCopy = true;
    t.source = dir.filePath("src.avi");
    QFile f(t.source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(3 * 1048576, 'x'));
    // Closing writes out what is still buffered, so the estimate finds the full size on disk.
    f.close();
    // 3 * 1048576 bytes count as exactly 3.0, so one MB is 1048576 bytes here, and the 5400 s in
    // the line play no part.
    EXPECT_NEAR(*taskSizeEstimateMB(buildNormalTaskLine(t)), 3.0, 1e-9);
}
