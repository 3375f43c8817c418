#pragma once
// What the player does not tell of an MP4/MOV source: the video track's display matrix and
// its frame timing, read from the file's own boxes.

#include <optional>
#include <QByteArray>
#include <QString>

namespace vd {

struct Mp4VideoFacts {
    int rotation = 0;          // clockwise degrees that make the picture upright: 0, 90, 180, 270
    double seconds = 0;        // the video track's length
    qint64 frames = 0;         // samples of the video track
    double averageFps = 0;     // frames / seconds; 0 when the length is unknown
    bool variableRate = false; // the frames are not evenly spaced
    int width = 0, height = 0; // of the coded picture, before any turn; 0 when unknown
    QByteArray coding;         // the sample entry's type: "avc1", "hvc1", "mp4v", ...
    bool sound = false;        // the movie also holds a sound track
    bool operator==(const Mp4VideoFacts&) const = default;
};

// The facts of the first video track (and whether a sound track is there) in the body of a "moov"
// box (its header excluded); nothing when there is none or the boxes are cut short.
std::optional<Mp4VideoFacts> parseMovieBox(const QByteArray& moovBody);

// The same for a file: its top-level boxes are walked to "moov", wherever it lies.
std::optional<Mp4VideoFacts> readMp4VideoFacts(const QString& path);

// True for the extensions of the ISO/QuickTime family (".mp4", ".m4v", ".mov", ".3gp", ...).
bool isMp4Family(const QString& path);

} // namespace vd
