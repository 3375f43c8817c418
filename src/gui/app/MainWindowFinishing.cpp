// The main window's preview excerpt and its two finishing tools: the synchronisation repair
// of an encoded file and its upright playback.
#include "gui/app/MainWindow.h"

#include "dialogs/SyncRepair.h"
#include "gui/dialogs/ReportWindow.h"
#include "gui/run/ProgressWindow.h"
#include "jobs/EncodingScript.h"
#include "jobs/QWords.h"
#include "run/BatchRunner.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>

namespace vd {
QString dialogFilter(const QString& filter); // MainWindowSources.cpp
}

void TForm1::connectFinishing() {
    playerStart_ = [this](const vd::PlayerCommand& command) {
        return vd::startPlayer(command, session_.TempRep);
    };
    previewDraw = [](qint32 bound) { return QRandomGenerator::global()->bounded(bound); };
    connect(dxButton16, &QPushButton::clicked, this, &TForm1::dxButton16Click);
    connect(dxButton12, &QPushButton::clicked, this, &TForm1::dxButton12Click);
    connect(dxButton13, &QPushButton::clicked, this, &TForm1::dxButton13Click);
}

void TForm1::wireFinishing(TForm8* report) {
    if (report) {
        report->previewMarked = [self = QPointer<TForm1>(this)] {
            return self && self->previewMarked();
        };
        report->onPreviewEnd = [self = QPointer<TForm1>(this)] {
            if (self)
                self->previewEnded();
        };
    }
    // A repair is a batch of its own: the tasks queued meanwhile wait for encode-all.
    connect(&runner(), &vd::BatchRunner::finished, this, [this] {
        repairRunning_ = false;
        repairSource_.clear();
        putBackEncodeNowQueue();
    });
}

bool TForm1::previewMarked() const {
    const auto* progress = qobject_cast<TForm2*>(Form2);
    return progress && !progress->dxCheckbox3->isEnabled();
}

vd::BuildOutcome TForm1::startHeadTask() {
    if (repairRunning_)
        return {};
    if (repairSource_.isEmpty())
        return toutCompresser();
    const QString chosen = std::exchange(repairSource_, QString());
    const QString repaired = vd::resynchedPath(chosen);
    vd::BuildOutcome out;
    QDir::setCurrent(session_.TempRep);
    out.launcherPid = launcherStart_(session_.TempRep, vd::repairLauncherArgs(chosen));
    out.started = true;
    out.fichier = vd::fileNameOf(repaired);
    out.outputPath = repaired;
    out.source = chosen;
    out.expected = vd::repairExpectation();
    session_.lastOutputName = out.fichier;
    repairRunning_ = true;
    return out;
}

// --- Preview excerpt ---------------------------------------------------------------------

void TForm1::dxButton16Click() {
    auto* progress = qobject_cast<TForm2*>(Form2);
    const bool dvd = session_.modeDVD;
    const QString destination = dvd ? Edit2->text() : session_.destinations.value(0, Edit2->text());
    if (Edit1->text().isEmpty() || destination.isEmpty() || !progress) {
        prompts_.showMessage("Velmora Dazivedi", lang("Lang_EmptyField"));
        return;
    }
    vd::keepCropAtLeastOutput(session_);
    ListBox7 = session_.taskList;
    session_.taskList.clear();
    progress->Label2->setEnabled(dvd);
    QDir::setCurrent(session_.TempRep);
    session_.sub = vd::escapeSubtitleOptions(session_.sub);

    const qint32 seconds = session_.VidInfo.dsMediaDuration;
    const qint32 r = seconds > 0 && previewDraw ? previewDraw(seconds) : 0;
    vd::TaskChoices c = taskChoices(session_, optionValues(), soundTexts());
    c.source = dvd ? session_.vobBase + "_1.vob" : Edit1->text();
    // The excerpt has a file of its own in the working folder: the destination, perhaps a
    // finished encode, stays as it is.
    const QString excerpt = vd::previewExcerptPath(session_.TempRep);
    QFile::remove(excerpt); // an old excerpt must not be played for this one
    c.destination = excerpt;
    c.subtitleOptions = vd::withSourceOptions(c.subtitleOptions, session_.sourceOptions.value(0));
    session_.taskList << vd::previewTaskLine(c, vd::previewCutStart(seconds, r, dvd), dvd);
    if (dvd)
        session_.modeDVD = false;

    progress->dxCheckbox3->setEnabled(false);
    // Ten seconds of preview never power the computer off, whatever the box says.
    runner().setPowerOff(false);
    dxButton4Click();
    if (!runner().isRunning()) {
        // Nothing was encoded: the user's own list comes back at once.
        session_.taskList = ListBox7;
        progress->dxCheckbox3->setEnabled(true);
        runner().setPowerOff(progress->dxCheckbox3->isChecked());
        session_.modeDVD = progress->Label2->isEnabled();
        progress->Label2->setEnabled(true);
        ChangerListBox4();
    }
}

void TForm1::previewEnded() {
    if (auto* progress = qobject_cast<TForm2*>(Form2)) {
        progress->dxCheckbox3->setEnabled(true);
        runner().setPowerOff(progress->dxCheckbox3->isChecked());
        session_.modeDVD = progress->Label2->isEnabled();
        progress->Label2->setEnabled(true);
        progress->Label1->setEnabled(true);
    }
    session_.taskList = ListBox7;
    setEnabled(true);
    ChangerListBox4();
    const QString excerpt = vd::previewExcerptPath(session_.TempRep);
    if (QFileInfo(excerpt).isFile() && playerStart_)
        playerStart_(vd::playerCommand(session_.TempRep, session_.orientation, excerpt));
}

// --- Synchronisation repair and upright playback -----------------------------------------

namespace {

QString repairRefusalText(vd::RepairRefusal why, const QString& chosen) {
    switch (why) {
    case vd::RepairRefusal::OntoItself:
        return "The repaired file would be written over the file itself:\n" + chosen +
               "\nOnly files whose name ends in \".avi\" can be repaired.";
    case vd::RepairRefusal::TemporaryName:
        return "This file has the name of a temporary file, which is deleted when the repair "
               "ends:\n" +
               chosen + "\nRename it, then repair it.";
    case vd::RepairRefusal::None:
        break;
    }
    return {};
}

} // namespace

void TForm1::dxButton12Click() {
    if (runner().isRunning())
        return;
    const QString chosen = prompts_.askOpenFile(
        langTexts.value("OpenDialog3.Title", "Selectionnez un fichier Velmora Dazivedi"),
        vd::dialogFilter(langTexts.value("OpenDialog3.Filter", "Fichiers Velmora Dazivedi|*.avi")),
        QString());
    if (chosen.isEmpty())
        return;
    if (const vd::RepairRefusal why = vd::repairRefusal(chosen); why != vd::RepairRefusal::None) {
        prompts_.showMessage("Velmora Dazivedi", repairRefusalText(why, chosen));
        return;
    }
    const QString script = session_.TempRep + "/temp.bat";
    QFile::remove(script);
    try {
        vd::SaveToOEMFile(vd::repairScriptLines(chosen, vd::resynchedPath(chosen)), script);
    } catch (const std::exception& e) {
        prompts_.showMessage("Velmora Dazivedi", QString::fromUtf8(e.what()));
        return;
    }
    QDir::setCurrent(session_.TempRep);
    repairSource_ = chosen;
    setEnabled(false);
    if (!runner().start(1)) {
        repairSource_.clear();
        repairRunning_ = false;
        if (Form2)
            Form2->hide();
        setEnabled(true);
        if (!runner().refusal().isEmpty())
            prompts_.showMessage("Velmora Dazivedi", runner().refusal());
    }
}

void TForm1::dxButton13Click() {
    const QString chosen = prompts_.askOpenFile(
        langTexts.value("OpenDialog3.Title", "Selectionnez un fichier Velmora Dazivedi"),
        vd::dialogFilter(langTexts.value("OpenDialog3.Filter", "Fichiers Velmora Dazivedi|*.avi")),
        QString());
    if (chosen.isEmpty() || !playerStart_)
        return;
    playerStart_(vd::playerCommand(session_.TempRep, session_.orientation, chosen));
}
