/*
 * Judges an AVI by what its own headers say. readAviFacts walks the RIFF chunks at the start of
 * the file, collects picture size, codec, rate, sound and lengths, and then looks for the index
 * behind the data. It returns either a full set of facts or a reason in words. checkOutput first
 * tests the file itself, then has those facts read and compares them with what the task asked.
 * allowedDifference gives it the slack for comparing lengths.
 */
#include "media/OutputCheck.h"

#include <algorithm>
#include <cmath>
#include <QFile>
#include <QFileInfo>

namespace vd {
namespace {

// Puts four bytes together lowest first, as RIFF stores numbers, so the result does not depend on
// the machine's byte order or on alignment. Bytes 10 01 00 00 give 0x110, which is 272. A position
// outside the buffer gives 0 instead of reading past its end.
quint32 u32(const QByteArray& b, qsizetype at) {
    if (at < 0 || at + 4 > b.size())
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// Works as u32 does for two bytes: 55 00 gives 0x55.
quint16 u16(const QByteArray& b, qsizetype at) {
    if (at < 0 || at + 2 > b.size())
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// The header list of the file: MEncoder writes it first, before the "movi" list, and
// rewrites it with the final lengths when it ends.
struct Chunk {
    QByteArray fourcc;
    qsizetype offset = 0, size = 0; // of the data, in the header buffer
};

} // namespace

std::optional<AviFacts> readAviFacts(const QString& path, QString* why) {
    // Ends the read with a reason. `why` may be null, since some callers only want to know whether
    // there are facts.
    auto fail = [&](const QString& reason) -> std::optional<AviFacts> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail("it cannot be read");
    // The headers sit in the first kilobytes; 64 KiB leaves room for padding chunks.
    const QByteArray head = f.read(64 * 1024);
    // The first 12 bytes are "RIFF", a 32-bit size and the form type "AVI ".
    if (head.size() < 12 || head.left(4) != "RIFF" || head.mid(8, 4) != "AVI ")
        return fail("it is not an AVI file");
    if (head.indexOf("hdrl") < 0)
        return fail("its headers are missing");

    // MEncoder writes the sizes of the file and of its data list when it ends: a file shorter
    // than they say was cut short (a full disk), and one without the index after its data
    // was never finished.
    const qint64 fileSize = f.size();
    // The size at offset 4 does not count the tag and itself, hence the 8: a value of 1000 needs a
    // file of at least 1008 bytes. The sum is made in 64 bits, so a size near 4 GiB does not wrap.
    // A longer file passes.
    if (fileSize < qint64(u32(head, 4)) + 8)
        return fail("the file is cut short (was the disk full?)");

    AviFacts facts;
    // Stays -1 when the walk meets no "movi" list in the buffer, and the index test below then
    // fails.
    qint64 indexAt = -1;
    // A "strf" chunk does not say what kind of stream it describes. inVideo and inAudio remember
    // which "strh" came before it in the same list.
    bool sawVideo = false, inVideo = false, inAudio = false;
    qint64 audioRate = 0, audioScale = 0, audioLength = 0;
    // Walk the chunks of the RIFF list and of the lists inside "hdrl".
    qsizetype pos = 12;
    const qsizetype end = head.size();
    while (pos + 8 <= end) {
        const QByteArray id = head.mid(pos, 4);
        const qsizetype size = u32(head, pos + 4);
        const qsizetype data = pos + 8;
        if (id == "LIST") {
            const QByteArray kind = head.mid(data, 4);
            if (kind == "movi") {
                // The size counts from the "movi" word, where `data` points, and an odd length has
                // a pad byte after it. With data 2048 and size 1001 the index is expected at 3050.
                indexAt = data + size + (size & 1);
                break;
            }
            if (kind == "hdrl" || kind == "strl") {
                // Each "strl" list is a new stream, so its format must not be credited to the one
                // before.
                inVideo = inAudio = false;
                // Only the list's kind word is stepped over, which makes its first child the next
                // chunk. Lists of other kinds are skipped whole at the end of the loop.
                pos = data + 4; // descend into the list
                continue;
            }
        } else if (id == "avih" && size >= 40) {
            // The size test of 40 covers both fields, at offsets 32 and 36.
            facts.width = int(u32(head, data + 32));
            facts.height = int(u32(head, data + 36));
        } else if (id == "strh" && size >= 48) {
            const QByteArray type = head.mid(data, 4);
            // Rate over scale is units per second, and the length counts such units. With scale
            // 1001, rate 30000 and length 2997 the stream runs at 29.97 fps and lasts just under
            // 100 s.
            const qint64 scale = u32(head, data + 20), rate = u32(head, data + 24);
            const qint64 length = u32(head, data + 32);
            // Only the first video and the first sound stream count. A later one leaves its flag
            // off, so its "strf" is ignored too.
            if (type == "vids" && !sawVideo) {
                sawVideo = inVideo = true;
                facts.videoFourCC = QString::fromLatin1(head.mid(data + 4, 4));
                if (scale > 0 && rate > 0) {
                    facts.fps = double(rate) / double(scale);
                    facts.videoSeconds = double(length) * double(scale) / double(rate);
                }
            } else if (type == "auds" && !facts.hasAudio) {
                facts.hasAudio = inAudio = true;
                audioScale = scale;
                audioRate = rate;
                audioLength = length;
            }
        } else if (id == "strf" && inAudio && size >= 2) {
            facts.audioFormatTag = u16(head, data);
        } else if (id == "strf" && inVideo && size >= 12 && facts.width == 0) {
            // Used only when the main header gave no width; the stream's own format then supplies
            // the size.
            facts.width = int(u32(head, data + 4));
            facts.height = int(u32(head, data + 8));
        }
        // Chunks start at even offsets: a size of 5 takes up 6 bytes. The step is at least 8, as
        // `data` already lies past the chunk's header, so the loop always moves on.
        pos = data + size + (size & 1);
    }
    if (!sawVideo)
        return fail("it has no video stream");
    // The index may lie far beyond the buffer, so it is read from the file. Its 8-byte header must
    // fit in the file and start exactly where the data list ends.
    if (indexAt < 0 || indexAt + 8 > fileSize || !f.seek(indexAt) || f.read(4) != "idx1")
        return fail("the encoder did not finish it");
    if (facts.hasAudio && audioScale > 0 && audioRate > 0)
        facts.audioSeconds = double(audioLength) * double(audioScale) / double(audioRate);
    return facts;
}

double allowedDifference(const OutputExpectation& expected, double seconds, double fps) {
    // An MP3 frame lasts 1152 samples: 0.1 s at the lowest rate the device plays.
    constexpr double kAudioFrame = 0.1;
    constexpr double kDriftPerSecond = 1.0 / 20000;
    // At 25 fps this is 0.08 + 0.1 = 0.18 s, so the default tolerance of 0.3 s wins; at 5 fps it
    // is 0.5 s and wins itself. An unknown rate leaves only the tolerance.
    const double frames = fps > 0 ? 2.0 / fps + kAudioFrame : 0;
    return std::max(expected.tolerance, frames) + std::max(seconds, 0.0) * kDriftPerSecond;
}

OutputVerdict checkOutput(const QString& path, const OutputExpectation& expected) {
    OutputVerdict v;
    const QFileInfo fi(path);
    if (!fi.exists()) {
        v.reason = "no output file was written";
        return v;
    }
    if (!fi.isFile()) {
        v.reason = "the destination is not a file";
        return v;
    }
    if (fi.size() == 0) {
        v.reason = "the output file is empty";
        return v;
    }
    QString why;
    const std::optional<AviFacts> facts = readAviFacts(path, &why);
    if (!facts) {
        v.reason = "the output is not a complete video: " + why;
        return v;
    }
    // Kept before the comparisons, so a refused output still reports what was found in it.
    v.facts = *facts;
    const AviFacts& a = *facts;
    const auto secs = [](double s) { return QString::number(s, 'f', 2) + " s"; };
    // The longer of the real and the asked length sets the drift share.
    const double allowed =
        allowedDifference(expected, std::max(a.videoSeconds, expected.seconds), a.fps);

    // The first test that fails gives the reason, so the order matters. An expected width of 0
    // means copied video and turns off the size and codec tests.
    if (a.videoSeconds <= 0) {
        v.reason = "the output holds no picture (the encoder did not finish it)";
    } else if (expected.width > 0 && (a.width != expected.width || a.height != expected.height)) {
        v.reason = QString("the picture is %1x%2 instead of %3x%4")
                       .arg(a.width)
                       .arg(a.height)
                       .arg(expected.width)
                       .arg(expected.height);
    } else if (expected.width > 0 &&
               (a.width > expected.maxWidth || a.height > expected.maxHeight)) {
        // The size already equals the asked one here, so this catches a task that itself asked for
        // too large a picture.
        v.reason = QString("the picture is %1x%2, larger than the screen's %3x%4")
                       .arg(a.width)
                       .arg(a.height)
                       .arg(expected.maxWidth)
                       .arg(expected.maxHeight);
    } else if (expected.width > 0 && a.videoFourCC != "DX50" && a.videoFourCC != "XVID") {
        v.reason = "the video is " + a.videoFourCC + ", not MPEG-4 (DX50 or XVID)";
    } else if (expected.audio && !a.hasAudio) {
        v.reason = "the output has no sound";
    } else if (expected.audio && !expected.anyAudioCodec && a.audioFormatTag != 0x55) {
        v.reason = QString("the sound is not MP3 (format 0x%1)").arg(a.audioFormatTag, 0, 16);
    } else if (expected.audio && std::abs(a.videoSeconds - a.audioSeconds) > allowed) {
        // A sound stream without a usable rate or scale has a length of 0 and is reported here as
        // 0.00 s.
        v.reason =
            "the picture lasts " + secs(a.videoSeconds) + " but the sound " + secs(a.audioSeconds);
    } else if (expected.seconds > 0 && std::abs(a.videoSeconds - expected.seconds) > allowed) {
        v.reason =
            "the output lasts " + secs(a.videoSeconds) + " instead of " + secs(expected.seconds);
    } else {
        v.ok = true;
    }
    return v;
}

} // namespace vd
