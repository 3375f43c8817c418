// Cuts encoded for real through "--batch": each source shows its frame number in its picture
// and beeps at every whole second, so the output tells where it starts, how long it lasts
// and whether its sound is where its picture is.

#include "jobs/EncodingScript.h"
#include "jobs/TaskLine.h"
#include "platform/Store.h"
#include "support/Media.h"
#include "support/TestEnv.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace vd;

namespace {

constexpr int kFps = 25;
constexpr int kWidth = 160, kHeight = 120;

// The upper half's grey counts frames within two seconds, the lower half the two-second
// steps: steps of 4 and 8 grey levels outlast the encoder's rounding. A moving pattern at the
// left keeps every frame's data large enough not to be taken for a dropped frame.
void makeNumberedClip(const QString& path, int gop, double seconds) {
    // The codecs each container usually carries: H.264 in Matroska and MP4, MPEG-4 in AVI.
    const bool mpeg = path.endsWith(".mpg");
    const bool avi = path.endsWith(".avi");
    QStringList args{
        "-f",
        "lavfi",
        "-i",
        QString("nullsrc=s=%1x%2:r=%3,geq=lum='if(lt(X\\,32)\\,mod(X*7+Y*13+N*17\\,200)+20\\,"
                "if(lt(Y\\,%4)\\,mod(N\\,50)*4+20\\,mod(floor(N/50)\\,25)*8+20))'"
                ":cb=128:cr=128")
            .arg(kWidth)
            .arg(kHeight)
            .arg(kFps)
            .arg(kHeight / 2),
        "-f",
        "lavfi",
        "-i",
        "aevalsrc='if(lt(mod(t\\,1)\\,0.05)\\,0.8*sin(2*PI*1000*t)\\,0)':s=48000",
        "-t",
        QString::number(seconds),
        "-c:v",
        mpeg  ? "mpeg2video"
        : avi ? "mpeg4"
              : "libx264",
        "-g",
        QString::number(gop),
        "-bf",
        "0",
        "-sc_threshold",
        "1000000000",
        "-x264-params",
        QString("scenecut=0:keyint=%1:min-keyint=%1").arg(gop),
        "-q:v",
        "2",
        "-c:a",
        mpeg  ? "mp2"
        : avi ? "libmp3lame"
              : "aac",
        "-b:a",
        "128k"};
    if (mpeg)
        args << "-f"
             << "vob";
    vdtest::ffmpeg(args << path);
}

struct Measured {
    int firstFrame = -1; // the source frame the output starts with
    double seconds = 0;  // frames / fps
    // Beep onset minus the time its frame is shown, averaged over the beeps heard.
    std::optional<double> soundOffset;
};

Measured measure(const QString& path) {
    Measured m;
    const vdtest::RunResult v =
        vdtest::run("ffmpeg", {"-v", "error", "-i", path, "-an", "-fps_mode", "passthrough", "-f",
                               "rawvideo", "-pix_fmt", "yuv420p", "-"});
    const qsizetype frameBytes = kWidth * kHeight * 3 / 2;
    if (v.exitCode != 0 || v.out.size() < frameBytes)
        return m;
    const auto grey = [&](int row) {
        double sum = 0;
        for (int x = kWidth / 2 - 4; x < kWidth / 2 + 4; ++x)
            sum += uchar(v.out[row * kWidth + x]);
        return sum / 8;
    };
    m.firstFrame = int(std::lround((grey(kHeight * 3 / 4) - 20) / 8)) * 50 +
                   int(std::lround((grey(kHeight / 4) - 20) / 4));
    m.seconds = double(v.out.size() / frameBytes) / kFps;

    const vdtest::RunResult a = vdtest::run("ffmpeg", {"-v", "error", "-i", path, "-vn", "-ac", "1",
                                                       "-ar", "8000", "-f", "s16le", "-"});
    std::vector<qint16> pcm(size_t(a.out.size() / 2));
    std::memcpy(pcm.data(), a.out.constData(), pcm.size() * 2);
    double sum = 0;
    int beeps = 0, quiet = 0;
    for (size_t i = 0; i < pcm.size(); ++i) {
        if (std::abs(pcm[i]) <= 3000) {
            ++quiet;
            continue;
        }
        if (quiet > 800) {
            const double t = double(i) / 8000;
            // The beep belongs to the nearest whole second of the source.
            const double second = std::round((m.firstFrame + t * kFps) / kFps);
            sum += t - (second * kFps - m.firstFrame) / kFps;
            ++beeps;
        }
        quiet = 0;
    }
    if (beeps > 0)
        m.soundOffset = sum / beeps;
    return m;
}

class CutPrecision : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void SetUp() override { Store().deleteKey(kProgramKey); }
};

// Keyframes every 10 s and every 26 frames, in four containers; marks far after a keyframe
// (a forward seek lands 7 s late), just after one, and between two close ones. Each source
// is also encoded whole: its sound offset is the one every cut must keep.
TEST_F(CutPrecision, CutsStartOnTheirMarkWithTheSoundInPlace) {
    struct Source {
        QString name;
        int gop;
        std::vector<int> marks;
    };
    const QStringList containers{"mkv", "mp4", "avi", "mpg"};
    const Source kinds[] = {{"gop10s", 250, {3, 11}}, {"gop1s", 26, {6}}};
    constexpr int kLength = 2;

    struct Task {
        QString output, label;
        int mark; // -1: the whole source
        QString baseline;
    };
    QStringList lines;
    std::vector<Task> tasks;
    for (const QString& container : containers)
        for (const Source& kind : kinds) {
            const QString src = dir.filePath(kind.name + "." + container);
            makeNumberedClip(src, kind.gop, 14);
            TaskChoices t;
            t.source = src;
            t.durationMs = 14000;
            t.options.brightness = 0; // the grey levels are the frame numbers
            const QString whole = dir.filePath(kind.name + "_" + container + "_whole.avi");
            if (kind.gop == 26) {
                t.destination = whole;
                lines << buildNormalTaskLine(t);
                tasks.push_back({whole, container + " whole", -1, {}});
            }
            const QString baseline = dir.filePath("gop1s_" + container + "_whole.avi");
            for (const int mark : kind.marks) {
                // MEncoder decodes only the keyframes of the head of these AVI files, uncut
                // too: a mark before the first keyframe but one has nothing right to show.
                if (container == "avi" && kind.gop == 250 && mark < 10)
                    continue;
                t.destination =
                    dir.filePath(QString("%1_%2_at%3.avi").arg(kind.name, container).arg(mark));
                t.cutStart = QString::number(mark);
                t.cutLength = QString::number(kLength);
                lines << buildNormalTaskLine(t);
                tasks.push_back({t.destination,
                                 QString("%1 %2 at %3 s").arg(container, kind.name).arg(mark), mark,
                                 baseline});
            }
        }
    const QString kbe = dir.filePath("cuts.kbe");
    writeTaskListFile(lines, kbe);
    const vdtest::RunResult r =
        vdtest::run(vdtest::binDir() + "/velmora-dazivedi", {"--batch", kbe}, dir.path(), 600000);
    const std::string log = r.out.toStdString() + r.err.toStdString();
    ASSERT_EQ(r.exitCode, 0) << log;

    for (const Task& task : tasks) {
        if (task.mark < 0)
            continue;
        SCOPED_TRACE(task.label.toStdString());
        EXPECT_TRUE(r.out.contains(("OK      " + task.output).toUtf8())) << log;
        const Measured cut = measure(task.output);
        const Measured whole = measure(task.baseline);
        EXPECT_NEAR(cut.firstFrame, task.mark * kFps, 1);
        EXPECT_NEAR(cut.seconds, kLength, 0.1);
        ASSERT_TRUE(cut.soundOffset && whole.soundOffset);
        EXPECT_NEAR(*cut.soundOffset, *whole.soundOffset, 1.0 / kFps);
    }
    // The intermediate went with its task.
    const QString work =
        QString::fromStdString(Store().readString(kProgramKey, "TempRep").value_or(""));
    EXPECT_FALSE(QFile::exists(work + "/Temp_cut.avi"));
}

} // namespace
