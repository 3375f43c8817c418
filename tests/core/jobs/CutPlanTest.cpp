// Where a cut decodes from, against readers that seek in different ways, and the script
// that a cut task gets.

#include "jobs/CutPlan.h"
#include "jobs/EncoderOptions.h"
#include "jobs/EncodingScript.h"
#include "JobsTestUtil.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// A reader whose clock starts at `start` and whose seeks land on the keyframe at or after
// the asked time (forward), or at or before it, with keyframes every `gop` seconds.
vd::SeekProbe reader(double gop, bool forward, double start, std::vector<double>* asked) {
    return [=](std::optional<double> seekTo) -> std::optional<double> {
        if (!seekTo)
            return start;
        asked->push_back(*seekTo);
        const double k = forward ? std::ceil(*seekTo / gop) : std::floor(*seekTo / gop);
        return start + k * gop;
    };
}

TEST(CutPlan, SeeksToAKeyframeAtOrBeforeTheMark) {
    struct Case {
        const char* name;
        double gop;
        bool forward;
        double mark;
        std::optional<double> seekTo;
        double landing;
        int probes;
    };
    const Case cases[] = {
        {"forward, keyframes every 10 s, mark after one", 10, true, 12, 9, 0 + 10, 3},
        {"forward, mark on a keyframe", 10, true, 20, 20, 20, 1},
        {"forward, no keyframe before the mark but the first", 10, true, 8, std::nullopt, 0, 3},
        {"backward, lands before the mark at once", 10, false, 12, 12, 10, 1},
        {"forward, keyframes every second", 1, true, 7.5, 6.5, 7, 2},
        {"near the start: no probe at all", 10, true, 1, std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> asked;
        // The reader's clock starts at 0.54 s, as an MPEG stream's may.
        const vd::CutPlan p = vd::planCut(c.mark, reader(c.gop, c.forward, 0.54, &asked));
        EXPECT_EQ(p.seekTo, c.seekTo);
        EXPECT_NEAR(p.landing, c.landing, 1e-9);
        EXPECT_EQ(int(asked.size()), c.probes);
    }
}

TEST(CutPlan, AReaderThatCannotTellIsDecodedFromTheStart) {
    const vd::SeekProbe silent = [](std::optional<double>) { return std::nullopt; };
    // A seek that fails shows as a landing on the very start.
    const vd::SeekProbe stuck = [](std::optional<double>) { return std::optional<double>(0.54); };
    const vd::SeekProbe lost = [](std::optional<double> t) {
        return t ? std::optional<double>() : std::optional<double>(0.0);
    };
    for (const auto& probe : {silent, stuck, lost}) {
        const vd::CutPlan p = vd::planCut(30, probe);
        EXPECT_FALSE(p.seekTo);
        EXPECT_EQ(p.landing, 0);
    }
}

// The cut task's script: the source decoded once into the intermediate from the seek, the
// passes reading it from the mark, the intermediate deleted after the last one.
TEST(CutPlan, CutTaskEncodesThroughTheIntermediate) {
    vd::TaskChoices c;
    c.source = "/v/film.mkv";
    c.destination = "/v/film_Vorlin.avi";
    c.durationMs = 60000;
    c.cutStart = "12";
    c.cutLength = "5";
    c.options.volume = 40;
    const QString line = vd::buildNormalTaskLine(c) + ",100";
    vd::EncoderContext ctx = jobstest::exampleContext();
    ctx.cut = vd::CutPlan{9.0, 10.0, "/w/Temp_cut.avi"};

    const vd::EncoderOptions o = vd::buildEncoderOptions(line, ctx);
    EXPECT_TRUE(o.cutPrepare.contains(" -ss 9.000 -endpos 7.000 -vf "))
        << o.cutPrepare.toStdString();
    EXPECT_TRUE(o.cutPrepare.contains(",harddup")) << o.cutPrepare.toStdString();
    EXPECT_TRUE(o.cutPrepare.contains("-ovc lavc -lavcopts vcodec=ffvhuff -oac pcm "))
        << o.cutPrepare.toStdString();
    EXPECT_TRUE(o.cutPrepare.endsWith(" -o \"/w/Temp_cut.avi\"")) << o.cutPrepare.toStdString();
    // The sound is shaped and encoded from the intermediate, the picture only encoded.
    EXPECT_FALSE(o.cutPrepare.contains("volume")) << o.cutPrepare.toStdString();
    EXPECT_TRUE(o.singlePass.contains(" -ss 2.000 -endpos 5.5 -noodml "))
        << o.singlePass.toStdString();
    EXPECT_TRUE(o.singlePass.contains(" -vf harddup ")) << o.singlePass.toStdString();
    EXPECT_TRUE(o.singlePass.contains("volume")) << o.singlePass.toStdString();
    EXPECT_FALSE(o.singlePass.contains("scale=")) << o.singlePass.toStdString();

    const QStringList s = vd::buildScriptLines(line, o, 100);
    ASSERT_GE(s.size(), 5);
    EXPECT_EQ(s[0], "./LauMin 40 1 \"Preparing the cut\"");
    EXPECT_TRUE(s[1].startsWith("./mencoder \"/v/film.mkv\" ")) << s[1].toStdString();
    EXPECT_EQ(s[2], "./LauMin 100 1 \"Encoding streams\"");
    EXPECT_TRUE(s[3].startsWith("./mencoder \"/w/Temp_cut.avi\" ")) << s[3].toStdString();
    EXPECT_EQ(s[4], "./LauMin VDub \"/w/Temp_cut.avi\"");

    // Two passes: both read the intermediate, which is written once.
    c.options.twoPass = true;
    const QString twoPass = vd::buildNormalTaskLine(c) + ",100";
    const QStringList t = vd::buildScriptLines(twoPass, vd::buildEncoderOptions(twoPass, ctx), 100);
    EXPECT_EQ(t.filter("/v/film.mkv").size(), 1);
    EXPECT_EQ(t.filter("./mencoder \"/w/Temp_cut.avi\"").size(), 2);
    EXPECT_EQ(t[0], "./LauMin 20 1 \"Preparing the cut\"");
}

} // namespace
