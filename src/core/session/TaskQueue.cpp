/*
 * Turns the session's choices into task lines and keeps them in step with the view, one view line
 * per task. addTasks copies the choices through taskChoices, completes them for each source and
 * appends to both lists; loading, appending from a file and removing rebuild the view from the
 * lines. destinationOntoSource reads the sources and destinations that addTasks clears, so it has
 * to be asked first.
 */
#include "session/TaskQueue.h"

#include "jobs/EncodingScript.h"
#include "jobs/TaskSpec.h"
#include "platform/FileNames.h"
#include "session/Session.h"

namespace vd {

// Source, destination and VOB fields are left for addTasks to fill. A size text that is no number
// becomes 0.
TaskChoices taskChoices(const Session& s, const OptionValues& options, const SoundTexts& sound) {
    TaskChoices c;
    c.options = options;
    c.sampleRate = sound.sampleRate;
    c.audioBitrate = sound.bitrate;
    c.subtitleOptions = s.sub;
    c.channels = sound.channels;
    c.durationMs = s.Vidsize;
    c.framerate = s.Framerate;
    c.fourCC = s.FourCC;
    c.audioStream = s.nb_audio;
    c.vidL = s.VidL.toInt();
    c.vidH = s.VidH.toInt();
    c.cutStart = s.Coup1;
    c.cutLength = s.Coup2;
    c.crop1 = s.Crop1;
    c.crop2 = s.Crop2;
    return c;
}

void keepCropAtLeastOutput(Session& s) {
    // A scaled width of 300 with an output width of 320 becomes 320; a larger one stays as it is.
    s.Crop1 = qMax(s.Crop1, s.VidL.toInt());
    s.Crop2 = qMax(s.Crop2, s.VidH.toInt());
}

void addTasks(Session& s, const OptionValues& options, const SoundTexts& sound,
              const QString& source, const QString& destination) {
    s.sub = escapeSubtitleOptions(s.sub);
    // Whole seconds are tested, so the placeholder of 1 ms and anything else below 1000 ms count
    // as unknown. This must come before taskChoices, which copies Vidsize into the task.
    if (s.Vidsize / 1000 == 0)
        s.Vidsize = 1000000;

    TaskChoices c = taskChoices(s, options, sound);
    if (s.modeDVD) {
        c.nbVobs = s.vobCount;
        c.vobBase = s.vobBase;
        c.destination = destination;
        c.subtitleOptions = withSourceOptions(c.subtitleOptions, s.sourceOptions.value(0));
        s.taskList << buildDvdTaskLine(c);
        s.taskView << viewLine(source, destination);
    } else {
        for (qsizetype i = 0; i < s.sources.size(); ++i) {
            c.source = s.sources[i];
            c.destination = s.destinations.value(i, destination);
            // Each source weighs its own length in the batch's progress.
            const qint64 ms = i > 0 ? s.sourceDurations.value(i, 0) : s.Vidsize;
            // A later source with 0 or 500 ms falls back on the first source's length.
            c.durationMs = ms / 1000 == 0 ? s.Vidsize : ms;
            // A copy per source keeps one source's options and picture from leaking into the next
            // task.
            TaskChoices one = c;
            one.subtitleOptions = withSourceOptions(c.subtitleOptions, s.sourceOptions.value(i));
            // Each source's own picture: another shape must not be stretched to the first's.
            if (const QSize own = s.sourceOutputs.value(i); i > 0 && own.isValid()) {
                // Output and scaled size are set alike, so nothing is cut from this picture:
                // 320x180 is scaled to 320x180.
                one.vidL = one.crop1 = own.width();
                one.vidH = one.crop2 = own.height();
            }
            s.taskList << buildNormalTaskLine(one);
            s.taskView << viewLine(c.source, c.destination);
        }
    }
    s.sources.clear();
    s.destinations.clear();
    s.sourceDurations.clear();
    s.sourceOptions.clear();
    s.sourceOutputs.clear();
}

QStringList taskViewOf(const QStringList& taskList) {
    QStringList view;
    for (const QString& line : taskList)
        view << viewLineFromTask(line);
    return view;
}

std::optional<Problem> loadTaskList(Session& s, const QString& path) {
    // Read and checked whole before the session's list changes.
    Checked<QStringList> lines = readCheckedTaskList(path);
    if (!lines)
        return lines.problem;
    // The view is built first, because the move below gives the lines away.
    s.taskView = taskViewOf(lines.value);
    s.taskList = std::move(lines.value);
    return std::nullopt;
}

std::optional<Problem> appendTaskList(Session& s, const QString& path) {
    Checked<QStringList> lines = readCheckedTaskList(path);
    if (!lines)
        return lines.problem;
    s.taskList += lines.value;
    s.taskView = taskViewOf(s.taskList);
    return std::nullopt;
}

void removeTask(Session& s, qsizetype row) {
    if (row >= 0 && row < s.taskList.size())
        s.taskList.removeAt(row);
    s.taskView = taskViewOf(s.taskList);
}

void clearTasks(Session& s) {
    s.taskList.clear();
    s.taskView.clear();
    s.scratchLines.clear();
}

QString destinationOntoSource(const Session& s, const QString& destination) {
    // A DVD title has no entry of its own in the source list here; its first VOB stands for it.
    const QStringList sources = s.modeDVD ? QStringList{s.vobBase + "_1.vob"} : s.sources;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const QString dest = s.modeDVD ? destination : s.destinations.value(i, destination);
        if (isSameFile(sources[i], dest))
            return dest;
    }
    return {};
}

} // namespace vd
