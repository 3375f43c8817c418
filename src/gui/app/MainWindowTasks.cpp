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
    c.subtitleOptions = sub;
    c.channels = StaticText3->text();
    c.durationMs = Vidsize;
    c.framerate = Framerate;
    c.fourCC = FourCC;
    c.audioStream = nb_audio;
    c.vidL = VidL.toInt();
    c.vidH = VidH.toInt();
    c.cutStart = Coup1;
    c.cutLength = Coup2;
    c.crop1 = Crop1;
    c.crop2 = Crop2;
    return c;
}

// --- Add, encode now, encode all ----------------------------------------------------

void TForm1::dxButton3Click() {
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) {
        showMessage("Velmora Dazivedi", lang("Lang_EmptyField"));
        ChangerListBox4();
        return;
    }
    // The picture is never scaled below its final size.
    Crop1 = qMax(Crop1, VidL.toInt());
    Crop2 = qMax(Crop2, VidH.toInt());
    if (Panel10->height() < 200)
        Timer2->start();

    const QString free = vd::freeSpaceMessage(
        Taille_estimee, vd::FreeSpaceMB(Edit2->text()),
        {lang("Lang_notEnoughFreeSpace"), lang("Lang_FreeSpace"), lang("Lang_NeededSpace")});
    if (!free.isEmpty()) {
        showMessage("Velmora Dazivedi", free);
        return;
    }

    sub = vd::escapeSubtitleOptions(sub);
    if (Vidsize / 1000 == 0)
        Vidsize = 1000000;

    vd::TaskChoices c = taskChoices();
    QStringList view = taskView();
    if (modeDVD) {
        c.nbVobs = nbVobs;
        c.vobBase = fich_vob;
        c.destination = Edit2->text();
        ListBox1 << vd::buildDvdTaskLine(c);
        view << vd::viewLine(Edit1->text(), Edit2->text());
    } else {
        for (qsizetype i = 0; i < ListBox5.size(); ++i) {
            c.source = ListBox5[i];
            c.destination = ListBox6.value(i, Edit2->text());
            // Each source weighs its own length in the batch's progress.
            const qint64 ms = i > 0 ? sourceDurations_.value(i, 0) : Vidsize;
            c.durationMs = ms / 1000 == 0 ? Vidsize : ms;
            c.subtitleOptions = vd::withSourceOptions(sub, sourceOptions_.value(i));
            ListBox1 << vd::buildNormalTaskLine(c);
            view << vd::viewLine(c.source, c.destination);
        }
    }
    setTaskView(view);

    ListBox5.clear();
    ListBox6.clear();
    sourceDurations_.clear();
    sourceOptions_.clear();
    Edit1->clear();
    Edit2->clear();
    Label8->clear();
    ChangerListBox4();
}

void TForm1::dxButton1Click() {
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) {
        showMessage("Velmora Dazivedi", lang("Lang_EmptyField"));
        return;
    }
    ListBox1.clear();
    setTaskView({});
    ListBox2.clear();
    dxButton3Click();
    dxButton4Click();
}

void TForm1::dxButton4Click() {
    nbTaches = static_cast<int>(ListBox1.size());
    if (vd::prepareBatch(ListBox1, TempRep) == 0)
        return;
    setEnabled(false);
    if (!runner().start(nbTaches)) {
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
        tasks.taskListEmpty = [this] { return ListBox1.isEmpty(); };
        tasks.modeDVD = [this] { return modeDVD; };
        runner_ = std::make_unique<vd::BatchRunner>(TempRep, std::move(tasks));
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
            return self && self->InterfaceGraphique;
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
                in.device = Device;
                in.workFolder = TempRep;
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
    for (const QString& line : ListBox1)
        view << vd::viewLineFromTask(line);
    setTaskView(view);
}

void TForm1::dxButton7Click() {
    const QString name = askOpenFile(
        langTexts.value("OpenDialog2.Title", "Ouvrir une liste de taches Velmora Dazivedi"),
        vd::dialogFilter(
            langTexts.value("OpenDialog2.Filter", "Fichiers Velmora Dazivedi Encoder|*.kbe")),
        QString());
    if (!name.isEmpty()) {
        try {
            ListBox1 = vd::readTaskListFile(name);
            rebuildTaskView();
        } catch (const std::exception& e) {
            showMessage("Velmora Dazivedi", QString::fromUtf8(e.what()));
        }
    }
    ChangerListBox4();
}

void TForm1::dxButton10Click() {
    QString name =
        askSaveFile(langTexts.value("SaveDialog2.Title", "Sauvegarder une liste de taches"),
                    vd::dialogFilter(langTexts.value("SaveDialog2.Filter",
                                                     "Fichier Velmora Dazivedi Encoder|*.kbe")),
                    langTexts.value("SaveDialog2.FileName", "Taches Velmora Dazivedi.kbe"));
    if (name.isEmpty())
        return;
    if (QFileInfo(name).suffix().isEmpty())
        name += ".kbe";
    if (QFileInfo::exists(name) && !askYesNo("Velmora Dazivedi", lang("Lang_ExistingFile")))
        return;
    try {
        vd::writeTaskListFile(ListBox1, name);
    } catch (const std::exception& e) {
        showMessage("Velmora Dazivedi", QString::fromUtf8(e.what()));
    }
}

// --- Delete and clear -----------------------------------------------------------------

void TForm1::dxButton8Click() {
    const int k = ListBox4->currentRow();
    if (k < 0 || ListBox4->selectedItems().isEmpty()) {
        ChangerListBox4();
        return;
    }
    if (k < ListBox1.size())
        ListBox1.removeAt(k);
    rebuildTaskView();
    ListBox4->clearSelection();
    ListBox4->setCurrentRow(-1);
    if (k > 0)
        ListBox4->setCurrentRow(k - 1);
    ChangerListBox4();
}

void TForm1::dxButton9Click() {
    ListBox1.clear();
    setTaskView({});
    ListBox2.clear();
}
