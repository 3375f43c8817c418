// Encoder options: the pieces as tables, the reference single-pass line as a
// reference file.
#include "jobs/EncodingScript.h"
#include "JobsTestUtil.h"

#include <gtest/gtest.h>

using namespace jobstest;

namespace {

// Starting line for most tests here. Commas split it into fields and the added 100 is the last
// one, as in the DVD lines written out below. The same 100 goes to buildScriptLines as its last
// argument.
const QString kMarked = kExampleLine + ",100";

// The default argument is evaluated anew at each call, so a test that alters its own context does
// not affect calls that leave the context out.
vd::EncoderOptions optionsOf(const QString& line,
                             const vd::EncoderContext& ctx = exampleContext()) {
    return vd::buildEncoderOptions(line, ctx);
}

// The example line with sub-field s of field f set.
QString with(int f, int s, const QString& value, const QString& line = kMarked) {
    // Sub-fields count from 1, and 0 replaces the whole field: f 3, s 2 is the sample rate, while
    // f 1, s 0 is the complete source. In nested calls the innermost edit is made first; the edits
    // touch different sub-fields, so their order does not matter.
    return withSubField(line, f, s, value);
}

// The blanks at both ends count, since the texts are compared exactly. A filter text ending in a
// blank gives two blanks before "-srate", "-aid 2" gives one. The words follow the rate, bit rate
// and channel mode of kMarked, so rows that change one of these spell out their own ending.
const QString kRestOfAudio = " -srate 44100 -oac mp3lame -lameopts mode=0:cbr:br=96 ";

// Follows one line from its fields to the finished script: first the separate pieces, then the
// assembled mencoder line against the reference file. If only the last check fails, the pieces are
// right and their joining has changed.
TEST(EncoderOptions, ExampleOfTheText) {
    const vd::EncoderOptions o = optionsOf(kMarked);
    EXPECT_FALSE(o.dvd);
    EXPECT_FALSE(o.videoCopy);
    EXPECT_FALSE(o.twoPass);
    EXPECT_EQ(o.source, kSource);
    EXPECT_EQ(o.output, kOutput);
    EXPECT_EQ(o.fourCC, "DX50");
    EXPECT_EQ(o.videoBitrate, "248");
    EXPECT_EQ(o.audio, " -audio-preload 0.8 -audio-delay -0.1  -af volnorm " + kRestOfAudio);
    EXPECT_EQ(o.filters, "pp=ac,scale=160:120,eq2=1.0:1.0:0.03:1.0");
    // The script builder puts the single-pass options into this script line.
    const QStringList script = vd::buildScriptLines(kMarked, o, 100);
    // An ASSERT, not an EXPECT, because the next check indexes the list: with fewer than two lines
    // script[1] would be out of range instead of a reported failure.
    ASSERT_EQ(script.size(), 11);
    EXPECT_EQ(QStringList{script[1]}, referenceLines("options_single_pass.txt"));
}

// The gain is the step divided by 4 without remainder: 40 gives 10, 360 gives 90, and 3 gives 0,
// which adds no volume filter. The parts keep the order volume, volnorm, extrastereo, and with
// none of them the result is empty, without a bare "-af".
TEST(EncoderOptions, VolumeFilterTable) {
    struct Row {
        int step;
        bool normalize, live;
        const char* expected;
    } rows[] = {
        {0, false, false, ""},
        {0, true, false, " -af volnorm"},
        {40, false, false, " -af volume=10"},
        {2, false, true, " -af extrastereo=3.6"},
        {0, true, true, " -af volnorm,extrastereo=3.6"},
        {3, false, false, ""},
        {4, false, false, " -af volume=1"},
        {360, true, true, " -af volume=90,volnorm,extrastereo=3.6"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(vd::volumeFilter(r.step, r.normalize, r.live), r.expected)
            << "step " << r.step << " normalize " << r.normalize << " live " << r.live;
}

// Mind the order: the rows give brightness, saturation, contrast, but eq2 takes contrast second,
// brightness third and saturation fourth. Neutral values (0, 36, 0) give an empty text, so the
// filter chain gets no eq2 at all. The leading comma belongs to the result, because it is appended
// to a chain.
TEST(EncoderOptions, PictureAdjustmentTable) {
    // Brightness is the step times 0.005, so 6 gives 0.03 and 80 gives 0.40; a step of 0 is
    // written 0.0. Saturation 42 gives 1.4 and 72 gives 2.4, a thirtieth of the step, but the
    // neutral 36 stands for 1.0. The contrast step is written as digits behind "1.", so 5 gives
    // 1.5.
    struct Row {
        int b, s, c;
        const char* expected;
    } rows[] = {
        {0, 36, 0, ""},
        {6, 36, 0, ",eq2=1.0:1.0:0.03:1.0"},
        {20, 36, 0, ",eq2=1.0:1.0:0.10:1.0"},
        {80, 36, 0, ",eq2=1.0:1.0:0.40:1.0"},
        {0, 42, 0, ",eq2=1.0:1.0:0.0:1.4"},
        {0, 72, 0, ",eq2=1.0:1.0:0.0:2.4"},
        {0, 0, 0, ",eq2=1.0:1.0:0.0:0.0"},
        {0, 36, 5, ",eq2=1.0:1.5:0.0:1.0"},
        {0, 36, 1, ",eq2=1.0:1.1:0.0:1.0"},
        {0, 36, 10, ",eq2=1.0:1.10:0.0:1.0"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(vd::pictureAdjustment(r.b, r.s, r.c), r.expected)
            << "b " << r.b << " s " << r.s << " c " << r.c;
}

TEST(EncoderOptions, AudioTable) {
    // Ends in a blank, and the volume filter starts with one, hence the two blanks before "-af" in
    // the expected texts. With no filter, the single blank added in the first row keeps the same
    // spacing.
    const QString preload = " -audio-preload 0.8 -audio-delay -0.1 ";
    // In field 5 the value -1 switches something on and 0 switches it off: sub-field 10 copies the
    // sound, 11 drops it, 12 is the live effect and 13 the normalising. kMarked has normalising
    // on, so a row that wants no volnorm must set sub-field 13 to 0.
    struct Row {
        QString line;
        QString expected;
    } rows[] = {
        // Volume step 0, no normalise, no live effect: no "-af" at all.
        {with(5, 13, "0"), preload + " " + kRestOfAudio},
        // Step 2 (gain 0) with live effect only.
        {with(3, 10, "2", with(5, 12, "-1", with(5, 13, "0"))),
         preload + " -af extrastereo=3.6 " + kRestOfAudio},
        // Step 40, nothing else.
        {with(3, 10, "40", with(5, 13, "0")), preload + " -af volume=10 " + kRestOfAudio},
        // Sample rate "Original": no "-srate".
        {with(3, 2, "Original"),
         preload + " -af volnorm  -oac mp3lame -lameopts mode=0:cbr:br=96 "},
        {with(3, 2, "original frequency"),
         preload + " -af volnorm  -oac mp3lame -lameopts mode=0:cbr:br=96 "},
        // Mono.
        {with(3, 5, "Mono"),
         preload + " -af volnorm  -srate 44100 -oac mp3lame -lameopts mode=3:cbr:br=96 "},
        // Audio stream 2: "-aid 2" after the volume filter and a blank.
        {with(3, 9, "2"), preload + " -af volnorm -aid 2" + kRestOfAudio},
        // "0" alone is the default stream, as lines have always said; "00" is stream 0.
        {with(3, 9, "0"), preload + " -af volnorm " + kRestOfAudio},
        {with(3, 9, "00"), preload + " -af volnorm -aid 0" + kRestOfAudio},
        {with(3, 9, "05"), preload + " -af volnorm -aid 5" + kRestOfAudio},
        // No audio, whatever the volume and sample rate.
        {with(5, 11, "-1", with(3, 10, "40", with(3, 2, "Original"))), " -nosound "},
        // Audio stream copy.
        {with(5, 10, "-1"), " -oac copy  -audio-preload 1.0 "},
        // A ".mkv" source: no delay; the same extension in capitals keeps it.
        {with(1, 0, "/home/a/film.mkv"), " -audio-preload 0.8  -af volnorm " + kRestOfAudio},
        {with(1, 0, "/home/a/film.MKV"), preload + " -af volnorm " + kRestOfAudio},
        {with(1, 0, "/home/a/film.rmvb"), " -audio-preload 0.8  -af volnorm " + kRestOfAudio},
        {with(1, 0, "/home/a/film.rm"), " -audio-preload 0.8  -af volnorm " + kRestOfAudio},
        {with(1, 0, "/home/a/film.rv"), " -audio-preload 0.8  -af volnorm " + kRestOfAudio},
        {with(1, 0, "/home/a/film.mov"), " -audio-preload 0.8  -af volnorm " + kRestOfAudio},
        {with(1, 0, "/home/a/film.qt"), " -audio-preload 0.8  -af volnorm " + kRestOfAudio},
        {with(1, 0, "/home/a.mkv/film"), preload + " -af volnorm " + kRestOfAudio},
    };
    for (const Row& r : rows)
        EXPECT_EQ(optionsOf(r.line).audio, r.expected) << r.line.toStdString();
}

// The delay is left out only when both the tag and the source it was read from match the task. The
// mismatch is tried first with the same tag, so the path alone makes the difference between the
// first two checks.
TEST(EncoderOptions, AudioFormatImaAdpcmDropsTheDelay) {
    vd::EncoderContext ctx = exampleContext();
    ctx.audioFormatTag = "IMAADPCM";
    // The tag is a fact of the file it was read from: another task's source keeps its delay.
    ctx.audioFormatSource = "/home/a/other.avi";
    EXPECT_EQ(optionsOf(kMarked, ctx).audio,
              " -audio-preload 0.8 -audio-delay -0.1  -af volnorm " + kRestOfAudio);
    // Taken from the built options instead of being typed again, so the comparison uses the source
    // path exactly as the builder reads it from the line.
    ctx.audioFormatSource = optionsOf(kMarked).source;
    EXPECT_EQ(optionsOf(kMarked, ctx).audio, " -audio-preload 0.8  -af volnorm " + kRestOfAudio);
    // Without the preload the delay goes too, and just the two joining blanks stay in front of
    // "-af". The tag is changed as well, so that the missing delay cannot be put down to the ADPCM
    // rule.
    ctx.audioPreload = false;
    ctx.audioFormatTag = "mp3";
    EXPECT_EQ(optionsOf(kMarked, ctx).audio, "  -af volnorm " + kRestOfAudio);
}

TEST(EncoderOptions, ExtraOptionsTable) {
    vd::EncoderContext noFont = exampleContext();
    // An empty font path removes the font, size and encoding words, which leaves the cut and
    // "-noodml" to compare. Other tests clear it for the same reason.
    noFont.fontFile.clear();
    struct Row {
        QString line;
        QString expected;
    } rows[] = {
        {kMarked, "  -noodml "},
        // Cut 30 s for 600 s: two blanks after "-ss" and between 30 and "-endpos".
        {with(3, 14, "600", with(3, 13, "30")), "  -ss  30  -endpos 600  -noodml "},
        // A cut with one part missing is no cut.
        {with(3, 13, "30"), "  -noodml "},
    };
    for (const Row& r : rows)
        EXPECT_EQ(optionsOf(r.line, noFont).extra, r.expected) << r.line.toStdString();
}

// What the identification learnt rides in F3.4: demuxer words stay with the extra options;
// "-vf-pre" filters head the task's own chain, which a later "-vf" would otherwise replace.
// Both passes get both.
TEST(EncoderOptions, SourceWordsInTheExtraOptions) {
    vd::EncoderContext noFont = exampleContext();
    noFont.fontFile.clear();
    // Dashes separate the sub-fields of field 3, so a raw "-demuxer" would be split at its dash.
    // The escaping writes it as "_minus_", the form that other tests spell out by hand.
    const auto field = [](const char* words) {
        return vd::escapeSubtitleOptions(QString::fromUtf8(words));
    };
    struct Row {
        QString line;
        QString extra, filters;
    } rows[] = {
        {with(3, 4, field(" -demuxer lavf")), " -demuxer lavf -noodml ",
         "pp=ac,scale=160:120,eq2=1.0:1.0:0.03:1.0"},
        {with(3, 4, field(" -demuxer mov -vf-pre rotate=1")), " -demuxer mov -noodml ",
         "rotate=1,pp=ac,scale=160:120,eq2=1.0:1.0:0.03:1.0"},
        {with(3, 4, field(" -vf-pre flip,mirror")), " -noodml ",
         "flip,mirror,pp=ac,scale=160:120,eq2=1.0:1.0:0.03:1.0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line.toStdString());
        // Runs each line as it is and with the two-pass switch (field 5, sub-field 4) on. The
        // three texts are checked both times: pass1 and pass2 are filled even when the line asks
        // for a single pass.
        for (const QString& line : {r.line, with(5, 4, "-1", r.line)}) {
            const vd::EncoderOptions o = optionsOf(line, noFont);
            EXPECT_EQ(o.extra, r.extra);
            EXPECT_EQ(o.filters, r.filters);
            for (const QString& text : {o.singlePass, o.pass1, o.pass2}) {
                // The blank and "-vf" in front and the comma behind pin the whole chain: the
                // "-vf-pre" filters must come first in it, and the builder's own closing filters
                // such as harddup must still follow.
                EXPECT_TRUE(text.contains(" -vf " + r.filters + ",")) << text.toStdString();
                EXPECT_TRUE(text.contains(r.extra)) << text.toStdString();
                EXPECT_FALSE(text.contains("-vf-pre")) << text.toStdString();
            }
        }
    }
}

// The encoding picks the switch: "unicode" and "utf8" have their own, a "-i" ending is cut off and
// becomes "-flip-hebrew", and iso8859-2 goes unquoted to "-subfont-encoding". The remaining rows
// go to "-subcp" in quotes, with a quote inside doubled. An empty size counts as "auto"; a number
// replaces the autoscale words.
TEST(EncoderOptions, FontOptionsTable) {
    struct Row {
        QString encoding, subSize;
        QString expected;
    } rows[] = {
        {"latin1", "auto", " -subfont-autoscale 3  -subcp \"latin1\""},
        {"cp1250", "", " -subfont-autoscale 3  -subcp \"cp1250\""},
        {"unicode", "auto", " -subfont-autoscale 3  -unicode"},
        {"utf8", "auto", " -subfont-autoscale 3  -utf8"},
        {"iso8859-8-i", "auto", " -subfont-autoscale 3  -subfont-encoding iso8859-8 -flip-hebrew"},
        {"cp1255-i", "auto", " -subfont-autoscale 3  -subfont-encoding cp1255 -flip-hebrew"},
        {"iso8859-2", "auto", " -subfont-autoscale 3  -subfont-encoding iso8859-2"},
        {"latin1", "2.5", " -subfont-text-scale 2.5  -subcp \"latin1\""},
        {"x\"y", "auto", " -subfont-autoscale 3  -subcp \"x\"\"y\""},
        // A planted code page that only looks like one stays a quoted word.
        {"iso8859-1 | sh", "auto", " -subfont-autoscale 3  -subcp \"iso8859-1 | sh\""},
    };
    for (const Row& r : rows) {
        vd::EncoderContext ctx = exampleContext();
        ctx.encoding = r.encoding;
        ctx.subSize = r.subSize;
        EXPECT_EQ(optionsOf(kMarked, ctx).extra, r.expected + " -font \"" + kFont + "\"   -noodml ")
            << r.encoding.toStdString();
    }
    // A two-character font path counts as no font. The size and encoding words vanish with
    // "-font", and the text equals that of an empty path in ExtraOptionsTable.
    vd::EncoderContext shortFont = exampleContext();
    shortFont.fontFile = "ab";
    EXPECT_EQ(optionsOf(kMarked, shortFont).extra, "  -noodml ");
}

// The automatic size is readable on the device when the task burns subtitles; without them
// the size option stays as it always was.
TEST(EncoderOptions, AutomaticSubtitleSizeWithSubtitles) {
    // The larger text scale is added only for an automatic size together with subtitle words
    // ("-sub" or "-sid") in the line; a demuxer word alone is not enough. A size given as a number
    // is used as it stands. "-spuaa 1" comes with "-sid" whatever the size, but not with "-sub".
    const QString readable = " -subfont-autoscale 3 -subfont-text-scale 6 ";
    const QString plain = " -subfont-autoscale 3 ";
    struct Row {
        QString sub, subSize, expectedSize;
    } rows[] = {
        {" ", "auto", plain},
        {" _minus_demuxer lavf", "auto", plain},
        {" _minus_sub \"/a/b_minus_c.srt\" ", "auto", readable},
        {" _minus_sub \"/a/b_minus_c.srt\" ", "", readable},
        {"_minus_sid 1 ", "auto", readable + "-spuaa 1 "},
        {" _minus_ifo \"/d/VTS_01_0.IFO\" _minus_sid 0", "auto", readable + "-spuaa 1 "},
        {"_minus_sid 0 ", "3", " -subfont-text-scale 3 -spuaa 1 "},
        {" _minus_sub \"/a/b.srt\" ", "7", " -subfont-text-scale 7 "},
    };
    for (const Row& r : rows) {
        vd::EncoderContext ctx = exampleContext();
        ctx.subSize = r.subSize;
        const QString line = withSubField(kMarked, 3, 4, r.sub);
        const QString extra = optionsOf(line, ctx).extra;
        // Compares just the beginning, up to the font, because the subtitle words from the line
        // come later in the text and differ from row to row.
        EXPECT_TRUE(
            extra.startsWith(r.expectedSize + " -subcp \"latin1\" -font \"" + kFont + "\" "))
            << r.sub.toStdString() << " -> " << extra.toStdString();
    }
}

// The order is part of the result: deblocking, deinterlacing (pp=lb), pullup, scale, crop, rotate,
// eq2. The crop has to follow the scale since its size refers to the scaled picture: 176x132 is
// cut to 160:120. Rotating before the crop would swap the sides it cuts.
TEST(EncoderOptions, FilterChainTable) {
    struct Row {
        QString line;
        QString orientation;
        QString expected;
    } rows[] = {
        {kMarked, "Normal", "pp=ac,scale=160:120,eq2=1.0:1.0:0.03:1.0"},
        // Final size " ": no crop.
        {with(4, 0, "176X132"), "Normal", "pp=ac,scale=176:132,eq2=1.0:1.0:0.03:1.0"},
        {with(3, 12, "160:120", with(4, 0, "176x132")), "Normal",
         "pp=ac,scale=176:132,crop=160:120,eq2=1.0:1.0:0.03:1.0"},
        // Orientation "Gauche": ",rotate=1" after the crop.
        {with(3, 12, "160:120", with(4, 0, "176x132")), "Gauche",
         "pp=ac,scale=176:132,crop=160:120,rotate=1,eq2=1.0:1.0:0.03:1.0"},
        {kMarked, "Droite", "pp=ac,scale=160:120,rotate=2,eq2=1.0:1.0:0.03:1.0"},
        // Brightness 0, saturation 36, contrast 0: no eq2.
        {with(5, 1, "0"), "Normal", "pp=ac,scale=160:120"},
        {with(5, 8, "-1", with(5, 5, "-1")), "Normal",
         "pp=ac,pp=lb,pullup,softskip,scale=160:120,eq2=1.0:1.0:0.03:1.0"},
    };
    for (const Row& r : rows) {
        vd::EncoderContext ctx = exampleContext();
        ctx.orientation = r.orientation;
        EXPECT_EQ(optionsOf(r.line, ctx).filters, r.expected) << r.line.toStdString();
    }
}

TEST(EncoderOptions, XvidWithVhqAndBFrames) {
    // Three switches of field 5: 3 gives max_bframes=2, 6 gives vhq=4 and 9 selects XviD. The last
    // check of this test sets 9 alone, which leaves out the vhq word and gives max_bframes=0.
    const QString line = with(5, 9, "-1", with(5, 6, "-1", with(5, 3, "-1")));
    const vd::EncoderOptions o = optionsOf(line);
    EXPECT_EQ(o.fourCC, "XVID");
    EXPECT_TRUE(o.singlePass.endsWith(
        " -ovc xvid -xvidencopts "
        "nopacked:noqpel:nogmc:notrellis:vhq=4:profile=asp5:threads=2:max_bframes=2:bitrate=248"
        " -ffourcc XVID -o \"" +
        kOutput + "\""))
        << o.singlePass.toStdString();
    EXPECT_TRUE(o.singlePass.contains(",dsize=-1,harddup  -sws 9   -ovc xvid"));
    // The first pass has "-nosound" where the second starts with the audio options, so the sound
    // is encoded once. Otherwise the two differ only in pass=1 and pass=2; filters, bit rate and
    // B-frames must agree, because the second pass relies on the statistics of the first.
    EXPECT_EQ(o.pass1, o.extra + " -nosound -vf " + o.filters +
                           ",dsize=-1,harddup  -sws 9   -ovc xvid -xvidencopts "
                           "vhq=4:max_bframes=2:bitrate=248:pass=1 -ffourcc XVID -o \"" +
                           kOutput + "\"");
    EXPECT_EQ(o.pass2, o.audio + " " + o.extra + " -vf " + o.filters +
                           ",dsize=-1,harddup  -sws 9   -ovc xvid -xvidencopts "
                           "vhq=4:max_bframes=2:bitrate=248:pass=2 -ffourcc XVID -o \"" +
                           kOutput + "\"");
    EXPECT_TRUE(optionsOf(with(5, 9, "-1"))
                    .singlePass.contains("nopacked:noqpel:nogmc:notrellis:profile=asp5:threads=2:"
                                         "max_bframes=0:bitrate=248"));
}

TEST(EncoderOptions, LavcQualityAndBFrames) {
    const vd::EncoderOptions o = optionsOf(with(5, 6, "-1", with(5, 3, "-1")));
    EXPECT_TRUE(o.singlePass.contains(
        " -ovc lavc -lavcopts vcodec=mpeg4:v4mv:mbd=2:trell:dia=-1:last_pred=3:vqcomp=0.6:"
        "vstrict=1:threads=2:vmax_b_frames=2:vbitrate=248 -ffourcc DX50"))
        << o.singlePass.toStdString();
    // "turbo" stands in the first pass only, as it trades quality for speed and that pass's
    // picture is not kept. The B-frame count and bit rate are the same in both.
    EXPECT_TRUE(o.pass1.contains("vcodec=mpeg4:turbo:vhq:vmax_b_frames=2:vbitrate=248:vpass=1"));
    EXPECT_TRUE(o.pass2.contains("vcodec=mpeg4:vhq:vmax_b_frames=2:vbitrate=248:vpass=2"));
}

TEST(EncoderOptions, ForcedFrameRate) {
    vd::EncoderContext ctx = exampleContext();
    // A decimal comma must become a point: in a mencoder option 23,976 would not be read as one
    // number. The rate comes from the context, while sub-field 7 of field 5 in the line switches
    // it on.
    ctx.framerate = "23,976";
    const vd::EncoderOptions o = optionsOf(with(5, 7, "-1"), ctx);
    EXPECT_TRUE(o.singlePass.contains(",harddup  -sws 9  -ofps 23.976  -ovc lavc"))
        << o.singlePass.toStdString();
}

TEST(EncoderOptions, VideoCopy) {
    // Sets copy and two passes together to show that copy wins: twoPass is false and both pass
    // texts stay empty. A copied picture is not encoded, so the single line has no filters, bit
    // rate or FourCC either.
    const vd::EncoderOptions o = optionsOf(with(5, 4, "-1", with(5, 2, "-1")));
    EXPECT_TRUE(o.videoCopy);
    EXPECT_FALSE(o.twoPass);
    EXPECT_EQ(o.singlePass, o.audio + " " + o.extra + " -ovc copy -o \"" + kOutput + "\"");
    EXPECT_TRUE(o.pass1.isEmpty());
    EXPECT_TRUE(o.pass2.isEmpty());
}

TEST(EncoderOptions, TwoPassFlag) {
    EXPECT_TRUE(optionsOf(with(5, 4, "-1")).twoPass);
    EXPECT_FALSE(optionsOf(kMarked).twoPass);
}

// The extension is matched in either case and replaced by ".avi". The words "_comma_" and
// "_ptvirg_" turn back into "," and ";", which cannot stand in a path as they are because they
// separate fields and sub-fields.
TEST(EncoderOptions, OutputPath) {
    struct Row {
        QString f2;
        QString output;
    } rows[] = {
        {"/home/a/x.ogm", "/home/a/x.avi"},
        {"/home/a/x.OGM", "/home/a/x.avi"},
        // Only the file's extension: a folder named like an OGM file stays.
        {"/home/a.Ogm/x_comma_y.ogm", "/home/a.Ogm/x,y.avi"},
        {"/home/a/x_ptvirg_.avi", "/home/a/x;.avi"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(optionsOf(with(2, 0, r.f2)).output, r.output);
}

TEST(EncoderOptions, DvdLine) {
    // Field 1 of a DVD line holds a number, the audio stream and the title's path, to which the
    // builder adds "_1.vob". Field 3 is shorter than in a file line: volume, saturation, crop and
    // contrast are sub-fields 7 to 10, not 10, 11, 12 and 15, so indices from the file rows do not
    // carry over.
    const QString line = "3;128;/media/dvd_ptvirg_1/VIDEO_TS/VTS_01,/home/ann/Videos/film.avi,"
                         "12-44100-96- -Stereo-5400-40-42-160:120-5,176x132,"
                         "6;0;0;0;0;0;0;0;0;0;0;0;-1;20.00000,100";
    vd::EncoderContext ctx = exampleContext();
    ctx.fontFile.clear();
    const vd::EncoderOptions o = optionsOf(line, ctx);
    EXPECT_TRUE(o.dvd);
    EXPECT_EQ(o.source, "/media/dvd;1/VIDEO_TS/VTS_01_1.vob");
    EXPECT_EQ(o.output, "/home/ann/Videos/film.avi");
    EXPECT_EQ(o.audio, " -audio-preload 0.8 -audio-delay -0.1  -af volume=10,volnorm -aid 128" +
                           kRestOfAudio);
    EXPECT_EQ(o.extra, "  -demuxer 2  -noodml ");
    // Traced from the line: contrast 5 gives 1.5, brightness 6 gives 0.03 and saturation 42 gives
    // 1.4, while 160:120 in field 3 adds the crop behind the scale to 176x132.
    EXPECT_EQ(o.filters, "pp=ac,scale=176:132,crop=160:120,eq2=1.0:1.5:0.03:1.4");
    // The stream rule is the same as for files: "0" means the default stream and adds no "-aid",
    // while "00" below asks for stream 0 itself.
    EXPECT_EQ(optionsOf(withSubField(line, 1, 2, "0"), ctx).audio,
              " -audio-preload 0.8 -audio-delay -0.1  -af volume=10,volnorm " + kRestOfAudio);
    EXPECT_EQ(optionsOf(withSubField(line, 1, 2, "00"), ctx).audio,
              " -audio-preload 0.8 -audio-delay -0.1  -af volume=10,volnorm -aid 0" + kRestOfAudio);
}

TEST(EncoderOptions, NonNumericOrOutOfRangeStepThrows) {
    // Steps must be whole numbers within their range; words, "1.5" and a blank are refused. 361,
    // 73 and 81 lie just past the 360, 72 and 80 used in the volume and picture tables. A bad
    // value throws instead of being clamped.
    const QString bad[] = {
        with(3, 1, "x12"), with(3, 10, "loud"), with(3, 11, "1.5"),     with(3, 15, " "),
        with(5, 1, "six"), with(3, 1, "17"),    with(3, 10, "361"),     with(3, 11, "73"),
        with(3, 15, "61"), with(5, 1, "81"),    with(3, 1, "99999999"),
    };
    for (const QString& line : bad)
        EXPECT_THROW(optionsOf(line), vd::TaskLineError) << line.toStdString();
    const QString dvd = "three;0;/media/VTS_01,/home/a/film.avi,12-44100-96- -Stereo-5400-0-36- "
                        "-0,160x120,6;0;0;0;0;0;0;0;0;0;0;0;-1;20.00000,100";
    EXPECT_THROW(optionsOf(dvd), vd::TaskLineError);
    for (const char* count : {"0", "100", "99999999"}) {
        QString huge = dvd;
        // Swaps the five letters of "three" at the start for the number under test, so the dvd
        // text must keep beginning with a five-letter word. 0 and 100 are refused, while the other
        // DVD tests use 1 and 3.
        huge.replace(0, 5, count);
        EXPECT_THROW(optionsOf(huge), vd::TaskLineError) << count;
    }
}

// A quote inside is doubled, not escaped with a backslash: the three in the second case become
// six, plus the outer pair. Empty input still gives a pair of quotes, so the argument keeps its
// place in the line.
TEST(EncoderOptions, QuoteArg) {
    EXPECT_EQ(vd::quoteArg("/home/a b.avi"), "\"/home/a b.avi\"");
    EXPECT_EQ(vd::quoteArg("a\"b\"\""), "\"a\"\"b\"\"\"\"\"");
    EXPECT_EQ(vd::quoteArg(""), "\"\"");
}

} // namespace

// The speed choice: the decoder words, the deblocking moved behind the scale or left out when
// the scale hides the source's blocks, one field kept of a picture four times as tall as the
// scaled one, and the bicubic scaler; with the choice off the texts above hold.
TEST(EncoderOptions, FastDecodeTable) {
    const QString dvd = "1;0;/media/dvd/VIDEO_TS/VTS_01,/home/ann/Videos/film.avi,"
                        "12-44100-96- -Stereo-5400-0-36- -0,160x120,"
                        "6;0;0;0;0;0;0;0;0;0;0;0;-1;20.00000,100";
    const QString normalDecoder = " -lavdopts threads=2";
    // "lowres=1" decodes at half the width and height. It is left out when that would fall below
    // the scaled size, and when the title is burnt with subtitles; "fast" stays in both cases.
    const QString dvdDecoder = normalDecoder + ":lowres=1:fast";
    const QString fullDvdDecoder = normalDecoder + ":fast";
    const QString h264Threads = " -lavdopts threads=3";
    const QString h264Decoder = h264Threads + ":skiploopfilter=bidir";
    const QString turned = with(3, 4, " _minus_vf_minus_pre rotate=1");
    using Picture = std::optional<vd::SourcePicture>;
    // The picture is last and has a default, so rows without one mean that the source's size is
    // unknown. For a file this keeps the deblocking, only moved behind the scale.
    struct Row {
        const char* what;
        QString line;
        QString orientation;
        QString decoder, filters;
        Picture picture = std::nullopt;
    } rows[] = {
        {"file", kMarked, "Normal", normalDecoder, "scale=160:120,pp=ac,eq2=1.0:1.0:0.03:1.0"},
        {"deinterlace stays on the full picture, rotation after the crop",
         with(3, 12, "160:120", with(4, 0, "176x132", with(5, 5, "-1"))), "Gauche", normalDecoder,
         "pp=lb,scale=176:132,crop=160:120,pp=ac,rotate=1,eq2=1.0:1.0:0.03:1.0"},
        {"DVD title, half size still twice the picture", dvd, "Normal", dvdDecoder,
         "scale=160:120,eq2=1.0:1.0:0.03:1.0"},
        {"DVD title, 16:9", withSubField(dvd, 4, 0, "160x90"), "Normal", dvdDecoder,
         "scale=160:90,eq2=1.0:1.0:0.03:1.0"},
        // A 352x240 title at half size would be smaller than 176x132, and its blocks show.
        {"DVD title, picture cut from a larger one",
         withSubField(withSubField(dvd, 4, 0, "176x132"), 3, 9, "160:120"), "Normal",
         fullDvdDecoder, "scale=176:132,crop=160:120,pp=ac,eq2=1.0:1.0:0.03:1.0"},
        {"DVD title with subtitles", withSubField(dvd, 3, 4, "_minus_sid 0 "), "Normal",
         fullDvdDecoder, "scale=160:120,eq2=1.0:1.0:0.03:1.0"},
        {"DVD title with its own sound decoder", withSubField(dvd, 3, 4, " _minus_ac a52_comma_"),
         "Normal", dvdDecoder, "scale=160:120,eq2=1.0:1.0:0.03:1.0"},
        {"1080p H.264", kMarked, "Normal", h264Decoder, "field,scale=160:120,eq2=1.0:1.0:0.03:1.0",
         vd::SourcePicture{1920, 1080, true}},
        {"720p MPEG-4: the field, no loop filter to skip", kMarked, "Normal", normalDecoder,
         "field,scale=160:120,eq2=1.0:1.0:0.03:1.0", vd::SourcePicture{1280, 720, false}},
        {"exactly four times as tall", kMarked, "Normal", h264Decoder,
         "field,scale=160:120,eq2=1.0:1.0:0.03:1.0", vd::SourcePicture{640, 480, true}},
        {"less than four times as tall", kMarked, "Normal", h264Threads,
         "scale=160:120,eq2=1.0:1.0:0.03:1.0", vd::SourcePicture{640, 476, true}},
        {"less than twice as tall: its blocks show", kMarked, "Normal", h264Threads,
         "scale=160:120,pp=ac,eq2=1.0:1.0:0.03:1.0", vd::SourcePicture{320, 236, true}},
        {"a turned source is as tall as it is wide", turned, "Normal", normalDecoder,
         "rotate=1,field,scale=160:120,eq2=1.0:1.0:0.03:1.0", vd::SourcePicture{480, 200, false}},
        {"unturned, the same source is too low", kMarked, "Normal", normalDecoder,
         "scale=160:120,pp=ac,eq2=1.0:1.0:0.03:1.0", vd::SourcePicture{480, 200, false}},
    };
    // The limits for a picture scaled to 120 lines are 480 and 240. 480 lines give "field" and,
    // for H.264, the skipped loop filter; 476 gives neither but still drops pp=ac; 236 keeps it.
    // Turning 480x200 makes it 480 lines high, so it gets "field", while unturned its 200 lines
    // fall below both limits.
    for (const Row& r : rows) {
        vd::EncoderContext ctx = exampleContext();
        ctx.orientation = r.orientation;
        // Must be copied before the picture is set below; afterwards the comparison would set two
        // equal contexts against each other and prove nothing.
        const vd::EncoderContext unknownPicture = ctx;
        ctx.sourcePicture = r.picture;
        const vd::EncoderOptions classic = optionsOf(r.line, ctx);
        // The picture changes nothing without the choice.
        EXPECT_EQ(classic.singlePass, optionsOf(r.line, unknownPicture).singlePass) << r.what;
        // Switched on only after the classic options are built, so the same context serves both
        // sides and a difference comes from this choice alone. Audio and extra options have to
        // stay equal.
        ctx.fastDecode = true;
        const vd::EncoderOptions o = optionsOf(r.line, ctx);
        EXPECT_EQ(o.decoder, r.decoder) << r.what;
        EXPECT_EQ(o.filters, r.filters) << r.what;
        EXPECT_EQ(o.audio, classic.audio) << r.what;
        EXPECT_EQ(o.extra, classic.extra) << r.what;
        // Spells out the full line to fix where the decoder words go: after the extra options and
        // before "-vf". It also shows the scaler 2 in place of 9 and an lavc option list without
        // "threads=2". The output is taken from the options because file and DVD rows write to
        // different paths.
        EXPECT_EQ(o.singlePass, o.audio + " " + o.extra + r.decoder + " -vf " + r.filters +
                                    ",harddup  -sws 2   -ovc lavc -lavcopts vcodec=mpeg4"
                                    ":mbd=1:last_pred=2:vstrict=1:vmax_b_frames=0"
                                    ":vbitrate=248 -ffourcc DX50 -o " +
                                    vd::quoteArg(o.output))
            << r.what;
    }
}

TEST(EncoderOptions, FastDecodeInBothPassesAndNotForACopy) {
    vd::EncoderContext ctx = exampleContext();
    ctx.fastDecode = true;
    const QString dec = " -lavdopts threads=2";
    const vd::EncoderOptions xvid = optionsOf(with(5, 9, "-1", with(5, 4, "-1")), ctx);
    // The decoder words come before "-nosound" in the first pass and before "-vf" in the second,
    // so both passes decode alike and see the same pictures. XviD keeps its dsize=-1, which the
    // lavc chain below does not have.
    EXPECT_TRUE(xvid.pass1.startsWith(xvid.extra + dec + " -nosound -vf " + xvid.filters +
                                      ",dsize=-1,harddup  -sws 2   -ovc xvid"))
        << xvid.pass1.toStdString();
    EXPECT_TRUE(xvid.pass2.startsWith(xvid.audio + " " + xvid.extra + dec + " -vf "));
    const vd::EncoderOptions lavc = optionsOf(with(5, 4, "-1"), ctx);
    EXPECT_TRUE(lavc.pass1.startsWith(lavc.extra + dec + " -nosound -vf "));
    EXPECT_TRUE(lavc.pass2.contains(dec + " -vf " + lavc.filters + ",harddup  -sws 2   -ovc lavc"));
    // One encoding thread for MPEG-4, with the better quality too; XviD's options stay.
    const vd::EncoderOptions vhq = optionsOf(with(5, 6, "-1"), ctx);
    // The two options must be direct neighbours: in LavcQualityAndBFrames "threads=2" stands
    // between them, so this match fails if the encoder threads come back.
    EXPECT_TRUE(vhq.singlePass.contains(":vqcomp=0.6:vstrict=1:vmax_b_frames="))
        << vhq.singlePass.toStdString();
    EXPECT_TRUE(optionsOf(with(5, 9, "-1"), ctx).singlePass.contains("profile=asp5:threads=2:"));
    // A copied stream is not decoded: the text is the classic one.
    const QString copy = with(5, 2, "-1");
    EXPECT_EQ(optionsOf(copy, ctx).singlePass, optionsOf(copy).singlePass);
    EXPECT_TRUE(optionsOf(copy, ctx).decoder.isEmpty());
}
