// The main window's task queue: adding tasks, encoding now or all, task-list files, and
// deleting and clearing tasks.
#include "gui/app/MainWindow.h"
#include "lang/ProblemWords.h"

#include "gui/run/ProgressWindow.h"
#include "gui/run/ReportWindow.h"
#include "jobs/EncodingScript.h"
#include "jobs/QualitySettings.h"
#include "platform/FileNames.h"
#include "platform/Store.h"
#include "platform/SystemUtils.h"
#include "run/BatchQueue.h"
#include "run/BatchRunner.h"
#include "run/RunReport.h"
#include "session/TaskQueue.h"
#include "settings/DialogFolders.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace vd {
// Turns the main window's task commands into calls on bench_, passing it the option values and the
// two path fields when a task is added or encoded. Those calls hand back an optional problem, and
// showRefusal puts it into words, so an empty outcome shows nothing. File names are asked for
// through prompts_ before bench_ reads or writes a list. setRunWindows ties the runner to the
// progress and report windows: the end of a batch opens the report, and closing the report closes
// the progress window.
QString dialogFilter(const QString& filter); // MainWindowSources.cpp
}

// --- Add, encode now, encode all ----------------------------------------------------

vd::FreeSpaceTexts TForm1::freeSpaceTexts() const {
    return {lang("Lang_notEnoughFreeSpace"), lang("Lang_FreeSpace"), lang("Lang_NeededSpace")};
}

// Shows why a workflow did nothing; a run the runner refused gives the window back.
void TForm1::showRefusal(const vd::WorkOutcome& o) {
    if (!o)
        return;
    switch (o->kind) {
    case vd::ProblemKind::FieldEmpty:
        prompts_.showMessage("Velmora Dazivedi", lang("Lang_EmptyField"));
        return;
    case vd::ProblemKind::RunRefused:
        // Nothing runs, so nothing would ever enable the window again.
        if (Form2)
            Form2->hide();
        setEnabled(true);
        // A refusal without words still hides the progress window and enables this one, only
        // without a message.
        if (!o->words.isEmpty())
            prompts_.showMessage("Velmora Dazivedi", problemText(*o));
        return;
    default:
        prompts_.showMessage("Velmora Dazivedi", problemText(*o));
        return;
    }
}

QString TForm1::problemText(const vd::Problem& p) const {
    // The language texts are consulted only for a problem that carries a key; otherwise
    // problemWords gets an empty string.
    return vd::problemWords(p, p.key.empty() ? QString() : lang(QString::fromStdString(p.key)));
}

void TForm1::addTasks() {
    const vd::WorkOutcome o = bench_.addTasks(optionValues(), sourcePathEdit->text(),
                                              destinationPathEdit->text(), freeSpaceTexts());
    // With a field empty the panel stays as it is. Any other outcome, refusals included, unfolds a
    // panel lower than 200 pixels before the message is shown.
    if (o && o->kind == vd::ProblemKind::FieldEmpty) {
        showRefusal(o);
        fitTaskList();
        return;
    }
    if (taskPanel->height() < 200)
        unfoldTimer->start();
    showRefusal(o);
}

void TForm1::tasksAdded() {
    sourcePathEdit->clear();
    destinationPathEdit->clear();
    outputSizeLabel->clear();
    fitTaskList();
}

void TForm1::encodeNow() {
    const vd::WorkOutcome o = bench_.encodeNow(optionValues(), sourcePathEdit->text(),
                                               destinationPathEdit->text(), freeSpaceTexts());
    // Same rule as in addTasks: a 150-pixel panel unfolds after a success or another refusal, but
    // not after FieldEmpty.
    if (!(o && o->kind == vd::ProblemKind::FieldEmpty) && taskPanel->height() < 200)
        unfoldTimer->start();
    showRefusal(o);
}

void TForm1::encodeAll() {
    showRefusal(bench_.encodeAll());
}

// --- The batch runner and its windows ---------------------------------------------------

vd::BatchRunner& TForm1::runner() {
    return bench_.runner();
}

// Each call adds one more connection to the runner's finished signal, so a second call would leave
// two handlers answering the same batch end. Either window may be null.
void TForm1::setRunWindows(TForm2* progress, TForm8* report) {
    Form2 = progress;
    Form8 = report;
    const QPointer<TForm2> shown(progress);
    const QPointer<TForm8> reportWindow(report);
    if (progress) {
        progress->setRunner(&runner());
        // Read from the session at each call, so a later change of the graphics switch is seen.
        progress->showPictures = [self = QPointer<TForm1>(this)] {
            return self && self->session_.showPictures;
        };
    }
    // After the progress window has closed, the end of a batch shows its report.
    connect(&runner(), &vd::BatchRunner::finished, this,
            [this, shown, reportWindow](const vd::BatchOutcome& o) {
                // A run ended by the program's own end has no one left to read its report.
                if (!reportWindow || o.end == vd::BatchEnd::PoweredOff || closed_)
                    return;
                // A preview run's report window does its own work.
                if (bench_.previewRunning()) {
                    // Showing is enough: the report window's showEvent starts its timer when
                    // previewMarked says so, and that timer closes it.
                    reportWindow->show();
                    return;
                }
                vd::RunReportInput in;
                in.caption = windowTitle();
                in.device = session_.device;
                in.workFolder = session_.TempRep;
                in.stopped = o.stopped;
                // The last argument changes the count in the summary: if 2 of 5 tasks ended with
                // ": OK" before a stop, it says 2, while a batch that was not stopped reports
                // o.tasks.
                reportWindow->showRunReport(o.tasks, vd::buildRunReport(in), o.results,
                                            o.end == vd::BatchEnd::Stopped);
            });
    wireFinishing(report);
    // A handler that is already set is kept.
    if (report && !report->onPlayOutput)
        report->onPlayOutput = [this](const QString& file) { bench_.playUpright(file); };
    if (report)
        report->onClosed = [self = QPointer<TForm1>(this), shown] {
            // The report window can outlive both: Windows destroys the main window first, and the
            // QPointers then read null.
            if (!self || !shown)
                return;
            shown->powerOffCheck->setEnabled(true);
            // A preview's report closed by hand ends the preview as its timer would.
            if (self->bench_.previewRunning())
                self->previewEnded();
            // The marker title keeps the progress window's close from stopping the run.
            const QString title = self->windowTitle();
            // close() delivers its close event before it returns, so the marker is in place for
            // that event and the real title can come back right after.
            self->setWindowTitle(SecondaryWindow::closingTitle());
            shown->close();
            self->setWindowTitle(title);
        };
}

// --- Task-list files ------------------------------------------------------------------

void TForm1::openTaskList() {
    const QString name = prompts_.askOpenFile(
        langTexts.value("OpenDialog2.Title", "Ouvrir une liste de taches Velmora Dazivedi"),
        vd::dialogFilter(
            langTexts.value("OpenDialog2.Filter", "Fichiers Velmora Dazivedi Encoder|*.kbe")),
        vd::dialogStart(session_.store(), vd::DialogKind::TaskList, session_.TempRep));
    if (!name.isEmpty()) {
        // A cancelled dialog gives an empty name and leaves the remembered folder alone.
        vd::rememberDialogFolder(session_.store(), vd::DialogKind::TaskList, name);
        showRefusal(bench_.openTaskList(name));
    }
    fitTaskList();
}

void TForm1::saveTaskList() {
    QString name = prompts_.askSaveFile(
        langTexts.value("SaveDialog2.Title", "Sauvegarder une liste de taches"),
        vd::dialogFilter(
            langTexts.value("SaveDialog2.Filter", "Fichier Velmora Dazivedi Encoder|*.kbe")),
        vd::dialogStart(session_.store(), vd::DialogKind::TaskList, session_.TempRep,
                        langTexts.value("SaveDialog2.FileName", "Taches Velmora Dazivedi.kbe")));
    if (name.isEmpty())
        return;
    vd::rememberDialogFolder(session_.store(), vd::DialogKind::TaskList, name);
    // The suffix comes before the existence test, so the question concerns the file really
    // written: "night" is tested as "night.kbe", while "night.txt" keeps its own suffix.
    if (QFileInfo(name).suffix().isEmpty())
        name += ".kbe";
    if (QFileInfo::exists(name) &&
        !prompts_.askYesNo("Velmora Dazivedi", lang("Lang_ExistingFile")))
        return;
    showRefusal(bench_.saveTaskList(name));
}

// --- Delete and clear -----------------------------------------------------------------

void TForm1::deleteSelectedTask() {
    const int k = taskList->currentRow();
    // A list can keep a current row with nothing selected, so both are checked before anything is
    // deleted.
    if (k < 0 || taskList->selectedItems().isEmpty()) {
        fitTaskList();
        return;
    }
    bench_.removeTask(k);
    taskList->clearSelection();
    taskList->setCurrentRow(-1);
    // Deleting row 3 makes row 2 current; deleting row 0 leaves no current row, so another delete
    // needs a new choice.
    if (k > 0)
        taskList->setCurrentRow(k - 1);
    fitTaskList();
}

void TForm1::clearTaskList() {
    bench_.clearTasks();
}
