// The main window's task queue: adding tasks, encoding now or all, task-list files, and
// deleting and clearing tasks.
#include "gui/app/MainWindow.h"

#include "gui/dialogs/ReportWindow.h"
#include "gui/run/ProgressWindow.h"
#include "jobs/EncodingScript.h"
#include "jobs/QualitySettings.h"
#include "platform/Store.h"
#include "platform/SystemUtils.h"
#include "run/BatchQueue.h"
#include "run/BatchRunner.h"
#include "run/RunReport.h"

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

vd::TaskChoices TForm1::taskChoices() const {
    vd::TaskChoices c;
    c.options = optionValues();
    c.sampleRate = StaticText1->text();
    c.audioBitrate = StaticText2->text();
    c.subtitleOptions = session_.sub;
    c.channels = StaticText3->text();
    c.durationMs = session_.Vidsize;
    c.framerate = session_.Framerate;
    c.fourCC = session_.FourCC;
    c.audioStream = session_.nb_audio;
    c.vidL = session_.VidL.toInt();
    c.vidH = session_.VidH.toInt();
    c.cutStart = session_.Coup1;
    c.cutLength = session_.Coup2;
    c.crop1 = session_.Crop1;
    c.crop2 = session_.Crop2;
    return c;
}

// --- Add, encode now, encode all ----------------------------------------------------

void TForm1::dxButton3Click() {
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) {
        prompts_.showMessage("Velmora Dazivedi", lang("Lang_EmptyField"));
        ChangerListBox4();
        return;
    }
    // The picture is never scaled below its final size.
    session_.Crop1 = qMax(session_.Crop1, session_.VidL.toInt());
    session_.Crop2 = qMax(session_.Crop2, session_.VidH.toInt());
    if (Panel10->height() < 200)
        Timer2->start();

    const QString free = vd::freeSpaceMessage(
        session_.estimatedSizeMB, vd::FreeSpaceMB(Edit2->text()),
        {lang("Lang_notEnoughFreeSpace"), lang("Lang_FreeSpace"), lang("Lang_NeededSpace")});
    if (!free.isEmpty()) {
        prompts_.showMessage("Velmora Dazivedi", free);
        return;
    }

    session_.sub = vd::escapeSubtitleOptions(session_.sub);
    if (session_.Vidsize / 1000 == 0)
        session_.Vidsize = 1000000;

    vd::TaskChoices c = taskChoices();
    QStringList view = taskView();
    if (session_.modeDVD) {
        c.nbVobs = session_.vobCount;
        c.vobBase = session_.vobBase;
        c.destination = Edit2->text();
        session_.taskList << vd::buildDvdTaskLine(c);
        view << vd::viewLine(Edit1->text(), Edit2->text());
    } else {
        for (qsizetype i = 0; i < session_.sources.size(); ++i) {
            c.source = session_.sources[i];
            c.destination = session_.destinations.value(i, Edit2->text());
            // Each source weighs its own length in the batch's progress.
            const qint64 ms = i > 0 ? sourceDurations_.value(i, 0) : session_.Vidsize;
            c.durationMs = ms / 1000 == 0 ? session_.Vidsize : ms;
            session_.taskList << vd::buildNormalTaskLine(c);
            view << vd::viewLine(c.source, c.destination);
        }
    }
    setTaskView(view);

    session_.sources.clear();
    session_.destinations.clear();
    sourceDurations_.clear();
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
    session_.taskList.clear();
    setTaskView({});
    session_.scratchLines.clear();
    dxButton3Click();
    dxButton4Click();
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
    }
}

// --- The batch runner and its windows ---------------------------------------------------

vd::BatchRunner& TForm1::runner() {
    if (!runner_) {
        vd::BatchRunner::Tasks tasks;
        tasks.startHeadTask = [this] { return toutCompresser(); };
        tasks.taskListEmpty = [this] { return session_.taskList.isEmpty(); };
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
                reportWindow->showRunReport(o.tasks, vd::buildRunReport(in));
            });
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

void TForm1::rebuildTaskView() {
    QStringList view;
    for (const QString& line : session_.taskList)
        view << vd::viewLineFromTask(line);
    setTaskView(view);
}

void TForm1::dxButton7Click() {
    const QString name = prompts_.askOpenFile(
        langTexts.value("OpenDialog2.Title", "Ouvrir une liste de taches Velmora Dazivedi"),
        vd::dialogFilter(
            langTexts.value("OpenDialog2.Filter", "Fichiers Velmora Dazivedi Encoder|*.kbe")),
        QString());
    if (!name.isEmpty()) {
        try {
            session_.taskList = vd::readTaskListFile(name);
            rebuildTaskView();
        } catch (const std::exception& e) {
            prompts_.showMessage("Velmora Dazivedi", QString::fromUtf8(e.what()));
        }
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
    if (k < session_.taskList.size())
        session_.taskList.removeAt(k);
    rebuildTaskView();
    ListBox4->clearSelection();
    ListBox4->setCurrentRow(-1);
    if (k > 0)
        ListBox4->setCurrentRow(k - 1);
    ChangerListBox4();
}

void TForm1::dxButton9Click() {
    session_.taskList.clear();
    setTaskView({});
    session_.scratchLines.clear();
}
