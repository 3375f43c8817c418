#pragma once
// The task list of a session and its view: building tasks from the current choices,
// task-list files, deleting and clearing. The window shows `Session::taskView` after each.

#include "jobs/TaskLine.h"
#include "platform/Problem.h"

#include <optional>
#include <QString>
#include <QStringList>

namespace vd {

class Session;

// What the sound sliders show: they go into the task as written.
struct SoundTexts {
    QString sampleRate, bitrate, channels;
};

// The next task's choices: the session's source, output, cut, subtitle and audio-stream
// state with the option controls' values.
TaskChoices taskChoices(const Session& s, const OptionValues& options, const SoundTexts& sound);

// The picture is never scaled below its final size: the crop grows to the output size.
void keepCropAtLeastOutput(Session& s);

// Appends the tasks of the current choices to the task list and its view, then forgets the
// sources and destinations. A DVD title is one task from `source` to `destination`; else
// each source is a task to its destination (`destination` when it has none), weighed by
// its own length, with its own output picture (sourceOutputs). The subtitle options are
// escaped first; an unknown duration counts as 1000 s.
void addTasks(Session& s, const OptionValues& options, const SoundTexts& sound,
              const QString& source, const QString& destination);

// The first destination that is its own source under another spelling ("" when none):
// encoding a file onto itself would delete it before it is read.
QString destinationOntoSource(const Session& s, const QString& destination);

// The view line of each task.
QStringList taskViewOf(const QStringList& taskList);

// Replaces the task list with a task-list file's and rebuilds the view. A file that cannot
// be read, or that holds a line the program does not write, gives its problem
// (readCheckedTaskList) and leaves the list and the view as they were.
std::optional<Problem> loadTaskList(Session& s, const QString& path);
// The same, after the tasks already queued (a list handed over by a second start).
std::optional<Problem> appendTaskList(Session& s, const QString& path);

// Removes task `row` (nothing when out of range) and rebuilds the view.
void removeTask(Session& s, qsizetype row);

// Empties the task list, its view and the scratch lines.
void clearTasks(Session& s);

} // namespace vd
