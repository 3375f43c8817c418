// The main window's preview excerpt and its two finishing tools: the synchronisation repair
// of an encoded file and its upright playback.
#include "gui/app/MainWindow.h"

#include "gui/run/ProgressWindow.h"
#include "gui/run/ReportWindow.h"
#include "jobs/EncodingScript.h"
#include "run/BatchRunner.h"
#include "settings/DialogFolders.h"
#include "syncrepair/SyncRepair.h"
#include "text/QWords.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>

namespace vd {
// Declared by hand instead of through a header, so a change to its parameters must be repeated
// here or the program no longer links.
QString dialogFilter(const QString& filter); // MainWindowSources.cpp
}

void TForm1::connectFinishing() {
    connect(previewButton, &QPushButton::clicked, this, &TForm1::previewExcerpt);
    connect(syncRepairButton, &QPushButton::clicked, this, &TForm1::repairSync);
    connect(playUprightButton, &QPushButton::clicked, this, &TForm1::playUpright);
}

void TForm1::wireFinishing(TForm8* report) {
    if (report) {
        // Both hooks hold the window through a QPointer, because the report window outlives it:
        // once this window is gone the first answers false and the second does nothing.
        report->previewMarked = [self = QPointer<TForm1>(this)] {
            return self && self->bench_.previewRunning();
        };
        report->onPreviewEnd = [self = QPointer<TForm1>(this)] {
            if (self)
                self->previewEnded();
        };
    }
}

// --- Preview excerpt ---------------------------------------------------------------------

void TForm1::previewExcerpt() {
    // The power-off choice is read from a check box of the progress window, so no preview starts
    // until setRunWindows has supplied that window.
    auto* progress = qobject_cast<TForm2*>(Form2);
    if (!progress) {
        prompts_.showMessage("Velmora Dazivedi", lang("Lang_EmptyField"));
        return;
    }
    const vd::WorkOutcome o =
        bench_.startPreview(optionValues(), sourcePathEdit->text(), destinationPathEdit->text(),
                            progress->powerOffCheck->isChecked());
    showRefusal(o);
    // While a preview runs, the refit of the list is left to previewEnded; if none was started, it
    // is done at once.
    if (!bench_.previewRunning())
        fitTaskList();
}

// Reached through the report window's onPreviewEnd hook. The workbench goes first, because it puts
// the user's task list back and fitTaskList has to measure that list. Without a progress window
// the power-off choice counts as unticked.
void TForm1::previewEnded() {
    auto* progress = qobject_cast<TForm2*>(Form2);
    bench_.previewEnded(progress && progress->powerOffCheck->isChecked());
    if (progress)
        progress->priorityCaption->setEnabled(true);
    setEnabled(true);
    fitTaskList();
}

// --- Synchronisation repair and upright playback -----------------------------------------

void TForm1::repairSync() {
    // Checked before the dialog opens, so nobody picks a file for a repair that cannot start
    // during a batch.
    if (runner().isRunning())
        return;
    const QString chosen = prompts_.askOpenFile(
        langTexts.value("OpenDialog3.Title", "Selectionnez un fichier Velmora Dazivedi"),
        vd::dialogFilter(langTexts.value("OpenDialog3.Filter", "Fichiers Velmora Dazivedi|*.avi")),
        vd::dialogStart(session_.store(), vd::DialogKind::Encoded, session_.TempRep));
    // Runs before the test for an empty name, so a cancelled dialog passes "" here too.
    vd::rememberDialogFolder(session_.store(), vd::DialogKind::Encoded, chosen);
    if (!chosen.isEmpty())
        showRefusal(bench_.startRepair(chosen));
}

void TForm1::playUpright() {
    // Shares the dialog texts and the remembered folder kind with repairSync, but does not ask
    // whether a batch is running.
    const QString chosen = prompts_.askOpenFile(
        langTexts.value("OpenDialog3.Title", "Selectionnez un fichier Velmora Dazivedi"),
        vd::dialogFilter(langTexts.value("OpenDialog3.Filter", "Fichiers Velmora Dazivedi|*.avi")),
        vd::dialogStart(session_.store(), vd::DialogKind::Encoded, session_.TempRep));
    vd::rememberDialogFolder(session_.store(), vd::DialogKind::Encoded, chosen);
    if (!chosen.isEmpty())
        bench_.playUpright(chosen);
}
