#pragma once
// The encoder's option texts, a pure function of the head task line and of the
// main-window values read at encoding time.

#include "jobs/CutPlan.h"
#include "jobs/TaskSpec.h"
#include "media/SourcePicture.h"
#include "text/Quoting.h"

#include <optional>
#include <QString>

namespace vd {

// Values the main window holds when a task is encoded.
struct EncoderContext {
    QString device = "Vorlin";
    QString orientation = "Normal"; // "Normal", "Droite", "Gauche"
    QString framerate = "25.000";   // the script builder puts F5.14 in when it fits
    QString fontFile;               // subtitle font file
    QString encoding;               // subtitle text encoding
    QString subSize = "auto";
    QString audioFormatTag;    // of the file identified last
    QString audioFormatSource; // that file: the tag says nothing of another source
    bool audioPreload = true;  // the device asks for audio preload
    // The stored speed choice (settings/FastDecode.h); off gives the classic option texts.
    bool fastDecode = false;
    // The source's picture as its headers give it, read when a task starts with the speed
    // choice on; nothing when unknown.
    std::optional<SourcePicture> sourcePicture;
    QString writePath; // where the encoder writes; empty: the destination
    // How a cut task reaches its mark; nothing: the cut is left to the encoder's own seek.
    std::optional<CutPlan> cut;
};

struct EncoderOptions {
    bool dvd = false;
    bool videoCopy = false;
    bool twoPass = false; // F5.4 and not video copy
    QString source;       // unescaped; a DVD line's first VOB path
    QString output;       // unescaped, ".ogm" replaced by ".avi"
    QString fourCC;       // "XVID" or "DX50"
    QString audio, extra, filters, videoBitrate;
    QString decoder;                  // " -lavdopts ..." with the speed choice, else empty
    QString singlePass, pass1, pass2; // pass texts empty for video copy
    // A cut through an intermediate: the options that write it from the source (the
    // picture already at its final size), and the file the passes then read. Both empty
    // otherwise.
    QString cutPrepare, cutIntermediate;
};

// A DVD title set holds at most nine VOB files; more is never a real title.
inline constexpr int kMaxVobCount = 99;

// The texts are built from the line's typed values only (parseTaskLine): numbers written
// from numbers, words from fixed lists, paths quoted. Throws TaskLineError for a line that
// the program does not write, and for a forced frame rate (ctx.framerate) out of its range.
EncoderOptions buildEncoderOptions(const QString& headLine, const EncoderContext& ctx);
EncoderOptions buildEncoderOptions(const TaskSpec& task, const EncoderContext& ctx);

// The pieces, exposed for the table tests.
QString volumeFilter(int volumeStep, bool normalize, bool liveEffect);
QString pictureAdjustment(int brightness, int saturation, int contrast);

} // namespace vd
