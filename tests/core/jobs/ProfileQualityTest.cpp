/*
 * Checks the rules that turn a source and the slider positions into what the user sees: picture
 * size, bitrate and sample rate texts, the size estimate with its free-space message, and the
 * status bar. The functions are called directly with plain values, so no window is needed. Most
 * expected values are written out by hand, but the preset hints are compared with the slider
 * texts, so the two cannot drift apart.
 */
#include "jobs/DeviceProfile.h"
#include "jobs/QualitySettings.h"

#include <gtest/gtest.h>
#include <QStringList>

using namespace vd;

// The height follows from a width of 160 with the fraction dropped: 1280x720 gives 160 * 720 /
// 1280 = 90, and 1024x575 gives 89, then 88. 480x640 would need 213, so it is cut to 128 and the
// picture loses its proportions. 4000x16 computes to 0 and is raised to 2.
TEST(DeviceProfile, FitsTheOutputSizeToTheScreen) {
    const struct {
        int l, h, wantL, wantH;
    } cases[] = {
        {320, 240, 160, 120}, {1280, 720, 160, 90},
        {480, 640, 160, 128},                     // height capped, the width stays 160
        {1024, 575, 160, 88},                     // 89 rounded down to even
        {720, 405, 160, 90},  {0, 240, 160, 128}, // no width yet: taken as the screen width
        {160, 128, 160, 128}, {4000, 16, 160, 2}, // never a height of 0
    };
    for (const auto& c : cases) {
        const OutputSize s = fitToProfile(c.l, c.h, screenLimits(kDeviceResolution));
        EXPECT_EQ(s.vidL, c.wantL) << c.l << "x" << c.h;
        EXPECT_EQ(s.vidH, c.wantH) << c.l << "x" << c.h;
    }
}

TEST(DeviceProfile, EveryDeviceNameBecomesVorlin) {
    for (const char* name : {"PDA", "Archos AV500/Gmini500 series", "", "Vorlin"}) {
        QString device = name;
        EXPECT_EQ(getShortDevice(device), "Vorlin");
        EXPECT_EQ(device, "Vorlin");
        // Both calls rewrite their argument as well as returning a value, so the name is set
        // afresh before the second one.
        device = name;
        EXPECT_EQ(getResolution(device), "160x128");
        EXPECT_EQ(device, "Vorlin");
    }
    QString other = "PDA";
    const ScreenLimits s = screenLimits(getResolution(other));
    EXPECT_EQ(s.lMax, 160);
    EXPECT_EQ(s.hMax, 128);
}

TEST(DeviceProfile, OrientationCycleAndUnknownTexts) {
    QString o = "Normal";
    QStringList seen;
    for (int i = 0; i < 3; ++i)
        seen << (o = nextOrientation(o));
    EXPECT_EQ(seen, (QStringList{"Droite", "Gauche", "Normal"}));
    // An unknown text counts as Normal, so the step after it is Droite.
    EXPECT_EQ(nextOrientation("Upside"), "Droite");
    EXPECT_EQ(shownOrientation("Upside"), "Normal");
    EXPECT_EQ(shownOrientation("gauche"), "Normal"); // compared with case
    EXPECT_EQ(shownOrientation("Gauche"), "Gauche");
}

TEST(QualitySettings, SliderTexts) {
    EXPECT_EQ(videoBitrate(0), 80);
    // Each slider step adds 14 to a base of 80: 80 + 12 * 14 = 248.
    EXPECT_EQ(videoBitrate(12), 248);
    EXPECT_EQ(videoBitrate(16), 304);
    EXPECT_EQ(audioBitrateText(0), "256");
    EXPECT_EQ(audioBitrateText(60), "16");
    EXPECT_EQ(sampleRateText(0), "Original");
    EXPECT_EQ(sampleRateUnit(0), "");
    EXPECT_EQ(sampleRateText(7), "11025");
    EXPECT_EQ(sampleRateUnit(7), "Hz");

    // Position 36 is the neutral middle: 30 gives 6 with a minus sign, 72 gives 36 with a plus,
    // and zero itself counts as plus.
    const struct {
        int pos;
        const char *value, *sign;
    } sat[] = {{30, "6", "-"}, {36, "0", "+"}, {0, "36", "-"}, {72, "36", "+"}, {35, "1", "-"}};
    for (const auto& c : sat) {
        EXPECT_EQ(saturationLabels(c.pos).value, c.value) << c.pos;
        EXPECT_EQ(saturationLabels(c.pos).sign, c.sign) << c.pos;
    }

    EXPECT_EQ(toggledChannels("Stereo"), "Mono");
    EXPECT_EQ(toggledChannels("Mono"), "Stereo");
    EXPECT_EQ(toggledChannels(""), "Stereo");
}

// Each preset's hint names the sample rate and bitrate that its slider positions give.
TEST(QualitySettings, PresetsAgreeWithTheirHints) {
    // Indexed by the sample rate slider position, not by the preset number: preset 6 has position
    // 2 and so 44. Entry 0 is empty because that position means Original.
    const char* khz[] = {"", "48", "44", "32", "24", "22", "16", "11"};
    for (int pos = 1; pos <= 7; ++pos) {
        const auto p = audioPreset(pos);
        ASSERT_TRUE(p) << pos;
        EXPECT_TRUE(p->hint.startsWith(QString(khz[p->sampleRatePos]) + " KHz")) << pos;
        EXPECT_TRUE(p->hint.endsWith("(" + audioBitrateText(p->bitratePos) + " kbps)")) << pos;
        EXPECT_TRUE(p->hint.contains(" - " + p->channels + " (")) << pos;
    }
    EXPECT_EQ(audioPreset(6)->hint, "44 KHz - 16 bits - Stereo (96 kbps)");
    EXPECT_EQ(audioPreset(1)->sampleRatePos, 5);
    EXPECT_FALSE(audioPreset(0));
    EXPECT_FALSE(audioPreset(8));
}

TEST(QualitySettings, SizeEstimate) {
    SizeInput ninety;
    ninety.vidsize = 5400000;
    ninety.videoQuality = 12;
    ninety.audioBitrate = "96";
    ninety.vidL = 160;
    ninety.finalsize = "Final size";
    SizeEstimate e = estimateSize(ninety);
    ASSERT_TRUE(e.taille);
    // The rates add up to 176 + 97 = 273, and 273 * 54000 / 60000 = 245.7; a width under 260
    // multiplies this by 0.96, which gives 235.872.
    EXPECT_NEAR(*e.taille, 235.872, 1e-9);
    EXPECT_EQ(e.label, ">Final size : 235.9 MB");
    // The space asked for exceeds the estimate: 235.872 passes with 260 free but not with 259, so
    // the limit lies between the two.
    EXPECT_EQ(freeSpaceMessage(*e.taille, 260), "");
    EXPECT_EQ(freeSpaceMessage(*e.taille, 259),
              "There's not enough free space on the destination disk.\n"
              "Available free space : 259 MB\nFree space needed : 259 MB");
    EXPECT_NE(freeSpaceMessage(0.5, 0), ""); // an unreadable drive has no room

    SizeInput fr = ninety;
    fr.langue = "fr";
    EXPECT_TRUE(estimateSize(fr).label.endsWith(" Mo"));

    // A cut decides the duration, whatever the source length.
    SizeInput cut = ninety;
    // The cut of 60 puts 600 where the full length put 54000, so the result is 2.73 * 0.96.
    cut.coup2 = "60";
    EXPECT_NEAR(*estimateSize(cut).taille, (176 + 97) * 600.0 / 60000 * 0.96, 1e-9);

    // Width factors at the limits.
    const struct {
        // The factor changes at 260 and again above 320, so both sides of each limit are tested
        // against the unscaled 245.7.
        int vidL;
        double factor;
    } widths[] = {{259, 0.96}, {260, 1.0}, {320, 1.0}, {321, 1.12}};
    for (const auto& w : widths) {
        SizeInput in = ninety;
        in.vidL = w.vidL;
        EXPECT_NEAR(*estimateSize(in).taille, 245.7 * w.factor, 1e-9) << w.vidL;
    }

    // Video copy shows the source size but still computes the estimate.
    SizeInput copy = ninety;
    copy.videoCopy = true;
    copy.sourceSizeMB = 700;
    e = estimateSize(copy);
    EXPECT_EQ(e.label, ">Final size : 700 MB");
    EXPECT_NEAR(*e.taille, 235.872, 1e-9);

    // Unknown duration: no label, the last estimate stays.
    SizeInput unknown = ninety;
    unknown.vidsize = 1;
    e = estimateSize(unknown);
    EXPECT_FALSE(e.taille);
    EXPECT_EQ(e.label, "");
}

TEST(QualitySettings, StatusBarPanels) {
    StatusInput in;
    in.vidL = "160";
    in.vidH = "120";
    in.videoQuality = 0;
    in.framerate = "23.976";
    in.sampleRate = "44100";
    in.sampleRateUnit = "Hz";
    in.channels = "Stereo";
    in.audioBitrate = "96";
    in.videoCopyCaption = "Video Direct Stream Copy";
    in.audioCopyCaption = "Audio Direct Stream Copy";
    in.noAudioCaption = "No Audio";

    StatusBarPanels p = statusBar(in);
    EXPECT_EQ(p.text[1], "Size :  160x120");
    EXPECT_EQ(p.text[2], "Bitrate : 80");
    EXPECT_EQ(p.text[3], "Framerate : original");
    EXPECT_EQ(p.text[6], "Frequency : 44100 Hz");
    EXPECT_EQ(p.text[8], "96 kbps");
    EXPECT_EQ(p.text[9], "Compressor : MP3");
    EXPECT_EQ(p.width[1], 128);
    EXPECT_EQ(p.width[9], 80);

    in.fixedFramerate = true;
    in.videoCopy = true;
    in.audioCopy = true;
    in.noAudio = true; // no audio wins over audio copy
    p = statusBar(in);
    EXPECT_EQ(p.text[3], "Framerate : 23.976");
    EXPECT_EQ(p.text[1], "Video Direct Stream Copy");
    EXPECT_EQ(p.text[6], "No Audio");
    // A copied or missing stream folds its panels into one: panel 1 grows from 128 to 324 while 2
    // and 3 go to 0, and panel 6 takes 1024 while 7 to 9 go to 0. A folded panel still gets its
    // text, as text[3] shows.
    const std::array<int, 10> widths{52, 324, 0, 0, 12, 52, 1024, 0, 0, 0};
    EXPECT_EQ(p.width, widths);

    // The captions and patterns of another language replace the English ones.
    in = StatusInput{};
    in.videoQuality = 0;
    in.framerate = "25";
    in.videoCaption = "Video:";
    in.audioCaption = "Zvuk:";
    in.bitratePattern = QString::fromUtf8("Datov\xc3\xbd tok: %1");
    in.frameratePattern = "Beeldfrequentie: %1";
    // While the rate is not fixed, this text fills the whole panel and the pattern is not used;
    // with fixedFramerate set, the pattern takes the number.
    in.framerateOriginal = "Bildrate: wie Quelle";
    p = statusBar(in);
    EXPECT_EQ(p.text[0], "Video: ");
    EXPECT_EQ(p.text[5], "Zvuk: ");
    EXPECT_EQ(p.text[2], QString::fromUtf8("Datov\xc3\xbd tok: 80"));
    EXPECT_EQ(p.text[3], "Bildrate: wie Quelle");
    in.fixedFramerate = true;
    EXPECT_EQ(statusBar(in).text[3], "Beeldfrequentie: 25");
    EXPECT_EQ(finalSizeLabel("Velikost", "12.5", "cz", "MB"), ">Velikost : 12.5 MB");
    // A unit that is passed in wins over the language; without one, fr gives Mo.
    EXPECT_EQ(finalSizeLabel("Size", "12.5", "fr", "MiB"), ">Size : 12.5 MiB");
    EXPECT_EQ(finalSizeLabel("Taille finale", "3", "fr"), ">Taille finale : 3 Mo");
}

TEST(QualitySettings, FrameRateKeys) {
    // A second decimal point is refused, while backspace has to pass or a typed rate could not be
    // corrected.
    const struct {
        const char* text;
        QChar typed;
        bool accepted;
    } cases[] = {{"25", '5', true},  {"25", '.', true}, {"25.0", '.', false}, {"25.0", '\b', true},
                 {"25", ',', false}, {"", 'a', false},  {"", '-', false}};
    for (const auto& c : cases)
        EXPECT_EQ(acceptFrameRateKey(c.text, c.typed), c.accepted)
            << c.text << " + " << int(c.typed.unicode());
}
