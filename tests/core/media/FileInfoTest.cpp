// The file-information texts: fields, clean-up rules and the system facts.
#include "media/FileInfo.h"

#include <functional>
#include <gtest/gtest.h>
#include <QSysInfo>

using namespace vd;

namespace {

// A source described with no audio stream: the defaults, cleaned up.
TEST(FileInfo, DefaultsOfASilentSource) {
    // EnumVid{} is not blank: it holds 720 x 576, 25 frames, 60 seconds and 320 VBR, and the texts
    // below come from these values.
    const FileInfoFields f = fillFileInfo(EnumVid{}, "X11", "Debian");
    EXPECT_EQ(f.videoType, "Video");
    EXPECT_EQ(f.videoCodec, "Unknown"); // "UNKNOWN" cleaned up
    EXPECT_EQ(f.fourCC, "UNKNOWN");     // the FourCC has no clean-up
    EXPECT_EQ(f.width, "720");
    EXPECT_EQ(f.height, "576");
    // 60 seconds; the hours are left out below one hour.
    EXPECT_EQ(f.duration, "01:00");
    EXPECT_EQ(f.frameRate, "25.000");
    EXPECT_EQ(f.videoBitrate, "9999");
    // Width x height x frame rate: 720 x 576 x 25.
    EXPECT_EQ(f.pixelRate, "10368000");
    EXPECT_EQ(f.aspectRatio, "0.0000"); // not the text "0": stays
    EXPECT_EQ(f.audioType, "Audio");
    EXPECT_EQ(f.audioFormat, "Unknown");
    // The rate and the VBR flag of the description are joined into one text.
    EXPECT_EQ(f.audioBitrate, "320 (VBR)");
    EXPECT_EQ(f.channels, "Stereo");
    EXPECT_EQ(f.audioStreams, "0");
    EXPECT_EQ(f.sampleRate, "48000");
    EXPECT_EQ(f.graphicsStack, "X11");
    EXPECT_EQ(f.systemVersion, "Debian");
}

TEST(FileInfo, FieldRuleTable) {
    using Change = std::function<void(EnumVid&)>;
    using Check = std::function<void(const FileInfoFields&)>;
    // Each row changes a default description and checks the fields its rule touches. std::function
    // lets lambdas of different types stand in one array. A new rule needs just a new row, as long
    // as it starts from the defaults.
    struct Row {
        const char* name;
        Change change;
        Check check;
    } rows[] = {
        {"codec missing from the table", [](EnumVid& v) { v.dsMediaVideoComp = "Unknown Codec"; },
         [](const FileInfoFields& f) { EXPECT_EQ(f.videoCodec, "Unknown Codec"); }},
        {"pixel rate written without decimals",
         [](EnumVid& v) {
             v.dsMediaVideoWidth = "640";
             v.dsMediaVideoHeight = "272";
             v.FPS = 23.976;
         },
         [](const FileInfoFields& f) {
             // 640 x 272 x 23.976 is 4173742.08, written as a whole number and without an
             // exponent.
             EXPECT_EQ(f.pixelRate, "4173742");
             EXPECT_EQ(f.frameRate, "23.976");
         }},
        {"sizes that are not numbers",
         [](EnumVid& v) {
             v.dsMediaVideoWidth = "";
             v.dsMediaVideoHeight = "wide";
         },
         [](const FileInfoFields& f) {
             // An empty size is cleaned up to "0", while a word stays as it is. Neither is a
             // number, so the pixel rate becomes 0 instead of raising an error.
             EXPECT_EQ(f.width, "0");
             EXPECT_EQ(f.height, "wide");
             EXPECT_EQ(f.pixelRate, "0");
         }},
        {"names in any case",
         [](EnumVid& v) {
             v.dsMediaVideoComp = "unknown";
             v.dsMediaAudioFormatTag = "Unknown";
         },
         [](const FileInfoFields& f) {
             // The clean-up ignores case: "unknown" and "Unknown" end in the same text as the
             // default "UNKNOWN".
             EXPECT_EQ(f.videoCodec, "Unknown");
             EXPECT_EQ(f.audioFormat, "Unknown");
         }},
        {"MP3 and CBR",
         [](EnumVid& v) {
             v.dsMediaAudioFormatTag = "MPEGLAYER3";
             v.dsMediaAudioBitrate = 128;
             v.dsMediaAudioVBR = false;
         },
         [](const FileInfoFields& f) {
             // This tag gets a short name of its own; the bit rate takes CBR from the flag, not
             // from the format.
             EXPECT_EQ(f.audioFormat, "MP3");
             EXPECT_EQ(f.audioBitrate, "128 (CBR)");
         }},
        {"channels", [](EnumVid& v) { v.dsMediaAudioChannels = "1"; },
         [](const FileInfoFields& f) { EXPECT_EQ(f.channels, "Mono"); }},
        {"six channels stay a number", [](EnumVid& v) { v.dsMediaAudioChannels = "6"; },
         [](const FileInfoFields& f) { EXPECT_EQ(f.channels, "6"); }},
        {"zero channels and rate",
         [](EnumVid& v) {
             // Channels "1" and "2" have words, Mono and Stereo. "0" has none and passes through,
             // while the empty sample rate is turned into "0".
             v.dsMediaAudioChannels = "0";
             v.dsMediaAudioHertz = "";
         },
         [](const FileInfoFields& f) {
             EXPECT_EQ(f.channels, "0");
             EXPECT_EQ(f.sampleRate, "0");
         }},
        {"frame rate 0 is written, not cleaned up", [](EnumVid& v) { v.FPS = 0; },
         [](const FileInfoFields& f) { EXPECT_EQ(f.frameRate, "0.000"); }},
        {"aspect four decimals", [](EnumVid& v) { v.dsMediaVideoAspect = 2.352941; },
         [](const FileInfoFields& f) { EXPECT_EQ(f.aspectRatio, "2.3529"); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new description for each row, so that one row's change can't reach the next.
        EnumVid v;
        r.change(v);
        r.check(fillFileInfo(v, "X11", "Debian"));
    }
}

// Without an audio format the bit rate is not written: the field keeps its last text.
TEST(FileInfo, EmptyAudioFormatKeepsTheLastBitRate) {
    EnumVid v;
    // The description still holds its default rate of 320 VBR, so a rate written by mistake would
    // show up as "320 (VBR)" in the checks.
    v.dsMediaAudioFormatTag = "";
    // These are the fields of the last call, handed back in as the fourth argument. Both texts
    // differ from what the description would give, so the checks can tell where a value came from.
    FileInfoFields previous;
    previous.audioBitrate = "192 (CBR)";
    previous.graphicsStack = "Wayland";
    const FileInfoFields f = fillFileInfo(v, "", "Debian", previous);
    // The format itself is written and cleaned up even when empty; it is the bit rate that is
    // skipped.
    EXPECT_EQ(f.audioFormat, "Unknown");
    EXPECT_EQ(f.audioBitrate, "192 (CBR)");
    EXPECT_EQ(f.graphicsStack, "Wayland"); // no graphics text: the last one stays
    // With no earlier fields passed in, there is no last text to keep and the rate ends as "0",
    // not as the 320 of the description.
    EXPECT_EQ(fillFileInfo(v, "", "").audioBitrate, "0");
}

TEST(FileInfo, DurationText) {
    // The hours appear from 3600 seconds on, so 3599 is still 59:59. 5423 is 1 x 3600 + 30 x 60 +
    // 23. Hours are not wrapped into days: 360000 seconds read 100:00:00.
    struct Row {
        qint64 seconds;
        const char* expected;
    } rows[] = {{0, "00:00"},       {59, "00:59"},      {3599, "59:59"},
                {3600, "01:00:00"}, {5423, "01:30:23"}, {360000, "100:00:00"}};
    for (const Row& r : rows)
        EXPECT_EQ(durationText(r.seconds), r.expected) << r.seconds;
}

TEST(FileInfo, SystemFacts) {
    // The platform name in the first argument comes before all else: xcb gives X11 although the
    // session says wayland and both flags are set. The renderer is added only when there is one.
    EXPECT_EQ(graphicsStackText("xcb", "wayland", true, true, "llvmpipe"), "X11, OpenGL: llvmpipe");
    // The platform name need not be exactly "wayland"; this variant counts as well.
    EXPECT_EQ(graphicsStackText("wayland-egl", "", false, false, ""), "Wayland");
    // A platform that names no display system leaves the choice to the session type. When that
    // says nothing either, as with tty below, the flags decide, and here the fourth argument gives
    // X11.
    EXPECT_EQ(graphicsStackText("offscreen", "wayland", false, false, ""), "Wayland");
    EXPECT_EQ(graphicsStackText("offscreen", "tty", false, true, ""), "X11");
    EXPECT_EQ(graphicsStackText("", "", false, false, ""), "No display");
    // The kernel name comes in lower case and is written with a capital.
    EXPECT_EQ(systemVersionText("Debian GNU/Linux 12 (bookworm)", "linux", "6.1.0-18-amd64"),
              "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64");
    // The rest of the text depends on the machine that runs the test, so just the kernel version
    // can be checked.
    EXPECT_TRUE(currentSystemVersion().contains(QSysInfo::kernelVersion()));
}

} // namespace
