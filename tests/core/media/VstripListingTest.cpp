// vstrip's lines, checked through the reader of the source selection: what vstrip prints
// must give the right codec, stream id, duration and subtitles there.
#include "Listing.h"
#include "media/DvdTitle.h"

#include <gtest/gtest.h>

using namespace vd;
using namespace vd::vstrip;

namespace {

// The format code is turned into a coding and then, with the stream number, into the player's id.
// Code 0 counts from 128 (stream 7 gives 135), code 6 from 136 (stream 1 gives 137), and codes 2
// and 3 yield the stream number itself.
TEST(VstripListing, AudioIdsByKind) {
    struct Row {
        int formatCode, stream, id;
    } rows[] = {
        {0, 0, 128}, {0, 7, 135}, {6, 1, 137}, {4, 0, 160}, {2, 0, 0}, {3, 1, 1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(playerAudioId(audioCodingOf(r.formatCode), r.stream), r.id)
            << r.formatCode << "/" << r.stream;
}

TEST(VstripListing, BcdTimes) {
    // Each hex digit stands for one decimal digit, so 0x59 is 59 minutes and not 89.
    const PlaybackTime t = playbackTime(0x01, 0x59, 0x30);
    EXPECT_EQ(t.hours, 1);
    EXPECT_EQ(t.minutes, 59);
    EXPECT_EQ(t.seconds, 30);
    EXPECT_EQ(durationLine(3, t), "Duration: 3:01:59:30");
}

TEST(VstripListing, LinesReadBackBySourceSelection) {
    const std::string listing =
        videoLine({2, true, 0, 3}) + "\n" + audioLine({AudioCoding::Ac3, 1, 48000, 6, "fr"}) +
        "\n" + audioLine({AudioCoding::Mpeg1, 0, 48000, 2, ""}) +
        "\n" + // no language: no empty field
        audioLine({AudioCoding::Dts, 0, 96000, 6, "en"}) + "\n" + subtitleLine({0, "fr"}) + "\n" +
        subtitleLine({1, ""}) + "\n" + durationLine(1, playbackTime(0x01, 0x00, 0x00)) + "\n" +
        durationLine(2, playbackTime(0x00, 0x30, 0x15)) + "\n";
    SourceDescription d;
    // The ids follow from the listing's audio lines: AC3 stream 1 is 129, MPEG1 stream 0 is 0, DTS
    // stream 0 is 136.
    d.audioStreams = {"Stream 129", "Stream 0", "Stream 136"};
    QStringList subtitles;
    applyDvdListing(QString::fromStdString(listing), d, subtitles);
    EXPECT_EQ(d.audioStreams, (QStringList{"Stream 129 (AC3)", "Stream 0 (MPEG1)", "Stream 136"}));
    // Both titles are added up: 3600 seconds for 1:00:00 and 1815 for 0:30:15 make 5415.
    EXPECT_EQ(d.VidInfo.dsMediaDuration, 5415);
    EXPECT_EQ(d.VidInfo.dsMediaVideoComp, "MPEG2");
    EXPECT_EQ(subtitles, (QStringList{"0,fr", "1"}));
    EXPECT_EQ(videoLine({1, false, 3, 0}), "Video: MPEG1,352x240,NTSC,4:3");
}

TEST(VstripListing, LanguageCodes) {
    // The two letters share one number, the first in the high byte; 0 and 0xFFFF count as no
    // language.
    EXPECT_EQ(languageOf('f' << 8 | 'r'), "fr");
    EXPECT_EQ(languageOf(0), "");
    EXPECT_EQ(languageOf(0xFFFF), "");
}

TEST(VstripListing, CommandLine) {
    struct Row {
        std::vector<std::string> args;
        const char* path; // empty when the line is refused
    } rows[] = {
        {{"-l", "-i/d/VIDEO_TS/VTS_01_0.IFO"}, "/d/VIDEO_TS/VTS_01_0.IFO"},
        {{"-l", "-i", "/d/a b/vts_12_0.ifo"}, "/d/a b/vts_12_0.ifo"},
        {{"-i/d/VTS_01_1.VOB"}, ""},
        {{"-i/d/VIDEO_TS.IFO"}, ""},
        {{"-i/d/VTS_00_0.IFO"}, ""},
        {{"-l"}, ""},
        {{"-x", "-i/d/VTS_01_0.IFO"}, ""},
    };
    for (const Row& r : rows) {
        // The refused lines name a VOB, an IFO without a title set number, title set 00, no input
        // at all, and an unknown option beside a good path.
        const Arguments a = parseArguments(r.args);
        SCOPED_TRACE(::testing::PrintToString(r.args));
        if (*r.path) {
            EXPECT_EQ(a.ifoPath, r.path);
            EXPECT_TRUE(a.error.empty()) << a.error;
        } else {
            EXPECT_FALSE(a.error.empty());
        }
    }
    // The name is matched without regard to case, and the leading zero is dropped.
    EXPECT_EQ(titleSetOf("/x/Vts_07_0.Ifo"), 7);
}

} // namespace
