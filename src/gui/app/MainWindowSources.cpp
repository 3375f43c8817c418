// The main window's sections 1 and 2: choosing sources and a destination, and describing
// the source (identification, output size, DVD titles, audio chooser).
#include "gui/app/MainWindow.h"

#include "gui/subtitles/StreamWindow.h"
#include "jobs/QWords.h"
#include "media/DvdTitle.h"
#include "platform/SystemUtils.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

// The source dialog's filter before the language pass has given the full list.
const char* const kBuiltInVideoFilter =
    "Fichier Video|*.avi;*.divx;*.mpg;*.mpeg;*_1.vob|Fichiers Ogg Media|*.ogm";

const char* const kNotRecognized = "Sorry, can't open this file : file format not recognized.";

// "Stream 128: fr (AC3)" -> "128".
QString streamNumberOf(const QString& entry) {
    QString rest = entry;
    rest.replace("Stream ", "", Qt::CaseInsensitive);
    return vd::ExtractWord(rest, 1, ' ').remove(':').trimmed();
}

} // namespace

namespace vd {
// "Desc|*.a;*.b|Other|*.c" (the language files' form) -> "Desc (*.a *.b);;Other (*.c)".
QString dialogFilter(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    return out.isEmpty() ? filter : out.join(";;");
}
} // namespace vd

// --- Browse sources -------------------------------------------------------------------

QString TForm1::sourceProblem(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        return QString("The file \"%1\" does not exist.").arg(path);
    if (fi.size() == 0)
        return QString("The file \"%1\" is empty.").arg(path);
    try {
        probed_ = vd::mplayer_VidInfo(path, TempRep);
    } catch (const std::exception&) {
        // A log the identification cannot read: the source change reports it itself.
        probedPath_.clear();
        return {};
    }
    probedPath_ = path;
    // Every stream the player can show has a format; an audio file or garbage has none.
    if (probed_.VidInfo.dsMediaVideoFourCC == "UNKNOWN") {
        probedPath_.clear();
        return QString("The file \"%1\" holds no video that can be read.").arg(path);
    }
    return {};
}

void TForm1::Button1Click() {
    MAJDevice();
    const QString filter = langTexts.value("OpenDialog1.Filter", kBuiltInVideoFilter);
    QStringList files = askOpenFiles(QString(), vd::dialogFilter(filter), Repertoire_sortie);
    if (files.isEmpty())
        return;

    // A later VOB of a DVD title stands for its first one, alone.
    if (QFileInfo(files.first()).suffix().toLower() == "vob") {
        const QString first = vd::firstVobOf(files.first());
        if (first != files.first() || first.contains("_1.vob", Qt::CaseInsensitive))
            files = QStringList{first};
    }

    // Refuse what cannot be encoded before anything of the current choice is cleared.
    QStringList accepted, problems;
    QList<qint64> durations;
    vd::SourceDescription firstDescription;
    bool haveFirst = false;
    for (const QString& f : files) {
        const QString problem = sourceProblem(f);
        if (!problem.isEmpty()) {
            problems << problem;
            continue;
        }
        if (accepted.isEmpty() && probedPath_ == f) {
            firstDescription = probed_;
            haveFirst = true;
        }
        accepted << f;
        durations << (probedPath_ == f ? qint64(probed_.Vidsize) : qint64(0));
    }
    if (!problems.isEmpty())
        showMessage("Velmora Dazivedi", problems.join("\n"));
    if (accepted.isEmpty())
        return;
    // The source change below takes the first description instead of a second run.
    probedPath_.clear();
    if (haveFirst) {
        probed_ = firstDescription;
        probedPath_ = accepted.first();
    }

    Edit2->clear();
    Edit1->clear();
    Lockage = true;
    selectingSources_ = true;
    Edit1->setText(accepted.first());
    selectingSources_ = false;
    if (Lockage || sourceRefused_) {
        audioChoicePending_ = false;
        if (!sourceRefused_)
            showMessage("Velmora Dazivedi", kNotRecognized);
        return;
    }

    ListBox5 = accepted;
    sourceDurations_ = durations;
    sourceDurations_[0] = Vidsize;
    Edit4->setText(ListBox5.join(" ; "));

    const QString base = Edit2->text().isEmpty() ? accepted.first() : Edit2->text();
    Edit2->setText(vd::proposedDestination(base, getShortDevice()));
    if (Edit2->text().size() < 3) {
        Edit5->clear();
    } else {
        if (QFileInfo::exists(Edit2->text()))
            showMessage("Velmora Dazivedi", lang("Lang_ExistingFile"));
        ListBox6 = vd::destinationsFor(Edit2->text(), ListBox5, getShortDevice());
        Edit5->setText(ListBox6.join(" ; "));
    }
    if (modeDVD)
        Edit5->setText(Edit2->text());
    chooseAudio();
}

// --- Source change --------------------------------------------------------------------

void TForm1::Edit1Change() {
    if (Tag == 1)
        return;
    Lockage = true;
    sourceRefused_ = false;
    const QString source = Edit1->text();

    // A file that cannot be encoded is refused whole: the previous source and its
    // description stay as they were.
    if (source.size() > 2 && probedPath_ != source) {
        const QString problem = sourceProblem(source);
        if (!problem.isEmpty()) {
            sourceRefused_ = true;
            showMessage("Velmora Dazivedi", problem);
            const QSignalBlocker block(Edit1);
            Edit1->setText(acceptedSource_);
            Lockage = false;
            return;
        }
    }

    dxButton11->setEnabled(true);
    if (source.isEmpty()) {
        Edit4->clear();
        ListBox5.clear();
        sourceDurations_.clear();
    }
    auto* streams = qobject_cast<TForm5*>(Form5);
    if (streams)
        streams->ListBox2->clear();
    dxButton21->setToolTip(lang("Lang_ChooseSubtitles"));
    nb_audio = "0";
    Vidsize = 0;

    if (source.size() > 2) {
        try {
            describeSource(source);
        } catch (const std::exception& e) {
            // Stopped half way, as the error found it; Lockage tells the caller.
            probedPath_.clear();
            showMessage("Velmora Dazivedi", QString::fromUtf8(e.what()));
            return;
        }
    }

    Label14->setText(formCaption(Form7, "Label4", "Duration :") + " " +
                     vd::FormatSeconds(VidInfo.dsMediaDuration));
    MAJTaille();
    Lockage = false;
    Crop1 = VidL.toInt();
    Crop2 = VidH.toInt();
    acceptedSource_ = source;
    // Inside a browse, the chooser waits until the source and destination fields are
    // filled, so the user sees what the choice is for.
    audioChoicePending_ = source.size() > 2 && VidInfo.dsMediaAudioStreams > 1;
    if (!selectingSources_)
        chooseAudio();
}

void TForm1::describeSource(const QString& source) {
    Crop1 = 0;
    Crop2 = 0;
    Coup1 = " ";
    Coup2 = " ";
    if (Edit3->isHidden())
        Framerate = "25.000";
    ScrollBar5->setValue(0);
    VidH = QString::number(HMax);
    VidL = QString::number(LMax);
    Vidsize = 1;

    // The identification, or the one made when the file was checked.
    vd::SourceDescription d;
    if (probedPath_ == source) {
        d = probed_;
        probedPath_.clear();
    } else {
        d = vd::mplayer_VidInfo(source, TempRep);
    }
    dxButton17->setEnabled(true);
    dxButton21->setEnabled(true);
    VidInfo = d.VidInfo;
    nb_audio = d.nb_audio;
    auto* streams = qobject_cast<TForm5*>(Form5);
    if (streams) {
        streams->ListBox1->clear();
        streams->ListBox1->addItems(d.audioStreams);
        streams->ListBox3->clear();
        streams->ListBox3->addItems(d.subtitleStreams);
    }
    for (const vd::SliderMove& m : vd::audioSliderMoves(VidInfo)) {
        QScrollBar* s = m.slider == "ScrollBar4" ? ScrollBar4 : ScrollBar9;
        s->setValue(qBound(s->minimum(), m.position, s->maximum()));
    }
    Vidsize = d.Vidsize;
    FourCC = d.FourCC;
    Framerate = d.Framerate;
    if (Edit3->isHidden())
        Edit3->setText(Framerate);
    VidsizeDVD = d.VidsizeDVD;
    dsMediaFileSize = VidInfo.dsMediaFileSize;
    audioFormatTag = VidInfo.dsMediaAudioFormatTag;

    VidL = VidInfo.dsMediaVideoWidth;
    VidH = VidInfo.dsMediaVideoHeight;
    if (Vidsize == 0)
        Vidsize = 1;
    if (VidL.size() < 2)
        VidL = QString::number(LMax);
    if (VidH.size() < 2)
        VidH = QString::number(HMax);
    if (FourCC.size() < 2)
        FourCC = "none";
    const vd::OutputSize size = vd::outputSize(VidL, VidH, LMax, HMax);
    VidL = QString::number(size.VidL);
    VidH = QString::number(size.VidH);
    Label7->setText(lang("Lang_VideoSize") + " : " + VidL + "x" + VidH);

    modeDVD = false;
    if (vd::isDvdTitle(source)) {
        ScrollBar5->setValue(36);
        dxButton11->setEnabled(false);
        modeDVD = true;
        const vd::DvdTitle title = vd::prepareDvdTitle(source, TempRep, d);
        fich_vob = title.fich_vob;
        nbVobs = title.nbVobs;
        VidInfo.dsMediaDuration = d.VidInfo.dsMediaDuration;
        VidInfo.dsMediaVideoComp = d.VidInfo.dsMediaVideoComp;
        Vidsize = d.Vidsize;
        if (streams) {
            streams->ListBox1->clear();
            streams->ListBox1->addItems(d.audioStreams);
            streams->ListBox2->clear();
            streams->ListBox2->addItems(title.dvdSubtitles);
        }
        if (!title.destination.isEmpty()) {
            Edit2->setText(title.destination);
            Edit5->setText(Edit2->text());
        }
    }
    if (nbVobs < 2) {
        modeDVD = false;
        dxButton11->setEnabled(true);
    }

    ScrollBar5Change();
    if (Edit3->isHidden())
        Edit3->setText(Framerate);
    MAJBar();
    sub = " ";
}

// The stream window in its audio layout, modal; the main window waits disabled.
void TForm1::chooseAudio() {
    if (!audioChoicePending_)
        return;
    audioChoicePending_ = false;
    QStringList entries;
    auto* streams = qobject_cast<TForm5*>(Form5);
    if (streams)
        for (int i = 0; i < streams->ListBox1->count(); ++i)
            entries << streams->ListBox1->item(i)->text();
    setEnabled(false);
    const QString chosen = chooseAudioStream(entries);
    setEnabled(true);
    if (!chosen.isEmpty())
        nb_audio = streamNumberOf(chosen);
}

QString TForm1::defaultAudioChooser(const QStringList& entries) {
    auto* f = qobject_cast<TForm5*>(Form5);
    if (!f || entries.isEmpty())
        return {};
    const QList<QWidget*> others{f->dxButton2, f->dxButton3, f->Label1,    f->ListBox2,
                                 f->ListBox3,  f->Edit1,     f->dxButton5, f->Label12,
                                 f->Label2,    f->Label11,   f->ComboBox3, f->ComboBox2};
    for (QWidget* w : others)
        w->hide();
    f->ListBox1->show();
    f->dxButton1->show();
    f->Label27->show();
    f->dxButton2->move(f->dxButton2->x(), 179);
    f->setFixedSize(296, 266);
    f->setWindowTitle(f->Label27->text());
    if (f->ListBox1->count() != entries.size()) {
        f->ListBox1->clear();
        f->ListBox1->addItems(entries);
    }
    f->dxButton1->setEnabled(f->ListBox1->currentRow() >= 0);

    QString chosen;
    const auto selected = connect(f->ListBox1, &QListWidget::itemSelectionChanged, f, [f] {
        f->dxButton1->setEnabled(!f->ListBox1->selectedItems().isEmpty());
    });
    const auto applied = connect(f->dxButton1, &QPushButton::clicked, f, [f, &chosen] {
        if (const QListWidgetItem* item = f->ListBox1->currentItem())
            chosen = item->text();
        f->close();
    });
    f->exec();
    disconnect(selected);
    disconnect(applied);
    return chosen;
}

// --- Destination ----------------------------------------------------------------------

void TForm1::dxButton2Click() {
    const QString old = Edit2->text();
    const QString title = langTexts.value("SaveDialog1.Title", "Save encoded output as...");
    const QString proposed =
        Repertoire_sortie.isEmpty() ? old : Repertoire_sortie + "/" + vd::fileNameOf(Edit2->text());
    QString chosen = askSaveFile(title, "AVI (*.avi)", proposed);
    if (chosen.isEmpty())
        return;
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += ".avi";
    Edit2->setText(chosen);
    Repertoire_sortie = vd::ReducePath(chosen);

    // A chapter file next to the old destination travels with it.
    const QString chapters = vd::chapterFileOf(old);
    if (!old.isEmpty() && QFileInfo::exists(chapters))
        QFile::rename(chapters, vd::chapterFileOf(chosen));

    if (Edit2->text().size() < 3) {
        Edit5->clear();
        return;
    }
    if (QFileInfo::exists(Edit2->text()))
        showMessage("Attention !", lang("Lang_ExistingFile"));
    ListBox6 = vd::chosenDestinations(chosen, ListBox5, getShortDevice());
    Edit5->setText(ListBox6.join(" ; "));
}

void TForm1::Edit2Change() {
    if (Tag == 1)
        return;
    if (Edit2->text().size() < 2)
        Edit5->clear();
}
