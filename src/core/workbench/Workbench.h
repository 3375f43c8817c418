#pragma once
// The main window's work without the window: the choices the session does not hold (sound,
// preview run, the list kept aside), the queue's workflows (add, encode now, encode all,
// preview, sync repair, upright playback, task-list files) and the one encoder context of a
// run. The window maps its controls to this state and draws it; the headless run takes the
// same encoder context.

#include "excerpt/Playback.h"
#include "jobs/CutPlan.h"
#include "jobs/QualitySettings.h"
#include "jobs/ScriptBuilder.h"
#include "media/SourceFacts.h"
#include "media/SourceIdentifier.h"
#include "platform/Problem.h"
#include "session/Session.h"
#include "session/TaskQueue.h"
#include "settings/OptionValues.h"

#include <functional>
#include <memory>
#include <optional>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vd {

class BatchRunner;

// What a workflow gives back: nothing, or why it did nothing.
using WorkOutcome = std::optional<Problem>;

// A session for a run without the window: its working folder and what the window's start
// gives its own (stored orientation, subtitle font and size, the locale's code page), so one
// task list gives the same scripts from both.
void setUpSessionWithoutWindow(Session& s, const QString& workFolder);

class Workbench : public QObject {
    Q_OBJECT
public:
    using PlayerStart = std::function<qint64(const PlayerCommand& command)>;

    explicit Workbench(Session& session, QObject* parent = nullptr);
    ~Workbench() override;

    Session& session() { return session_; }
    const Session& session() const { return session_; }

    // --- Choices of the next task -------------------------------------------------------
    // The sound sliders' values, written into the task as they are.
    SoundTexts sound{"44100", "96", "Stereo"};
    // The option controls' values when a task is built; the window supplies them.
    std::function<OptionValues()> currentOptions;

    // The context every task of a run is encoded with, from the window or the headless run.
    EncoderContext encoderContext() const;

    // --- Sources ------------------------------------------------------------------------
    // What can be told of a file without running anything; "" when nothing.
    static QString fileProblem(const QString& path);
    // What an identification tells against encoding its file; "" when nothing.
    static QString identifiedProblem(const Identification& id);
    // Identifies the files one after another without blocking, then runs `then` with their
    // answers in identified(); an earlier identification still running is dropped.
    void identifyThen(const QStringList& files, std::function<void()> then);
    bool identifying() const { return identifier_ && identifier_->isBusy(); }
    const QHash<QString, Identification>& identified() const { return identified_; }

    // What the window shows of a source taken into the session.
    struct DescribedSource {
        QList<SliderMove> audioMoves; // the audio sliders set for the source's sound
        bool dvdTitle = false;        // a title of several VOBs
        QString dvdDestination;       // named by the title's information file, or ""
    };
    // Takes the identified source into the session: picture, length, frame rate, audio
    // format, DVD title and streams; the output size and cut start again. With the frame
    // rate not shown, a source without an answer keeps 25 frames per second. Throws
    // MediaError when the identification failed, the session cleared as far as it got.
    DescribedSource describeSource(const QString& source, const Identification& id,
                                   bool frameRateShown);

    // The streams of the described source, as the stream window lists them.
    struct StreamLists {
        QStringList audio, subtitles, dvdSubtitles;
    };
    StreamLists streams;

    // --- Task queue ---------------------------------------------------------------------
    // The current choices as tasks at the end of the list.
    WorkOutcome addTasks(const OptionValues& options, const QString& source,
                         const QString& destination, const FreeSpaceTexts& spaceTexts);
    // The current choices as one task run at once; the queue waits aside and comes back
    // after the run (at once when nothing started).
    WorkOutcome encodeNow(const OptionValues& options, const QString& source,
                          const QString& destination, const FreeSpaceTexts& spaceTexts);
    // Runs the task list; RunRefused when nothing runs. While the facts of listed sources
    // are still being read, the run starts when they are in (runRefusedLater then says
    // why it did not).
    WorkOutcome encodeAll();
    // Task-list files: a file that cannot be read or written leaves the list as it was.
    WorkOutcome openTaskList(const QString& path);
    WorkOutcome saveTaskList(const QString& path) const;
    void removeTask(qsizetype row);
    void clearTasks();
    // The window shows this view of the task list; it follows every change. Lines that lack
    // the words that read their source (a list written by a script or an earlier version)
    // have their source's facts read meanwhile, off the window's thread.
    void setTaskView(const QStringList& lines);
    // Sources of listed lines whose facts are still being read.
    bool readingListFacts() const { return !factsPending_.isEmpty(); }
    // The facts read for listed lines, by source.
    const QHash<QString, SourceFacts>& listFacts() const { return listFacts_; }

    // --- Stored choices and settings files -----------------------------------------------
    void storeChoices(const OptionValues& options);
    // The stored choices over `current` (what the store lacks stays).
    OptionValues storedChoices(const OptionValues& current) const;
    // The device profile of `options` becomes the session's.
    void takeProfile(const OptionValues& options);
    // A settings file read whole into `values`; a bad file changes nothing.
    WorkOutcome readSettingsFile(const QString& path, OptionValues& values) const;
    WorkOutcome writeSettingsFile(const QString& path, const OptionValues& options) const;

    // --- Preview ------------------------------------------------------------------------
    // Ten seconds of the current choices into the working folder's excerpt; the task list
    // and the DVD flag wait aside until previewEnded().
    WorkOutcome startPreview(const OptionValues& options, const QString& source,
                             const QString& destination, bool powerOffChosen);
    bool previewRunning() const { return previewRunning_; }
    // The mark alone, as a preview's start sets it, for a run started by other means.
    void setPreviewMark(bool running);
    // The list kept aside while a preview runs.
    const QStringList& spareTaskList() const { return spareTaskList_; }
    // Puts the list and DVD flag back, restores the power-off choice and plays the excerpt.
    void previewEnded(bool powerOffChosen);
    // The preview's random draw from 0 to bound - 1; tests fix it.
    std::function<qint32(qint32 bound)> previewDraw;

    // --- Finishing tools ----------------------------------------------------------------
    // A batch of its own that copies `chosen` into a resynchronised file.
    WorkOutcome startRepair(const QString& chosen);
    // Plays `file` in its own window, turned like the device.
    void playUpright(const QString& file);

    // --- The run ------------------------------------------------------------------------
    BatchRunner& runner();
    // The program ends: a running batch stops (its tasks stay for the next start) and no
    // process it started lives on.
    void endRunForExit();
    // Builds and starts the head task (toutCompresser); a started task's boxes and frame
    // rate are reported by taskOptionsShown.
    BuildOutcome buildHeadTask();
    void setLauncherStart(ScriptBuilder::LauncherStart start) { launcherStart_ = std::move(start); }
    void setPlayerStart(PlayerStart start) { playerStart_ = std::move(start); }

signals:
    void taskViewChanged(const QStringList& lines);
    void listFactsRead(); // every fact asked for the listed lines is in
    // An encode-all that waited for those facts did not start a run.
    void runRefusedLater(const vd::Problem& why);
    void tasksAdded();  // the choices went into the list: the window empties its fields
    void runStarting(); // a batch is about to start: the window waits for its end
    void previewRunningChanged(bool running);
    void taskRefused(const vd::Problem& why); // the head task could not start
    // The check boxes and frame-rate text of the task that started, for the window.
    void taskOptionsShown(const vd::OptionValues& options);

private:
    BuildOutcome startHeadTask(); // the pending repair, or the head task
    WorkOutcome startBatch();
    void readListFacts();
    void factsArrived(const QString& source, const SourceFacts& facts);
    // Runs `start` once every cut task of the list knows where its decoding starts: the
    // player's seeks are tried off the window's thread. Returns start()'s outcome when no
    // plan had to be found; else nothing, and runRefusedLater says a later refusal.
    WorkOutcome whenCutsPlanned(std::function<WorkOutcome()> start);
    void cutPlanArrived(const QString& key, const CutPlan& plan);
    void putBackEncodeNowQueue();
    void putBackAfterPreview(bool powerOffChosen);

    SourceIdentifier& identifier();

    Session& session_;
    SourceIdentifier* identifier_ = nullptr;
    QHash<QString, Identification> identified_; // answers of the running identification
    std::function<void()> afterIdentified_;     // what the running identification goes on with
    std::unique_ptr<BatchRunner> runner_;
    ScriptBuilder::LauncherStart launcherStart_ = ScriptBuilder::startLauncher;
    PlayerStart playerStart_;
    // The queue set aside while "Encode Now" runs its one task.
    QStringList encodeNowTasks_, encodeNowView_;
    bool encodeNowHeld_ = false;
    // A preview run: the list and DVD flag kept aside.
    bool previewRunning_ = false;
    bool dvdBeforePreview_ = false;
    QStringList spareTaskList_;
    QString repairSource_;       // the file to repair, until its job starts
    bool repairRunning_ = false; // a repair job is the running batch: no task follows it
    // Facts of listed sources, read by a thread of their own that posts them here through
    // the mailbox (which forgets this object when it goes).
    struct FactsMailbox;
    std::shared_ptr<FactsMailbox> factsMailbox_;
    QHash<QString, SourceFacts> listFacts_;
    QSet<QString> factsPending_;
    QSet<QString> describedSources_; // sources of tasks the window added
    bool runWhenFactsRead_ = false;
    // Where each cut task decodes from, by source and mark; found before its run starts.
    QHash<QString, CutPlan> cutPlans_;
    int cutsPlanning_ = 0;
    std::function<WorkOutcome()> afterCutsPlanned_;
};

} // namespace vd
