// The identify log read into the media description: real player logs under tests/data and
// tables of single rules.
#include "media/MediaInfo.h"
#include "support/TestEnv.h"

#include <functional>
#include <gtest/gtest.h>
#include <QFile>

using namespace vd;

namespace {

// GoogleTest allows ASSERT macros only in functions that return void, hence EXPECT here. If the
// file can't be opened the result is an empty log, and the calling test goes on with further
// failures.
QString fixture(const QString& name) {
    QFile f(vdtest::dataFile(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(f.readAll());
}

// An AVI whose player prints the aspect and the audio bit rate twice: the last line wins,
// and the second aspect recomputes the height from the width.
TEST(IdentifyLog, XvidAviWithRepeatedKeys) {
    const SourceDescription d = describeFromLog(fixture("media_identify_xvid.txt"));
    const EnumVid& v = d.VidInfo;
    EXPECT_EQ(v.dsMediaVideoFourCC, "XVID");
    EXPECT_EQ(v.dsMediaVideoComp, "XviD MPEG4");
    EXPECT_EQ(v.dsMediaVideoWidth, "640");
    // Both numbers are cut to integers before the division: 2.3529 x 1000 is 2352.9 and becomes
    // 2352. Rounding it to 2353 instead would give a height of 271.
    EXPECT_EQ(v.dsMediaVideoHeight, "272"); // 640000 div 2352
    EXPECT_DOUBLE_EQ(v.dsMediaVideoAspect, 2.3529);
    // Bit rates are held in thousands of bits per second.
    EXPECT_EQ(v.dsMediaBitrate, 389);
    EXPECT_EQ(v.dsMediaAudioBitrate, 128);
    EXPECT_FALSE(v.dsMediaAudioVBR); // 127992 first, then 128000
    EXPECT_EQ(v.dsMediaAudioHertz, "44100");
    EXPECT_EQ(v.dsMediaAudioChannels, "2");
    EXPECT_EQ(v.dsMediaAudioFormatTag, "MPG123");
    EXPECT_EQ(v.dsMediaDuration, 3);
    EXPECT_EQ(d.audioStreams, QStringList{"Stream 1"});
    EXPECT_EQ(v.dsMediaAudioStreams, 1);
    // Derived from the whole seconds: 3 x 1000.
    EXPECT_EQ(d.Vidsize, 3000);
    EXPECT_EQ(d.VidsizeDVD, 3);
    EXPECT_EQ(d.FourCC, "XVID");
    EXPECT_EQ(d.Framerate, "23.976");
    EXPECT_EQ(d.nb_audio, "0");
}

TEST(IdentifyLog, MatroskaWithTwoLanguages) {
    const SourceDescription d = describeFromLog(fixture("media_identify_mkv_two_audio.txt"));
    // The language from a later key is appended to the entry of its stream id, after a colon.
    EXPECT_EQ(d.audioStreams, (QStringList{"Stream 0: fra", "Stream 1: eng"}));
    EXPECT_EQ(d.VidInfo.dsMediaAudioStreams, 2);
    EXPECT_EQ(d.VidInfo.dsMediaVideoHeight, "240"); // 320000 div 1333
    EXPECT_EQ(d.VidInfo.dsMediaVideoComp, "Media Excel MPEG4 Video");
    EXPECT_FALSE(d.VidInfo.dsMediaAudioVBR); // a reported 0 is a whole multiple
    EXPECT_EQ(d.VidInfo.dsMediaAudioBitrate, 0);
}

// A VOB: the program-stream reader reports a length below a second, so the run asks again.
TEST(IdentifyLog, ProgramStreamNeedsALengthRun) {
    const QString log = fixture("media_identify_vob.txt");
    const SourceDescription d = describeFromLog(log);
    EXPECT_TRUE(isProgramStreamLog(log));
    // The length is cut to whole seconds, so one below a second becomes 0 and replaces the default
    // of 60.
    EXPECT_EQ(d.VidInfo.dsMediaDuration, 0);
    // Streams stand in the order in which the log names them, not in the order of their ids.
    EXPECT_EQ(d.audioStreams, (QStringList{"Stream 128", "Stream 0", "Stream 129"}));
    EXPECT_EQ(d.subtitleStreams, QStringList{"Subtitle 0"});
    EXPECT_EQ(d.VidInfo.dsMediaVideoComp, "Unknown Codec");
    EXPECT_EQ(d.VidInfo.dsMediaVideoHeight, "405");
    EXPECT_FALSE(isProgramStreamLog(fixture("media_identify_xvid.txt")));
    EXPECT_EQ(lengthFromLog("ID_DEMUXER=lavf\nID_LENGTH=4.00\n"), 4);
    // -1 means that the log has no length line. It must differ from 0, which is a length a log can
    // really report.
    EXPECT_EQ(lengthFromLog("ID_EXIT=EOF\n"), -1);
}

// A transport stream is known by its extension or by the demuxer its log names; its second
// run through lavf gives the frame rate and the length, which a program stream's does not.
TEST(IdentifyLog, TransportStreamReadThroughLavf) {
    // The two logs disagree in both values, 59.940 against 29.970 and 0.00 against 6.03, so each
    // check below shows which log its value came from.
    const QString tsLog = "ID_DEMUXER=mpegts\nID_VIDEO_FPS=59.940\nID_LENGTH=0.00\n";
    const QString lavfLog = "ID_DEMUXER=lavf\nID_VIDEO_FPS=29.970\nID_LENGTH=6.03\n";
    for (const char* source : {"/v/a.MTS", "/v/a.m2ts", "/v/a.ts", "/v/dvb.rec"}) {
        SCOPED_TRACE(source);
        // The steps build on each other: the first log fills the description, learnSourceKind sets
        // the demuxer in it, and needsLengthRun and applyLengthLog come after that.
        // deriveWindowValues runs last, before the text in Framerate is checked.
        SourceDescription d = describeFromLog(tsLog);
        learnSourceKind(d, source, tsLog);
        EXPECT_EQ(d.demuxer, "lavf");
        EXPECT_TRUE(needsLengthRun(d, tsLog));
        applyLengthLog(d, lavfLog);
        deriveWindowValues(d);
        EXPECT_EQ(d.Framerate, "29.970");
        // 6.03 cut to whole seconds.
        EXPECT_EQ(d.VidInfo.dsMediaDuration, 6);
        EXPECT_EQ(sourceEncoderOptions(d), " -demuxer lavf");
    }
    // Neither: nothing learnt, nothing added.
    const QString aviLog = fixture("media_identify_xvid.txt");
    SourceDescription avi = describeFromLog(aviLog);
    learnSourceKind(avi, "/v/clip.avi", aviLog);
    EXPECT_TRUE(avi.demuxer.isEmpty());
    EXPECT_FALSE(needsLengthRun(avi, aviLog));
    // No demuxer and no rotation give an empty text, so the command line stays as it was.
    EXPECT_EQ(sourceEncoderOptions(avi), "");
    // A program stream's second run keeps its rate.
    const QString vobLog = fixture("media_identify_vob.txt");
    SourceDescription vob = describeFromLog(vobLog);
    learnSourceKind(vob, "/v/title.vob", vobLog);
    const double fps = vob.VidInfo.FPS;
    applyLengthLog(vob, lavfLog);
    EXPECT_EQ(vob.VidInfo.dsMediaDuration, 6);
    // An exact comparison is right here: the rate must be the untouched value from the first log,
    // not a new one that is merely close. The second log offers 29.970, which must not be taken.
    EXPECT_EQ(vob.VidInfo.FPS, fps);
}

TEST(IdentifyLog, SourceEncoderOptionsTable) {
    // Each option starts with its own blank, so that it can be put after other words. The demuxer
    // comes before the filter, and a quarter turn needs another rotate value in each direction: 1
    // for 90, 2 for 270.
    struct Row {
        QString demuxer;
        int rotation;
        QString words;
    } rows[] = {
        {"", 0, ""},
        {"lavf", 0, " -demuxer lavf"},
        {"mov", 90, " -demuxer mov -vf-pre rotate=1"},
        {"", 180, " -vf-pre flip,mirror"},
        {"", 270, " -vf-pre rotate=2"},
    };
    for (const Row& r : rows) {
        SourceDescription d;
        d.demuxer = r.demuxer;
        d.rotation = r.rotation;
        EXPECT_EQ(sourceEncoderOptions(d), r.words) << r.demuxer.toStdString() << r.rotation;
    }
    // A single blank stands for "no options yet". It is kept when there is nothing to add, and in
    // the next line it gives way to the new options, which bring their own blank; plain joining
    // would leave two.
    EXPECT_EQ(withSourceOptions(" ", ""), " ");
    EXPECT_EQ(withSourceOptions(" ", " -demuxer lavf"), " -demuxer lavf");
    EXPECT_EQ(withSourceOptions(" -sid 1", " -demuxer lavf"), " -sid 1 -demuxer lavf");
    EXPECT_EQ(withSourceOptions(" -sid 1", ""), " -sid 1");
}

TEST(IdentifyLog, NoKeysKeepEveryDefault) {
    // An empty log and one with just an exit key must give the same result, because neither holds
    // a key that is read into the description.
    for (const char* log : {"", "Exiting... (End of file)\nID_EXIT=EOF\n"}) {
        const SourceDescription d = describeFromLog(log);
        const EnumVid& v = d.VidInfo;
        EXPECT_EQ(v.dsMediaVideoMajorType, "Video");
        EXPECT_EQ(v.dsMediaAudioMajorType, "Audio");
        // 60 is the default, not a length that was read. It can't be told from a real one-minute
        // source by its value alone.
        EXPECT_EQ(v.dsMediaDuration, 60);
        EXPECT_EQ(v.dsMediaVideoFourCC, "UNKNOWN");
        EXPECT_EQ(v.dsMediaVideoComp, "UNKNOWN");
        EXPECT_EQ(v.dsMediaVideoWidth, "720");
        EXPECT_EQ(v.dsMediaVideoHeight, "576");
        EXPECT_EQ(v.dsMediaAudioFormatTag, "UNKNOWN");
        EXPECT_EQ(v.dsMediaAudioHertz, "48000");
        EXPECT_EQ(v.dsMediaAudioBitrate, 320);
        EXPECT_EQ(v.dsMediaAudioChannels, "2");
        EXPECT_EQ(v.dsMediaAudioStreams, 0);
        EXPECT_EQ(v.dsMediaSubStreams, 0);
        EXPECT_EQ(v.dsMediaBitrate, 9999);
        // The flag is true until an audio bit rate has been read.
        EXPECT_TRUE(v.dsMediaAudioVBR);
        EXPECT_DOUBLE_EQ(v.FPS, 25.0);
        EXPECT_DOUBLE_EQ(v.dsMediaVideoAspect, 0.0);
        EXPECT_EQ(v.dsMediaFileSize, 0);
        EXPECT_EQ(v.dsMediaTimeShift, -1);
        // The derived values are filled in even when no key was found: 60 x 1000 here, and the
        // 25.0 of FPS as text in the next line.
        EXPECT_EQ(d.Vidsize, 60000);
        EXPECT_EQ(d.Framerate, "25.000");
        EXPECT_EQ(d.FourCC, "UNKNOWN");
        EXPECT_TRUE(d.audioStreams.isEmpty());
    }
}

TEST(IdentifyLog, RuleTable) {
    using Check = std::function<void(const SourceDescription&)>;
    // Each log is read onto fresh defaults, so a field the log doesn't set shows 720 wide and 576
    // high. Heights follow the rule width x 1000 div aspect x 1000, cut at each step: 720000 div
    // 1777 is 405 and 720000 div 1333 is 540. The video bit rate of 5000000000 does not fit in 32
    // bits, so it must be read in a wider type before it is divided by 1000.
    struct Row {
        const char* log;
        Check check;
    } rows[] = {
        {"ID_AUDIO_ID=1\nID_AUDIO_ID=2\nID_AUDIO_ID=1\nID_AID_2_LANG=en\n",
         [](const SourceDescription& d) {
             // The repeated id 1 adds no second entry, and the language goes to stream 2 alone.
             EXPECT_EQ(d.audioStreams, (QStringList{"Stream 1", "Stream 2: en"}));
             EXPECT_EQ(d.VidInfo.dsMediaAudioStreams, 2);
         }},
        // an id seen again after its language was added is still the same stream
        {"ID_AUDIO_ID=2\nID_AID_2_LANG=en\nID_AUDIO_ID=2\n",
         [](const SourceDescription& d) {
             EXPECT_EQ(d.audioStreams, QStringList{"Stream 2: en"});
             EXPECT_EQ(d.VidInfo.dsMediaAudioStreams, 1);
         }},
        // "Stream 1" must not count as "Stream 12"
        {"ID_AUDIO_ID=12\nID_AUDIO_ID=1\nID_AID_1_LANG=de\n",
         [](const SourceDescription& d) {
             EXPECT_EQ(d.audioStreams, (QStringList{"Stream 12", "Stream 1: de"}));
         }},
        // subtitles have no duplicate test
        {"ID_SUBTITLE_ID=0\nID_SID_0_LANG=fre\nID_SUBTITLE_ID=0\n",
         [](const SourceDescription& d) {
             // The language was added when one entry was there, so the later entry with the same
             // id has none.
             EXPECT_EQ(d.subtitleStreams, (QStringList{"Subtitle 0: fre", "Subtitle 0"}));
             EXPECT_EQ(d.VidInfo.dsMediaSubStreams, 2);
         }},
        {"ID_VIDEO_WIDTH=0\nID_VIDEO_HEIGHT=0\n",
         [](const SourceDescription& d) {
             // A reported size of 0 is taken as unknown: the defaults stay in place.
             EXPECT_EQ(d.VidInfo.dsMediaVideoWidth, "720");
             EXPECT_EQ(d.VidInfo.dsMediaVideoHeight, "576");
         }},
        {"ID_VIDEO_WIDTH=640\nID_VIDEO_HEIGHT=272\nID_VIDEO_ASPECT=0.0000\n",
         [](const SourceDescription& d) { EXPECT_EQ(d.VidInfo.dsMediaVideoHeight, "272"); }},
        {"ID_VIDEO_WIDTH=720\nID_VIDEO_ASPECT=1.3333\n",
         [](const SourceDescription& d) { EXPECT_EQ(d.VidInfo.dsMediaVideoHeight, "540"); }},
        {"ID_VIDEO_WIDTH=720\nID_VIDEO_ASPECT=1.7778\n",
         [](const SourceDescription& d) { EXPECT_EQ(d.VidInfo.dsMediaVideoHeight, "405"); }},
        // 1.0010 x 1000 falls just below 1001 in binary; the height must come from 1001
        {"ID_VIDEO_WIDTH=1001\nID_VIDEO_ASPECT=1.0010\n",
         [](const SourceDescription& d) { EXPECT_EQ(d.VidInfo.dsMediaVideoHeight, "1000"); }},
        // the aspect uses the width known at that line, not a later one
        {"ID_VIDEO_ASPECT=1.3333\nID_VIDEO_WIDTH=640\n",
         [](const SourceDescription& d) { EXPECT_EQ(d.VidInfo.dsMediaVideoHeight, "540"); }},
        {"ID_VIDEO_FPS=29,970\n",
         [](const SourceDescription& d) {
             // A decimal comma is read like a point.
             EXPECT_DOUBLE_EQ(d.VidInfo.FPS, 29.97);
             EXPECT_EQ(d.Framerate, "29.970");
         }},
        {"ID_VIDEO_FPS=23.976023\n",
         [](const SourceDescription& d) { EXPECT_EQ(d.Framerate, "23.976"); }},
        {"ID_AUDIO_BITRATE=127999\n",
         [](const SourceDescription& d) {
             // Cut, not rounded: 127999 gives 127. As it is not a whole multiple of 1000, it also
             // counts as a variable rate.
             EXPECT_EQ(d.VidInfo.dsMediaAudioBitrate, 127);
             EXPECT_TRUE(d.VidInfo.dsMediaAudioVBR);
         }},
        {"ID_LENGTH=5423.84\n",
         [](const SourceDescription& d) {
             // The fraction is dropped before the size is derived, so that is 5423 x 1000 and not
             // 5423840.
             EXPECT_EQ(d.VidInfo.dsMediaDuration, 5423);
             EXPECT_EQ(d.Vidsize, 5423000);
         }},
        {"ID_LENGTH=5423\n",
         [](const SourceDescription& d) { EXPECT_EQ(d.VidInfo.dsMediaDuration, 5423); }},
        {"ID_VIDEO_BITRATE=5000000000\n",
         [](const SourceDescription& d) { EXPECT_EQ(d.VidInfo.dsMediaBitrate, 5000000); }},
        {"ID_AUDIO_CODEC=ffaac\r\nID_AUDIO_RATE=22050\r\nID_AUDIO_NCH=1\r\n",
         [](const SourceDescription& d) {
             // The codec is put in capitals. The lines end in CR LF, and a CR left on a value
             // would make these comparisons fail.
             EXPECT_EQ(d.VidInfo.dsMediaAudioFormatTag, "FFAAC");
             EXPECT_EQ(d.VidInfo.dsMediaAudioHertz, "22050");
             EXPECT_EQ(d.VidInfo.dsMediaAudioChannels, "1");
         }},
        {"ID_VIDEO_FORMAT=DX50\n",
         [](const SourceDescription& d) {
             // One key sets two things: the codec name looked up in the table and the code itself.
             EXPECT_EQ(d.VidInfo.dsMediaVideoComp, "DivX 5");
             EXPECT_EQ(d.FourCC, "DX50");
         }},
        // the key may stand anywhere in the line; lower case is no key
        {"junk ID_VIDEO_WIDTH=352\nid_video_height=100\n",
         [](const SourceDescription& d) {
             EXPECT_EQ(d.VidInfo.dsMediaVideoWidth, "352");
             // The default height, since the lower-case line was passed over.
             EXPECT_EQ(d.VidInfo.dsMediaVideoHeight, "576");
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.log);
        r.check(describeFromLog(r.log));
    }
}

// A bad number stops the reading at its line; what came before stays.
TEST(IdentifyLog, BadNumberStopsAtItsLine) {
    // Each log has a good width, then the bad line, then a good height. The width shows that
    // reading had begun, and the height that it did not go on. For the aspect, 0.0005 x 1000 is
    // 0.5, cut to 0, and the division by it must be reported as a MediaError like the bad numbers.
    struct Row {
        const char* log;
    } rows[] = {
        {"ID_VIDEO_WIDTH=640\nID_LENGTH=\nID_VIDEO_HEIGHT=480\n"},
        {"ID_VIDEO_WIDTH=640\nID_VIDEO_FPS=fast\nID_VIDEO_HEIGHT=480\n"},
        {"ID_VIDEO_WIDTH=640\nID_VIDEO_ASPECT=0.0005\nID_VIDEO_HEIGHT=480\n"}, // division by 0
        {"ID_VIDEO_WIDTH=640\nID_AUDIO_BITRATE=n/a\nID_VIDEO_HEIGHT=480\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.log);
        // Filled in place by applyIdentifyLog, so what was read before the throw can still be
        // looked at. A function returning the description would lose it.
        SourceDescription d;
        EXPECT_THROW(applyIdentifyLog(r.log, d), MediaError);
        EXPECT_EQ(d.VidInfo.dsMediaVideoWidth, "640");
        // The default; the 480 after the bad line was not reached.
        EXPECT_EQ(d.VidInfo.dsMediaVideoHeight, "576");
    }
}

TEST(IdentifyLog, FourCCTable) {
    // The table is searched without regard to case, and a code that isn't in it gives "Unknown
    // Codec". That holds for the empty text and for the default "UNKNOWN" as well.
    struct Row {
        const char* fourCC;
        const char* expected;
    } rows[] = {
        {"XVID", "XviD MPEG4"},
        {"xvid", "XviD MPEG4"},
        {"DX50", "DivX 5"},
        {"div5", "DivX 5"},
        {"3iv1", "Video Codec Used - 3IVX"},
        {"aflc", "Video Codec Used - Autodesk Animator"},
        {"kmvc", "Karl Morton's Codec"},
        {"msvc", "MS Video 1 - Original VFW!"},
        {"MJPG", "Motion JPEG"},
        {"h266", "Intel Conferencing"},
        {"iv32", "Intel Indeo 3.2"},
        {"nvt5", "Nvidia Texture Format"},
        {"rle ", "Run Length Encoded"},
        {"RVX ", "Intel RDX"},
        {"rle", "Unknown Codec"}, // the blank belongs to the key
        {"zygo", "ZyGoVideo"},
        {"0x10000002", "Unknown Codec"},
        {"", "Unknown Codec"},
        {"UNKNOWN", "Unknown Codec"},
    };
    // The quotes in the failure message make a trailing blank visible, which is all that sets "rle
    // " apart from "rle".
    for (const Row& r : rows)
        EXPECT_EQ(EvalFourCC(r.fourCC), r.expected) << "'" << r.fourCC << "'";
}

TEST(IdentifyLog, RoundedFixed) {
    // The value is first rounded to five significant digits and then written with the given
    // decimals. So 12345.678 becomes 12346.000, while 23.976023 becomes 23.976. Formatting with
    // decimals alone would give 12345.678 and break that row.
    struct Row {
        double value;
        int decimals;
        const char* expected;
    } rows[] = {
        {25, 3, "25.000"},
        {29.97, 3, "29.970"},
        {23.976023, 3, "23.976"},
        {119.88012, 3, "119.880"},
        {12345.678, 3, "12346.000"},
        {0, 3, "0.000"},
        {0, 4, "0.0000"},
        {1.777777, 4, "1.7778"},
        {2.352941, 4, "2.3529"},
        {0.00012345678, 4, "0.0001"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(roundedFixed(r.value, r.decimals), r.expected) << r.value;
}

TEST(IdentifyLog, AudioSliderMoves) {
    // The rest of the description keeps its defaults, so the moves depend on the channels and the
    // sample rate alone.
    const auto moves = [](const char* channels, const char* hertz) {
        EnumVid v;
        v.dsMediaAudioChannels = channels;
        v.dsMediaAudioHertz = hertz;
        return audioSliderMoves(v);
    };
    using M = QList<SliderMove>;
    constexpr auto Q = AudioSetting::Quality, R = AudioSetting::SampleRate;
    // The moves add up in a fixed order. Mono gives quality 2, a rate of 32000 adds quality 1,
    // 22050 adds quality 0 as well, and 11025 also adds the two sample rate moves. Stereo at 44100
    // gives none.
    EXPECT_EQ(moves("1", "22050"), (M{{Q, 2}, {Q, 1}, {Q, 0}}));
    EXPECT_EQ(moves("2", "11025"), (M{{Q, 1}, {Q, 0}, {R, 6}, {R, 7}}));
    EXPECT_EQ(moves("2", "32000"), (M{{Q, 1}}));
    EXPECT_EQ(moves("2", "44100"), M{});
    // The channel test comes before the rate is read as a number, so its move is kept when the
    // rate is not one.
    EXPECT_EQ(moves("1", "unknown"), (M{{Q, 2}})); // later tests skipped
}

} // namespace
