#pragma once
// The rules of the stream window and of the subtitles command: which choice shows, what the
// subtitle option text becomes, which apply buttons are on. The windows only show them.

#include <QString>
#include <QStringList>

namespace vd {

// What the stream window offers; the window lays its controls out for each.
enum class StreamLayout {
    Audio,         // the audio chooser of a source with several audio streams
    DvdSubtitles,  // the subtitle entries of a DVD title
    FileSubtitles, // the subtitle streams inside the source, with the font choices
    ExternalFile,  // only the font choices, after a subtitle file was chosen
};

// What the subtitles command does.
struct SubtitleSituation {
    bool modeDVD = false;   // the main window holds a DVD title of several VOBs
    bool dvdTitle = false;  // the source path names a DVD title (isDvdTitle)
    int dvdEntries = 0;     // subtitle entries of the DVD title
    int fileSubStreams = 0; // subtitle streams inside the source
};
enum class SubtitleCommand {
    ShowDvd,  // DVD subtitles layout
    ClearDvd, // a DVD title without subtitle entries: sub becomes " ", nothing shows
    ShowFile, // file subtitle streams layout
    AskFile,  // the subtitle file dialog
};
SubtitleCommand subtitleCommand(const SubtitleSituation& s);

// The subtitle option texts. Paths go between double quotes with an inner quote doubled,
// the one quoting rule of the script interpreter, so a path stays one word. A "," of a
// subtitle file's name is written "\,", as the encoder's file list wants it.
QString noSubtitles(); // " "
QString externalSubtitleOption(const QString& file);
// `source` is the title's VOB path; its information file is the one on disk when it exists
// in another letter case, else the name with every "_1.vob" replaced by "_0.ifo".
QString dvdSubtitleOption(const QString& source, int entry);
QString fileSubtitleOption(int entry);

// The apply subtitle button: the DVD entry first, then the file stream, else none.
QString appliedSubtitle(int dvdRow, int fileRow, const QString& source);

// The timer's rule for the two apply buttons.
struct ApplyButtons {
    bool audio = false;    // apply the chosen audio stream
    bool subtitle = false; // apply the chosen subtitle entry or stream
    bool operator==(const ApplyButtons&) const = default;
};
ApplyButtons applyButtons(bool audioSelected, bool dvdSelected, bool fileSelected);

// The task line's audio stream sub-field of an entry: "Stream 128: fr (AC3)" gives "128",
// "Stream 0: fr (MP2)" "00" (audioStreamField).
QString audioStreamOfEntry(const QString& entry);

// The index of `value` in `items`, -1 when it is not among them (no selection).
int listIndexOf(const QStringList& items, const QString& value);

// The code pages of the code-page list, in list order.
QStringList subtitleCodePages();
// The sizes of the size list, sorted as it shows them.
QStringList subtitleSizes();

} // namespace vd
