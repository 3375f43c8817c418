#pragma once
// The task line: one encoding task frozen into one line of text.
// Fields are separated by ","; F3 sub-fields by "-"; F5 (and a DVD line's F1) by ";".
// Absent values are a single blank; booleans are "-1" / "0".

#include "settings/OptionValues.h"

#include <optional>
#include <QString>
#include <QStringList>

namespace vd {

// Escapes for paths: "," -> "_comma_", ";" -> "_ptvirg_".
QString escapePath(const QString& path);
QString unescapePath(const QString& text);
// Escapes for the subtitle option text: "-" -> "_minus_", then the path escapes.
QString escapeSubtitleOptions(const QString& text);
// Undoes all three escapes ("_minus_", "_comma_", "_ptvirg_").
QString unescapeAll(const QString& text);

// Field n (1-based) of the line, and sub-field s of field f, by the word routines.
QString taskField(const QString& line, int n);
QString taskSubField(const QString& line, int f, int s);

// A DVD task line has a ";" in F1.
bool isDvdTaskLine(const QString& line);

// Text-to-boolean of a flag: "0" is false, any other number true.
bool flagValue(const QString& text);

// The audio stream sub-field (F3.9, F1.2 of a DVD line): "0" alone is the stream the player
// picks by itself, as lines have always said; any other digits are a stream id, so stream
// 0 (a DVD's first MPEG audio stream) is written "00".
inline constexpr char kDefaultAudioStream[] = "0";
QString audioStreamField(int id);
// The stream id of a sub-field; nullopt for the default stream and for text that is no
// stream id.
std::optional<int> audioStreamId(const QString& field);

// The choices that one task line freezes (what the add-task command reads from the
// main window). Texts are stored as written; paths are unescaped here.
struct TaskChoices {
    QString source;      // normal: source path. DVD: unused
    QString destination; // output path
    // DVD only
    int nbVobs = 0;
    QString vobBase; // path of the first VOB without "_1.vob"
    // F3; the sliders' steps are read from `options`
    QString sampleRate = "44100";
    QString audioBitrate = "96";
    QString subtitleOptions = " "; // unescaped; " " when none
    QString channels = "Stereo";
    qint64 durationMs = 0; // Vidsize
    QString framerate = "25.000";
    QString fourCC = "none";
    QString audioStream = kDefaultAudioStream; // nb_audio, as audioStreamField writes it
    int vidL = 160, vidH = 120;                // final size
    QString cutStart = " ", cutLength = " ";
    int crop1 = 160, crop2 = 120; // scaled size
    // The window's options: slider steps in F3 and F5.1, check boxes in F5.2 .. F5.13 (by
    // their table rows), the frame-rate edit text in F5.14 ("," becomes ".").
    OptionValues options{.fps = "20.00000"};
};

// The check boxes of the line's F5.2 .. F5.13 read into `base` by their option rows;
// `isSet` turns a sub-field's text into the box's state.
OptionValues taskLineBoxes(const QString& line, bool (*isSet)(const QString&),
                           OptionValues base = {});

// The line without the progress mark, as the add-task command writes it.
QString buildNormalTaskLine(const TaskChoices& c);
QString buildDvdTaskLine(const TaskChoices& c);

// View lines: file names of the unescaped paths, or the escaped F1 and F2 as they stand.
QString viewLine(const QString& sourcePath, const QString& destinationPath);
QString viewLineFromTask(const QString& line);

// Every line rebuilt as F1..F5 plus its progress mark; a batch whose durations are
// all 0 is weighted evenly. The last line always gets 100.
QStringList withProgressMarks(const QStringList& lines);

} // namespace vd
