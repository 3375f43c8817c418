#pragma once
// Where a cut task decodes from. MEncoder's "-ss" lands on a keyframe, often after the mark
// (Matroska and MP4 readers seek forward), so a cut is encoded in two steps: the source is
// decoded from a keyframe at or before the mark into a frame-exact intermediate in the
// working folder, and the final encode skips the frames before the mark in that file.

#include <functional>
#include <optional>
#include <QString>

namespace vd {

struct CutPlan {
    std::optional<double> seekTo; // "-ss" of the first step; nothing: from the start
    double landing = 0;           // source time of the first frame the first step writes
    QString intermediate;         // the file between the two steps
};

// The first frame's time after a seek to `seekTo` (nothing: no seek), on the reader's own
// clock; nothing when the player could not tell.
using SeekProbe = std::function<std::optional<double>(std::optional<double> seekTo)>;

// Finds a seek whose landing is at or before `mark`, stepping back further each time the
// reader lands after it. A source whose seeks cannot be read is decoded from its start.
CutPlan planCut(double mark, const SeekProbe& probe);

// Whether MEncoder's seek in `source` keeps the sound in place. In an MPEG program stream
// (a VOB among them) it starts the sound about 0.1 s early: such a source is decoded from
// its start.
bool seekKeepsSound(const QString& source);

// Asks the working folder's player where a seek in `source` lands.
std::optional<double> probeSeekLanding(const QString& workFolder, const QString& source,
                                       std::optional<double> seekTo);

// The intermediate's name in the working folder.
QString cutIntermediatePath(const QString& workFolder);

} // namespace vd
