/*
 * Reads what an MP4 or MOV file's own boxes say about its first video track: coding, size,
 * rotation, length, frame count and whether the frame rate varies. The file reader hops from one
 * top-level box header to the next until it meets the movie box, so media data ahead of it is
 * never loaded. It then hands that box's body to the parser, which works on memory alone and
 * descends through nested boxes by type. Fields whose boxes are missing or too short keep their
 * defaults.
 */
#include "media/Mp4Facts.h"

#include "platform/FileNames.h"

#include <algorithm>
#include <QFile>
#include <QStringList>
#include <QtEndian>

namespace vd {
namespace {

// A box's four-character type and its content without the size and type header; both are copies,
// so they outlive the buffer they were cut from.
struct Box {
    QByteArray type;
    QByteArray body;
};

// These big-endian readers don't check bounds: the caller must first make sure that the whole
// number lies inside the array.
quint16 u16(const QByteArray& b, qsizetype at) {
    return qFromBigEndian<quint16>(b.constData() + at);
}

quint32 u32(const QByteArray& b, qsizetype at) {
    return qFromBigEndian<quint32>(b.constData() + at);
}

quint64 u64(const QByteArray& b, qsizetype at) {
    return qFromBigEndian<quint64>(b.constData() + at);
}

// The boxes directly inside `data`; a box that runs past the end ends the list.
QList<Box> children(const QByteArray& data) {
    QList<Box> boxes;
    qsizetype at = 0;
    while (at + 8 <= data.size()) {
        quint64 size = u32(data, at);
        qsizetype header = 8;
        // Size 1 means the real size follows as 64 bits, which makes the header 16 bytes; size 0
        // means the box reaches to the end of the data.
        if (size == 1) {
            if (at + 16 > data.size())
                break;
            size = u64(data, at + 8);
            header = 16;
        } else if (size == 0) {
            size = quint64(data.size() - at);
        }
        // A size smaller than its own header would give a negative body length and could stop the
        // loop from advancing.
        if (size < quint64(header) || size > quint64(data.size() - at))
            break;
        boxes.append({data.mid(at + 4, 4), data.mid(at + header, qsizetype(size) - header)});
        at += qsizetype(size);
    }
    return boxes;
}

std::optional<QByteArray> child(const QByteArray& data, const char* type) {
    for (const Box& b : children(data))
        if (b.type == type)
            return b.body;
    return std::nullopt;
}

// Follows the first box of each type one level down at a time; one missing level makes the whole
// result empty.
std::optional<QByteArray> path(QByteArray data, std::initializer_list<const char*> types) {
    for (const char* t : types) {
        const auto next = child(data, t);
        if (!next)
            return std::nullopt;
        data = *next;
    }
    return data;
}

// The display matrix keeps a, b, c, d in 16.16 fixed point; only quarter turns are read.
int rotationOf(const QByteArray& tkhd) {
    // The matrix follows the version word, the times and the layer and volume fields. Version 1
    // has wider times, so it starts at byte 52 instead of 40.
    const qsizetype matrix = (tkhd.isEmpty() || tkhd[0] != 1) ? 4 + 20 + 16 : 4 + 32 + 16;
    if (tkhd.size() < matrix + 20)
        return 0;
    // Elements 2 and 5 are the matrix's other column, hence c and d at 3 and 4.
    const auto at = [&](int i) { return qint32(u32(tkhd, matrix + 4 * i)); };
    const qint32 a = at(0), b = at(1), c = at(3), d = at(4);
    if (a == 0 && d == 0 && b > 0 && c < 0)
        return 90;
    if (a == 0 && d == 0 && b < 0 && c > 0)
        return 270;
    if (b == 0 && c == 0 && a < 0 && d < 0)
        return 180;
    return 0;
}

// Evenly spaced frames share one delta; the last frame often has a delta of its own.
bool variableDeltas(const QByteArray& stts, qint64* frames) {
    *frames = 0;
    if (stts.size() < 8)
        return false;
    // The entry count is capped by the bytes present, 8 per entry, so a wrong count can't read
    // past the end.
    const quint32 count = std::min<quint32>(u32(stts, 4), quint32((stts.size() - 8) / 8));
    quint32 lowest = 0, highest = 0;
    for (quint32 i = 0; i < count; ++i) {
        const quint32 n = u32(stts, 8 + 8 * i), delta = u32(stts, 12 + 8 * i);
        *frames += n;
        // The frames are already counted here; only the delta comparison skips a lone last frame.
        if (n == 0 || (i + 1 == count && n == 1 && count > 1))
            continue;
        lowest = lowest == 0 ? delta : std::min(lowest, delta);
        highest = std::max(highest, delta);
    }
    // A spread within ten percent counts as constant: 1000 and 1001 do, while 3000 and 3600 vary
    // because 3000 is below 3240.
    return highest > 0 && double(lowest) < 0.9 * double(highest);
}

} // namespace

std::optional<Mp4VideoFacts> parseMovieBox(const QByteArray& moovBody) {
    std::optional<Mp4VideoFacts> video;
    bool sound = false;
    for (const Box& trak : children(moovBody)) {
        if (trak.type != "trak")
            continue;
        const auto hdlr = path(trak.body, {"mdia", "hdlr"});
        if (hdlr && hdlr->size() >= 12 && hdlr->mid(8, 4) == "soun")
            sound = true;
        // Only the first video track is described, but the loop goes on because a sound track may
        // come after it.
        if (video || !hdlr || hdlr->size() < 12 || hdlr->mid(8, 4) != "vide")
            continue;
        Mp4VideoFacts f;
        if (const auto tkhd = child(trak.body, "tkhd"))
            f.rotation = rotationOf(*tkhd);
        if (const auto mdhd = path(trak.body, {"mdia", "mdhd"})) {
            const bool v1 = !mdhd->isEmpty() && (*mdhd)[0] == 1;
            if (mdhd->size() >= (v1 ? 32 : 20)) {
                const quint32 scale = u32(*mdhd, v1 ? 20 : 12);
                const quint64 duration = v1 ? u64(*mdhd, 24) : u32(*mdhd, 16);
                // A duration of all ones means unknown, so the length stays unset.
                if (scale > 0 && duration != quint64(-1) && duration != 0xffffffffu)
                    f.seconds = double(duration) / scale;
            }
        }
        if (const auto stts = path(trak.body, {"mdia", "minf", "stbl", "stts"}))
            f.variableRate = variableDeltas(*stts, &f.frames);
        // The first visual sample entry: its type, then (after 24 bytes of fixed fields)
        // the picture's width and height.
        if (const auto stsd = path(trak.body, {"mdia", "minf", "stbl", "stsd"});
            stsd && stsd->size() >= 44) {
            f.coding = stsd->mid(12, 4);
            f.width = int(u16(*stsd, 40));
            f.height = int(u16(*stsd, 42));
        }
        if (f.seconds > 0 && f.frames > 0)
            f.averageFps = double(f.frames) / f.seconds;
        video = f;
    }
    if (video)
        video->sound = sound;
    return video;
}

std::optional<Mp4VideoFacts> readMp4VideoFacts(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A movie box past this is not a real file's; it would only cost memory.
    constexpr quint64 kMaxMovieBox = 256 * 1024 * 1024;
    qint64 at = 0;
    while (true) {
        if (!file.seek(at))
            return std::nullopt;
        const QByteArray head = file.read(16);
        if (head.size() < 8)
            return std::nullopt;
        quint64 size = u32(head, 0);
        qint64 header = 8;
        if (size == 1 && head.size() == 16) {
            size = u64(head, 8);
            header = 16;
        } else if (size == 0) {
            size = quint64(file.size() - at);
        }
        if (size < quint64(header))
            return std::nullopt;
        if (head.mid(4, 4) == "moov") {
            if (size > kMaxMovieBox || !file.seek(at + header))
                return std::nullopt;
            return parseMovieBox(file.read(qint64(size) - header));
        }
        at += qint64(size);
    }
}

bool isMp4Family(const QString& path) {
    static const QStringList extensions = {".mp4", ".m4v", ".mov", ".qt", ".3gp", ".3g2"};
    return extensions.contains(extensionOf(path).toLower());
}

} // namespace vd
