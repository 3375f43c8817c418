/*
 * Builds sample media by running ffmpeg and the DVD tools, and measures files by running ffmpeg
 * and mplayer and parsing what they print or write. The makers report trouble as fatal gtest
 * failures, which end only the function they occur in, so a multi-step build looks at the test's
 * state before going on. The two readers, greyFrame and identify, fail no test: they hand back a
 * result whose fields tell whether it can be used. LiveSource also changes the process
 * environment, and its effect lasts as long as the object.
 */
#include "support/Media.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace vdtest {

LiveSource::LiveSource(const QString& p, double seconds, bool sound) : path(p) {
    QStringList args{"-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25"};
    if (sound)
        args << "-f"
             << "lavfi"
             << "-i"
             << "sine=frequency=440:sample_rate=44100";
    // Both lavfi inputs are endless, so this output option is what ends the clip.
    args << "-t" << QString::number(seconds) << "-c:v"
         << "mpeg2video"
         << "-b:v"
         << "2M";
    if (sound)
        args << "-c:a"
             << "mp2"
             << "-ac"
             << "2";
    else
        args << "-an";
    args << "-f"
         << "mpeg"
         << "-y" << path;
    ffmpeg(args);
    // The mark that tells the wrapper which argument to pace.
    QFile mark(path + ".live");
    // EXPECT rather than ASSERT, since a constructor can't hold the return that ASSERT makes.
    EXPECT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.close();
    QFile script(path + ".pace.sh");
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    // The loop's list is fixed when it starts, so each turn can shift one argument off the front
    // and append it, or its pipe, at the back; after the last turn the order is as it was. "$$"
    // keeps the pipes of parallel runs apart. The feeding ffmpeg runs in the background, as
    // opening a pipe blocks until the other end opens, and without the encoder's standard input.
    // exec keeps the process id, so a signal sent to the wrapper's process reaches mencoder.
    script.write("#!/bin/sh\n"
                 "for a do\n"
                 "  shift\n"
                 "  if [ -e \"$a.live\" ]; then\n"
                 "    pipe=\"$a.$$.pipe\"\n"
                 "    mkfifo \"$pipe\"\n"
                 "    ffmpeg -v error -re -i \"$a\" -c copy -f mpeg -y \"$pipe\" </dev/null "
                 ">/dev/null 2>&1 &\n"
                 "    set -- \"$@\" \"$pipe\"\n"
                 "  else\n"
                 "    set -- \"$@\" \"$a\"\n"
                 "  fi\n"
                 "done\n"
                 "exec /usr/bin/mencoder \"$@\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    wrapper_ = QFile::encodeName(script.fileName());
    // qgetenv gives an empty array both for an unset and for an empty variable, so the difference
    // is kept apart for the destructor.
    hadPrevious_ = qEnvironmentVariableIsSet("VD_REAL_MENCODER");
    previous_ = qgetenv("VD_REAL_MENCODER");
    qputenv("VD_REAL_MENCODER", wrapper_);
}

LiveSource::~LiveSource() {
    // With nested sources the inner one puts this wrapper back first, so the values match here and
    // the outer one restores the original setting.
    if (qgetenv("VD_REAL_MENCODER") != wrapper_)
        return; // a later source's wrapper, which paces this one too
    if (hadPrevious_)
        qputenv("VD_REAL_MENCODER", previous_);
    else
        qunsetenv("VD_REAL_MENCODER");
}

void makeClip(const QString& path, const ClipSpec& s) {
    QStringList a{"-v",
                  "error",
                  "-y",
                  "-f",
                  "lavfi",
                  "-i",
                  QString("testsrc=size=%1x%2:rate=%3").arg(s.width).arg(s.height).arg(s.fps)};
    // Each stream gets its own pitch, 440, 660, 880 Hz and so on, so that they can be told apart.
    for (int i = 0; !s.audioCodec.isEmpty() && i < s.audioStreams; ++i)
        a << "-f"
          << "lavfi"
          << "-i" << QString("sine=frequency=%1:sample_rate=44100").arg(440 + 220 * i);
    a << "-map"
      << "0:v";
    // Input 0 is the picture, so sound i is input i + 1. Without explicit maps ffmpeg would keep a
    // single audio stream.
    for (int i = 0; !s.audioCodec.isEmpty() && i < s.audioStreams; ++i)
        a << "-map" << QString("%1:a").arg(i + 1);
    a << "-t" << QString::number(s.seconds) << "-c:v" << s.videoCodec;
    if (s.videoCodec == "mpeg2video")
        a << "-b:v"
          << "2M";
    if (!s.audioCodec.isEmpty()) {
        a << "-c:a" << s.audioCodec << "-ac"
          << "2";
        // Only the lossy encoders get a bit rate; for PCM it follows from the sample format.
        if (s.audioCodec == "libvorbis" || s.audioCodec == "aac" || s.audioCodec == "libmp3lame" ||
            s.audioCodec == "mp2")
            a << "-b:a"
              << "128k";
    }
    // No format is given, so ffmpeg picks the container from the extension of the path.
    a << path;
    RunResult r = run("ffmpeg", a);
    ASSERT_EQ(r.exitCode, 0) << "ffmpeg failed: " << r.err.toStdString();
}

// The ASSERT returns from this helper alone; a caller with further steps must ask
// HasFatalFailure() before it relies on the output.
void ffmpeg(const QStringList& args) {
    const RunResult r = run("ffmpeg", QStringList{"-v", "error", "-y"} + args);
    ASSERT_EQ(r.exitCode, 0) << "ffmpeg failed: " << r.err.toStdString();
}

void makeTwoAudioMatroska(const QString& path) {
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
            path});
}

namespace {

void writeBytes(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(data);
}

// Returns nothing because ASSERT needs a void function; `vts` is set as the last step, so it stays
// empty when a check here ends the build early.
void buildDvdTitle(const QString& folder, QString& vts) {
    const QString mpg = folder + "/title.mpg", withSub = folder + "/titlesub.mpg";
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
    if (::testing::Test::HasFatalFailure())
        return;
    // One subtitle picture from 1 s to 3 s, in the colours spumux accepts.
    const QString png = folder + "/sub.png", xml = folder + "/sub.xml";
    ffmpeg({"-f", "lavfi", "-i",
            "color=c=black:s=720x576,drawbox=x=100:y=400:w=300:h=40:color=white:t=fill", "-frames",
            "1", "-pix_fmt", "pal8", png});
    if (::testing::Test::HasFatalFailure())
        return;
    writeBytes(xml, "<subpictures format=\"PAL\"><stream><spu start=\"00:00:01.00\" "
                    "end=\"00:00:03.00\" image=\"" +
                        png.toUtf8() +
                        "\" transparent=\"000000\" force=\"yes\"/></stream></subpictures>");
    // The shell is there for the redirections. The paths go in as $1 to $3, after an "sh" that
    // fills $0, so blanks or quotes in them aren't parsed as shell code.
    const RunResult spu =
        run("sh", {"-c", "spumux -s 0 \"$1\" < \"$2\" > \"$3\"", "sh", xml, mpg, withSub});
    ASSERT_EQ(spu.exitCode, 0) << spu.err.toStdString();

    const QString dvd = folder + "/dvd";
    qputenv("VIDEO_FORMAT", "PAL"); // dvdauthor's menu table needs it
    const RunResult da = run(
        "dvdauthor", {"-o", dvd, "-t", "-a", "ac3+en,mp2+fr,ac3+de", "-s", "en", "-f", withSub});
    ASSERT_EQ(da.exitCode, 0) << da.err.toStdString();
    // The disc's table of contents is built from the title sets already in the folder, so this run
    // comes second.
    ASSERT_EQ(run("dvdauthor", {"-o", dvd, "-T"}).exitCode, 0);

    // Cut at pack boundaries into the files 1, 2 and 4, as a disc's VOB files are cut.
    const QString title = dvd + "/VIDEO_TS";
    QFile whole(title + "/VTS_01_1.VOB");
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // Read whole before the first write below, which truncates this same file.
    const QByteArray bytes = whole.readAll();
    whole.close();
    // Rounded down to whole 2048-byte packs. For 10 packs, 20480 / 3 = 6826 and 6826 / 2048 = 3,
    // so two files get 6144 bytes and the last takes the remaining 8192.
    const qsizetype part = (bytes.size() / 3 / 2048) * 2048;
    writeBytes(title + "/VTS_01_1.VOB", bytes.left(part));
    writeBytes(title + "/VTS_01_2.VOB", bytes.mid(part, part));
    writeBytes(title + "/VTS_01_4.VOB", bytes.mid(2 * part));
    vts = title;
}

} // namespace

QString makeDvdTitle(const QString& folder) {
    QString vts;
    buildDvdTitle(folder, vts);
    return vts;
}

namespace {

// Length from the file's size and the byte rate at offset 28, taking a 44-byte header: 384044
// bytes at 192000 bytes a second give 2 s. An unreadable or short file, or a zero rate, gives 0.
double wavSeconds(const QString& wav) {
    QFile f(wav);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    QByteArray h = f.read(44);
    if (h.size() < 44)
        return 0;
    auto u16 = [&](int o) { return quint16(uchar(h[o]) | uchar(h[o + 1]) << 8); };
    auto u32 = [&](int o) {
        // uchar stops bytes from 0x80 up being sign-extended; the top byte is widened first so its
        // shift can't run into an int's sign bit.
        return quint32(uchar(h[o]) | uchar(h[o + 1]) << 8 | uchar(h[o + 2]) << 16 |
                       quint32(uchar(h[o + 3])) << 24);
    };
    const quint32 byteRate = u32(28);
    Q_UNUSED(u16);
    return byteRate ? double(f.size() - 44) / byteRate : 0;
}

} // namespace

GreyFrame greyFrame(const QString& path, double seconds) {
    const RunResult r = run("ffmpeg", {"-v", "error", "-ss", QString::number(seconds), "-i", path,
                                       "-frames:v", "1", "-f", "image2pipe", "-c:v", "pgm", "-"});
    // A binary PGM: "P5", width, height, maximum, one blank, then the grey levels.
    GreyFrame f;
    // Grey levels may hold newline bytes too, so there can be more than four parts; only the first
    // three are header lines.
    const QList<QByteArray> head = r.out.left(64).split('\n');
    if (r.exitCode != 0 || head.size() < 4 || head[0] != "P5")
        return f;
    const QList<QByteArray> size = head[1].split(' ');
    if (size.size() != 2)
        return f;
    f.width = size[0].toInt();
    f.height = size[1].toInt();
    // The 3 counts the newlines that split removed: "P5", "320 240" and "255" give 2 + 7 + 3 + 3 =
    // 15.
    const qsizetype offset = head[0].size() + head[1].size() + head[2].size() + 3;
    f.pixels = r.out.mid(offset);
    return f;
}

Identity identify(const QString& path) {
    Identity id;
    RunResult r = run("mplayer", {"-frames", "0", "-vo", "null", "-ao", "null", "-identify",
                                  "-really-quiet", path});
    for (const QByteArray& raw : r.out.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // The first "=" ends the key, so a value may contain further ones.
        const int eq = line.indexOf('=');
        if (!line.startsWith("ID_") || eq < 0)
            continue;
        const QString k = line.left(eq), v = line.mid(eq + 1);
        if (k == "ID_VIDEO_WIDTH")
            id.width = v.toInt();
        else if (k == "ID_VIDEO_HEIGHT")
            id.height = v.toInt();
        else if (k == "ID_VIDEO_FORMAT")
            id.videoFormat = v;
        else if (k == "ID_AUDIO_CODEC")
            id.audioCodec = v;
        else if (k == "ID_AUDIO_FORMAT")
            id.audioFormat = v;
        else if (k == "ID_LENGTH")
            id.length = v.toDouble();
    }
    // Rests on the width alone, so a file with sound but no picture isn't ok.
    id.ok = id.width > 0;
    id.videoSeconds = id.length;
    if (!id.audioCodec.isEmpty()) {
        // The folder goes with this block, so the WAV is measured inside it.
        QTemporaryDir tmp;
        const QString wav = tmp.path() + "/a.wav";
        run("mplayer",
            {"-really-quiet", "-vo", "null", "-vc", "null", "-ao", "pcm:fast:file=" + wav, path});
        id.audioSeconds = wavSeconds(wav);
    }
    return id;
}

} // namespace vdtest
