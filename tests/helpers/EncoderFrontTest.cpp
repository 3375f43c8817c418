// The encoder front: a pass-through in front of MEncoder that publishes its progress.
// Stand-in encoders (small shell scripts) pin the byte stream, arguments, exit codes and
// signals; real MEncoder runs on a generated clip check the whole path.

#include "platform/Store.h"
#include "support/Media.h"
#include "support/TestEnv.h"
#include "ToolsTestUtil.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace toolstest;

namespace {

// Starts the front binary as a child process and checks what comes out of it: bytes, exit code and
// four integers in vd::Store. The encoder behind it is picked through the VD_REAL_MENCODER
// environment variable; FakeEncoderTest aims that at a shell script in its temporary folder, so
// fake() has to write the script before the front runs. RealEncoderTest leaves the variable alone
// and encodes a clip built once for the suite. The order of these names is the index order of
// storedValues() and of the expected lists, with the position at index 0.
const char* const kNames[] = {"MencoderPos", "MencoderSpeed", "MencoderSize", "MencoderTrem"};

QString front() {
    return vdtest::binDir() + "/mencoder";
}

// A value that cannot be read stays in the list as an empty optional, so the indexes still line up
// with kNames and a comparison can tell "missing" from 0.
std::vector<std::optional<std::int32_t>> storedValues() {
    vd::Store store;
    std::vector<std::optional<std::int32_t>> v;
    for (const char* name : kNames)
        v.push_back(store.readInt("", name));
    return v;
}

// Gives the store a known content the encoder run would not produce, so a later check cannot pass
// on leftovers. A failed ASSERT leaves just this helper; the calling test carries on.
void presetValues(std::int32_t value) {
    vd::Store store;
    for (const char* name : kNames)
        ASSERT_TRUE(store.writeInt("", name, value));
}

class FakeEncoderTest : public ::testing::Test {
protected:
    // Makes the stand-in encoder from a shell body and points the front at it.
    void fake(const QByteArray& body) {
        writeFile(dir.filePath("real-encoder"), "#!/bin/sh\n" + body, true);
    }
    // Has to stay declared before real: members are initialised in declaration order, and real's
    // initialiser asks dir for the script path.
    QTemporaryDir dir;
    EnvGuard real{"VD_REAL_MENCODER", QFile::encodeName(dir.filePath("real-encoder"))};
};

} // namespace

TEST_F(FakeEncoderTest, PassesEverythingButStatusLinesThrough) {
    // The script writes each argument followed by "|" to args.txt, so an empty argument shows as
    // two bars in a row. It then prints a status line between two pieces of ordinary output,
    // copies stdin, writes to stderr and ends with 7, which covers each channel in one run.
    fake("for a in \"$@\"; do printf '%s|' \"$a\"; done > args.txt\n"
         "printf 'head\\r\\nPos:   1.0s     25f (10%%)  5.00fps Trem:   1min   "
         "2mb\\rbin\\000\\377'\n"
         "cat\n"
         "printf 'to stderr\\r' >&2\n"
         "exit 7\n");
    const QStringList args = {"in put.avi", "",        "-o", vdtest::hostileName("o", ".avi"),
                              "-endpos",    "00:01:00"};
    const auto r = vdtest::run(front(), args, dir.path(), 30000, "stdin\r\nbytes");
    EXPECT_EQ(r.exitCode, 7);
    // The status text is gone together with its CR, so "bin" follows the first line directly. The
    // explicit length 5 is needed because the NUL would otherwise end the literal after "bin".
    EXPECT_EQ(r.out, "head\r\n" + QByteArray("bin\0\377", 5) + "stdin\r\nbytes");
    EXPECT_EQ(r.err, "to stderr\r");
    EXPECT_EQ(QString::fromUtf8(readFile(dir.filePath("args.txt"))), args.join('|') + '|');
}

TEST_F(FakeEncoderTest, StoresTheLastStatusOfEachPosition) {
    struct Case {
        const char* name;
        QStringList args;
        QByteArray stream;
        std::vector<std::optional<std::int32_t>> want; // Pos, Speed, Size, Trem
    };
    // Positions are hundredths of a percent and the speed is rounded: 30% and 6.50fps give 3000
    // and 7. With 0% the other three values still move on (6, 3, 8) while 2000 stays; with an
    // unchanged 20% none of them move. In the cut case 1.0 s of 4 s gives 2500, although the line
    // itself says 90%.
    const std::vector<Case> cases = {
        {"no status: all four reset to 0", {}, "MEncoder\nExiting...\n", {0, 0, 0, 0}},
        {"the last line wins even inside the write interval",
         {},
         "Pos:   1.0s     25f (10%)  5.00fps Trem:   9min   2mb  A-V:0.0 [0:0]\r"
         "Pos:   2.0s     50f (20%)  6.49fps Trem:   8min   3mb  A-V:0.0 [0:0]\r"
         "Pos:   3.0s     75f (30%)  6.50fps Trem:   7min   4mb  A-V:0.0 [0:0]\r\n",
         {3000, 7, 4, 7}},
        {"a position of 0 keeps the last one",
         {},
         "Pos: 1.0s 25f (20%) 5.0fps Trem: 9min 2mb\rPos: 2.0s 50f (0%) 6.0fps Trem: 8min 3mb\r",
         {2000, 6, 3, 8}},
        {"an unchanged position is not a new status",
         {},
         "Pos: 1.0s 25f (20%) 5.0fps Trem: 9min 2mb\rPos: 1.0s 25f (20%) 9.0fps Trem: 1min 7mb\r",
         {2000, 5, 2, 9}},
        {"the cut length gives the position",
         {"in.avi", "-ss", "10", "-endpos", "4"},
         "Pos: 1.0s 25f (90%) 5.0fps Trem: 9min 2mb\r",
         {2500, 5, 2, 9}},
    };
    for (const Case& c : cases) {
        presetValues(1234);
        writeFile(dir.filePath("stream.bin"), c.stream);
        fake("cat stream.bin\n");
        const auto r = vdtest::run(front(), c.args, dir.path());
        EXPECT_EQ(r.exitCode, 0) << c.name;
        EXPECT_FALSE(r.out.contains("Pos:")) << c.name;
        EXPECT_EQ(storedValues(), c.want) << c.name;
    }
}

TEST_F(FakeEncoderTest, OutputAndStatusArriveWhileTheEncoderRuns) {
    presetValues(1234);
    fake("printf 'working\\n'\n"
         "printf 'Pos: 1.0s 1f (10%%) 1.0fps Trem: 1min 1mb\\r'\n"
         "printf 'Pos: 2.0s 2f (20%%) 2.0fps Trem: 2min 2mb\\r'\n"
         "sleep 2\nprintf done\n");
    QProcess p;
    p.setWorkingDirectory(dir.path());
    QElapsedTimer clock;
    // Started before the process, so the clock runs ahead of the script's two-second sleep.
    // Whatever is seen below 1800 ms was therefore seen while the encoder was still sleeping;
    // output held until its exit would miss the 1500 ms wait too.
    clock.start();
    p.start(front(), {});
    ASSERT_TRUE(p.waitForReadyRead(1500));
    QByteArray out = p.readAllStandardOutput();
    // The held-back second status is written when its interval ends, without new input.
    std::optional<std::int32_t> pos;
    while (clock.elapsed() < 1800 && pos != 2000) {
        QThread::msleep(20);
        pos = vd::Store().readInt("", "MencoderPos");
    }
    EXPECT_EQ(pos, 2000);
    EXPECT_LT(clock.elapsed(), 1800);
    EXPECT_EQ(p.state(), QProcess::Running);
    ASSERT_TRUE(p.waitForFinished(10000));
    out += p.readAllStandardOutput();
    EXPECT_EQ(out, "working\ndone"); // the status lines fed the store, not the log
}

TEST_F(FakeEncoderTest, StopSignalsAreForwarded) {
    // Short sleeps: the shell runs its trap between two commands.
    fake("trap 'echo got TERM; exit 5' TERM\n"
         "echo ready\nwhile :; do sleep 0.05; done\n");
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(front(), {});
    // The script prints "ready" after setting its trap, so waiting for that output keeps the
    // signal from arriving before the trap exists.
    ASSERT_TRUE(p.waitForReadyRead(5000));
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(10000));
    // A front that died of the signal itself would be reported as CrashExit; it has to outlive the
    // script to pass on its last output and its code 5.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 5);
    EXPECT_EQ(p.readAllStandardOutput(), "ready\ngot TERM\n");
}

TEST_F(FakeEncoderTest, ExitCodesOfKilledOrMissingEncoders) {
    fake("kill -9 $$\n");
    // The shell kills itself, so there is no exit code to hand on; the front reports 128 plus the
    // signal number, here 137.
    EXPECT_EQ(vdtest::run(front(), {}, dir.path()).exitCode, 128 + 9);

    EnvGuard missing("VD_REAL_MENCODER", QFile::encodeName(dir.filePath("absent")));
    const auto r = vdtest::run(front(), {}, dir.path());
    EXPECT_EQ(r.exitCode, 127);
    EXPECT_TRUE(r.err.contains("cannot run")) << r.err.toStdString();

    // Pointed at itself it refuses instead of starting itself forever.
    EnvGuard self("VD_REAL_MENCODER", QFile::encodeName(front()));
    EXPECT_EQ(vdtest::run(front(), {}, dir.path(), 10000).exitCode, 127);
}

class RealEncoderTest : public ::testing::Test {
protected:
    // Making the clip is shared by the whole suite, hence the static pointer; each test still gets
    // its own dir for output.
    static void SetUpTestSuite() {
        clipDir = new QTemporaryDir;
        vdtest::makeClip(clipDir->filePath("clip.avi"));
    }
    static void TearDownTestSuite() {
        delete clipDir;
        clipDir = nullptr;
    }
    static QString clip() { return clipDir->filePath("clip.avi"); }
    static QTemporaryDir* clipDir;
    QTemporaryDir dir;
};
QTemporaryDir* RealEncoderTest::clipDir = nullptr;

TEST_F(RealEncoderTest, EncodesThroughTheFront) {
    struct Case {
        QStringList cut;
        int minPos;
    };
    // A whole clip reaches about 100%; a cut of 1 s from 1 s reaches its end too.
    for (const Case& c : {Case{{}, 9500}, Case{{"-ss", "1", "-endpos", "1"}, 9000}}) {
        // No valid result is negative, so a value the front never wrote fails the checks below.
        presetValues(-1);
        const QString out = dir.filePath("out.avi");
        const auto r = vdtest::run(front(),
                                   QStringList{clip()} + c.cut +
                                       QStringList{"-ovc", "lavc", "-oac", "copy", "-o", out},
                                   dir.path());
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_FALSE(r.out.contains("Pos:")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("Video stream:")) << r.out.toStdString();
        EXPECT_TRUE(exists(out));
        const auto v = storedValues();
        // Must be an ASSERT, since the next lines dereference the optional. The range is in
        // hundredths of a percent: 9500 means 95%, and 10000 is the ceiling.
        ASSERT_TRUE(v[0].has_value());
        EXPECT_GE(*v[0], c.minPos) << c.cut.join(' ').toStdString();
        EXPECT_LE(*v[0], 10000);
        for (std::size_t i = 1; i < v.size(); ++i)
            EXPECT_GE(v[i].value_or(-1), 0) << kNames[i];
    }
}

TEST_F(RealEncoderTest, KeepsTheEncoderExitCode) {
    const QStringList args = {dir.filePath("missing.avi"), "-ovc", "lavc", "-o",
                              dir.filePath("o.avi")};
    const auto direct = vdtest::run("/usr/bin/mencoder", args, dir.path());
    const auto viaFront = vdtest::run(front(), args, dir.path());
    // Without this check the comparison below would also hold if both runs had succeeded.
    EXPECT_NE(direct.exitCode, 0);
    EXPECT_EQ(viaFront.exitCode, direct.exitCode);
}
