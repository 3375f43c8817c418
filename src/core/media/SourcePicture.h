#pragma once
// The size and coding of a source's picture, read from its container's own headers (MP4/MOV,
// AVI, Matroska/WebM) when a task starts: a few kilobytes read, no player started.

#include <optional>
#include <QByteArray>
#include <QString>

namespace vd {

struct SourcePicture {
    int width = 0, height = 0; // the coded picture, before any turn
    bool h264 = false;         // coded as H.264 (AVC)
    bool operator==(const SourcePicture&) const = default;
};

// Nothing for other containers, or when the headers do not say.
std::optional<SourcePicture> readSourcePicture(const QString& path);

// The video track of a Matroska/WebM file's first bytes (header, segment, tracks).
std::optional<SourcePicture> parseMatroskaHead(const QByteArray& head);

} // namespace vd
