#pragma once
// DVD titles chosen by a VOB file, and the other pure rules of source selection: the output
// picture size and the destination names. DVD file names are looked up without regard to
// case (discs made on Linux have "VTS_01_1.VOB"); the rules still write "_1.vob" and
// "_0.ifo" where they build a name.

#include "media/MediaInfo.h"

#include <optional>
#include <QString>
#include <QStringList>

namespace vd {

// A chosen "_2.vob" .. "_9.vob" (any case) stands for the first VOB of its title when that
// exists: its real path is returned; else the path unchanged.
QString firstVobOf(const QString& chosen);

// The title's information file: "_1.vob" replaced by "_0.ifo" (every occurrence, any case),
// given with the case it has on disk when it exists.
QString ifoFileOf(const QString& source);
// A DVD title: the path holds "_1.vob" and "vts_" (any case) and its information file
// exists.
bool isDvdTitle(const QString& source);

// The VOB base path (fich_vob): the source path without "_1.vob"; replaced by the folder's
// last title set that has a ripper's information file "vts_NN_INFO.txt" (NN 00 to 36).
QString vobBaseOf(const QString& source);

// The highest VOB part number looked for in a title set.
inline constexpr int kLastVobPart = 20;

// Counts the VOB files base_1 and those numbered 2 to kLastVobPart, in any letter case and
// with gaps (1, 2, 4, 6 count 4), renaming nothing. Returns nbVobs.
int countVobs(const QString& fich_vob);

// Line 5 "Name: ..." and line 7 "Frames: ..." of a ripper's information file.
struct RipInfo {
    QString name;
    qint64 frames = 0;
};
// Throws MediaError when the file is shorter or the frame count is not a number.
RipInfo parseRipInfo(const QString& text);

// The listing run's one script line: "./vstrip -l -i"IFO" > Temp.txt".
QString vstripCommand(const QString& ifoFile);

// Reads a vstrip listing: the duration becomes the sum of the "Duration:" lines (and
// Vidsize follows each), audio entries whose stream id matches get " (codec)" (DTS streams
// excepted), "Video:" sets the compression, "Subtitle:" lines fill `dvdSubtitles` (emptied
// first). Throws MediaError when a duration field is not a number.
void applyDvdListing(const QString& listing, SourceDescription& d, QStringList& dvdSubtitles);

struct DvdTitle {
    QString fich_vob;
    int nbVobs = 1;
    QString destination;      // named by an information file; empty without one
    QStringList dvdSubtitles; // the stream window's DVD subtitle list
    // DVD mode needs at least two VOB files; a one-VOB title is encoded as a plain file.
    bool modeDVD() const { return nbVobs >= 2; }
};

// The DVD handling of a source change for a path that isDvdTitle: base, renumbering,
// information file, listing through "./vstrip" in the working folder. Updates the duration,
// Vidsize, compression and audio entries of `d`. The window itself sets the volume slider
// and disables the cut button. Throws MediaError when the listing is missing or bad.
// Blocking: the listing runs here (the headless run, tests).
DvdTitle prepareDvdTitle(const QString& source, const QString& workFolder, SourceDescription& d,
                         int timeoutMs = kToolTimeoutMs);
// The same with a listing already made (SourceIdentifier makes it); nullopt when it is
// missing, which throws as above.
DvdTitle prepareDvdTitle(const QString& source, const QString& workFolder, SourceDescription& d,
                         const std::optional<QString>& listing);
// "Temp.txt" of the working folder; nullopt when it cannot be opened.
std::optional<QString> readDvdListing(const QString& workFolder);

// Output picture size (VidL x VidH) of a described source for a device of LMax x HMax:
// fitted to the width, then to the height, both even, never above the source, and snapped
// to the device maximum within 8 pixels, and at least 2 each. Throws MediaError on a
// non-numeric size.
struct OutputSize {
    int VidL = 0, VidH = 0;
    bool operator==(const OutputSize&) const = default;
};
OutputSize outputSize(const QString& sourceWidth, const QString& sourceHeight, int LMax, int HMax);

// "/v/clip.mpg" -> "/v/clip_Vorlin.avi": extension removed, "_" + short name + ".avi".
QString proposedDestination(const QString& path, const QString& shortDevice);
// One destination per source, all in the folder of `destination`.
QStringList destinationsFor(const QString& destination, const QStringList& sources,
                            const QString& shortDevice);
// After the user chose a destination: that path for a single source, else the folder rule.
QStringList chosenDestinations(const QString& chosen, const QStringList& sources,
                               const QString& shortDevice);
// The chapter file that travels with a destination: ".avi", then ".ogm" replaced by ".chap"
// everywhere, any case.
QString chapterFileOf(const QString& destination);

} // namespace vd
