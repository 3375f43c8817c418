/*
 * Makes short video sources with ffmpeg, has the program encode them in one batch and compares
 * each output with what its source calls for. The recipes are argument lists joined from small
 * helpers. A run first makes and identifies the sources one by one, gathering task lines, then
 * starts the program once and reads the results back per row. Rows and expectations share their
 * index, and a source that could not be made keeps its row with the reason. Setting
 * VD_CORPUS_PLAIN changes the task lines but not the size expected of the output.
 */
#include "corpus/Corpus.h"

#include "jobs/EncodingScript.h"
#include "jobs/TaskLine.h"
#include "media/DvdTitle.h"
#include "media/MediaInfo.h"
#include "support/TestEnv.h"
#include "workfolder/ToolDeployer.h"

#include <cmath>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace corpus {
namespace {

// The box that outputs are fitted into, used both for the size asked for and for the size
// expected.
constexpr int kMaxWidth = 160, kMaxHeight = 128;

// Goes first in a recipe: ffmpeg applies options to the next file named, so the output options
// must follow all the inputs.
QStringList picture(const QString& size, const QString& rate) {
    return {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=" + rate};
}

// The sine source is mono, and -ac spreads it over the channels asked for. Since -ac must act on
// the output, no further input may follow this part.
QStringList tone(int channels = 2) {
    return {"-f",  "lavfi",
            "-i",  "sine=frequency=440:sample_rate=48000",
            "-ac", QString::number(channels)};
}

// The generated picture and tone have no end of their own; without this limit ffmpeg would go on
// encoding.
QStringList lasting(double seconds) {
    return {"-t", QString::number(seconds)};
}

// The test picture is RGB, and without a pixel format x264 would keep full colour resolution
// (4:4:4) instead of the usual 4:2:0.
const QStringList kH264 = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};

Kind kind(const QString& name, const QString& ext, QStringList args, double seconds) {
    Kind k;
    k.name = name;
    k.extension = ext;
    k.ffmpeg = std::move(args);
    k.seconds = seconds;
    return k;
}

} // namespace

// The order of the list is the order of the rows and of the batch. In the variable-rate recipes
// the select filter keeps frames 0 to 59 and then one in three: of 180 frames in 6 s, 60 + 40 =
// 100 remain. The names also become file names, so two of them must differ in more than
// punctuation.
QList<Kind> kinds(double longSeconds) {
    QList<Kind> list;
    const double s = 4.0;
    // Transport streams: the player's own reader takes the field rate and finds no length.
    list << kind("ts h264 25 fps mp2", ".ts",
                 picture("640x360", "25") + tone() + lasting(s) + kH264 +
                     QStringList{"-c:a", "mp2", "-f", "mpegts"},
                 s);
    list << kind("mts h264 29.97 fps ac3", ".mts",
                 picture("640x360", "30000/1001") + tone() + lasting(s) + kH264 +
                     QStringList{"-c:a", "ac3", "-f", "mpegts"},
                 s);
    list << kind("m2ts h264 50 fps aac", ".m2ts",
                 picture("640x360", "50") + tone() + lasting(s) + kH264 +
                     QStringList{"-c:a", "aac", "-f", "mpegts"},
                 s);
    // A phone's variable rate: 30 frames a second for 2 s, then 10.
    list << kind("mp4 variable rate", ".mp4",
                 picture("320x240", "30") + tone() + lasting(6) +
                     QStringList{"-vf", "select='lt(n\\,60)+not(mod(n\\,3))'", "-fps_mode", "vfr"} +
                     kH264 + QStringList{"-c:a", "aac"},
                 6);
    // The same from an HEVC phone, which the MOV reader cannot time per frame.
    Kind hevcPhone =
        kind("mov hevc variable rate", ".mov",
             picture("320x240", "30") + tone() + lasting(6) +
                 QStringList{"-vf", "select='lt(n\\,60)+not(mod(n\\,3))'", "-fps_mode", "vfr",
                             "-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                             "log-level=error", "-tag:v", "hvc1", "-c:a", "aac"},
             6);
    // Naming the encoder lets an ffmpeg built without it skip the kind with a reason instead of
    // reporting a failed run.
    hevcPhone.encoder = "libx265";
    list << hevcPhone;
    // Phones write the quarter turn that ffmpeg's "rotate" tag calls 270.
    const QStringList landscape =
        picture("640x360", "30") + tone() + lasting(s) + kH264 + QStringList{"-c:a", "aac"};
    Kind portrait = kind("mp4 rotated 90 (phone)", ".mp4", landscape, s);
    // The second pass copies the streams and changes only the tag, so the stored picture stays
    // 640x360 and the turn is left to whoever reads the file.
    portrait.reshape = {"-i", "IN", "-c", "copy", "-metadata:s:v:0", "rotate=270"};
    list << portrait;
    Kind turned = kind("mp4 rotated 270", ".mp4", landscape, s);
    turned.reshape = {"-i", "IN", "-c", "copy", "-metadata:s:v:0", "rotate=90"};
    list << turned;
    // Today's codecs.
    Kind hevc = kind("mkv hevc aac", ".mkv",
                     picture("640x360", "25") + tone() + lasting(s) +
                         QStringList{"-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                                     "log-level=error", "-c:a", "aac"},
                     s);
    hevc.encoder = "libx265";
    list << hevc;
    Kind vp9 = kind("webm vp9 opus", ".webm",
                    picture("640x360", "25") + tone() + lasting(s) +
                        QStringList{"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",
                                    "-c:a", "libopus"},
                    s);
    vp9.encoder = "libvpx-vp9";
    list << vp9;
    Kind av1 = kind("mkv av1 aac", ".mkv",
                    picture("320x240", "25") + tone() + lasting(s) +
                        QStringList{"-c:v", "libsvtav1", "-preset", "12", "-c:a", "aac"},
                    s);
    av1.encoder = "libsvtav1";
    list << av1;
    // Today's sound.
    list << kind(
        "mkv h264 opus", ".mkv",
        picture("320x240", "25") + tone() + lasting(s) + kH264 + QStringList{"-c:a", "libopus"}, s);
    list << kind(
        "mp4 h264 ac3", ".mp4",
        picture("320x240", "25") + tone() + lasting(s) + kH264 + QStringList{"-c:a", "ac3"}, s);
    list << kind(
        "mkv h264 e-ac3", ".mkv",
        picture("320x240", "25") + tone() + lasting(s) + kH264 + QStringList{"-c:a", "eac3"}, s);
    list << kind(
        "mp4 h264 aac 5.1", ".mp4",
        picture("320x240", "25") + tone(6) + lasting(s) + kH264 + QStringList{"-c:a", "aac"}, s);
    list << kind("mov h264 pcm", ".mov",
                 picture("320x240", "30") + tone() + lasting(s) + kH264 +
                     QStringList{"-c:a", "pcm_s16le"},
                 s);
    list << kind("mpg mpeg2 mp2", ".mpg",
                 picture("352x288", "25") + tone() + lasting(s) +
                     QStringList{"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpeg"},
                 s);
    // Shapes.
    list << kind("avi odd size 333x197", ".avi",
                 picture("333x197", "25") + tone() + lasting(s) +
                     QStringList{"-c:v", "mpeg4", "-c:a", "libmp3lame"},
                 s);
    // The stored 720x576 is not the shape to show: at 16:9, 576 lines call for a width of 1024, so
    // the pixels are not square.
    list << kind("dvd mpeg2 16:9 anamorphic", ".mpg",
                 picture("720x576", "25") + tone() + lasting(s) +
                     QStringList{"-c:v", "mpeg2video", "-aspect", "16:9", "-b:v", "4M", "-c:a",
                                 "ac3", "-f", "dvd"},
                 s);
    // A DVD authoring tool's stream: AC3 at 448 kbit/s, its frames split across packets
    // (this busier picture packs them so).
    list << kind("mpg pal-dvd ac3 448k", ".mpg",
                 QStringList{"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25"} + tone() +
                     lasting(s) +
                     QStringList{"-target", "pal-dvd", "-aspect", "4:3", "-b:v", "3000k"},
                 s);
    Kind silent = kind("mp4 without sound", ".mp4",
                       picture("320x240", "25") + lasting(s) + kH264 + QStringList{"-an"}, s);
    silent.audio = false;
    list << silent;
    // At 25 frames a second this is only about a dozen frames.
    list << kind("avi very short 0.5 s", ".avi",
                 picture("320x240", "25") + tone() + lasting(0.5) +
                     QStringList{"-c:v", "mpeg4", "-c:a", "libmp3lame"},
                 0.5);
    list << kind("flv sorenson mp3", ".flv",
                 picture("320x240", "25") + tone() + lasting(s) +
                     QStringList{"-c:v", "flv", "-c:a", "libmp3lame", "-ar", "44100"},
                 s);
    list << kind("wmv wmv2 wma", ".wmv",
                 picture("320x240", "25") + tone() + lasting(s) +
                     QStringList{"-c:v", "wmv2", "-c:a", "wmav2"},
                 s);
    // A long recording made cheaply: one minute, repeated without encoding again.
    Kind longOne =
        kind(QString("mp4 long %1 s").arg(longSeconds), ".mp4",
             picture("320x180", "25") + tone() + lasting(60) + kH264 + QStringList{"-c:a", "aac"},
             longSeconds);
    longOne.quick = false;
    // The count is of extra plays, not of all plays. For 150 s, ceil(2.5) - 1 = 2 repeats give 180
    // s, which -t cuts to 150; up to 60 s there are none. The length must be above 0, because a
    // count of -1 means endless to ffmpeg. The option stands before -i, as it belongs to the
    // input.
    longOne.reshape = {"-stream_loop", QString::number(int(std::ceil(longSeconds / 60)) - 1),
                       "-i",           "IN",
                       "-c",           "copy",
                       "-t",           QString::number(longSeconds)};
    list << longOne;
    return list;
}

namespace {

// Replaces one character by one, so "ts h264 25 fps mp2" becomes "ts_h264_25_fps_mp2". No dot or
// slash survives, which keeps the stem inside the folder and apart from the extension.
QString fileStem(const QString& name) {
    QString s = name;
    for (QChar& c : s)
        if (!c.isLetterOrNumber())
            c = '_';
    return s;
}

} // namespace

bool hasEncoder(const QString& encoder) {
    // Static, so ffmpeg is asked once per process however many kinds need an encoder.
    static const QByteArray list = vdtest::run("ffmpeg", {"-hide_banner", "-encoders"}).out;
    // The spaces make it match a whole name: "libx264" must not be found in "libx264rgb".
    return list.contains(" " + encoder.toUtf8() + " ");
}

namespace {

// Returns an empty string on success, otherwise the reason that ends up in the row. The encoder is
// looked up before anything is written.
QString make(const Kind& k, const QString& path) {
    if (!k.encoder.isEmpty() && !hasEncoder(k.encoder))
        return "this ffmpeg has no " + k.encoder;
    // With -y a source left by an earlier run in the same folder is overwritten, with no question
    // to wait on.
    const QStringList quiet = {"-hide_banner", "-loglevel", "error", "-y"};
    // The extension is repeated at the end because ffmpeg picks the container by it, as in
    // "a.mp4.first.mp4".
    const QString first = k.reshape.isEmpty() ? path : path + ".first" + k.extension;
    const auto r = vdtest::run("ffmpeg", quiet + k.ffmpeg + QStringList{first}, {}, 600000);
    if (r.exitCode != 0)
        return "ffmpeg failed: " + QString::fromUtf8(r.err).trimmed();
    if (k.reshape.isEmpty())
        return {};
    QStringList args = k.reshape;
    // The anchors limit the exchange to an argument that is exactly IN; one that merely contains
    // these letters stays as it is.
    args.replaceInStrings(QRegularExpression("^IN$"), first);
    const auto r2 = vdtest::run("ffmpeg", quiet + args + QStringList{path}, {}, 600000);
    // The intermediate file goes whether or not the second run succeeded.
    QFile::remove(first);
    return r2.exitCode == 0 ? QString() : "ffmpeg failed: " + QString::fromUtf8(r2.err).trimmed();
}

// The task line the main window builds for a source it identified, with its default choices.
QString windowTaskLine(const QString& source, const QString& destination,
                       const vd::SourceDescription& d, vd::OutputExpectation* expected) {
    // Fills the expected size and sound but leaves the length alone, which the caller takes from
    // the recipe.
    QString w = d.VidInfo.dsMediaVideoWidth, h = d.VidInfo.dsMediaVideoHeight;
    // The output is upright whichever line asked for it.
    const vd::OutputSize upright = vd::outputSize(w, h, kMaxWidth, kMaxHeight);
    // The plain line asks for the picture as stored, so an upright 360x640 becomes 640x360 again.
    // The expected size was worked out before this swap and must stay ahead of it.
    if (qEnvironmentVariableIsSet("VD_CORPUS_PLAIN") && (d.rotation == 90 || d.rotation == 270))
        std::swap(w, h);
    const vd::OutputSize size = vd::outputSize(w, h, kMaxWidth, kMaxHeight);
    vd::TaskChoices c;
    c.source = source;
    c.destination = destination;
    // A source without a known length, such as a transport stream, gives 0 here and gets 1000000
    // instead.
    c.durationMs = d.Vidsize / 1000 == 0 ? 1000000 : d.Vidsize;
    c.framerate = d.Framerate;
    c.fourCC = d.FourCC.size() < 2 ? "none" : d.FourCC;
    c.audioStream = d.nb_audio;
    // Size and crop get the same pair, so they have to change together.
    c.vidL = c.crop1 = size.VidL;
    c.vidH = c.crop2 = size.VidH;
    // The plain line leaves out what the identification learnt: the line of earlier builds.
    const bool plain = qEnvironmentVariableIsSet("VD_CORPUS_PLAIN");
    c.subtitleOptions = vd::withSourceOptions(" ", plain ? QString() : vd::sourceEncoderOptions(d));
    c.options = vd::OptionValues{};
    // Must follow the line above, which resets every option to its default.
    c.options.fps = "20.00000";
    // Taken from the upright size, not from the one asked for, so a plain line for a turned source
    // is held to the same result.
    expected->width = upright.VidL;
    expected->height = upright.VidH;
    // Sound is expected according to what the identification found, not according to the recipe.
    expected->audio = d.VidInfo.dsMediaAudioStreams > 0;
    return vd::buildNormalTaskLine(c);
}

} // namespace

QList<Row> run(const QList<Kind>& chosen, const QString& folder, const QString& binDir,
               QString* log) {
    const QString work = folder + "/identify";
    QDir().mkpath(work);
    // Has to come before the loop, since each identification works in this folder.
    vd::deployTools(work, binDir);
    QList<Row> rows;
    QList<vd::OutputExpectation> expectations;
    QStringList lines;
    for (const Kind& k : chosen) {
        Row row;
        row.kind = k.name;
        row.source = folder + "/" + fileStem(k.name) + k.extension;
        row.output = folder + "/" + fileStem(k.name) + "_Vorlin.avi";
        row.made = make(k, row.source);
        // Built for a skipped source too: it is appended with the row, and the second loop looks
        // both up by the same index.
        vd::OutputExpectation e;
        e.seconds = k.seconds;
        if (row.made.isEmpty()) {
            const vd::SourceDescription d = vd::mplayer_VidInfo(row.source, work);
            row.taskLine = windowTaskLine(row.source, row.output, d, &e);
            // Only sources that were made reach the batch, so there may be fewer lines than rows.
            lines << row.taskLine;
        }
        rows << row;
        expectations << e;
    }
    const QString kbe = folder + "/corpus.kbe";
    vd::writeTaskListFile(lines, kbe);
    const auto r =
        vdtest::run(binDir + "/velmora-dazivedi", {"--batch", kbe}, folder, 6 * 3600 * 1000);
    // All standard output comes first and then all error output, so the log does not show how the
    // two interleaved.
    if (log)
        *log = QString::fromUtf8(r.out + r.err);
    const QStringList results = QString::fromUtf8(r.out).split('\n');
    // The file itself is judged here, independently of what the program reported about it. Skipped
    // rows have no output and keep their default verdict.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows[i].made.isEmpty())
            continue;
        rows[i].verdict = vd::checkOutput(rows[i].output, expectations[i]);
        // A result line holds the verdict in its first eight columns, then the output path, then
        // any remark. "OK" padded to eight columns and followed by the path gives "OK". Stems hold
        // no dot, so no output path is the beginning of another. With no matching line the field
        // stays empty, and with several the last one counts.
        for (const QString& line : results)
            if (line.mid(8).startsWith(rows[i].output))
                rows[i].batchVerdict =
                    line.left(8).trimmed() + line.mid(8 + rows[i].output.size()).trimmed();
    }
    return rows;
}

// A negative width pads on the right and a positive one on the left. Padding never cuts, so a kind
// longer than 28 characters pushes its own row out of line.
QString table(const QList<Row>& rows) {
    QString t = QString("%1 %2 %3 %4  %5 | %6\n")
                    .arg("kind", -28)
                    .arg("size", -8)
                    .arg("video s", 8)
                    .arg("sound s", 8)
                    .arg("verdict")
                    .arg("the run's own verdict");
    for (const Row& r : rows) {
        const vd::AviFacts& f = r.verdict.facts;
        // The skip is tested first because the verdict of a source that was not made was never
        // filled in.
        const QString verdict = !r.made.isEmpty() ? "skipped: " + r.made
                                : r.verdict.ok    ? QString("ok")
                                                  : "FAILS: " + r.verdict.reason;
        // Width and height are joined before padding, so the eight columns cover the whole
        // "160x90".
        t += QString("%1 %2 %3 %4  %5 | %6\n")
                 .arg(r.kind, -28)
                 .arg(QString("%1x%2").arg(f.width).arg(f.height), -8)
                 .arg(f.videoSeconds, 8, 'f', 2)
                 .arg(f.audioSeconds, 8, 'f', 2)
                 .arg(verdict)
                 .arg(r.batchVerdict);
    }
    return t;
}

} // namespace corpus
