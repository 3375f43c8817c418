#pragma once
// The decisions that follow a running batch: each polling tick and each remaining-time
// tick is a function of the window's batch state and a snapshot of the store.
// The batch runner reads the snapshot, calls these, and carries out what the result
// asks for.

#include "run/StepState.h"

#include <array>
#include <functional>
#include <optional>
#include <QHash>
#include <QString>

namespace vd {

// Texts of the progress window (English defaults; the language file replaces them).
struct ProgressTexts {
    QString encodingInProgress = "Encoding in progress";
    QString remainingTime = "Estimated time remaining";
    QString speed = "Speed";
    QString size = "Estimated filesize";
    QString whichFileIsEncoded = "Currently encoding :";
    // Whole patterns of the language file ("%1" hours, "%2" minutes; "%1" seconds; "%1"
    // percent); empty: the texts above with the English units.
    QString remainingHours, remainingSeconds, total;
    QString megabytes = "Mo";
    // The script's step names ("Encoding streams", ...) as the language shows them.
    QHash<QString, QString> stepNames;
};

struct BatchState {
    int vieux = 0;         // overall percent at which the current step started
    int jeune = 0;         // overall percent the current step leads to
    int modeogg = 0;       // step number last acted on
    int progress = 0;      // encoder position in the step, hundredths of a percent
    int progresTotale = 0; // overall progress, hundredths of a percent
    int gauge = 0;         // 0..100
    QString fichier;       // output file name of the running task
    QString etapeEnCours;  // caption of the current step
    bool stopper = false;  // the run is over; a tick does not re-arm
    bool mettreEnIdle = false;
    bool stopAvantLaFin = false;
    qint64 tempsRestant = 0; // smoothed remaining seconds; kept across batches

    // What the window shows.
    QString caption, label2Caption, label2Hint, label3, tip;
    std::array<QString, 4> panels;
    int timer1Interval = 1200;
    int timer3Interval = 3600;
    bool timer3Enabled = false;
};

struct TickEnv {
    bool taskListEmpty = false; // no task waits after the running one
    bool modeDVD = false;
    bool shutdownChecked = false;
    ProgressTexts texts;
};

enum class TickAction {
    None,          // keep polling
    StartNextTask, // build and start the head task now
    PowerOff,      // the batch is over and the computer is to be powered off
    Finished,      // the batch is over: close and report
};

struct TickResult {
    TickAction action = TickAction::None;
    bool deleteEtapeEnCours = false;
    bool deleteEtatNumEtape = false;
    bool deleteResumeFile = false;
    bool stopTimers = false;
    bool rearm = false; // enable the polling timer again
};

// Begin batch: counters, texts and gauge reset; the remaining time is kept.
void beginBatch(BatchState& s);

// One polling tick (the priority is applied by the caller before it, while
// s.mettreEnIdle is set).
TickResult batchTick(BatchState& s, const StepSnapshot& snap, const TickEnv& env);

// One remaining-time tick, `elapsedSeconds` since the batch began.
void remainingTimeTick(BatchState& s, qint64 elapsedSeconds, const ProgressTexts& texts);

// The notification-area tip, at most 62 characters.
QString tipText(const QString& label2Caption, int gauge, const ProgressTexts& texts);

// The nice value the program was started with, read at the first call (before any change
// of ours): the "Normal" entry of the priority list.
int ownNiceAtStart();

// Nice value for a priority list index over the user's own value `base`: 0 "Normal" keeps
// it, 1 "High" is 5 below, 2 "Highest" 10 below (any other index keeps it).
int niceForPriorityIndex(int index, int base);

// Sets `wanted` through `set`, or, where the system refuses it (an ordinary user may not
// go below his own value), the nearest value above it that is taken, at most `base`.
// Returns the value set (base + 1 when not even `base` was taken).
int setNiceAsAllowed(const std::function<bool(int nice)>& set, int wanted, int base);

// Sets our own priority and that of our encoder processes in the working folder;
// returns true while it still has to be retried (no encoder found, or the wanted value
// refused: the nearest allowed one stands meanwhile).
bool applyPriority(int index, const QString& workFolder);

} // namespace vd
