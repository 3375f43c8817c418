/*
 * Checks how a finished AVI is read and judged, using files that a real mencoder run has just
 * written. A generated four-second clip is encoded four ways into one temporary folder, and the
 * tests hold those outputs against an expected size, length and sound. Damaged and relabelled
 * copies are derived from dx50.avi and written beside it under new names, so the tests share the
 * folder without changing the encoder's outputs. The allowance test needs no file and checks the
 * arithmetic alone.
 */
#include "media/OutputCheck.h"
#include "support/Media.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace vd;

namespace {

// Outputs of the real encoder, made once for the whole suite.
class OutputCheckTest : public ::testing::Test {
protected:
    // src.avi has to exist before the first encode, which reads it. The outputs differ in what the
    // verdicts look at: -ffourcc forces the DX50 tag, xvid.avi keeps its encoder's own, silent.avi
    // has no audio stream and pcm.avi has uncompressed sound.
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        vdtest::makeClip(dir->filePath("src.avi"), {.seconds = 4});
        encode("dx50.avi", {"-ovc", "lavc", "-lavcopts", "vcodec=mpeg4:vbitrate=200", "-ffourcc",
                            "DX50", "-oac", "mp3lame", "-lameopts", "cbr:br=96"});
        encode("xvid.avi", {"-ovc", "xvid", "-xvidencopts", "bitrate=200", "-oac", "mp3lame",
                            "-lameopts", "cbr:br=96"});
        encode("silent.avi", {"-ovc", "lavc", "-lavcopts", "vcodec=mpeg4:vbitrate=200", "-ffourcc",
                              "DX50", "-nosound"});
        encode("pcm.avi", {"-ovc", "lavc", "-lavcopts", "vcodec=mpeg4:vbitrate=200", "-ffourcc",
                           "DX50", "-oac", "pcm"});
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    // The scale filter gives the 160x120 that asked() expects. A mencoder that cannot be started
    // also makes waitForFinished return false. The ASSERT macros return from the function they
    // stand in, so it has to be void, and a failure ends this encode only.
    static void encode(const QString& name, const QStringList& options) {
        QProcess p;
        p.start("mencoder", QStringList{dir->filePath("src.avi"), "-really-quiet", "-vf",
                                        "scale=160:120", "-o", dir->filePath(name)} +
                                options);
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    static QString path(const char* name) { return dir->filePath(name); }
    static QTemporaryDir* dir;
};
QTemporaryDir* OutputCheckTest::dir = nullptr;

// Only size and length are set; the defaults ask for MP3 sound, as the refusals of silent.avi and
// pcm.avi show.
OutputExpectation asked(double seconds = 4) {
    OutputExpectation e;
    e.width = 160;
    e.height = 120;
    e.seconds = seconds;
    return e;
}

} // namespace

TEST_F(OutputCheckTest, TheEncodersOutputsReadAsTheyAre) {
    const std::optional<AviFacts> a = readAviFacts(path("dx50.avi"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->width, 160);
    EXPECT_EQ(a->height, 120);
    EXPECT_EQ(a->videoFourCC, "DX50");
    EXPECT_DOUBLE_EQ(a->fps, 25);
    // The file holds 3.96 s, 99 frames at 25 fps, so an exact 4 would fail.
    EXPECT_NEAR(a->videoSeconds, 4, 0.1);
    EXPECT_TRUE(a->hasAudio);
    EXPECT_EQ(a->audioFormatTag, 0x55);
    EXPECT_NEAR(a->audioSeconds, 4, 0.15);

    EXPECT_EQ(readAviFacts(path("xvid.avi"))->videoFourCC, "XVID");
    EXPECT_FALSE(readAviFacts(path("silent.avi"))->hasAudio);
}

TEST_F(OutputCheckTest, VerdictsNameTheFault) {
    OutputExpectation silent = asked();
    silent.audio = false;
    OutputExpectation bigger = asked();
    bigger.width = 176;
    bigger.height = 132;
    OutputExpectation copied = asked();
    copied.anyAudioCodec = true;
    const struct {
        const char* file;
        OutputExpectation expected;
        const char* reason; // empty: passes
    } cases[] = {
        {"dx50.avi", asked(), ""},
        {"xvid.avi", asked(), ""},
        {"silent.avi", silent, ""},
        {"pcm.avi", copied, ""},
        {"silent.avi", asked(), "the output has no sound"},
        {"pcm.avi", asked(), "the sound is not MP3 (format 0x1)"},
        {"dx50.avi", bigger, "the picture is 160x120 instead of 176x132"},
        {"dx50.avi", asked(8), "the output lasts 3.96 s instead of 8.00 s"},
        {"missing.avi", asked(), "no output file was written"},
    };
    for (const auto& c : cases) {
        const OutputVerdict v = checkOutput(path(c.file), c.expected);
        // An empty reason doubles as the expected pass, so a verdict that is ok must also carry no
        // reason.
        EXPECT_EQ(v.ok, QString(c.reason).isEmpty()) << c.file << " " << c.reason;
        EXPECT_EQ(v.reason, c.reason) << c.file;
    }
}

TEST_F(OutputCheckTest, DamagedOrForeignFilesFail) {
    QFile good(path("dx50.avi"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    // The file is closed when the lambda returns, so its bytes are written out before checkOutput
    // opens it.
    const auto write = [](const QString& p, const QByteArray& b) {
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    };
    write(path("half.avi"), bytes.left(bytes.size() / 2));
    write(path("headonly.avi"), bytes.left(300));
    // Writing no bytes still creates the file, which separates this case from a missing output.
    write(path("empty.avi"), {});
    write(path("text.avi"), "Cannot open output file\n");
    ASSERT_TRUE(QDir().mkdir(path("folder.avi")));
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"half.avi", "the output is not a complete video: the file is cut short (was the disk "
                     "full?)"},
        {"headonly.avi", "the output is not a complete video: the file is cut short (was the "
                         "disk full?)"},
        {"empty.avi", "the output file is empty"},
        {"text.avi", "the output is not a complete video: it is not an AVI file"},
        {"folder.avi", "the destination is not a file"},
    };
    for (const auto& c : cases) {
        const OutputVerdict v = checkOutput(path(c.file), asked());
        EXPECT_FALSE(v.ok) << c.file;
        EXPECT_EQ(v.reason, c.reason) << c.file;
    }
}

// The allowance grows with the length: a frame or two and an audio frame on a clip, a share
// of the length on a film.
TEST(OutputAllowance, GrowsWithTheLength) {
    // The rows fit a base plus 0.00005 of the length: 4 s adds 0.0002 and 10800 s adds 0.54,
    // giving 0.84. At 5 fps two frames alone take 0.4 s, so the 0.3 s base gives way. An unknown
    // rate keeps that base, and a negative length adds nothing.
    const OutputExpectation e; // 0.3 s for a short output
    const struct {
        double seconds, fps, allowed;
    } cases[] = {
        {4, 25, 0.3002},   // two frames and an audio frame are less than 0.3 s
        {4, 5, 0.5002},    // two slow frames are more
        {4, 0, 0.3002},    // no rate known
        {10800, 25, 0.84}, // three hours
        {-1, 25, 0.3},     // no length known
    };
    for (const auto& c : cases)
        EXPECT_NEAR(allowedDifference(e, c.seconds, c.fps), c.allowed, 1e-9)
            << c.seconds << " s at " << c.fps;
}

// A three-hour output whose picture and sound differ by 0.37 s is good; the same gap on a
// four-second output is not. The real output's headers are rewritten to those lengths.
TEST_F(OutputCheckTest, LongOutputsAreJudgedByTheirLength) {
    QFile good(path("dx50.avi"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QByteArray bytes = good.readAll();
    // Overwrites four bytes in place, lowest byte first as AVI stores numbers, so the file's size
    // and chunk offsets stay valid.
    const auto put = [&](qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((v >> (8 * i)) & 0xff);
    };
    // Each stream header: scale at 20, rate at 24, length at 32 of its data.
    const qsizetype video = bytes.indexOf("strh") + 8;
    // The 8 skips the chunk's name and size to reach its data; searching on from the video header
    // finds the next one.
    const qsizetype audio = bytes.indexOf("strh", video) + 8;
    // A failed search would leave a wrong offset, so the stream types are confirmed before
    // anything is overwritten.
    ASSERT_EQ(bytes.mid(video, 4), "vids");
    ASSERT_EQ(bytes.mid(audio, 4), "auds");
    // Length times scale over rate gives the seconds: 269998 / 25 and 1080027 / 100. The two lie
    // 0.35 s apart, within the 0.84 s allowed at this length.
    put(video + 20, 1), put(video + 24, 25), put(video + 32, 269998);   // 10799.92 s
    put(audio + 20, 1), put(audio + 24, 100), put(audio + 32, 1080027); // 10800.27 s
    QFile film(path("film.avi"));
    ASSERT_TRUE(film.open(QIODevice::WriteOnly));
    film.write(bytes);
    film.close();
    EXPECT_TRUE(checkOutput(path("film.avi"), asked(10800)).ok)
        << checkOutput(path("film.avi"), asked(10800)).reason.toStdString();
    // Here the picture is 1.92 s longer than asked, beyond the allowance even for a film.
    EXPECT_EQ(checkOutput(path("film.avi"), asked(10798)).reason,
              "the output lasts 10799.92 s instead of 10798.00 s");

    // The scales and rates set above still hold, so only the lengths change. The picture matches
    // the 4 s asked, which leaves the 0.37 s gap to the sound, over the 0.3002 s allowed, as the
    // reason.
    put(video + 32, 100), put(audio + 32, 437); // 4.00 s and 4.37 s
    QFile clip(path("clip.avi"));
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.write(bytes);
    clip.close();
    EXPECT_EQ(checkOutput(path("clip.avi"), asked(4)).reason,
              "the picture lasts 4.00 s but the sound 4.37 s");
}
