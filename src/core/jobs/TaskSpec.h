#pragma once
// A task line read into typed values. Every field is checked against the forms that the
// program's own writers give it (TaskLine.h, the add-task command, the preview, the stream
// window and the identification's source words), so that a task-list file from anywhere
// holds data only: the encoder options are then built from these values, never from the
// line's text.

#include "media/SourceFacts.h"
#include "platform/Problem.h"
#include "settings/OptionValues.h"

#include <optional>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace vd {

// A task line that is not one the program writes; the message names the field
// ("field F3.4: ...", with "line N, " in front when read from a list). It stays inside the
// task-line readers: what they give the rest of the program is a Problem.
struct TaskLineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The extra options of F3.4: at most one subtitle choice, then the source words that the
// identification learnt, each of a fixed form.
struct TaskExtras {
    enum class Subtitles { None, File, DvdStream, FileStream };
    Subtitles subtitles = Subtitles::None;
    QString subtitleFile;   // File: the subtitle file; DvdStream: the title's IFO file
    int subtitleStream = 0; // DvdStream, FileStream: "-sid"
    QString demuxer;        // "", "lavf" or "mov"
    double averageFps = 0;  // "-fps X -mc 0" when above 0 (and no demuxer)
    QString audioDecoder;   // "" or "a52,"
    QString preFilter;      // "", "rotate=1", "rotate=2" or "flip,mirror"
    bool operator==(const TaskExtras&) const = default;
};

struct PictureSize {
    int width = 0, height = 0;
};

struct TaskSpec {
    bool dvd = false;
    QString source;   // unescaped; a DVD line's first VOB ("_1.vob")
    int vobCount = 0; // DVD: F1.1
    QString vobBase;  // DVD: F1.3, unescaped
    QString output;   // F2 unescaped, an ".ogm" extension turned into ".avi"
    int videoStep = 0;
    QString sampleRate; // one of the slider's texts
    int audioBitrate = 0;
    TaskExtras extras;
    bool stereo = true;
    int durationSeconds = 0;
    std::optional<int> audioStream; // none: the player picks the stream
    int volume = 0, saturation = 0, contrast = 0, brightness = 0;
    std::optional<PictureSize> finalSize; // none: " "
    std::optional<int> cutStart, cutLength;
    PictureSize scaledSize;
    OptionValues boxes;              // F5.2 .. F5.13 ("-1" sets a box)
    QString frameRate;               // F5.14, digits and one "."; "" when blank
    std::optional<int> progressMark; // F6
};

// The line carries the words that read its source right (the identification wrote them).
bool hasSourceWords(const TaskExtras& extras);

// A task whose line lacks the source words gets those of its source's facts, so that it
// encodes as the window's line for that source would. A quarter turn also turns a scaled
// size that was fitted to the unturned picture (by the window's rule, without a crop) into
// the one fitted to the upright picture within maxWidth x maxHeight. Nothing changes for a
// DVD title or a line that has source words.
void applySourceFacts(TaskSpec& task, const SourceFacts& facts, int maxWidth, int maxHeight);

// Reads one task line; throws TaskLineError naming the field (and `lineNo` when above 0).
TaskSpec parseTaskLine(const QString& line, int lineNo = 0);

// The F3.4 text (unescaped) that the program writes for these extras.
QString extrasText(const TaskExtras& extras);

// An output frame rate as typed in the frame-rate edit ("," already "."): digits with at most
// one ".", at most 8 characters, from 1 to 120 frames per second. Nothing otherwise.
std::optional<QString> checkedFrameRate(const QString& text);

// What keeps the task from starting now (TaskCannotStart; nothing when nothing does): the
// source (each VOB of a DVD title) an existing regular file, the destination an AVI file or a
// new name in a folder the user can write, the subtitle files existing regular files.
std::optional<Problem> taskPathProblem(const TaskSpec& spec);

// Every line of a list checked; a list of task lines with trailing blank lines dropped.
// The first bad line is a TaskLineRefused problem ("line N, field F...: ...").
Checked<QStringList> checkedTaskList(QStringList lines);

// A task-list file (".kbe" or the resume file) read and checked as a whole: FileUnreadable
// when it cannot be read (the reader's words), TaskLineRefused when a line is bad ("The task
// list F was not loaded: ... at line N, field F...: ...").
Checked<QStringList> readCheckedTaskList(const QString& fileName);

} // namespace vd
