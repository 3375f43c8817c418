// The facts a task start reads of its source: from identify logs (a table), and for real from
// generated clips through the headers or the deployed player, with what each costs.
#include "media/SourceFacts.h"
#include "support/Media.h"
#include "support/TestEnv.h"
#include "workfolder/ToolDeployer.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace vd;

TEST(SourceFacts, FromIdentifyLogs) {
    const struct {
        const char* name;
        const char* source;
        const char* log;
        const char* lengthLog;
        SourceFacts expected;
    } cases[] = {
        // The player's own transport-stream reader gives the field rate and no length.
        {"transport stream",
         "/v/cam.ts",
         "ID_VIDEO_ID=0\nID_AUDIO_ID=257\nID_DEMUXER=mpegts\nID_VIDEO_WIDTH=640\n"
         "ID_VIDEO_HEIGHT=360\nID_VIDEO_FPS=59.940\nID_LENGTH=0.00\n",
         "ID_VIDEO_FPS=29.970\nID_LENGTH=4.02\n",
         {.demuxer = "lavf",
          .width = 640,
          .height = 360,
          .sound = true,
          .seconds = 4.02,
          .fps = 29.97,
          .identified = true}},
        // A transport stream by its reader alone, whatever its name.
        {"transport stream without its extension",
         "/v/cam.bin",
         "ID_VIDEO_ID=0\nID_DEMUXER=mpegts\nID_VIDEO_FPS=100.000\n",
         "ID_VIDEO_FPS=50.000\n",
         {.demuxer = "lavf", .sound = false, .fps = 50, .identified = true}},
        // AC3 in a program stream goes to the decoder that reads split frames; the second
        // run gives the length, the rate stays the first's.
        {"program stream with AC3",
         "/v/title.mpg",
         "ID_VIDEO_ID=0\nID_AUDIO_ID=128\nID_DEMUXER=mpegps\nID_VIDEO_FPS=25.000\n"
         "ID_AUDIO_CODEC=ffac3\nID_LENGTH=0.00\n",
         "ID_VIDEO_FPS=50.000\nID_LENGTH=12.50\n",
         {.audioDecoder = "a52,", .sound = true, .seconds = 12.5, .fps = 25, .identified = true}},
        {"video without sound",
         "/v/clip.mkv",
         "ID_VIDEO_ID=0\nID_VIDEO_FPS=25.000\nID_LENGTH=3.00\n",
         "",
         {.sound = false, .seconds = 3, .fps = 25, .identified = true}},
        // Nothing said of a video stream: nothing can be said of its sound.
        {"sound only",
         "/v/song.mkv",
         "ID_AUDIO_ID=0\nID_LENGTH=3.00\n",
         "",
         {.seconds = 3, .identified = true}},
        {"no log", "/v/missing.avi", "", "", {}},
        {"not the player's words", "/v/x.avi", "Cannot open file\n", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(factsFromLogs(c.source, c.log, c.lengthLog), c.expected) << c.name;
}

TEST(SourceFacts, ReadOncePerSourceAndChange) {
    QTemporaryDir dir;
    const QString source = dir.filePath("a.avi");
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("one");
    f.flush();
    int reads = 0;
    SourceFactsCache cache([&](const QString&) {
        ++reads;
        return SourceFacts{.seconds = double(reads)};
    });
    EXPECT_EQ(cache.factsOf(source).seconds, 1);
    EXPECT_EQ(cache.factsOf(source).seconds, 1);
    EXPECT_EQ(cache.factsOf(dir.filePath("b.avi")).seconds, 2);
    // Another file under the same name is another source.
    f.write("more");
    f.close();
    EXPECT_EQ(cache.factsOf(source).seconds, 3);
    EXPECT_EQ(cache.reads(), 3);
}

// Real clips of the kinds whose lines the window writes with words, read as a task start
// reads them; each kind's cost is printed.
TEST(SourceFacts, ReadFromTheClipsThemselves) {
    QTemporaryDir tmp;
    const QString work = tmp.filePath("work");
    ASSERT_TRUE(QDir().mkpath(work));
    const QStringList failed = deployTools(work, vdtest::binDir());
    ASSERT_FALSE(failed.contains("mplayer")) << failed.join(",").toStdString();
    const QStringList h264 = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
    const auto picture = [](const QString& size, const QString& rate, double seconds) {
        return QStringList{"-f", "lavfi",
                           "-i", "testsrc=size=" + size + ":rate=" + rate,
                           "-t", QString::number(seconds)};
    };
    const QStringList tone = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
                              "-t", "3"};

    const QString ts50 = tmp.filePath("cam50.ts");
    vdtest::ffmpeg(picture("320x240", "50", 3) + tone + h264 +
                   QStringList{"-c:a", "mp2", "-f", "mpegts", ts50});
    const QString ts2997 = tmp.filePath("cam2997.mts");
    vdtest::ffmpeg(picture("320x240", "30000/1001", 3) + h264 +
                   QStringList{"-an", "-f", "mpegts", ts2997});
    const QString flat = tmp.filePath("flat.mp4");
    vdtest::ffmpeg(picture("320x240", "30", 3) + tone + h264 + QStringList{"-c:a", "aac", flat});
    // ffmpeg's tag counts counter-clockwise: 270 is a phone held upright.
    const QString phone = tmp.filePath("phone.mp4");
    vdtest::ffmpeg({"-i", flat, "-c", "copy", "-metadata:s:v:0", "rotate=270", phone});
    const QString vfr = tmp.filePath("vfr.mp4");
    vdtest::ffmpeg(picture("160x120", "30", 4) +
                   QStringList{"-vf", "select='lt(n\\,60)+not(mod(n\\,3))'", "-fps_mode", "vfr"} +
                   h264 + QStringList{"-an", vfr});
    const QString silentAvi = tmp.filePath("silent.avi");
    vdtest::makeClip(silentAvi, {.seconds = 3, .audioCodec = ""});
    const QString mkv = tmp.filePath("sound.mkv");
    vdtest::makeClip(mkv, {.seconds = 3, .audioCodec = "libvorbis", .container = "mkv"});

    const struct {
        QString source;
        QString demuxer;
        int rotation;
        bool sound, identified;
        double fps;
    } cases[] = {
        {ts50, "lavf", 0, true, true, 50}, {ts2997, "lavf", 0, false, true, 29.97},
        {flat, "", 0, true, false, 30},    {phone, "", 90, true, false, 30},
        {vfr, "mov", 0, false, false, 20}, {silentAvi, "", 0, false, false, 25},
        {mkv, "", 0, true, true, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        QElapsedTimer clock;
        clock.start();
        const SourceFacts f = readSourceFacts(c.source, work);
        std::printf("facts of %-14s %4lld ms%s\n", qPrintable(QFileInfo(c.source).fileName()),
                    clock.elapsed(), f.identified ? " (the player)" : " (headers)");
        EXPECT_EQ(f.demuxer, c.demuxer);
        EXPECT_EQ(f.rotation, c.rotation);
        EXPECT_EQ(f.sound, c.sound);
        EXPECT_EQ(f.identified, c.identified);
        EXPECT_NEAR(f.fps, c.fps, 0.5);
        EXPECT_NEAR(f.seconds, QFileInfo(c.source).fileName() == "vfr.mp4" ? 4 : 3, 0.1);
    }
    // The variable rate's average: 60 frames in the first 2 s, then 20 in 2 s.
    EXPECT_NEAR(readSourceFacts(vfr, work).averageFps, 20, 0.5);
    EXPECT_EQ(readSourceFacts(phone, work).width, 320);

    // Without a player to ask, what the player would tell stays unknown.
    const SourceFacts none = readSourceFacts(mkv, tmp.filePath("nowhere"));
    EXPECT_FALSE(none.identified);
    EXPECT_FALSE(none.sound.has_value());
}
