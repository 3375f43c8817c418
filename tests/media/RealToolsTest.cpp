// Real runs: the identify run through the deployed interpreter and player on generated
// clips, and a dvdauthor title listed through the built vstrip.
#include "app/ToolDeployer.h"
#include "media/DvdTitle.h"
#include "media/MediaInfo.h"
#include "support/Media.h"
#include "support/TestEnv.h"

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

// Every test works on a pair of folders inside one temporary folder: work receives the deployed
// tools and their logs, media holds the generated clips. Both go away with tmp at the end of the
// test.
class RealTools : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString work, media;

    // A fatal failure here keeps the test body from running. The built tools are checked first, so
    // a missing build is reported by name rather than as a failed deployment; deployTools may fail
    // for other tools, since only these three are used.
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

    // The assertion leaves only this helper, not its caller. A caller with further steps that need
    // the result must check HasFatalFailure() afterwards, as DvdTitleRun::SetUp does.
    void ffmpeg(const QStringList& args) {
        const vdtest::RunResult r = vdtest::run("ffmpeg", QStringList{"-v", "error", "-y"} + args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
};

// A hostile name goes through the script and the interpreter as one word.
TEST_F(RealTools, IdentifiesAnAviWithAHostileName) {
    const QString clip = media + "/" + vdtest::hostileName("clip", ".avi");
    vdtest::makeClip(clip, {.width = 320, .height = 240, .seconds = 3.0});
    // The name is in capitals on purpose: the run must remove an old listing however it is
    // spelled, which the check on TEMP.TXT below confirms.
    QFile stale(work + "/TEMP.TXT"); // a listing left by a DVD title, in any case
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    const SourceDescription d = mplayer_VidInfo(clip, work);
    const EnumVid& v = d.VidInfo;
    EXPECT_EQ(v.dsMediaVideoWidth, "320");
    EXPECT_EQ(v.dsMediaVideoHeight, "240");
    EXPECT_EQ(v.dsMediaDuration, 3);
    // Vidsize is the duration in whole seconds times 1000, here 3 * 1000.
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
    // The order of the -map options fixes the stream numbers: input 1 becomes audio stream 0 with
    // "fra", input 2 becomes stream 1 with "eng". The languages differ so that a swapped order
    // would show.
    ffmpeg({"-f",
            "lavfi",
            "-i",
            "testsrc=size=640x360:rate=30",
            "-f",
            "lavfi",
            "-i",
            "sine=frequency=440:sample_rate=48000",
            "-f",
            "lavfi",
            "-i",
            "sine=frequency=660:sample_rate=22050",
            "-map",
            "0:v",
            "-map",
            "1:a",
            "-map",
            "2:a",
            "-metadata:s:a:0",
            "language=fra",
            "-metadata:s:a:1",
            "language=eng",
            "-t",
            "2",
            "-c:v",
            "mpeg4",
            "-c:a",
            "libvorbis",
            clip});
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
    // It is built from the truncated seconds, so 5.49 s gives 5000 and not 5490.
    EXPECT_EQ(d.Vidsize, 5000);
    EXPECT_EQ(d.VidInfo.dsMediaVideoWidth, "352");
    // The log of the second run must not stay behind in the working folder.
    EXPECT_FALSE(QFile::exists(work + "/loglength.txt"));
}

// The player exits 0 on both and reports nothing: every default stays, and nothing hangs.
TEST_F(RealTools, MissingAndGarbageFilesKeepTheDefaults) {
    const QString garbage = media + "/garbage.avi";
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 1,572,864 bytes, or 1.5 MB; the size is expected as 1 below because it is rounded down to
    // whole megabytes.
    QByteArray bytes(3 * 512 * 1024, '\0');
    // The fixed seed gives the same bytes in every run, so the player cannot now and then find
    // something playable in them.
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
        // The elapsed time is compared with the same limit as is passed here, so a run that ended
        // only by reaching its limit fails the test.
        const SourceDescription d = mplayer_VidInfo(r.path, work, 60000);
        EXPECT_LT(t.elapsed(), 60000);
        EXPECT_EQ(d.VidInfo.dsMediaVideoWidth, "720");
        EXPECT_EQ(d.VidInfo.dsMediaVideoHeight, "576");
        EXPECT_EQ(d.VidInfo.dsMediaDuration, 60);
        EXPECT_EQ(d.VidInfo.dsMediaAudioHertz, "48000");
        EXPECT_TRUE(d.audioStreams.isEmpty());
        EXPECT_EQ(d.Framerate, "25.000");
        // The size does not depend on what the player reports: it is 1 for the garbage file,
        // although everything else keeps its default, and 0 for the missing one.
        EXPECT_EQ(d.VidInfo.dsMediaFileSize, r.sizeMB);
    }
}

// A tool run past its time is ended together with what it started, so nothing goes on
// writing into the working folder.
TEST_F(RealTools, ScriptPastItsTimeIsEndedWithItsChildren) {
    QElapsedTimer t;
    t.start();
    // The limit of 300 ms falls well inside the child's sleep of 2 s. Returning within 1500 ms
    // shows that the call did not wait for the child to finish by itself.
    EXPECT_FALSE(runToolScript(work, {"sh -c \"sleep 2; echo late > late.txt\""}, 300));
    EXPECT_LT(t.elapsed(), 1500);
    // Together with the time already spent this passes the moment when a surviving child would
    // have written late.txt; checking sooner would prove nothing.
    QThread::msleep(2500);
    EXPECT_FALSE(QFile::exists(work + "/late.txt"));
    // The same kind of redirection must work when there is time enough. That shows that late.txt
    // is missing because the run was ended, and that the folder can still be used afterwards.
    EXPECT_TRUE(runToolScript(work, {"echo done > done.txt"}, 10000));
    EXPECT_TRUE(QFile::exists(work + "/done.txt"));
}

// A title made by dvdauthor: AC3, MPEG and AC3 audio with languages, one subpicture stream,
// its VOB cut in three parts numbered 1, 2 and 4.
class DvdTitleRun : public RealTools {
protected:
    QString vts;

    // Builds the title in stages, each reading the file made by the one before: the film with
    // three audio tracks, the subtitle picture, the two multiplexed together, the DVD structure,
    // and last the cut VOB. A failed stage returns at once, since the next would fail with a
    // misleading message.
    void SetUp() override {
        RealTools::SetUp();
        if (HasFatalFailure())
            return;
        const QString mpg = media + "/title.mpg", withSub = media + "/titlesub.mpg";
        // The audio tracks are mapped as AC3, MP2, AC3. The list given to dvdauthor below names
        // codecs and languages in this same order, so the two must be changed together.
        ffmpeg({"-f",      "lavfi",   "-i",      "testsrc=size=720x576:rate=25",
                "-f",      "lavfi",   "-i",      "sine=frequency=440:sample_rate=48000",
                "-f",      "lavfi",   "-i",      "sine=frequency=660:sample_rate=48000",
                "-f",      "lavfi",   "-i",      "sine=frequency=880:sample_rate=48000",
                "-map",    "0:v",     "-map",    "1:a",
                "-map",    "2:a",     "-map",    "3:a",
                "-target", "pal-dvd", "-aspect", "16:9",
                "-c:a:0",  "ac3",     "-c:a:1",  "mp2",
                "-c:a:2",  "ac3",     "-b:a",    "192k",
                "-ac",     "2",       "-t",      "4",
                "-b:v",    "1500k",   mpg});
        if (HasFatalFailure())
            return;
        // One subtitle picture from 1 s to 3 s, in the colours spumux accepts.
        const QString png = media + "/sub.png", xml = media + "/sub.xml";
        // A single white box of 300 by 40 on black. The XML below declares 000000 transparent, so
        // only the box remains as the subtitle.
        ffmpeg({"-f", "lavfi", "-i",
                "color=c=black:s=720x576,drawbox=x=100:y=400:w=300:h=40:color=white:t=fill",
                "-frames", "1", "-pix_fmt", "pal8", png});
        if (HasFatalFailure())
            return;
        QFile x(xml);
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
        x.write("<subpictures format=\"PAL\"><stream><spu start=\"00:00:01.00\" "
                "end=\"00:00:03.00\" image=\"" +
                png.toUtf8() + "\" transparent=\"000000\" force=\"yes\"/></stream></subpictures>");
        x.close();
        // spumux reads the film from standard input and writes to standard output, so a shell does
        // the redirection. The paths are passed as $1 to $3 and not pasted into the command, which
        // keeps the shell from splitting them; the extra "sh" fills $0.
        const vdtest::RunResult spu = vdtest::run(
            "sh", {"-c", "spumux -s 0 \"$1\" < \"$2\" > \"$3\"", "sh", xml, mpg, withSub});
        ASSERT_EQ(spu.exitCode, 0) << spu.err.toStdString();

        const QString dvd = media + "/dvd";
        // Set for the whole test process, so both dvdauthor runs inherit it; it is not put back
        // afterwards.
        qputenv("VIDEO_FORMAT", "PAL");
        const vdtest::RunResult da =
            vdtest::run("dvdauthor",
                        {"-o", dvd, "-t", "-a", "ac3+en,mp2+fr,ac3+de", "-s", "en", "-f", withSub});
        ASSERT_EQ(da.exitCode, 0) << da.err.toStdString();
        // The first run wrote the title set; this one adds the disc's table of contents to the
        // same folder.
        ASSERT_EQ(vdtest::run("dvdauthor", {"-o", dvd, "-T"}).exitCode, 0);
        vts = dvd + "/VIDEO_TS";

        QFile whole(vts + "/VTS_01_1.VOB");
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        // Everything is read into memory before the cut, because the first part is written over
        // this very file.
        const QByteArray bytes = whole.readAll();
        whole.close();
        // Rounded down to a multiple of 2048: 3,000,000 bytes would give 1,000,000 / 2048 = 488
        // packs, or 999,424 bytes. The third part takes the rest, so no byte is lost.
        const qsizetype part = (bytes.size() / 3 / 2048) * 2048; // at pack boundaries
        // Number 3 is left out so that the renumbering in prepareDvdTitle has a gap to close.
        const QList<QPair<QString, QByteArray>> parts{{"VTS_01_1.VOB", bytes.left(part)},
                                                      {"VTS_01_2.VOB", bytes.mid(part, part)},
                                                      {"VTS_01_4.VOB", bytes.mid(2 * part)}};
        for (const auto& [name, data] : parts) {
            QFile out(vts + "/" + name);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(data);
        }
    }
};

TEST_F(DvdTitleRun, VstripListsTheTitleSet) {
    const vdtest::RunResult r =
        vdtest::run(vdtest::binDir() + "/vstrip", {"-l", "-i" + vts + "/VTS_01_0.IFO"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The audio lines keep the order given to dvdauthor. Their fourth field is the stream number,
    // 128 and 129 for AC3 and 0 for MPEG, the same numbers that the player reports in the next
    // test. The last field of the duration is the film's 4 s.
    EXPECT_EQ(QString::fromUtf8(r.out), "Video: MPEG2,720x576,PAL,16:9\n"
                                        "Audio: AC3,48000Hz,2ch,128,en\n"
                                        "Audio: MPEG1,48000Hz,2ch,0,fr\n"
                                        "Audio: AC3,48000Hz,2ch,129,de\n"
                                        "Subtitle: 0,en\n"
                                        "Duration: 1:00:00:04\n");

    // The title has only set 01. For a set that does not exist the error must name the file on the
    // error output, with nothing on standard output that could be taken for a listing.
    const vdtest::RunResult missing =
        vdtest::run(vdtest::binDir() + "/vstrip", {"-l", "-i" + vts + "/VTS_02_0.IFO"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_TRUE(missing.err.contains("VTS_02_0.IFO")) << missing.err.toStdString();
}

// The source change of a DVD title: identification of the first VOB, then the title's
// handling: renumbering, listing through the script, audio codecs, duration, subtitles.
TEST_F(DvdTitleRun, PreparesTheTitleThroughTheListing) {
    // Starting from the second part must lead back to the first one.
    const QString first = firstVobOf(vts + "/VTS_01_2.VOB");
    ASSERT_EQ(first, vts + "/VTS_01_1.VOB");
    ASSERT_TRUE(isDvdTitle(first));

    SourceDescription d = mplayer_VidInfo(first, work);
    // Before the listing is read the entries carry bare numbers. prepareDvdTitle then changes d in
    // place and adds the codec to each, matched by number.
    ASSERT_EQ(d.audioStreams, (QStringList{"Stream 128", "Stream 0", "Stream 129"}));
    const DvdTitle t = prepareDvdTitle(first, work, d);
    EXPECT_EQ(t.fich_vob, vts + "/VTS_01");
    EXPECT_EQ(t.nbVobs, 3);
    EXPECT_TRUE(t.modeDVD());
    // Part 4 has been renamed to 3, so the three parts now run without a gap.
    EXPECT_TRUE(QFile::exists(vts + "/VTS_01_3.VOB"));
    EXPECT_FALSE(QFile::exists(vts + "/VTS_01_4.VOB"));
    EXPECT_EQ(d.audioStreams,
              (QStringList{"Stream 128 (AC3)", "Stream 0 (MPEG1)", "Stream 129 (AC3)"}));
    EXPECT_EQ(d.VidInfo.dsMediaDuration, 4);
    EXPECT_EQ(d.Vidsize, 4000);
    EXPECT_EQ(d.VidInfo.dsMediaVideoComp, "MPEG2");
    EXPECT_EQ(t.dvdSubtitles, QStringList{"0,en"});
    // Without an information file no output name is proposed; the next test covers the other case.
    EXPECT_TRUE(t.destination.isEmpty());
    EXPECT_TRUE(QFile::exists(work + "/Temp.txt"));
}

// A ripper's information file names the output and gives the base in lower case.
TEST_F(DvdTitleRun, InformationFileNamesTheDestination) {
    QFile info(vts + "/vts_01_INFO.txt");
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    // The 100 frames at 25 per second make 4 s, the same length as the generated film. The Name
    // line becomes the output's file name with .avi added.
    info.write("Ripper\nDisc: X\nTitle: 1\nChapters: 1\nName: Holiday 2024\nAngle: 1\n"
               "Frames: 100\n");
    info.close();
    const QString first = vts + "/VTS_01_1.VOB";
    SourceDescription d = mplayer_VidInfo(first, work);
    const DvdTitle t = prepareDvdTitle(first, work, d);
    // The base takes its spelling from the information file, yet all three parts named VTS_01 in
    // capitals are still counted.
    EXPECT_EQ(t.fich_vob, vts + "/vts_01");
    EXPECT_EQ(t.nbVobs, 3);
    EXPECT_EQ(t.destination, vts + "/Holiday 2024.avi");
    EXPECT_EQ(d.Vidsize, 4000); // the listing's duration follows the frame count
}

} // namespace
