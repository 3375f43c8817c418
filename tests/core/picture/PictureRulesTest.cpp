// The picture window's numbers: ranges, picture and frame geometry, labels, arrow steps,
// the seek bar and what apply and the cut marks give back.
#include "picture/PictureRules.h"

#include <gtest/gtest.h>

using namespace vd;

TEST(PictureRules, TrackMaximaRaisedToOverhangTheScreen) {
    struct Row {
        int w, h;
        bool cut;
        int max1, max2;
    } rows[] = {
        {640, 480, false, 320, 240},
        // Width raised 100 -> 160, height follows (120), is raised to 144, width follows.
        {200, 150, false, 192, 144},
        {200, 150, true, 125, 94},
        {100, 400, false, 160, 640}, // width raised; the tall height is not
        {1920, 1080, false, 960, 540},
        {0, 0, false, 160, 144}, // an unknown size divides by nothing
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h) + (r.cut ? " cut" : ""));
        const TrackMaxima m = trackMaxima(r.w, r.h, 160, 128, r.cut);
        EXPECT_EQ(m.width, r.max1);
        EXPECT_EQ(m.height, r.max2);
    }
    // Whatever the source, resize reaches 160 x 144 and cut 110 x 94 at least.
    for (int w : {2, 50, 90, 333})
        for (int h : {2, 40, 77, 250})
            for (bool cut : {false, true}) {
                const TrackMaxima m = trackMaxima(w, h, 160, 128, cut);
                EXPECT_GE(m.width, cut ? 110 : 160);
                EXPECT_GE(m.height, cut ? 94 : 144);
            }
}

TEST(PictureRules, OpeningA640x480SourceAtTheDeviceSize) {
    EXPECT_EQ(pictureSpan(1000, 80), 160);
    EXPECT_EQ(pictureSpan(1000, 64), 128);
    EXPECT_EQ(trackLabel(80, 160, 1000), "160");
    EXPECT_EQ(trackLabel(64, 128, 1000), "128");
    EXPECT_EQ(lockRatio(80, 64), 20000);
}

TEST(PictureRules, SpansLabelsAndLockedPartner) {
    EXPECT_EQ(pictureSpan(1000, 100), 200); // 200000 / 999
    EXPECT_EQ(pictureSpan(1000, 500), 1001);
    EXPECT_EQ(centredOrigin(160, 200), -20);
    EXPECT_EQ(centredOrigin(160, 157), 1);
    EXPECT_EQ(centredOrigin(160, 163), -1); // truncated toward zero
    // The frame keeps less than the picture: visible (even) / scaled.
    EXPECT_EQ(trackLabel(100, 160, 1000), "160/200");
    EXPECT_EQ(trackLabel(100, 151, 1000), "150/200");
    EXPECT_EQ(arrowLabel(80, 152, 1000), "152/160");
    EXPECT_EQ(arrowLabel(80, 160, 1000), "160");
    EXPECT_EQ(arrowLabel(100, 151, 1000), "151/200");  // not made even here
    EXPECT_EQ(arrowLabel(600, 160, 1000), "160/1201"); // its own rounding past 500

    EXPECT_EQ(lockedHeight(81, 20000), 64);
    EXPECT_EQ(lockedWidth(65, 20000), 81);
    struct Row {
        int partner, locked;
        std::optional<int> moved;
    } rows[] = {{64, 64, std::nullopt},
                {65, 64, std::nullopt},
                {63, 64, std::nullopt},
                {66, 64, 64},
                {62, 64, 64}};
    for (const Row& r : rows)
        EXPECT_EQ(lockedPartner(r.partner, r.locked), r.moved) << r.partner << " " << r.locked;
}

TEST(PictureRules, ArrowStepsKeepThePictureInPlace) {
    FrameAxis a{0, 160, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(shrinkFrame(a));
    EXPECT_EQ(a, (FrameAxis{4, 152, -4}));
    EXPECT_EQ(arrowLabel(80, a.frameSpan, 1000), "152/160");
    // Never narrower than 8 nor wider than the screen area: the limit changes nothing.
    FrameAxis narrow{76, 8, -76};
    EXPECT_FALSE(shrinkFrame(narrow));
    EXPECT_EQ(narrow, (FrameAxis{76, 8, -76}));
    FrameAxis wide{0, 160, 0};
    EXPECT_FALSE(growFrame(wide, 160));
    EXPECT_EQ(wide, (FrameAxis{0, 160, 0}));
    EXPECT_TRUE(growFrame(a, 160));
    EXPECT_EQ(a, (FrameAxis{3, 154, -3}));
}

TEST(PictureRules, AutoRepeatSpeedsUp) {
    // Steps per tick for the count of steps made so far; a long press reaches 6 (12 pixels).
    struct Row {
        int sofar, steps;
    } rows[] = {{0, 1},  {1, 1},  {2, 2},  {3, 3},  {5, 3},  {6, 4},
                {12, 4}, {13, 5}, {27, 5}, {28, 6}, {100, 6}};
    for (const Row& r : rows)
        EXPECT_EQ(repeatTickSteps(r.sofar), r.steps) << r.sofar;
}

TEST(PictureRules, MaximiseFillsTheFrameInOneDirection) {
    // A wide source: the height bar fills the frame's height.
    MaximiseMove m = maximiseMove(640, 360, 160, 128, 160, 128, 1000, 1000);
    EXPECT_TRUE(m.heightBar);
    EXPECT_EQ(m.position, 64);
    // A portrait source is narrower than the screen: the width bar.
    m = maximiseMove(300, 480, 160, 128, 150, 128, 1000, 1000);
    EXPECT_FALSE(m.heightBar);
    EXPECT_EQ(m.position, 75);
}

TEST(PictureRules, SeekBarPercentages) {
    const int W = 288, w = 12; // inner width and slider
    struct Row {
        int x, percent;
    } rows[] = {{0, -550 / 276}, {6, 0}, {144, 50}, {282, 100}, {287, 101}};
    for (const Row& r : rows)
        EXPECT_EQ(seekPercentAt(r.x, W, w), r.percent) << r.x;
    EXPECT_EQ(seekPercentAt(0, 100, 12), -6); // the very left end: sent unchanged
    EXPECT_EQ(seekPercentOfSlider(0, W, w), 0);
    EXPECT_EQ(seekPercentOfSlider(276, W, w), 100);
    EXPECT_EQ(seekPercentOfSlider(138, W, w), 50);
    EXPECT_EQ(sliderLeftFor(50, W, w), 138);
    EXPECT_EQ(sliderLeftFor(100, W, w), 276);
    EXPECT_EQ(markLeftFor(25, W), 72);
    EXPECT_EQ(spanWidthFor(50, W, 72), 72);
}

TEST(PictureRules, ApplyAndCutMarks) {
    AppliedSize a = appliedSize("152/160", "128");
    EXPECT_EQ(a.crop1, 160);
    EXPECT_EQ(a.crop2, 128);
    EXPECT_EQ(a.vidL, "152");
    EXPECT_EQ(a.vidH, "128");
    a = appliedSize("160/320", "120/240");
    EXPECT_EQ(a.crop1, 320);
    EXPECT_EQ(a.vidH, "120");

    const auto cut = cutBetween(3, 7);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->coup1, "3");
    EXPECT_EQ(cut->coup2, "4");
    EXPECT_FALSE(cutBetween(5, 5)); // the same second
    EXPECT_FALSE(cutBetween(7, 3)); // end before the beginning
}
