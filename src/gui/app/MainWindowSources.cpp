// The main window's sections 1 and 2: choosing sources and a destination, and describing
// the source (identification, output size, DVD titles, audio chooser).
#include "gui/app/MainWindow.h"

#include "gui/subtitles/StreamWindow.h"
#include "jobs/QWords.h"
#include "media/DvdTitle.h"
#include "media/SourceIdentifier.h"
#include "platform/SystemUtils.h"

#include <QApplication>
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
#include <utility>

namespace {

// The source dialog's filter before the language pass has given the full list.
const char* const kBuiltInVideoFilter =
    "Fichier Video|*.avi;*.divx;*.mpg;*.mpeg;*_1.vob|Fichiers Ogg Media|*.ogm";

const char* const kNotRecognized = "Sorry, can't open this file : file format not recognized.";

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

// --- Identification ------------------------------------------------------------------

// What can be told of a file without running anything.
QString TForm1::fileProblem(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        return QString("The file \"%1\" does not exist.").arg(path);
    if (fi.size() == 0)
        return QString("The file \"%1\" is empty.").arg(path);
    return {};
}

QString TForm1::identifiedProblem(const vd::Identification& id) {
    // A log the identification cannot read: the source change reports it itself.
    if (id.failed())
        return {};
    // Every stream the player can show has a format; an audio file or garbage has none.
    if (id.description.VidInfo.dsMediaVideoFourCC == "UNKNOWN")
        return QString("The file \"%1\" holds no video that can be read.").arg(id.source);
    return {};
}

vd::SourceIdentifier& TForm1::identifier() {
    if (!identifier_) {
        identifier_ = new vd::SourceIdentifier(session_.TempRep, this);
        connect(identifier_, &vd::SourceIdentifier::identified, this,
                [this](const vd::Identification& id) { checked_.insert(id.source, id); });
        connect(identifier_, &vd::SourceIdentifier::idle, this, [this] {
            if (auto next = std::exchange(afterIdentified_, {}))
                next();
        });
    }
    identifier_->setWorkFolder(session_.TempRep);
    return *identifier_;
}

bool TForm1::identifying() const {
    return !lockedFields_.isEmpty() || (identifier_ && identifier_->isBusy());
}

void TForm1::identifyThen(const QStringList& files, std::function<void()> then) {
    if (identifier_)
        identifier_->cancel();
    checked_.clear();
    if (files.isEmpty()) {
        lockSourceFields(false);
        afterIdentified_ = {};
        then();
        return;
    }
    lockSourceFields(true);
    afterIdentified_ = [this, then = std::move(then)] {
        lockSourceFields(false);
        then();
        checked_.clear();
    };
    for (const QString& f : files)
        identifier().identify(f);
}

// While a source is identified, nothing that reads or replaces it can be used.
void TForm1::lockSourceFields(bool lock) {
    if (lock == !lockedFields_.isEmpty())
        return;
    if (!lock) {
        for (const auto& [w, enabled] : std::as_const(lockedFields_))
            if (w)
                w->setEnabled(enabled);
        lockedFields_.clear();
        QApplication::restoreOverrideCursor();
        return;
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{Edit1, Edit4, Button1, Edit2, dxButton2, dxButton17,
                                         dxButton21, dxButton11, dxButton3, dxButton1, dxButton4}) {
        lockedFields_.append({QPointer<QWidget>(w), w->isEnabled()});
        w->setEnabled(false);
    }
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

void TForm1::runAfterSourceChange(std::function<void()> rest) {
    if (lockedFields_.isEmpty())
        rest();
    else
        afterSourceChange_ = std::move(rest);
}

// --- Browse sources -------------------------------------------------------------------

void TForm1::Button1Click() {
    if (identifying())
        return;
    MAJDevice();
    const QString filter = langTexts.value("OpenDialog1.Filter", kBuiltInVideoFilter);
    QStringList files =
        prompts_.askOpenFiles(QString(), vd::dialogFilter(filter), session_.lastOutputFolder);
    if (files.isEmpty())
        return;

    // A later VOB of a DVD title stands for its first one, alone.
    if (QFileInfo(files.first()).suffix().toLower() == "vob") {
        const QString first = vd::firstVobOf(files.first());
        if (first != files.first() || first.contains("_1.vob", Qt::CaseInsensitive))
            files = QStringList{first};
    }

    QStringList readable;
    for (const QString& f : files)
        if (fileProblem(f).isEmpty())
            readable << f;
    identifyThen(readable, [this, files] { sourcesChosen(files); });
}

void TForm1::sourcesChosen(const QStringList& files) {
    // Refuse what cannot be encoded before anything of the current choice is cleared.
    QStringList accepted, problems;
    QList<qint64> durations;
    QStringList options;
    vd::Identification first;
    bool haveFirst = false;
    for (const QString& f : files) {
        QString problem = fileProblem(f);
        const auto it = checked_.constFind(f);
        if (problem.isEmpty() && it != checked_.constEnd())
            problem = identifiedProblem(*it);
        if (!problem.isEmpty()) {
            problems << problem;
            continue;
        }
        const bool described = it != checked_.constEnd();
        if (accepted.isEmpty() && described) {
            first = *it;
            haveFirst = true;
        }
        accepted << f;
        durations << (described && !it->failed() ? qint64(it->description.Vidsize) : qint64(0));
        options << (described ? vd::sourceEncoderOptions(it->description) : QString());
    }
    if (!problems.isEmpty())
        prompts_.showMessage("Velmora Dazivedi", problems.join("\n"));
    if (accepted.isEmpty())
        return;
    // The source change below takes the first identification instead of a second run.
    probedPath_.clear();
    if (haveFirst) {
        probed_ = first;
        probedPath_ = accepted.first();
    }

    Edit2->clear();
    Edit1->clear();
    session_.sourceChangeOpen = true;
    selectingSources_ = true;
    Edit1->setText(accepted.first());
    selectingSources_ = false;
    if (session_.sourceChangeOpen || sourceRefused_) {
        audioChoicePending_ = false;
        if (!sourceRefused_)
            prompts_.showMessage("Velmora Dazivedi", kNotRecognized);
        return;
    }

    session_.sources = accepted;
    session_.sourceDurations = durations;
    session_.sourceDurations[0] = session_.Vidsize;
    session_.sourceOptions = options;
    Edit4->setText(session_.sources.join(" ; "));

    const QString base = Edit2->text().isEmpty() ? accepted.first() : Edit2->text();
    Edit2->setText(vd::proposedDestination(base, getShortDevice()));
    if (Edit2->text().size() < 3) {
        Edit5->clear();
    } else {
        if (QFileInfo::exists(Edit2->text()))
            prompts_.showMessage("Velmora Dazivedi", lang("Lang_ExistingFile"));
        session_.destinations =
            vd::destinationsFor(Edit2->text(), session_.sources, getShortDevice());
        Edit5->setText(session_.destinations.join(" ; "));
    }
    if (session_.modeDVD)
        Edit5->setText(Edit2->text());
    chooseAudio();
}

// --- Source change --------------------------------------------------------------------

void TForm1::refuseSource(const QString& problem) {
    // The previous source and its description stay as they were.
    sourceRefused_ = true;
    prompts_.showMessage("Velmora Dazivedi", problem);
    const QSignalBlocker block(Edit1);
    Edit1->setText(acceptedSource_);
    session_.sourceChangeOpen = false;
}

void TForm1::Edit1Change() {
    if (Tag == 1)
        return;
    session_.sourceChangeOpen = true;
    sourceRefused_ = false;
    const QString source = Edit1->text();

    // A file that cannot be encoded is refused whole. One not identified yet is identified
    // first, without blocking; the change goes on when the answer comes.
    if (source.size() > 2 && probedPath_ != source) {
        if (const QString problem = fileProblem(source); !problem.isEmpty()) {
            refuseSource(problem);
            return;
        }
        const bool selecting = selectingSources_;
        identifyThen({source}, [this, source, selecting] {
            const auto it = checked_.constFind(source);
            if (it != checked_.constEnd() && Edit1->text() == source) {
                if (const QString problem = identifiedProblem(*it); !problem.isEmpty()) {
                    refuseSource(problem);
                } else {
                    probed_ = *it;
                    probedPath_ = source;
                    const bool keptSelecting = std::exchange(selectingSources_, selecting);
                    sourceChanged(source);
                    selectingSources_ = keptSelecting;
                }
            }
            if (auto rest = std::exchange(afterSourceChange_, {}))
                rest();
        });
        return;
    }
    sourceChanged(source);
}

void TForm1::sourceChanged(const QString& source) {
    dxButton11->setEnabled(true);
    if (source.isEmpty()) {
        Edit4->clear();
        session_.sources.clear();
        session_.sourceDurations.clear();
    }
    auto* streams = qobject_cast<TForm5*>(Form5);
    if (streams)
        streams->ListBox2->clear();
    dxButton21->setToolTip(lang("Lang_ChooseSubtitles"));
    session_.nb_audio = "0";
    session_.Vidsize = 0;

    if (source.size() > 2) {
        try {
            describeSource(source);
        } catch (const std::exception& e) {
            // Stopped half way, as the error found it; sourceChangeOpen tells the caller.
            probedPath_.clear();
            prompts_.showMessage("Velmora Dazivedi", QString::fromUtf8(e.what()));
            return;
        }
    }

    Label14->setText(formCaption(Form7, "Label4", "Duration :") + " " +
                     vd::FormatSeconds(session_.VidInfo.dsMediaDuration));
    MAJTaille();
    session_.sourceChangeOpen = false;
    session_.Crop1 = session_.VidL.toInt();
    session_.Crop2 = session_.VidH.toInt();
    acceptedSource_ = source;
    // Inside a browse, the chooser waits until the source and destination fields are
    // filled, so the user sees what the choice is for.
    audioChoicePending_ = source.size() > 2 && session_.VidInfo.dsMediaAudioStreams > 1;
    if (!selectingSources_)
        chooseAudio();
}

void TForm1::describeSource(const QString& source) {
    session_.Crop1 = 0;
    session_.Crop2 = 0;
    session_.Coup1 = " ";
    session_.Coup2 = " ";
    if (Edit3->isHidden())
        session_.Framerate = "25.000";
    ScrollBar5->setValue(0);
    session_.VidH = QString::number(session_.maxHeight);
    session_.VidL = QString::number(session_.maxWidth);
    session_.Vidsize = 1;

    // The identification made before the change went on.
    const vd::Identification id = probedPath_ == source ? probed_ : vd::Identification{};
    probedPath_.clear();
    if (id.failed())
        throw vd::MediaError(id.error.toStdString());
    vd::SourceDescription d = id.description;
    dxButton17->setEnabled(true);
    dxButton21->setEnabled(true);
    session_.VidInfo = d.VidInfo;
    session_.nb_audio = d.nb_audio;
    auto* streams = qobject_cast<TForm5*>(Form5);
    if (streams) {
        streams->ListBox1->clear();
        streams->ListBox1->addItems(d.audioStreams);
        streams->ListBox3->clear();
        streams->ListBox3->addItems(d.subtitleStreams);
    }
    for (const vd::SliderMove& m : vd::audioSliderMoves(session_.VidInfo)) {
        QScrollBar* s = m.setting == vd::AudioSetting::Quality ? ScrollBar4 : ScrollBar9;
        s->setValue(qBound(s->minimum(), m.position, s->maximum()));
    }
    session_.Vidsize = d.Vidsize;
    session_.FourCC = d.FourCC;
    session_.Framerate = d.Framerate;
    if (Edit3->isHidden())
        Edit3->setText(session_.Framerate);
    session_.sourceSizeMiB = session_.VidInfo.dsMediaFileSize;
    session_.audioFormatTag = session_.VidInfo.dsMediaAudioFormatTag;
    session_.audioFormatSource = source;

    vd::fitOutputToSource(session_);
    Label7->setText(lang("Lang_VideoSize") + " : " + session_.VidL + "x" + session_.VidH);

    session_.modeDVD = false;
    if (vd::isDvdTitle(source)) {
        ScrollBar5->setValue(36);
        dxButton11->setEnabled(false);
        session_.modeDVD = true;
        const vd::DvdTitle title = vd::prepareDvdTitle(source, session_.TempRep, d, id.dvdListing);
        session_.vobBase = title.fich_vob;
        session_.vobCount = title.nbVobs;
        session_.VidInfo.dsMediaDuration = d.VidInfo.dsMediaDuration;
        session_.VidInfo.dsMediaVideoComp = d.VidInfo.dsMediaVideoComp;
        session_.Vidsize = d.Vidsize;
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
    if (session_.vobCount < 2) {
        session_.modeDVD = false;
        dxButton11->setEnabled(true);
    }

    ScrollBar5Change();
    if (Edit3->isHidden())
        Edit3->setText(session_.Framerate);
    MAJBar();
    session_.sub = " ";
    session_.sourceOptions = {vd::sourceEncoderOptions(d)};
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
    const QString chosen = prompts_.chooseAudioStream(entries);
    setEnabled(true);
    if (!chosen.isEmpty())
        session_.nb_audio = vd::audioStreamOfEntry(chosen);
}

QString TForm1::defaultAudioChooser(const QStringList& entries) {
    auto* f = qobject_cast<TForm5*>(Form5);
    return f ? f->chooseAudio(entries) : QString();
}

// --- Destination ----------------------------------------------------------------------

void TForm1::dxButton2Click() {
    const QString old = Edit2->text();
    const QString title = langTexts.value("SaveDialog1.Title", "Save encoded output as...");
    const QString proposed = session_.lastOutputFolder.isEmpty()
                                 ? old
                                 : session_.lastOutputFolder + "/" + vd::fileNameOf(Edit2->text());
    QString chosen = prompts_.askSaveFile(title, "AVI (*.avi)", proposed);
    if (chosen.isEmpty())
        return;
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += ".avi";
    Edit2->setText(chosen);
    session_.lastOutputFolder = vd::ReducePath(chosen);

    // A chapter file next to the old destination travels with it.
    const QString chapters = vd::chapterFileOf(old);
    if (!old.isEmpty() && QFileInfo::exists(chapters))
        QFile::rename(chapters, vd::chapterFileOf(chosen));

    if (Edit2->text().size() < 3) {
        Edit5->clear();
        return;
    }
    if (QFileInfo::exists(Edit2->text()))
        prompts_.showMessage("Attention !", lang("Lang_ExistingFile"));
    session_.destinations = vd::chosenDestinations(chosen, session_.sources, getShortDevice());
    Edit5->setText(session_.destinations.join(" ; "));
}

void TForm1::Edit2Change() {
    if (Tag == 1)
        return;
    if (Edit2->text().size() < 2)
        Edit5->clear();
}
