/*
 * Carries out the commands given on a Session: it identifies sources, keeps the task list, and
 * runs batches, previews and repairs through one BatchRunner. Slow work on the player is done in
 * reader threads, which post their results back as queued calls, so the session and the caches of
 * facts and cut plans are used on the owner's thread. A start can therefore come in steps:
 * encodeAll waits for missing facts, whenCutsPlanned for missing plans, and then startBatch hands
 * over to the runner, which asks startHeadTask for each task. A preview and encodeNow set the
 * user's list aside and put it back when their run ends or does not start.
 */
#include "workbench/Workbench.h"

#include "jobs/EncodingScript.h"
#include "jobs/QualitySettings.h"
#include "jobs/TaskLine.h"
#include "jobs/TaskSpec.h"
#include "media/DvdTitle.h"
#include "media/MediaInfo.h"
#include "platform/KeyedError.h"
#include "platform/RunGroups.h"
#include "platform/SystemUtils.h"
#include "run/BatchQueue.h"
#include "run/BatchRunner.h"
#include "settings/FastDecode.h"
#include "settings/RegistryConfig.h"
#include "settings/SettingsFile.h"
#include "startup/SubtitleDefaults.h"
#include "syncrepair/SyncRepair.h"
#include "text/QWords.h"
#include "workfolder/Deployment.h"

#include <mutex>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <thread>
#include <utility>
#include <vector>

namespace vd {

// Fills the fields that encoderContext later copies, so it must run before a context is taken. The
// one FntFile call gives both the font file and, through the pointer, the subtitle size.
void setUpSessionWithoutWindow(Session& s, const QString& workFolder) {
    s.TempRep = workFolder;
    s.orientation = storedOrientation(s.store());
    s.FontFile = FntFile(s.store(), workFolder, &s.SubSize);
    s.encoding = encodingFromLocale();
}

// What the reader threads share with the Workbench. Each reader holds the mailbox by shared_ptr,
// and a null receiver tells it to stop. The lock guards the receiver only; the list of threads is
// left to the owner.
struct Workbench::FactsMailbox {
    std::mutex lock;
    Workbench* receiver = nullptr;
    std::vector<std::thread> readers; // started and joined on the owner's thread
    // Only saves the work on a further source: the answer can be out of date at once, so a reader
    // looks at the receiver again under the lock before it posts.
    bool open() {
        const std::lock_guard hold(lock);
        return receiver != nullptr;
    }
};

Workbench::Workbench(Session& session, QObject* parent)
    : QObject(parent), session_(session), factsMailbox_(std::make_shared<FactsMailbox>()) {
    factsMailbox_->receiver = this;
    // The working folder is read at each call, so a folder chosen later is used too.
    playerStart_ = [this](const PlayerCommand& command) {
        return startPlayer(command, session_.TempRep);
    };
    // Gives a number from 0 to bound - 1; the bound must be above zero.
    previewDraw = [](qint32 bound) { return QRandomGenerator::global()->bounded(bound); };
}

Workbench::~Workbench() {
    // A reader still running finishes its current source (the player's time limit bounds
    // it) and posts nothing more; none outlives the program's objects.
    {
        // The lock must be released before the joins, or a reader waiting for it would never end.
        // Calls already posted are dropped by Qt together with their receiver.
        const std::lock_guard hold(factsMailbox_->lock);
        factsMailbox_->receiver = nullptr;
    }
    for (std::thread& t : factsMailbox_->readers)
        t.join();
}

// A snapshot: later changes of the session do not reach it. The window's run takes a new one for
// each task, so a changed device or fast-decode choice counts from the next task on.
EncoderContext Workbench::encoderContext() const {
    EncoderContext ctx;
    ctx.device = session_.device;
    ctx.orientation = session_.orientation;
    ctx.framerate = session_.Framerate;
    ctx.fontFile = session_.FontFile;
    ctx.encoding = session_.encoding;
    ctx.subSize = session_.SubSize;
    ctx.audioFormatTag = session_.audioFormatTag;
    ctx.audioFormatSource = session_.audioFormatSource;
    ctx.fastDecode = fastDecodeChoice(session_.store());
    return ctx;
}

// --- Sources ------------------------------------------------------------------------------

QString Workbench::fileProblem(const QString& path) {
    // A folder gets the same words as a missing path.
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        return QString("The file \"%1\" does not exist.").arg(path);
    if (fi.size() == 0)
        return QString("The file \"%1\" is empty.").arg(path);
    return {};
}

QString Workbench::identifiedProblem(const Identification& id) {
    // A log the identification cannot read: the source change reports it itself.
    if (id.failed())
        return {};
    // Every stream the player can show has a format; an audio file or garbage has none.
    if (id.description.VidInfo.dsMediaVideoFourCC == "UNKNOWN")
        return QString("The file \"%1\" holds no video that can be read.").arg(id.source);
    return {};
}

// Made at the first use and kept. The working folder is handed over at each call, since it may
// have changed since then.
SourceIdentifier& Workbench::identifier() {
    if (!identifier_) {
        identifier_ = new SourceIdentifier(session_.TempRep, this);
        connect(identifier_, &SourceIdentifier::identified, this,
                [this](const Identification& id) { identified_.insert(id.source, id); });
        connect(identifier_, &SourceIdentifier::idle, this, [this] {
            // The stored function is emptied before it runs: it may ask for a new identification,
            // which would otherwise replace the function while it is running.
            if (auto next = std::exchange(afterIdentified_, {}))
                next();
        });
    }
    identifier_->setWorkFolder(session_.TempRep);
    return *identifier_;
}

// A new request replaces the one under way: its results are dropped and its `then` never runs.
// With no files `then` runs before this method returns, otherwise only once the identifier is
// idle.
void Workbench::identifyThen(const QStringList& files, std::function<void()> then) {
    if (identifier_)
        identifier_->cancel();
    identified_.clear();
    if (files.isEmpty()) {
        afterIdentified_ = {};
        then();
        return;
    }
    // Set before the first file is handed over, so that the identifier cannot become idle without
    // it. The results in identified_ last only while `then` runs; a caller that needs them longer
    // must copy them.
    afterIdentified_ = [this, then = std::move(then)] {
        then();
        identified_.clear();
    };
    for (const QString& f : files)
        identifier().identify(f);
}

Workbench::DescribedSource
Workbench::describeSource(const QString& source, const Identification& id, bool frameRateShown) {
    // Everything that belongs to the former source is reset before the failure test, so a source
    // that cannot be read does not keep the crop or size of the one before it. The size starts
    // from the device's screen limits.
    session_.Crop1 = 0;
    session_.Crop2 = 0;
    session_.Coup1 = " ";
    session_.Coup2 = " ";
    if (!frameRateShown)
        session_.Framerate = "25.000";
    session_.VidH = QString::number(session_.maxHeight);
    session_.VidL = QString::number(session_.maxWidth);
    session_.Vidsize = 1;
    // Throws with the session already reset but streams still as they were; the caller has to
    // catch it.
    if (id.failed())
        throw MediaError(id.error.toStdString());

    DescribedSource shown;
    // A copy, because prepareDvdTitle below changes it; the duration, the video data and the audio
    // streams are therefore taken from it a second time for a DVD title.
    SourceDescription d = id.description;
    session_.VidInfo = d.VidInfo;
    session_.nb_audio = d.nb_audio;
    streams.audio = d.audioStreams;
    streams.subtitles = d.subtitleStreams;
    shown.audioMoves = audioSliderMoves(session_.VidInfo);
    session_.Vidsize = d.Vidsize;
    session_.FourCC = d.FourCC;
    session_.Framerate = d.Framerate;
    session_.sourceSizeMiB = session_.VidInfo.dsMediaFileSize;
    // The tag is kept with the path it was read from, so that both reach the encoder context as a
    // pair.
    session_.audioFormatTag = session_.VidInfo.dsMediaAudioFormatTag;
    session_.audioFormatSource = source;
    fitOutputToSource(session_);

    session_.modeDVD = false;
    if (isDvdTitle(source)) {
        shown.dvdTitle = true;
        session_.modeDVD = true;
        const DvdTitle title = prepareDvdTitle(source, session_.TempRep, d, id.dvdListing);
        session_.vobBase = title.fich_vob;
        session_.vobCount = title.nbVobs;
        session_.VidInfo.dsMediaDuration = d.VidInfo.dsMediaDuration;
        session_.VidInfo.dsMediaVideoComp = d.VidInfo.dsMediaVideoComp;
        session_.Vidsize = d.Vidsize;
        streams.audio = d.audioStreams;
        streams.dvdSubtitles = title.dvdSubtitles;
        shown.dvdDestination = title.destination;
    }
    // A title with one VOB is handled as a plain file: modeDVD goes back to false, while
    // shown.dvdTitle stays true.
    if (session_.vobCount < 2)
        session_.modeDVD = false;
    session_.sub = " ";
    // Made last, from the description as the DVD step left it. The list has one entry, which
    // startPreview reads as value(0).
    session_.sourceOptions = {sourceEncoderOptions(d)};
    return shown;
}

// --- Task queue ---------------------------------------------------------------------------

void Workbench::setTaskView(const QStringList& lines) {
    // session_.taskList must be up to date before this call, because readListFacts goes through
    // that list and not through the view lines.
    session_.taskView = lines;
    emit taskViewChanged(lines);
    readListFacts();
}

void Workbench::readListFacts() {
    QStringList wanted;
    for (const QString& line : std::as_const(session_.taskList)) {
        try {
            // Passes over a source whose facts are known, on their way or not needed. Two lines
            // with the same source lead to one reading.
            const TaskSpec t = parseTaskLine(line);
            if (t.dvd || hasSourceWords(t.extras) || listFacts_.contains(t.source) ||
                factsPending_.contains(t.source) || wanted.contains(t.source) ||
                describedSources_.contains(t.source) || !QFileInfo(t.source).isFile() ||
                QFileInfo(t.source).size() == 0)
                continue; // a task start refuses a missing or empty source anyway
            // What the headers tell takes under a millisecond: only the player waits aside.
            if (const std::optional<SourceFacts> headers = headerSourceFacts(t.source)) {
                listFacts_.insert(t.source, *headers);
                continue;
            }
            wanted << t.source;
        } catch (const std::exception&) {
            // A line the task start will refuse needs no facts.
        }
    }
    if (wanted.isEmpty())
        return;
    // Marked before the reader starts: a second call does not read them again, and encodeAll sees
    // that it has to wait.
    for (const QString& w : std::as_const(wanted))
        factsPending_.insert(w);
    // The headers first, else the player with its time limit: seconds for a broken file,
    // which the window must not wait for.
    factsMailbox_->readers.emplace_back([mailbox = factsMailbox_, work = session_.TempRep, wanted] {
        // Works on copies of the folder and the list and never touches the session, which belongs
        // to the owner's thread.
        for (const QString& source : wanted) {
            if (!mailbox->open())
                return;
            const SourceFacts facts = readSourceFacts(source, work);
            // Held from the test of the receiver until the call is posted, so the destructor
            // cannot go on in between and leave a dangling pointer.
            const std::lock_guard hold(mailbox->lock);
            Workbench* receiver = mailbox->receiver;
            if (!receiver)
                return;
            QMetaObject::invokeMethod(
                receiver, [receiver, source, facts] { receiver->factsArrived(source, facts); },
                Qt::QueuedConnection);
        }
    });
}

namespace {

// The line break keeps path and mark apart: "a1" with 2 and "a" with 12 would otherwise share the
// key "a12".
QString cutKey(const QString& source, int mark) {
    return source + '\n' + QString::number(mark);
}

} // namespace

// Runs `start` at once when no plan is missing and returns its outcome. Otherwise it returns an
// empty outcome and runs `start` once the last plan is in; a problem then comes through
// runRefusedLater. An empty outcome thus does not prove that a run has started.
WorkOutcome Workbench::whenCutsPlanned(std::function<WorkOutcome()> start) {
    if (afterCutsPlanned_)
        return {}; // a start already waits for its plans
    QList<std::pair<QString, int>> wanted;
    for (const QString& line : std::as_const(session_.taskList)) {
        try {
            const TaskSpec t = parseTaskLine(line);
            // A plan is needed only for a cut with both start and length, outside DVD titles,
            // whose picture is not just copied. Plans found earlier and doubles in the list are
            // passed over.
            if (t.dvd || !t.cutStart || !t.cutLength || t.boxes.videoCopy ||
                cutPlans_.contains(cutKey(t.source, *t.cutStart)) ||
                wanted.contains({t.source, *t.cutStart}))
                continue;
            wanted.append({t.source, *t.cutStart});
        } catch (const std::exception&) {
            // The task start refuses it.
        }
    }
    if (wanted.isEmpty())
        return start();
    // Both are set before the reader starts. A filled afterCutsPlanned_ also marks a pending
    // start, which makes startPreview and encodeNow return without touching the list.
    cutsPlanning_ = static_cast<int>(wanted.size());
    afterCutsPlanned_ = std::move(start);
    factsMailbox_->readers.emplace_back([mailbox = factsMailbox_, work = session_.TempRep, wanted] {
        for (const auto& [source, mark] : wanted) {
            if (!mailbox->open())
                return;
            // A source whose sound a seek would not keep is sent back with this default plan
            // instead of being left out, or the count of awaited plans would never reach zero.
            CutPlan plan;
            if (seekKeepsSound(source))
                plan = planCut(mark, [&](std::optional<double> seekTo) {
                    return probeSeekLanding(work, source, seekTo);
                });
            const std::lock_guard hold(mailbox->lock);
            Workbench* receiver = mailbox->receiver;
            if (!receiver)
                return;
            const QString key = cutKey(source, mark);
            QMetaObject::invokeMethod(
                receiver, [receiver, key, plan] { receiver->cutPlanArrived(key, plan); },
                Qt::QueuedConnection);
        }
    });
    return {};
}

void Workbench::cutPlanArrived(const QString& key, const CutPlan& plan) {
    // Kept under source and mark, so a later run with the same cut does not probe again.
    cutPlans_.insert(key, plan);
    // With three plans wanted the count goes 2, 1, 0, and only the third arrival starts the run.
    if (--cutsPlanning_ > 0)
        return;
    // Emptied before the call, so that the start no longer counts as pending while it runs.
    if (const auto start = std::exchange(afterCutsPlanned_, {}))
        if (const WorkOutcome o = start())
            emit runRefusedLater(*o);
}

void Workbench::factsArrived(const QString& source, const SourceFacts& facts) {
    listFacts_.insert(source, facts);
    factsPending_.remove(source);
    // The set holds the sources of all readers, so the signal and a waiting run come only after
    // the last of them.
    if (!factsPending_.isEmpty())
        return;
    emit listFactsRead();
    // The wish to run is used up here: facts that arrive later do not start a second batch.
    if (std::exchange(runWhenFactsRead_, false))
        if (const WorkOutcome o = whenCutsPlanned([this] { return startBatch(); }))
            emit runRefusedLater(*o);
}

// Any problem returned means that nothing was queued, though the crop may already have been
// adjusted. The checks go from the empty fields through the free space to a destination that is
// the source itself.
WorkOutcome Workbench::addTasks(const OptionValues& options, const QString& source,
                                const QString& destination, const FreeSpaceTexts& spaceTexts) {
    if (source.isEmpty() || destination.isEmpty())
        return Problem{ProblemKind::FieldEmpty, "A needed field is empty !", "Lang_EmptyField"};
    keepCropAtLeastOutput(session_);
    const QString free =
        freeSpaceMessage(session_.estimatedSizeMB, FreeSpaceMB(destination), spaceTexts);
    // The message is empty when the space is enough, so any text stops the task.
    if (!free.isEmpty())
        return Problem{ProblemKind::TaskCannotStart, free};
    if (const QString dest = destinationOntoSource(session_, destination); !dest.isEmpty())
        return Problem{ProblemKind::TaskCannotStart,
                       "The destination is the source itself:\n" + dest +
                           "\nChoose another destination file.",
                       "Lang_DestinationIsSource",
                       {dest}};
    // The window identified these: their lines carry what reads them.
    for (const QString& described : std::as_const(session_.sources))
        describedSources_.insert(described);
    // The "vd::" reaches the free function that this method's own name hides. The sources had to
    // be noted as described before setTaskView, whose reading of facts passes over them.
    vd::addTasks(session_, options, sound, source, destination);
    setTaskView(session_.taskView);
    emit tasksAdded();
    return {};
}

WorkOutcome Workbench::encodeNow(const OptionValues& options, const QString& source,
                                 const QString& destination, const FreeSpaceTexts& spaceTexts) {
    if (source.isEmpty() || destination.isEmpty())
        return Problem{ProblemKind::FieldEmpty, "A needed field is empty !", "Lang_EmptyField"};
    // Tested before the queue is touched: setting it aside a second time would overwrite the tasks
    // already held.
    if (afterCutsPlanned_)
        return {}; // a run is about to start: the queue it may have set aside stays
    // The queued tasks wait aside, as they do for a preview, and follow this one's run.
    encodeNowTasks_ = session_.taskList;
    encodeNowView_ = session_.taskView;
    encodeNowHeld_ = true;
    vd::clearTasks(session_);
    setTaskView(session_.taskView);
    // If the task is refused, the list stays empty, nothing starts and the queue comes back below;
    // the refusal is then reported in place of the run's outcome.
    const WorkOutcome added = addTasks(options, source, destination, spaceTexts);
    return whenCutsPlanned([this, added] {
        const WorkOutcome run = startBatch();
        // When the run did start, the runner's finished handler puts the queue back instead.
        if (!runner().isRunning())
            putBackEncodeNowQueue(); // nothing started: the queue comes back at once
        return added ? added : run;
    });
}

void Workbench::putBackEncodeNowQueue() {
    // The finished handler calls this after every run; the flag makes it do nothing unless a queue
    // is held, and prevents it from being added twice.
    if (!std::exchange(encodeNowHeld_, false))
        return;
    // A task the run left (stopped, or never started) stays ahead of the queue.
    session_.taskList += std::exchange(encodeNowTasks_, {});
    // The list was joined first, as setTaskView needs it. With X left by the run and A, B held,
    // both list and view read X, A, B.
    setTaskView(session_.taskView + std::exchange(encodeNowView_, {}));
}

WorkOutcome Workbench::encodeAll() {
    // A task must not start before the facts of its source are in.
    if (!factsPending_.isEmpty() && !session_.taskList.isEmpty()) {
        // Nothing is reported yet: factsArrived starts the batch when the last fact is in.
        runWhenFactsRead_ = true;
        return {};
    }
    return whenCutsPlanned([this] { return startBatch(); });
}

WorkOutcome Workbench::startBatch() {
    session_.batchTaskCount = static_cast<int>(session_.taskList.size());
    // An empty batch is no error: there is no signal and no problem.
    if (prepareBatch(session_.taskList, session_.TempRep) == 0)
        return {};
    // Sent before the start, so listeners also hear it for a start that is then refused.
    emit runStarting();
    if (!runner().start(session_.batchTaskCount)) {
        // Without a refusal text the runner had no task it could start; the caller still gets a
        // problem, with empty words.
        if (runner().refusal().isEmpty())
            batchStartedNothing(session_.taskList, session_.TempRep);
        return Problem{ProblemKind::RunRefused,
                       runner().refusal(),
                       runner().refusalKey(),
                       {runner().refusalArgs().begin(), runner().refusalArgs().end()}};
    }
    return {};
}

WorkOutcome Workbench::openTaskList(const QString& path) {
    // On a problem the shown view is left as it was.
    if (auto problem = loadTaskList(session_, path))
        return problem;
    setTaskView(session_.taskView);
    return {};
}

WorkOutcome Workbench::saveTaskList(const QString& path) const {
    // The writer throws for a file it cannot write and for a line that holds a line break; both
    // become a problem for the caller.
    try {
        writeTaskListFile(session_.taskList, path);
    } catch (const std::exception& e) {
        return problemOf(ProblemKind::FileNotWritten, e);
    }
    return {};
}

void Workbench::removeTask(qsizetype row) {
    vd::removeTask(session_, row);
    setTaskView(session_.taskView);
}

void Workbench::clearTasks() {
    vd::clearTasks(session_);
    setTaskView(session_.taskView);
}

// --- Stored choices and settings files ---------------------------------------------------

void Workbench::storeChoices(const OptionValues& options) {
    SaveConfig(session_.store(), options);
}

OptionValues Workbench::storedChoices(const OptionValues& current) const {
    return RestoreConfig(session_.store(), current);
}

void Workbench::takeProfile(const OptionValues& options) {
    session_.device = options.device;
    session_.orientation = options.orientation;
    session_.screenLevel = options.archosScreen;
}

WorkOutcome Workbench::readSettingsFile(const QString& path, OptionValues& values) const {
    Checked<OptionValues> read = vd::readSettingsFile(path);
    // `values` is changed only after a successful reading, so a bad file leaves the caller's
    // choices alone.
    if (!read)
        return read.problem;
    values = std::move(read.value);
    return {};
}

WorkOutcome Workbench::writeSettingsFile(const QString& path, const OptionValues& options) const {
    try {
        vd::writeSettingsFile(path, options);
    } catch (const std::exception& e) {
        return problemOf(ProblemKind::FileNotWritten, e);
    }
    return {};
}

// --- Preview ------------------------------------------------------------------------------

WorkOutcome Workbench::startPreview(const OptionValues& options, const QString& source,
                                    const QString& destinationField, bool powerOffChosen) {
    const bool dvd = session_.modeDVD;
    // Outside DVD mode the first destination of the session is used, with the field as fallback
    // when there is none.
    const QString destination =
        dvd ? destinationField : session_.destinations.value(0, destinationField);
    if (source.isEmpty() || destination.isEmpty())
        return Problem{ProblemKind::FieldEmpty, "A needed field is empty !", "Lang_EmptyField"};
    if (afterCutsPlanned_)
        return {}; // a run is about to start: the list it set aside stays as it is
    keepCropAtLeastOutput(session_);
    // The runner works on session_.taskList, so the user's tasks wait in spareTaskList_ while the
    // list holds the one preview line. Every way out from here on must go through
    // putBackAfterPreview.
    spareTaskList_ = session_.taskList;
    session_.taskList.clear();
    dvdBeforePreview_ = dvd;
    QDir::setCurrent(session_.TempRep);
    session_.sub = escapeSubtitleOptions(session_.sub);

    const qint32 seconds = session_.VidInfo.dsMediaDuration;
    // A random second of the source: a duration of 5400 gives 0 to 5399. An unknown duration gives
    // 0, as the draw needs a bound above zero.
    const qint32 r = seconds > 0 && previewDraw ? previewDraw(seconds) : 0;
    TaskChoices c = taskChoices(session_, options, sound);
    // A DVD preview reads the title's first VOB: the base "/d/VTS_01" gives "/d/VTS_01_1.vob".
    c.source = dvd ? session_.vobBase + "_1.vob" : source;
    // The excerpt has a file of its own in the working folder: the destination, perhaps a
    // finished encode, stays as it is.
    const QString excerpt = previewExcerptPath(session_.TempRep);
    QFile::remove(excerpt); // an old excerpt must not be played for this one
    c.destination = excerpt;
    c.subtitleOptions = withSourceOptions(c.subtitleOptions, session_.sourceOptions.value(0));
    session_.taskList << previewTaskLine(c, previewCutStart(seconds, r, dvd), dvd);
    // buildHeadTask and the runner take the mode from the session, so the excerpt runs as a plain
    // file; dvdBeforePreview_ brings the mode back.
    if (dvd)
        session_.modeDVD = false;

    // Must come before the start, because buildHeadTask hands this mark to the script builder.
    setPreviewMark(true);
    // Ten seconds of preview never power the computer off, whatever the box says.
    runner().setPowerOff(false);
    // The power-off choice is captured by value, since the start may run long after this method
    // has returned.
    return whenCutsPlanned([this, powerOffChosen] {
        const WorkOutcome run = startBatch();
        if (!runner().isRunning()) {
            // Nothing was encoded: the user's own list comes back at once.
            putBackAfterPreview(powerOffChosen);
        }
        return run;
    });
}

void Workbench::setPreviewMark(bool running) {
    previewRunning_ = running;
    emit previewRunningChanged(running);
}

// Undoes what startPreview replaced: the list, the DVD mode and the power-off choice. It is used
// both when nothing started and when the preview has ended.
void Workbench::putBackAfterPreview(bool powerOffChosen) {
    session_.taskList = spareTaskList_;
    setPreviewMark(false);
    runner().setPowerOff(powerOffChosen);
    session_.modeDVD = dvdBeforePreview_;
    dvdBeforePreview_ = false;
}

void Workbench::previewEnded(bool powerOffChosen) {
    if (!previewRunning_)
        return; // already ended: the excerpt plays once
    putBackAfterPreview(powerOffChosen);
    const QString excerpt = previewExcerptPath(session_.TempRep);
    // startPreview deleted the former excerpt, so a file found here comes from this preview; after
    // a failed one there is nothing to play.
    if (QFileInfo(excerpt).isFile() && playerStart_)
        playerStart_(playerCommand(session_.TempRep, session_.orientation, excerpt));
}

// --- Finishing tools ----------------------------------------------------------------------

WorkOutcome Workbench::startRepair(const QString& chosen) {
    switch (repairRefusal(chosen)) {
    case RepairRefusal::OntoItself:
        return Problem{ProblemKind::RepairRefused,
                       "The repaired file would be written over the file itself:\n" + chosen +
                           "\nOnly files whose name ends in \".avi\" can be repaired.",
                       "Lang_RepairOntoItself",
                       {chosen}};
    case RepairRefusal::TemporaryName:
        return Problem{ProblemKind::RepairRefused,
                       "This file has the name of a temporary file, which is deleted when the "
                       "repair ends:\n" +
                           chosen + "\nRename it, then repair it.",
                       "Lang_RepairTemporaryName",
                       {chosen}};
    case RepairRefusal::None:
        break;
    }
    const QString script = session_.TempRep + "/temp.bat";
    // Deleted first, so that a failure before the new script is written does not leave an older
    // one in its place.
    QFile::remove(script);
    try {
        SaveToOEMFile(repairScriptLines(chosen, resynchedPath(chosen)), script);
    } catch (const std::exception& e) {
        return problemOf(ProblemKind::WorkFileNotWritten, e);
    }
    QDir::setCurrent(session_.TempRep);
    // This path is what tells startHeadTask that the next task is a repair, so it has to be set
    // before the runner starts.
    repairSource_ = chosen;
    emit runStarting();
    if (!runner().start(1)) {
        // Left in place, the path would turn the first task of the next ordinary batch into this
        // repair.
        repairSource_.clear();
        repairRunning_ = false;
        return Problem{ProblemKind::RunRefused,
                       runner().refusal(),
                       runner().refusalKey(),
                       {runner().refusalArgs().begin(), runner().refusalArgs().end()}};
    }
    return {};
}

void Workbench::playUpright(const QString& file) {
    if (playerStart_)
        playerStart_(playerCommand(session_.TempRep, session_.orientation, file));
}

// --- The run ------------------------------------------------------------------------------

BatchRunner& Workbench::runner() {
    // Made at the first use with the working folder of that moment, so TempRep must be set before
    // anything asks for the runner.
    if (!runner_) {
        BatchRunner::Tasks tasks;
        tasks.startHeadTask = [this] { return startHeadTask(); };
        // During a repair the list is reported as empty, so the batch ends after that one task
        // even when others are queued.
        tasks.taskListEmpty = [this] { return repairRunning_ || session_.taskList.isEmpty(); };
        tasks.modeDVD = [this] { return session_.modeDVD; };
        runner_ = std::make_unique<BatchRunner>(session_.TempRep, std::move(tasks));
        // A repair is a batch of its own: the tasks queued meanwhile wait for encode-all.
        connect(runner_.get(), &BatchRunner::finished, this, [this] {
            repairRunning_ = false;
            repairSource_.clear();
            putBackEncodeNowQueue();
        });
    }
    return *runner_;
}

void Workbench::endRunForExit() {
    // Looks at runner_ itself, because runner() would create one just to end the program.
    if (runner_ && runner_->isRunning())
        runner_->halt();
    endAllRunGroups();
}

BuildOutcome Workbench::startHeadTask() {
    // A repair is a single task: once it has started, the runner gets nothing more.
    if (repairRunning_)
        return {};
    if (repairSource_.isEmpty())
        return buildHeadTask();
    // Taken and cleared in one step, so the repair is started once; repairRunning_ below stands
    // for it until the runner has finished.
    const QString chosen = std::exchange(repairSource_, QString());
    const QString repaired = resynchedPath(chosen);
    BuildOutcome out;
    QDir::setCurrent(session_.TempRep);
    // No script is built here: the launcher runs the "temp.bat" that startRepair wrote into the
    // working folder. The remaining fields tell the runner which file to expect and how to judge
    // it.
    out.launcherPid = launcherStart_(session_.TempRep, repairLauncherArgs(chosen));
    out.started = true;
    out.fichier = fileNameOf(repaired);
    out.outputPath = repaired;
    out.source = chosen;
    out.expected = repairExpectation();
    session_.lastOutputName = out.fichier;
    repairRunning_ = true;
    return out;
}

BuildOutcome Workbench::buildHeadTask() {
    // The builder works on this copy of the session's state. What it changes, such as the list
    // without the started task, is written back after the call.
    MainState st;
    st.taskList = session_.taskList;
    st.taskView = session_.taskView;
    st.ctx = encoderContext();
    // The callback is optional; without it the builder starts from default options.
    if (currentOptions)
        st.options = currentOptions();
    st.modeDVD = session_.modeDVD;
    st.fourCC = session_.FourCC;
    st.preview = previewRunning_;
    ScriptBuilder scriptBuilder(session_.TempRep, launcherStart_);
    // The window never waits on the player when a task starts: what was read for the list in
    // the background, else what the headers tell, else the line as it stands (the window
    // wrote the reading words when it identified the source).
    scriptBuilder.sourceFacts = [this](const QString& source) {
        // The facts are looked up when the builder asks, so those that arrived after the task was
        // queued are used as well.
        const auto known = listFacts_.constFind(source);
        if (known != listFacts_.constEnd())
            return *known;
        return headerSourceFacts(source).value_or(SourceFacts{});
    };
    // Found before the run started; a plan missing all the same decodes from the start,
    // slower but as exact.
    scriptBuilder.cutPlanner = [this](const QString& source, int mark) {
        return cutPlans_.value(cutKey(source, mark));
    };
    const BuildOutcome out = scriptBuilder.toutCompresser(st);
    // The list goes back before setTaskView, which reads it. The view is passed on only when it
    // changed, so an unchanged one sends no signal.
    session_.taskList = st.taskList;
    if (st.taskView != session_.taskView)
        setTaskView(st.taskView);
    session_.Framerate = st.ctx.framerate;
    session_.modeDVD = st.modeDVD;
    session_.FourCC = st.fourCC;
    // Sent for a refused task too, so the options shown follow the line that was tried.
    emit taskOptionsShown(st.options);
    if (out.started)
        session_.lastOutputName = out.fichier;
    else if (out.problem)
        emit taskRefused(*out.problem);
    return out;
}

} // namespace vd
