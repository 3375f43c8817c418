#include "support/Media.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace vdtest {

void makeClip(const QString& path, const ClipSpec& s) {
    QStringList a{"-v",
                  "error",
                  "-y",
                  "-f",
                  "lavfi",
                  "-i",
                  QString("testsrc=size=%1x%2:rate=%3").arg(s.width).arg(s.height).arg(s.fps)};
    for (int i = 0; !s.audioCodec.isEmpty() && i < s.audioStreams; ++i)
        a << "-f"
          << "lavfi"
          << "-i" << QString("sine=frequency=%1:sample_rate=44100").arg(440 + 220 * i);
    a << "-map"
      << "0:v";
    for (int i = 0; !s.audioCodec.isEmpty() && i < s.audioStreams; ++i)
        a << "-map" << QString("%1:a").arg(i + 1);
    a << "-t" << QString::number(s.seconds) << "-c:v" << s.videoCodec;
    if (s.videoCodec == "mpeg2video")
        a << "-b:v"
          << "2M";
    if (!s.audioCodec.isEmpty()) {
        a << "-c:a" << s.audioCodec << "-ac"
          << "2";
        if (s.audioCodec == "libvorbis" || s.audioCodec == "aac" || s.audioCodec == "libmp3lame" ||
            s.audioCodec == "mp2")
            a << "-b:a"
              << "128k";
    }
    a << path;
    RunResult r = run("ffmpeg", a);
    ASSERT_EQ(r.exitCode, 0) << "ffmpeg failed: " << r.err.toStdString();
}

namespace {

double wavSeconds(const QString& wav) {
    QFile f(wav);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    QByteArray h = f.read(44);
    if (h.size() < 44)
        return 0;
    auto u16 = [&](int o) { return quint16(uchar(h[o]) | uchar(h[o + 1]) << 8); };
    auto u32 = [&](int o) {
        return quint32(uchar(h[o]) | uchar(h[o + 1]) << 8 | uchar(h[o + 2]) << 16 |
                       quint32(uchar(h[o + 3])) << 24);
    };
    const quint32 byteRate = u32(28);
    Q_UNUSED(u16);
    return byteRate ? double(f.size() - 44) / byteRate : 0;
}

} // namespace

Identity identify(const QString& path) {
    Identity id;
    RunResult r = run("mplayer", {"-frames", "0", "-vo", "null", "-ao", "null", "-identify",
                                  "-really-quiet", path});
    for (const QByteArray& raw : r.out.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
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
    id.ok = id.width > 0;
    id.videoSeconds = id.length;
    if (!id.audioCodec.isEmpty()) {
        QTemporaryDir tmp;
        const QString wav = tmp.path() + "/a.wav";
        run("mplayer",
            {"-really-quiet", "-vo", "null", "-vc", "null", "-ao", "pcm:fast:file=" + wav, path});
        id.audioSeconds = wavSeconds(wav);
    }
    return id;
}

} // namespace vdtest
