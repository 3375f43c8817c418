// Real runs: the identify run through the deployed interpreter and player on generated
// clips, and a dvdauthor title listed through the built vstrip.
#include "media/DvdTitle.h"
#include "media/MediaInfo.h"
#include "support/Media.h"
#include "support/TestEnv.h"
#include "workfolder/ToolDeployer.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

using namespace vd;

namespace {

class RealTools : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString work, media;

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        work = tmp.filePath("work");
        media = tmp.filePath("media");
        ASSERT_TRUE(QDir().mkpath(work) && QDir().mkpath(media));
        for (const char* tool : {"mencodersh", "vstrip"})
            ASSERT_TRUE(QFileInfo::exists(vdtest::binDir() + "/" + tool)) << tool << " not built";
        const QStringList failed = deployTools(work, vdtest::binDir());
        ASSERT_FALSE(failed.contains("mplayer") || failed.contains("mencodersh") ||
                     failed.contains("vstrip"))
            << failed.join(",").toStdString();
    }

    static void ffmpeg(const QStringList& args) { vdtest::ffmpeg(args); }
};

// A hostile name goes through the script and the interpreter as one word.
TEST_F(RealTools, IdentifiesAnAviWithAHostileName) {
    const QString clip = media + "/" + vdtest::hostileName("clip", ".avi");
    vdtest::makeClip(clip, {.width = 320, .height = 240, .seconds = 3.0});
    QFile stale(work + "/TEMP.TXT"); // a listing left by a DVD title, in any case
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    const SourceDescription d = mplayer_VidInfo(clip, work);
    const EnumVid& v = d.VidInfo;
    EXPECT_EQ(v.dsMediaVideoWidth, "320");
    EXPECT_EQ(v.dsMediaVideoHeight, "240");
    EXPECT_EQ(v.dsMediaDuration, 3);
    EXPECT_EQ(d.Vidsize, 3000);
    EXPECT_EQ(d.Framerate, "25.000");
    EXPECT_NE(v.dsMediaVideoFourCC, "UNKNOWN");
    EXPECT_EQ(v.dsMediaVideoComp, EvalFourCC(v.dsMediaVideoFourCC));
    EXPECT_EQ(d.FourCC, v.dsMediaVideoFourCC);
    EXPECT_EQ(v.dsMediaAudioHertz, "44100");
    EXPECT_EQ(v.dsMediaAudioChannels, "2");
    EXPECT_EQ(v.dsMediaAudioBitrate, 128);
    EXPECT_EQ(v.dsMediaAudioStreams, 1);
    EXPECT_TRUE(QFile::exists(work + "/log.txt"));
    EXPECT_FALSE(QFile::exists(work + "/TEMP.TXT"));
    EXPECT_FALSE(QFile::exists(media + "/PWNED") || QFile::exists(work + "/PWNED"));
}

TEST_F(RealTools, ListsBothAudioStreamsOfAMatroskaFile) {
    const QString clip = media + "/two.mkv";
    vdtest::makeTwoAudioMatroska(clip);
    const SourceDescription d = mplayer_VidInfo(clip, work);
    EXPECT_EQ(d.audioStreams, (QStringList{"Stream 0: fra", "Stream 1: eng"}));
    EXPECT_EQ(d.VidInfo.dsMediaAudioStreams, 2);
    EXPECT_EQ(d.VidInfo.dsMediaVideoHeight, "360");
    EXPECT_EQ(d.Framerate, "30.000");
}

// The program-stream reader reports no length; the second run through lavf gives it.
TEST_F(RealTools, ProgramStreamLengthComesFromTheSecondRun) {
    const QString clip = media + "/clip.mpg";
    vdtest::makeClip(clip, {.width = 352,
                            .height = 288,
                            .seconds = 5.5,
                            .videoCodec = "mpeg2video",
                            .audioCodec = "mp2",
                            .container = "mpg"});
    const SourceDescription d = mplayer_VidInfo(clip, work);
    EXPECT_EQ(d.VidInfo.dsMediaDuration, 5); // 5.49 s, truncated
    EXPECT_EQ(d.Vidsize, 5000);
    EXPECT_EQ(d.VidInfo.dsMediaVideoWidth, "352");
    EXPECT_FALSE(QFile::exists(work + "/loglength.txt"));
}

// What the player misreads, learnt on real files: a transport stream's field rate and
// missing length, a phone's quarter turn, a variable frame rate.
TEST_F(RealTools, LearnsWhatThePlayerMisreads) {
    const QString ts = media + "/cam.mts";
    ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=30000/1001", "-t", "3", "-c:v",
            "libx264", "-preset", "ultrafast", "-f", "mpegts", ts});
    const SourceDescription t = mplayer_VidInfo(ts, work);
    EXPECT_EQ(t.Framerate, "29.970");
    EXPECT_EQ(t.VidInfo.dsMediaDuration, 3);
    EXPECT_EQ(sourceEncoderOptions(t), " -demuxer lavf");
    EXPECT_FALSE(QFile::exists(work + "/loglength.txt"));

    // ffmpeg's "rotate" tag counts counter-clockwise: 270 is what a phone held upright writes.
    const QString flat = media + "/flat.mp4";
    ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=30", "-t", "1", "-c:v", "libx264",
            "-preset", "ultrafast", flat});
    const QString phone = media + "/phone.mp4";
    ffmpeg({"-i", flat, "-c", "copy", "-metadata:s:v:0", "rotate=270", phone});
    const SourceDescription p = mplayer_VidInfo(phone, work);
    EXPECT_EQ(p.rotation, 90);
    EXPECT_EQ(p.VidInfo.dsMediaVideoWidth, "240");
    EXPECT_EQ(p.VidInfo.dsMediaVideoHeight, "320");
    EXPECT_EQ(sourceEncoderOptions(p), " -vf-pre rotate=1");
    const SourceDescription upright = mplayer_VidInfo(flat, work);
    EXPECT_EQ(sourceEncoderOptions(upright), "");
    EXPECT_EQ(upright.VidInfo.dsMediaVideoWidth, "320");

    const QString vfr = media + "/vfr.mp4";
    ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30", "-t", "4", "-vf",
            "select='lt(n\\,60)+not(mod(n\\,3))'", "-fps_mode", "vfr", "-c:v", "libx264", "-preset",
            "ultrafast", vfr});
    const SourceDescription v = mplayer_VidInfo(vfr, work);
    EXPECT_EQ(v.demuxer, "mov");
    EXPECT_NEAR(v.averageFps, (60 + 20) / 4.0, 0.5);
    EXPECT_EQ(v.Framerate, "30.000");
    EXPECT_EQ(sourceEncoderOptions(v), " -demuxer mov");

    // HEVC loses frames through the MOV reader: the reader stays, the average rate is forced.
    const QString hevc = media + "/vfr.mov";
    ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30", "-t", "4", "-vf",
            "select='lt(n\\,60)+not(mod(n\\,3))'", "-fps_mode", "vfr", "-c:v", "libx265", "-preset",
            "ultrafast", "-x265-params", "log-level=error", "-tag:v", "hvc1", hevc});
    const SourceDescription h = mplayer_VidInfo(hevc, work);
    EXPECT_NEAR(h.averageFps, (60 + 20) / 4.0, 0.5);
    EXPECT_TRUE(h.demuxer.isEmpty());
    EXPECT_EQ(sourceEncoderOptions(h), " -fps " + QString::number(h.averageFps, 'f', 3) + " -mc 0");
}

// A DVD's AC3 in a program stream goes to the decoder that reads split frames.
TEST_F(RealTools, ProgramStreamAc3PrefersTheDecoderThatReadsItWhole) {
    const QString dvd = media + "/title.mpg";
    ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25", "-f", "lavfi", "-i",
            "sine=frequency=440:sample_rate=48000", "-t", "2", "-target", "pal-dvd", dvd});
    const SourceDescription d = mplayer_VidInfo(dvd, work);
    EXPECT_EQ(d.audioDecoder, "a52,");
    EXPECT_EQ(sourceEncoderOptions(d), " -ac a52,");
    const QString mkv = media + "/ac3.mkv";
    ffmpeg({"-i", dvd, "-c", "copy", mkv});
    EXPECT_EQ(sourceEncoderOptions(mplayer_VidInfo(mkv, work)), "");
}

// The player exits 0 on both and reports nothing: every default stays, and nothing hangs.
TEST_F(RealTools, MissingAndGarbageFilesKeepTheDefaults) {
    const QString garbage = media + "/garbage.avi";
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray bytes(3 * 512 * 1024, '\0');
    QRandomGenerator noise(42);
    for (char& b : bytes)
        b = char(noise.generate());
    f.write(bytes);
    f.close();
    struct Row {
        QString path;
        qint32 sizeMB;
    } rows[] = {{media + "/gone.avi", 0}, {garbage, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path.toStdString());
        QElapsedTimer t;
        t.start();
        const SourceDescription d = mplayer_VidInfo(r.path, work, 60000);
        EXPECT_LT(t.elapsed(), 60000);
        EXPECT_EQ(d.VidInfo.dsMediaVideoWidth, "720");
        EXPECT_EQ(d.VidInfo.dsMediaVideoHeight, "576");
        EXPECT_EQ(d.VidInfo.dsMediaDuration, 60);
        EXPECT_EQ(d.VidInfo.dsMediaAudioHertz, "48000");
        EXPECT_TRUE(d.audioStreams.isEmpty());
        EXPECT_EQ(d.Framerate, "25.000");
        EXPECT_EQ(d.VidInfo.dsMediaFileSize, r.sizeMB);
    }
}

// A tool run past its time is ended together with what it started, so nothing goes on
// writing into the working folder.
TEST_F(RealTools, ScriptPastItsTimeIsEndedWithItsChildren) {
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(runToolScript(work, {"sh -c \"sleep 2; echo late > late.txt\""}, 300));
    EXPECT_LT(t.elapsed(), 1500);
    QThread::msleep(2500);
    EXPECT_FALSE(QFile::exists(work + "/late.txt"));
    EXPECT_TRUE(runToolScript(work, {"echo done > done.txt"}, 10000));
    EXPECT_TRUE(QFile::exists(work + "/done.txt"));
}

// A title made by dvdauthor: AC3, MPEG and AC3 audio with languages, one subpicture stream,
// its VOB cut in three parts numbered 1, 2 and 4.
class DvdTitleRun : public RealTools {
protected:
    QString vts;

    void SetUp() override {
        RealTools::SetUp();
        if (HasFatalFailure())
            return;
        vts = vdtest::makeDvdTitle(media);
    }
};

TEST_F(DvdTitleRun, VstripListsTheTitleSet) {
    const vdtest::RunResult r =
        vdtest::run(vdtest::binDir() + "/vstrip", {"-l", "-i" + vts + "/VTS_01_0.IFO"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out), "Video: MPEG2,720x576,PAL,16:9\n"
                                        "Audio: AC3,48000Hz,2ch,128,en\n"
                                        "Audio: MPEG1,48000Hz,2ch,0,fr\n"
                                        "Audio: AC3,48000Hz,2ch,129,de\n"
                                        "Subtitle: 0,en\n"
                                        "Duration: 1:00:00:04\n");

    const vdtest::RunResult missing =
        vdtest::run(vdtest::binDir() + "/vstrip", {"-l", "-i" + vts + "/VTS_02_0.IFO"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_TRUE(missing.err.contains("VTS_02_0.IFO")) << missing.err.toStdString();
}

// The source change of a DVD title: identification of the first VOB, then the title's
// handling: counting its parts, listing through the script, audio codecs, duration, subtitles.
TEST_F(DvdTitleRun, PreparesTheTitleThroughTheListing) {
    const QString first = firstVobOf(vts + "/VTS_01_2.VOB");
    ASSERT_EQ(first, vts + "/VTS_01_1.VOB");
    ASSERT_TRUE(isDvdTitle(first));

    SourceDescription d = mplayer_VidInfo(first, work);
    ASSERT_EQ(d.audioStreams, (QStringList{"Stream 128", "Stream 0", "Stream 129"}));
    const DvdTitle t = prepareDvdTitle(first, work, d);
    EXPECT_EQ(t.fich_vob, vts + "/VTS_01");
    EXPECT_EQ(t.nbVobs, 3);
    EXPECT_TRUE(t.modeDVD());
    // The disc's files stay as they are: the gap is read, not renamed away.
    EXPECT_FALSE(QFile::exists(vts + "/VTS_01_3.VOB"));
    EXPECT_TRUE(QFile::exists(vts + "/VTS_01_4.VOB"));
    EXPECT_EQ(d.audioStreams,
              (QStringList{"Stream 128 (AC3)", "Stream 0 (MPEG1)", "Stream 129 (AC3)"}));
    EXPECT_EQ(d.VidInfo.dsMediaDuration, 4);
    EXPECT_EQ(d.Vidsize, 4000);
    EXPECT_EQ(d.VidInfo.dsMediaVideoComp, "MPEG2");
    EXPECT_EQ(t.dvdSubtitles, QStringList{"0,en"});
    EXPECT_TRUE(t.destination.isEmpty());
    EXPECT_TRUE(QFile::exists(work + "/Temp.txt"));
}

// A ripper's information file names the output and gives the base in lower case.
TEST_F(DvdTitleRun, InformationFileNamesTheDestination) {
    QFile info(vts + "/vts_01_INFO.txt");
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write("Ripper\nDisc: X\nTitle: 1\nChapters: 1\nName: Holiday 2024\nAngle: 1\n"
               "Frames: 100\n");
    info.close();
    const QString first = vts + "/VTS_01_1.VOB";
    SourceDescription d = mplayer_VidInfo(first, work);
    const DvdTitle t = prepareDvdTitle(first, work, d);
    EXPECT_EQ(t.fich_vob, vts + "/vts_01");
    EXPECT_EQ(t.nbVobs, 3);
    EXPECT_EQ(t.destination, vts + "/Holiday 2024.avi");
    EXPECT_EQ(d.Vidsize, 4000); // the listing's duration follows the frame count
}

} // namespace
