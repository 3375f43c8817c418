/*
 * Finds a source's picture size and whether it is H.264 from its headers alone. readSourcePicture
 * picks the way by extension: MP4 and AVI go to their own readers, while Matroska is parsed here
 * from the start of the file. For that, vint reads one number, element an id with its size, and
 * eachChild walks the elements of one level; parseMatroskaHead nests these walks down to the video
 * track's fields.
 */
#include "media/SourcePicture.h"

#include "media/Mp4Facts.h"
#include "media/OutputCheck.h"
#include "platform/FileNames.h"

#include <QFile>

namespace vd {
namespace {

// One EBML element: its id (with its length marker), where its data starts and how long it
// is (-1: unknown, it runs to the end of its parent).
struct Element {
    quint32 id = 0;
    qsizetype data = 0;
    qint64 size = 0;
};

// A variable-length number at `at`: its width in bytes (0 when not valid) and its value,
// with the length marker kept (ids) or taken off (sizes).
int vint(const QByteArray& b, qsizetype at, bool keepMarker, quint64* value) {
    // The zero bits before the first set bit tell the width: 0x42 has one, so the number takes two
    // bytes. Bytes 42 86 give 0x4286 with the marker kept and 0x0286, or 646, with it taken off.
    if (at >= b.size())
        return 0;
    const auto first = quint8(b[at]);
    int width = 1;
    while (width <= 8 && !(first & (0x80 >> (width - 1))))
        ++width;
    // A first byte of 0 has no marker and ends the loop at 9. A number that runs past the buffer
    // is refused too.
    if (width > 8 || at + width > b.size())
        return 0;
    quint64 v = keepMarker ? first : (first & (0xFF >> width));
    for (int i = 1; i < width; ++i)
        v = (v << 8) | quint8(b[at + i]);
    *value = v;
    return width;
}

std::optional<Element> element(const QByteArray& b, qsizetype at) {
    quint64 id = 0, size = 0;
    const int idWidth = vint(b, at, true, &id);
    // Ids have at most four bytes, so the value fits the 32-bit field.
    if (idWidth == 0 || idWidth > 4)
        return std::nullopt;
    const int sizeWidth = vint(b, at + idWidth, false, &size);
    if (sizeWidth == 0)
        return std::nullopt;
    Element e;
    e.id = quint32(id);
    e.data = at + idWidth + sizeWidth;
    // All value bits set means an unknown length: the single byte FF leaves 127, which is 2^7 - 1.
    const bool unknown = size == (quint64(1) << (7 * sizeWidth)) - 1;
    // The cap of 2^40 bytes keeps offsets computed from a damaged size far from overflowing.
    e.size = unknown ? -1 : qint64(std::min<quint64>(size, quint64(1) << 40));
    return e;
}

// Reads the bytes highest first: 05 00 gives 1280. Stops after 8 bytes or at the end of the
// buffer; an unknown size (-1) gives 0.
quint64 unsignedValue(const QByteArray& b, const Element& e) {
    quint64 v = 0;
    for (qint64 i = 0; i < e.size && i < 8 && e.data + i < b.size(); ++i)
        v = (v << 8) | quint8(b[e.data + i]);
    return v;
}

// Calls `visit` for each element inside [from, to); stops at one cut short.
template <typename Visit>
void eachChild(const QByteArray& b, qsizetype from, qsizetype to, Visit visit) {
    for (qsizetype at = from; at < to;) {
        const auto e = element(b, at);
        if (!e)
            return;
        // An unknown size reaches to the parent's end. The visitor gets an end clipped to the
        // parent, so an element whose body is cut off is still visited. The unclipped end then
        // stops the loop.
        const qsizetype end = e->size < 0 ? to : e->data + e->size;
        // A false answer stops this level only; the outer walks go on as their own visitors
        // decide.
        if (!visit(*e, std::min(end, to)))
            return;
        at = end;
    }
}

// Ids are written with their length marker, as element returns them.
constexpr quint32 kEbml = 0x1A45DFA3, kSegment = 0x18538067, kTracks = 0x1654AE6B,
                  kCluster = 0x1F43B675, kTrackEntry = 0xAE, kTrackType = 0x83, kCodecId = 0x86,
                  kVideo = 0xE0, kPixelWidth = 0xB0, kPixelHeight = 0xBA;

} // namespace

std::optional<SourcePicture> parseMatroskaHead(const QByteArray& head) {
    const auto ebml = element(head, 0);
    // The segment is found right behind this header, so the header's own length must be known.
    if (!ebml || ebml->id != kEbml || ebml->size < 0)
        return std::nullopt;
    const auto segment = element(head, ebml->data + ebml->size);
    if (!segment || segment->id != kSegment)
        return std::nullopt;
    // The buffer usually holds only the start of the segment, so its end is limited to what was
    // read.
    const qsizetype segmentEnd = segment->size < 0
                                     ? head.size()
                                     : std::min<qint64>(head.size(), segment->data + segment->size);
    std::optional<SourcePicture> found;
    eachChild(head, segment->data, segmentEnd, [&](const Element& top, qsizetype topEnd) {
        if (top.id == kCluster)
            return false; // the pictures begin: the tracks were not before them
        if (top.id != kTracks)
            return true;
        eachChild(head, top.data, topEnd, [&](const Element& entry, qsizetype entryEnd) {
            if (entry.id != kTrackEntry)
                return true;
            // Fresh for each track, so nothing carries over from a sound track. The fields may
            // come in any order and are judged after the walk.
            SourcePicture p;
            bool video = false;
            eachChild(head, entry.data, entryEnd, [&](const Element& e, qsizetype end) {
                if (e.id == kTrackType)
                    video = unsignedValue(head, e) == 1;
                else if (e.id == kCodecId)
                    p.h264 = head.mid(e.data, end - e.data).startsWith("V_MPEG4/ISO/AVC");
                else if (e.id == kVideo)
                    eachChild(head, e.data, end, [&](const Element& v, qsizetype) {
                        if (v.id == kPixelWidth)
                            p.width = int(unsignedValue(head, v));
                        else if (v.id == kPixelHeight)
                            p.height = int(unsignedValue(head, v));
                        return true;
                    });
                return true;
            });
            // The first video track with a full size wins; other tracks let the search go on.
            if (video && p.width > 0 && p.height > 0)
                found = p;
            return !found;
        });
        // The first track list settles the answer, found or not.
        return false;
    });
    return found;
}

std::optional<SourcePicture> readSourcePicture(const QString& path) {
    const QString ext = extensionOf(path).toLower();
    if (isMp4Family(path)) {
        const auto f = readMp4VideoFacts(path);
        // A size of 0 means unknown, so no picture is returned instead of an empty one.
        if (!f || f->width <= 0 || f->height <= 0)
            return std::nullopt;
        return SourcePicture{f->width, f->height, f->coding == "avc1" || f->coding == "avc3"};
    }
    if (ext == QLatin1String(".avi") || ext == QLatin1String(".divx")) {
        const auto f = readAviFacts(path);
        if (!f || f->width <= 0 || f->height <= 0)
            return std::nullopt;
        // Handlers differ in case, hence the comparison in lower case: "H264" matches "h264".
        static const QStringList avc = {"h264", "x264", "avc1"};
        return SourcePicture{f->width, f->height, avc.contains(f->videoFourCC.toLower())};
    }
    if (ext == QLatin1String(".mkv") || ext == QLatin1String(".webm")) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        // The track list comes before the first cluster, within the first kilobytes.
        return parseMatroskaHead(file.read(256 * 1024));
    }
    // Other extensions are not opened at all.
    return std::nullopt;
}

} // namespace vd
