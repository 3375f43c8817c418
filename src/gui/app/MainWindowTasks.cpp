// The main window's task queue: adding tasks, encoding now or all, task-list files, and
// deleting and clearing tasks.
#include "gui/app/MainWindow.h"

#include "gui/dialogs/ReportWindow.h"
#include "gui/run/ProgressWindow.h"
#include "jobs/EncodingScript.h"
#include "jobs/QualitySettings.h"
#include "platform/FileNames.h"
#include "platform/Store.h"
#include "platform/SystemUtils.h"
#include "run/BatchQueue.h"
#include "run/BatchRunner.h"
#include "run/RunReport.h"
#include "session/TaskQueue.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace vd {
QString dialogFilter(const QString& filter); // MainWindowSources.cpp
}

// --- Add, encode now, encode all ----------------------------------------------------

vd::SoundTexts TForm1::soundTexts() const {
    return {StaticText1->text(), StaticText2->text(), StaticText3->text()};
}

void TForm1::dxButton3Click() {
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) {
        prompts_.showMessage("Velmora Dazivedi", lang("Lang_EmptyField"));
        ChangerListBox4();
        return;
    }
    vd::keepCropAtLeastOutput(session_);
    if (Panel10->height() < 200)
        Timer2->start();

    const QString free = vd::freeSpaceMessage(
        session_.estimatedSizeMB, vd::FreeSpaceMB(Edit2->text()),
        {lang("Lang_notEnoughFreeSpace"), lang("Lang_FreeSpace"), lang("Lang_NeededSpace")});
    if (!free.isEmpty()) {
        prompts_.showMessage("Velmora Dazivedi", free);
        return;
    }

    if (const QString dest = vd::destinationOntoSource(session_, Edit2->text()); !dest.isEmpty()) {
        prompts_.showMessage("Velmora Dazivedi", "The destination is the source itself:\n" + dest +
                                                     "\nChoose another destination file.");
        return;
    }
    vd::addTasks(session_, optionValues(), soundTexts(), Edit1->text(), Edit2->text());
    setTaskView(session_.taskView);

    Edit1->clear();
    Edit2->clear();
    Label8->clear();
    ChangerListBox4();
}

void TForm1::dxButton1Click() {
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) {
        prompts_.showMessage("Velmora Dazivedi", lang("Lang_EmptyField"));
        return;
    }
    // The queued tasks wait aside, as they do for a preview, and follow this one's run.
    encodeNowTasks_ = session_.taskList;
    encodeNowView_ = session_.taskView;
    encodeNowHeld_ = true;
    vd::clearTasks(session_);
    setTaskView(session_.taskView);
    dxButton3Click();
    dxButton4Click();
    if (!runner().isRunning())
        putBackEncodeNowQueue(); // nothing started: the queue comes back at once
}

void TForm1::putBackEncodeNowQueue() {
    if (!std::exchange(encodeNowHeld_, false))
        return;
    // A task the run left (stopped, or never started) stays ahead of the queue.
    session_.taskList += std::exchange(encodeNowTasks_, {});
    setTaskView(session_.taskView + std::exchange(encodeNowView_, {}));
}

void TForm1::dxButton4Click() {
    session_.batchTaskCount = static_cast<int>(session_.taskList.size());
    if (vd::prepareBatch(session_.taskList, session_.TempRep) == 0)
        return;
    setEnabled(false);
    if (!runner().start(session_.batchTaskCount)) {
        // Nothing runs, so nothing would ever enable the window again.
        if (Form2)
            Form2->hide();
        setEnabled(true);
        if (!runner().refusal().isEmpty())
            prompts_.showMessage("Velmora Dazivedi", runner().refusal());
    }
}

// --- The batch runner and its windows ---------------------------------------------------

vd::BatchRunner& TForm1::runner() {
    if (!runner_) {
        vd::BatchRunner::Tasks tasks;
        tasks.startHeadTask = [this] { return startHeadTask(); };
        tasks.taskListEmpty = [this] { return repairRunning_ || session_.taskList.isEmpty(); };
        tasks.modeDVD = [this] { return session_.modeDVD; };
        runner_ = std::make_unique<vd::BatchRunner>(session_.TempRep, std::move(tasks));
    }
    return *runner_;
}

void TForm1::setRunWindows(TForm2* progress, TForm8* report) {
    Form2 = progress;
    Form8 = report;
    const QPointer<TForm2> shown(progress);
    const QPointer<TForm8> reportWindow(report);
    if (progress) {
        progress->setRunner(&runner());
        progress->showPictures = [self = QPointer<TForm1>(this)] {
            return self && self->session_.showPictures;
        };
    }
    // After the progress window has closed, the end of a batch shows its report.
    connect(&runner(), &vd::BatchRunner::finished, this,
            [this, shown, reportWindow](const vd::BatchOutcome& o) {
                if (!reportWindow || o.end == vd::BatchEnd::PoweredOff)
                    return;
                // A preview run's report window does its own work.
                if (shown && shown->previewMark()) {
                    reportWindow->show();
                    return;
                }
                vd::RunReportInput in;
                in.caption = windowTitle();
                in.device = session_.device;
                in.workFolder = session_.TempRep;
                in.stopped = o.stopped;
                reportWindow->showRunReport(o.tasks, vd::buildRunReport(in),
                                            vd::taskVerdictLines(o.results),
                                            o.end == vd::BatchEnd::Stopped);
            });
    wireFinishing(report);
    if (report)
        report->onClosed = [self = QPointer<TForm1>(this), shown] {
            if (!self || !shown)
                return;
            shown->dxCheckbox3->setEnabled(true);
            // The marker title keeps the progress window's close from stopping the run.
            const QString title = self->windowTitle();
            self->setWindowTitle(SecondaryWindow::closingTitle());
            shown->close();
            self->setWindowTitle(title);
        };
}

// --- Task-list files ------------------------------------------------------------------

void TForm1::dxButton7Click() {
    const QString name = prompts_.askOpenFile(
        langTexts.value("OpenDialog2.Title", "Ouvrir une liste de taches Velmora Dazivedi"),
        vd::dialogFilter(
            langTexts.value("OpenDialog2.Filter", "Fichiers Velmora Dazivedi Encoder|*.kbe")),
        QString());
    if (!name.isEmpty()) {
        if (const auto problem = vd::loadTaskList(session_, name))
            prompts_.showMessage("Velmora Dazivedi", problem->words);
        else
            setTaskView(session_.taskView);
    }
    ChangerListBox4();
}

void TForm1::dxButton10Click() {
    QString name = prompts_.askSaveFile(
        langTexts.value("SaveDialog2.Title", "Sauvegarder une liste de taches"),
        vd::dialogFilter(
            langTexts.value("SaveDialog2.Filter", "Fichier Velmora Dazivedi Encoder|*.kbe")),
        langTexts.value("SaveDialog2.FileName", "Taches Velmora Dazivedi.kbe"));
    if (name.isEmpty())
        return;
    if (QFileInfo(name).suffix().isEmpty())
        name += ".kbe";
    if (QFileInfo::exists(name) &&
        !prompts_.askYesNo("Velmora Dazivedi", lang("Lang_ExistingFile")))
        return;
    try {
        vd::writeTaskListFile(session_.taskList, name);
    } catch (const std::exception& e) {
        prompts_.showMessage("Velmora Dazivedi", QString::fromUtf8(e.what()));
    }
}

// --- Delete and clear -----------------------------------------------------------------

void TForm1::dxButton8Click() {
    const int k = ListBox4->currentRow();
    if (k < 0 || ListBox4->selectedItems().isEmpty()) {
        ChangerListBox4();
        return;
    }
    vd::removeTask(session_, k);
    setTaskView(session_.taskView);
    ListBox4->clearSelection();
    ListBox4->setCurrentRow(-1);
    if (k > 0)
        ListBox4->setCurrentRow(k - 1);
    ChangerListBox4();
}

void TForm1::dxButton9Click() {
    vd::clearTasks(session_);
    setTaskView(session_.taskView);
}
