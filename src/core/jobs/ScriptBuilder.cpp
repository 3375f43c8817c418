#include "jobs/ScriptBuilder.h"

#include "jobs/DeviceProfile.h"
#include "jobs/EncodingScript.h"
#include "jobs/QualitySettings.h"
#include "jobs/TaskExpectation.h"
#include "jobs/TaskLine.h"
#include "platform/FileNames.h"
#include "platform/RunGroups.h"
#include "platform/SystemUtils.h"
#include "text/QWords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vd {

QString frameRateAfterEdit(const QString& editText, const QString& currentFramerate) {
    if (editText.size() > 8)
        return currentFramerate;
    QString r = editText;
    r.replace(',', '.');
    return r;
}

ScriptBuilder::ScriptBuilder(QString workFolder, LauncherStart start)
    : freeSpaceMB(FreeSpaceMB), workFolder_(std::move(workFolder)), start_(std::move(start)) {
    sourceFacts = [folder = workFolder_](const QString& source) {
        return SourceFactsCache::forThisRun(folder).factsOf(source);
    };
    cutPlanner = [folder = workFolder_](const QString& source, int mark) {
        if (!seekKeepsSound(source))
            return CutPlan{};
        return planCut(mark, [&](std::optional<double> seekTo) {
            return probeSeekLanding(folder, source, seekTo);
        });
    };
}

qint64 ScriptBuilder::startLauncher(const QString& workFolder, const QStringList& args) {
    return startRunGroup(workFolder + "/LauMin", args, workFolder);
}

bool ScriptBuilder::deleteOldScript() {
    const QString script = workFile("temp.bat");
    // A file that cannot be removed now will not be removable a moment later on this
    // system: no waiting and trying again.
    QFile::remove(script);
    return !QFile::exists(script);
}

BuildOutcome ScriptBuilder::toutCompresser(MainState& state) {
    BuildOutcome out;
    if (state.taskList.isEmpty())
        return out;
    const QString line = state.taskList.first();

    // Read the whole line before touching anything, so a hand-edited line that is not
    // valid leaves the old output file and the resume file as they were.
    EncoderContext ctx = state.ctx;
    const QString f5_14 = taskSubField(line, 5, 14);
    ctx.framerate = frameRateAfterEdit(f5_14, ctx.framerate);
    EncoderOptions opts;
    int j = 0;
    try {
        TaskSpec task = parseTaskLine(line);
        if (!task.progressMark)
            throw TaskLineError("the task has no progress mark");
        j = *task.progressMark;
        // The files as they are now: the list was checked when it was read, the disk may
        // have changed since. Nothing is read from a source that is no regular file.
        out.problem = taskPathProblem(task);
        if (out.problem)
            return out;
        // A line written without the source words (by a script, an earlier version) encodes
        // as the window's line for the same source: what the window learnt is read now.
        std::optional<SourceFacts> facts;
        if (!task.dvd && sourceFacts) {
            facts = sourceFacts(task.source);
            QString device = ctx.device;
            const ScreenLimits screen = screenLimits(getResolution(device));
            applySourceFacts(task, *facts, screen.lMax, screen.hMax);
        }
        // The speed choice's short-cuts depend on the source's picture.
        if (ctx.fastDecode && !task.dvd)
            ctx.sourcePicture = readSourcePicture(task.source);
        // The encoder writes beside the destination; an earlier file of that name stays
        // until the new one is known to be good.
        ctx.writePath = partialOutputPath(task.output);
        if (!task.dvd && task.cutStart && task.cutLength && !task.boxes.videoCopy && cutPlanner) {
            ctx.cut = cutPlanner(task.source, *task.cutStart);
            ctx.cut->intermediate = cutIntermediatePath(workFolder_);
        }
        opts = buildEncoderOptions(task, ctx);
        out.expected = expectationForTask(task, ctx, facts ? &*facts : nullptr);
    } catch (const TaskLineError& e) {
        out.problem =
            Problem{ProblemKind::TaskLineRefused,
                    QString("Invalid task line: %1\n%2").arg(QString::fromUtf8(e.what()), line),
                    "Lang_InvalidTaskLine",
                    {QString::fromUtf8(e.what()), line}};
        return out;
    }

    // The window shows the flags and frame rate of the task that runs.
    state.options = taskLineBoxes(line, flagValue, state.options);
    state.options.fps = f5_14;
    state.ctx.framerate = ctx.framerate;

    // The progress window names the output; an old file of that name is replaced once the
    // new one is good, but never the source under another spelling, and only when the encode
    // can fit on its disk.
    out.outputPath = opts.output;
    out.writePath = ctx.writePath;
    out.fichier = fileNameOf(opts.output);
    out.taskLine = line;
    out.source = opts.source;
    if (isSameFile(opts.source, opts.output)) {
        out.problem = Problem{ProblemKind::TaskCannotStart,
                              "The destination is the source itself: " + opts.output +
                                  "\nThe task was not encoded, and the source is kept.",
                              "Lang_TaskOntoSource",
                              {opts.output}};
        return out;
    }
    if (const auto size = taskSizeEstimateMB(line)) {
        const QString dest = QFileInfo(opts.output).absoluteFilePath();
        const qint32 free = freeSpaceMB ? freeSpaceMB(dest) : INT32_MAX;
        if (!freeSpaceMessage(*size, free).isEmpty()) {
            const QStringList args = {QString::number(free), opts.output,
                                      QString::number(*size * 1.1, 'f', 0)};
            out.problem = Problem{ProblemKind::TaskCannotStart,
                                  QString("The disk is full: %1 MB free for %2, about %3 MB "
                                          "needed.")
                                      .arg(args[0], args[1], args[2]),
                                  "Lang_TaskDiskFull",
                                  {args.begin(), args.end()}};
            return out;
        }
    }
    // Nothing beside the destination is touched while another run of ours writes it.
    QString otherWriter;
    out.writerLock = DestinationLock::acquire(opts.output, workFolder_, &otherWriter);
    if (!out.writerLock && !otherWriter.isEmpty()) {
        out.problem =
            Problem{ProblemKind::TaskCannotStart,
                    otherWriter + "\nThe task was not started; its file is left as it is."};
        return out;
    }
    // A partial file left by a run that was killed is ours and worthless.
    QFile::remove(ctx.writePath);
    if (!opts.cutIntermediate.isEmpty())
        QFile::remove(opts.cutIntermediate);

    // The resume file holds this task and the ones after it.
    try {
        writeTaskListFile(state.taskList, workFile("korbTaches.txt"));
    } catch (const std::exception&) {
        // Losing the resume file must not stop the encode.
    }

    // A stale script would run the previous task again.
    if (!deleteOldScript()) {
        out.problem = Problem{ProblemKind::WorkFileNotWritten,
                              "Unable to delete temporary file " + workFolder_ +
                                  "/temp.bat.\nEncoding stopped.",
                              "Lang_TempNotDeleted",
                              {workFolder_ + "/temp.bat"}};
        return out;
    }

    state.modeDVD = opts.dvd;
    if (opts.fourCC == "XVID")
        state.fourCC = "XVID";

    const QStringList lines =
        buildScriptLines(line, opts, j, resolveCaseInsensitive, ctx.writePath);
    try {
        SaveToOEMFile(lines, workFile("temp.bat"));
        writeTaskListFile(buildVcfLines(opts.output), workFile("Script.vcf"));
    } catch (const std::exception& e) {
        out.problem = Problem{ProblemKind::WorkFileNotWritten,
                              QString::fromUtf8(e.what()) + "\nEncoding stopped.",
                              "Lang_ScriptNotWritten",
                              {QString::fromUtf8(e.what())}};
        return out;
    }

    out.launcherPid = CompresserFichier(state, {"-e", QString::number(j), ReducePath(opts.output)});
    out.started = true;
    return out;
}

qint64 ScriptBuilder::CompresserFichier(MainState& state, const QStringList& launcherArgs) {
    QDir::setCurrent(workFolder_);
    const qint64 pid = start_(workFolder_, launcherArgs);
    if (!state.taskList.isEmpty())
        state.taskList.removeFirst();
    if (!state.preview && !state.taskView.isEmpty())
        state.taskView.removeFirst();
    return pid;
}

} // namespace vd
