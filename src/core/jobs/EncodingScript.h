#pragma once
// The encoding script "temp.bat" and the job script "Script.vcf".

#include "jobs/EncoderOptions.h"
#include "platform/FileNames.h"
#include "text/LineFiles.h"

#include <functional>
#include <QString>
#include <QStringList>

namespace vd {

// Maps a VOB path as the task line names it to the file that exists (looked up
// without regard to case); returns the path unchanged when none exists.
using VobResolver = std::function<QString(const QString&)>;

// The VOB files of a title: the parts 1..count where they are, a gap in the numbers
// skipped (up to part kLastVobPart), each looked up by `resolve`.
QStringList vobParts(const QString& base, int count,
                     const VobResolver& resolve = resolveCaseInsensitive);

// "./cat" and the quoted VOB files of a DVD task line: its first `count` parts, each name
// resolved by `resolve`. A part missing on disk is taken from the next number that exists
// (a title whose parts are 1, 2 and 4 is read as it is, never renamed).
QString vobList(const QString& dvdLine, const VobResolver& resolve = resolveCaseInsensitive);

// The lines of "temp.bat" for the head line whose options are `o`; j is its progress mark.
// `writePath` is the file the encoder writes (the options' -o), which the two-pass script
// deletes between its passes; empty: the destination itself.
QStringList buildScriptLines(const QString& headLine, const EncoderOptions& o, int j,
                             const VobResolver& resolve = resolveCaseInsensitive,
                             const QString& writePath = {});

// The hidden name beside `output` that a task's encoder writes to: "/v/clip.avi" gives
// "/v/.clip.partial.avi". Same folder, so that the finished file is renamed over the
// destination in one step; ".avi" last, for the encoder's muxer.
QString partialOutputPath(const QString& output);

// The 17 lines of "Script.vcf" for an output path.
QStringList buildVcfLines(const QString& outputPath);

} // namespace vd
