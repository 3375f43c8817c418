/*
 * Turns what the encoder and the script report into progress figures, window texts and the next
 * move of a batch, and sets process priorities. beginBatch resets the shared BatchState; batchTick
 * then updates it from a store snapshot and hands back a TickResult, whose deletions, timer
 * changes and action the caller must carry out. remainingTimeTick derives its estimate from the
 * gauge kept in that state. The priority functions stand apart from it: applyPriority combines the
 * other three and tells whether another try is needed.
 */
#include "run/BatchLogic.h"

#include "platform/ProcessScan.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <QDir>
#include <sys/resource.h>

namespace vd {

void beginBatch(BatchState& s) {
    s.jeune = s.vieux = s.modeogg = 0;
    s.progress = s.progresTotale = s.gauge = 0;
    s.panels = {};
    s.caption.clear();
    s.label2Caption.clear();
    s.label2Hint.clear();
    s.label3.clear();
    s.mettreEnIdle = true;
    s.timer3Enabled = true;
    s.stopper = true; // cleared once the first task has started
}

QString tipText(const QString& label2Caption, int gauge, const ProgressTexts& t) {
    QString tip = label2Caption + " --> " + QString::number(gauge) + "%";
    if (tip.size() > 62)
        tip = t.encodingInProgress + "  |  " + QString::number(gauge) + "%";
    if (tip.size() > 62)
        tip = "Velmora Dazivedi  |  " + QString::number(gauge) + "%";
    return tip;
}

TickResult batchTick(BatchState& s, const StepSnapshot& snap, const TickEnv& env) {
    TickResult r;
    if (s.jeune > 100)
        s.jeune = 0;
    if (s.vieux > 100)
        s.vieux = 0;

    // The gauge is still the one of the previous tick here. Polling slows from 200 ms at 0 to 1600
    // ms above 20 percent; below 4 percent timer3Interval stays as it was.
    const int g = s.gauge;
    if (g > 20) {
        s.timer1Interval = 1600;
        s.timer3Interval = 600;
    } else if (g >= 9) {
        s.timer1Interval = 1000;
        s.timer3Interval = 400;
    } else if (g >= 4) {
        s.timer1Interval = 600;
        s.timer3Interval = 400;
    } else if (g >= 1) {
        s.timer1Interval = 360;
    } else {
        s.timer1Interval = 200;
    }

    // Encoder values.
    if (snap.mencoderPos)
        s.progress = *snap.mencoderPos;
    if (snap.mencoderSpeed)
        s.panels[1] = env.texts.speed + ": " + QString::number(*snap.mencoderSpeed) + " fps";
    if (snap.mencoderSize && !env.modeDVD && env.taskListEmpty) {
        s.panels[2] =
            env.texts.size + ": " + QString::number(*snap.mencoderSize) + " " + env.texts.megabytes;
        s.timer3Enabled = true;
    }

    // Step state. Text that is not a number leaves the state as it was.
    int candState = s.jeune;
    int candStep = s.modeogg;
    if (snap.etat) {
        bool ok = false;
        const int v = snap.etat->trimmed().toInt(&ok);
        if (ok)
            candState = v;
    }
    if (snap.numEtape) {
        bool ok = false;
        const int v = snap.numEtape->trimmed().toInt(&ok);
        if (ok)
            candStep = v;
    }
    if (snap.etapeEnCours) {
        s.etapeEnCours = *snap.etapeEnCours;
        s.label2Caption = env.texts.whichFileIsEncoded + " " + s.fichier;
        s.label2Hint = env.texts.whichFileIsEncoded + s.fichier;
        r.deleteEtapeEnCours = true;
    }

    s.progress = std::min(s.progress, 10000);
    // The step's share is added to the point where it began. With vieux 20, jeune 60 and progress
    // 5000: (200000 + 40 * 5000) / 100 = 4000, so the gauge is 40. The cap above keeps a step from
    // running past jeune.
    s.progresTotale = (s.vieux * 10000 + (s.jeune - s.vieux) * s.progress) / 100;
    s.gauge = s.progresTotale / 100;

    // A new target opens a new step, and the old target becomes its start. From jeune 20, a
    // reported 60 gives vieux 20, jeune 60 and gauge 20; the position read in this tick is
    // dropped.
    if (candState != s.jeune) {
        s.mettreEnIdle = true;
        s.vieux = s.jeune;
        s.jeune = candState;
        s.progress = 0;
        s.gauge = s.vieux;
    }

    if (candStep != s.modeogg) {
        s.mettreEnIdle = true;
        s.modeogg = candStep;
        if (candStep == 5) {
            // The deletion matters because modeogg goes back to 0 below: a 5 left in the store
            // would count as a change again and end the next task at its first tick.
            r.deleteEtatNumEtape = true;
            if (!env.taskListEmpty) {
                r.action = TickAction::StartNextTask;
                s.modeogg = 0;
            } else {
                r.stopTimers = true;
                s.timer3Enabled = false;
                r.deleteResumeFile = true;
                if (env.shutdownChecked) {
                    // No return here, unlike Finished: the texts are still refreshed and rearm is
                    // set, so polling can go on after the power-off request.
                    r.action = TickAction::PowerOff;
                } else {
                    s.gauge = 0;
                    s.stopAvantLaFin = false;
                    s.stopper = true;
                    r.action = TickAction::Finished;
                    return r;
                }
            }
        }
    }

    if (!s.stopper) {
        const QString pct = QString::number(s.gauge);
        s.caption = pct + "% - " + env.texts.encodingInProgress + " - " + s.fichier;
        s.panels[3] = env.texts.total.isEmpty() ? "Total : " + pct + "%" : env.texts.total.arg(pct);
        s.panels[0] = env.texts.stepNames.value(s.etapeEnCours, s.etapeEnCours) + " (" +
                      QString::number(s.progress / 100.0, 'f', 2) + "%)";
        s.tip = tipText(s.label2Caption, s.gauge, env.texts);
        r.rearm = true;
    }
    return r;
}

void remainingTimeTick(BatchState& s, qint64 elapsed, const ProgressTexts& t) {
    s.progresTotale = s.gauge * 100;
    if (s.progresTotale <= 0)
        return;
    // Carries the rate so far forward: 30 s at 25 percent gives 30 * 7500 / 2500 = 90 s left. From
    // 13 to 36 s it is averaged with the last value, so 90 after 120 gives 105; later the old
    // value weighs two thirds.
    const qint64 r = elapsed * (10000 - s.progresTotale) / s.progresTotale;
    if (elapsed > 36)
        s.tempsRestant = (r + 2 * s.tempsRestant) / 3;
    else if (elapsed > 12)
        s.tempsRestant = (r + s.tempsRestant) / 2;
    else
        s.tempsRestant = r;
    const qint64 hours = s.tempsRestant / 3600;
    const qint64 minutes = (s.tempsRestant - hours * 3600) / 60;
    if (s.tempsRestant > 60 && !t.remainingHours.isEmpty())
        s.label3 = t.remainingHours.arg(QString::number(hours), QString::number(minutes));
    else if (s.tempsRestant <= 60 && !t.remainingSeconds.isEmpty())
        s.label3 = t.remainingSeconds.arg(s.tempsRestant);
    else if (s.tempsRestant > 60)
        s.label3 = t.remainingTime + " --> " + QString::number(hours) + " h " +
                   QString::number(minutes) + " m";
    else
        s.label3 = t.remainingTime + " --> " + QString::number(s.tempsRestant) + " s";
}

int ownNiceAtStart() {
    // Read once, before any change of ours: the value the user started the program with.
    static const int base = [] {
        // getpriority may rightly return -1, so only errno tells a failure, and it must be cleared
        // first.
        errno = 0;
        const int n = getpriority(PRIO_PROCESS, 0);
        return errno == 0 ? n : 0;
    }();
    return base;
}

int niceForPriorityIndex(int index, int base) {
    const int wanted = index == 1 ? base - 5 : index == 2 ? base - 10 : base;
    // From base -15, index 2 asks for -25 and gets -20, the lowest nice value.
    return std::clamp(wanted, -20, 19);
}

int setNiceAsAllowed(const std::function<bool(int nice)>& set, int wanted, int base) {
    // An ordinary user may not raise a priority; the nearest value the system takes is used,
    // and the user's own value is always taken.
    for (int n = wanted; n < base; ++n)
        if (set(n))
            return n;
    return set(base) ? base : base + 1;
}

bool applyPriority(int index, const QString& workFolder) {
    const int base = ownNiceAtStart();
    const int wanted = niceForPriorityIndex(index, base);
    const auto setFor = [](pid_t pid) {
        return [pid](int nice) {
            return setpriority(PRIO_PROCESS, static_cast<id_t>(pid), nice) == 0;
        };
    };
    // Our own value passes to the tasks started later, which the launcher starts from here.
    bool refused = setNiceAsAllowed(setFor(0), wanted, base) != wanted;
    bool found = false;
    const std::string folder = QDir(workFolder).absolutePath().toStdString();
    for (pid_t pid : findProcesses("mencoder", folder)) {
        found = true;
        if (setNiceAsAllowed(setFor(pid), wanted, base) != wanted)
            refused = true;
    }
    // True also when our own value was taken but no encoder was found; pollTick keeps the answer
    // in mettreEnIdle and tries again at the next tick.
    return !found || refused;
}

} // namespace vd
