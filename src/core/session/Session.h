#pragma once
// What the windows of one run share: the working folder, the interface choices, the store,
// the device profile, the current source and what follows from it, the output picture and
// cut, the subtitle and audio choices and the task list. Plain data, no widgets: the
// windows show it and the core's functions compute it.
//
// Ownership: one Session per run, made by the window factory before any window and
// destroyed after all of them; windows hold a reference and never copy it. The session
// owns the store.

#include "media/MediaInfo.h"
#include "platform/Store.h"

#include <memory>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace vd {

class Session {
public:
    Session();
    // Over a store already checked (a start that reported the check itself).
    explicit Session(StoreCheck check);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Store& store() { return *store_; }
    const Store& store() const { return *store_; }
    // What the start found of the store, checked before it was opened: a damaged file has
    // been moved aside by then.
    const StoreCheck& storeCheck() const { return storeCheck_; }

    // --- Run and interface ---------------------------------------------------------------
    QString TempRep;          // working folder with the tools and scripts, no trailing "/"
    QString language = "en";  // interface language code
    bool showPictures = true; // the windows draw their pictures
    QString encoding;         // subtitle code page ("cp1252", ...), from the locale
    QString FontFile;         // subtitle font path; shorter than 3 characters = none
    QString SubSize = "auto"; // subtitle text scale, or "auto"

    // --- Device profile ------------------------------------------------------------------
    QString device = "Vorlin";
    QString orientation = "Normal";      // "Normal", "Droite" or "Gauche" (turned picture)
    int screenLevel = 0;                 // 0 medium, 1 high, 2 very high screen resolution
    int maxWidth = 160, maxHeight = 128; // the device screen, pixels

    // --- Current source ------------------------------------------------------------------
    EnumVid VidInfo;               // the player's description of the current source
    qint64 Vidsize = 1;            // source duration in ms; 1 (or 0) while unknown
    QString Framerate = "25.000";  // frames per second, "." decimal
    QString FourCC;                // the source's video FourCC, "none" when it has none
    qint32 sourceSizeMiB = 0;      // size of the described source, whole MiB
    QString audioFormatTag;        // the player's audio decoder of the source
    QString audioFormatSource;     // the source that tag was read from
    bool modeDVD = false;          // the source is a DVD title of several VOBs
    QString vobBase;               // VOB base path of a DVD title
    int vobCount = 0;              // VOBs of that title
    bool sourceChangeOpen = false; // a source change runs, or was ended by an error
    QStringList sources;           // the chosen sources, first = the one described
    QStringList destinations;      // one output path per source
    QList<qint64> sourceDurations; // ms, one per source; 0 = unknown
    QStringList sourceOptions;     // extra encoder words that read each source right
    // The output picture of each source as if it had been chosen alone; the first source's
    // is the current one (VidL, VidH, Crop1, Crop2), which the picture window may change. An
    // invalid size (a source not described) takes the current one too.
    QList<QSize> sourceOutputs;
    QString lastOutputFolder; // folder of the last destination chosen in this run

    // --- Output picture, cut and size ----------------------------------------------------
    // Output picture width and height, pixels: what is kept of the scaled picture.
    QString VidL = "320", VidH = "240";
    // Width and height the source is scaled to before the output is cut from it, pixels.
    int Crop1 = 320, Crop2 = 240;
    // Cut start and length as the encoder reads them; " " = no cut.
    QString Coup1 = " ", Coup2 = " ";
    double estimatedSizeMB = 0; // the output size estimate, MB

    // --- Subtitles and audio -------------------------------------------------------------
    QString sub = " ";      // subtitle options of the next task; " " = none
    QString nb_audio = "0"; // chosen audio stream number; "0" = the default one

    // --- Tasks ---------------------------------------------------------------------------
    QStringList taskList;     // task lines, head = next task to run
    QStringList taskView;     // one line per task, as the task list shows it
    QStringList scratchLines; // cleared with the task list
    int batchTaskCount = 0;   // tasks of the batch when it started
    QString lastOutputName;   // output file name of the task started last

private:
    StoreCheck storeCheck_;
    std::unique_ptr<Store> store_;
};

// The output picture of the described source (VidInfo): its size, the device screen for a
// dimension it does not report, fitted to the device (maxWidth x maxHeight). Also an
// unknown duration counts as 1 ms and a missing FourCC as "none". Throws MediaError on a
// non-numeric size, the fields before the fit already set.
void fitOutputToSource(Session& s);

// The output picture of a described source chosen alone (the rule of fitOutputToSource) on
// a device screen of maxWidth x maxHeight; an invalid size when its size is no number.
QSize outputOfSource(const EnumVid& v, int maxWidth, int maxHeight);

} // namespace vd
