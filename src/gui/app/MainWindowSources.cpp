// The main window's sections 1 and 2: choosing sources and a destination, and describing
// the source (identification, output size, DVD titles, audio chooser).
#include "gui/app/MainWindow.h"

#include "gui/subtitles/StreamWindow.h"
#include "media/DvdTitle.h"
#include "media/SourceIdentifier.h"
#include "platform/SystemUtils.h"
#include "settings/DialogFolders.h"
#include "text/QWords.h"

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

} // namespace

namespace vd {
// "Desc|*.a;*.b|Other|*.c" (the language files' form) -> "Desc (*.a *.b);;Other (*.c)".
QString dialogFilter(const QString& filter) {
    // Descriptions and patterns alternate, so the loop takes them in pairs and drops a last part
    // without a partner: "Video|*.avi;*.ogm|Rest" gives "Video (*.avi *.ogm)".
    const QStringList parts = filter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    // Text without a "|" forms no pair and is returned unchanged.
    return out.isEmpty() ? filter : out.join(";;");
}
} // namespace vd

// --- Identification ------------------------------------------------------------------

bool TForm1::identifying() const {
    // Either the window's own lock or a run inside the bench counts; browseSources and addSources
    // do nothing while this is true.
    return !lockedFields_.isEmpty() || bench_.identifying();
}

// Unlocking comes before then(), because then() may set a button's state itself, as sourceChanged
// does with cutButton; unlocking afterwards would put the saved state back over it. An empty list
// locks nothing.
void TForm1::identifyThen(const QStringList& files, std::function<void()> then) {
    lockSourceFields(!files.isEmpty());
    bench_.identifyThen(files, [this, then = std::move(then)] {
        lockSourceFields(false);
        then();
    });
}

// While a source is identified, nothing that reads or replaces it can be used.
void TForm1::lockSourceFields(bool lock) {
    // A repeated lock must do nothing: it would record the already disabled fields as their normal
    // state and stack a second override cursor. A non-empty lockedFields_ is itself the sign that
    // the lock is held.
    if (lock == !lockedFields_.isEmpty())
        return;
    if (!lock) {
        // Each field gets back the state it had before the lock, so one that was disabled then
        // stays disabled. A widget destroyed meanwhile has a null QPointer and is skipped.
        for (const auto& [w, enabled] : std::as_const(lockedFields_))
            if (w)
                w->setEnabled(enabled);
        lockedFields_.clear();
        QApplication::restoreOverrideCursor();
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{
             sourcePathEdit, sourceShownEdit, browseSourceButton, destinationPathEdit,
             browseDestinationButton, fileInfoButton, subtitlesButton, cutButton, addTaskButton,
             encodeNowButton, encodeAllButton}) {
        lockedFields_.append({QPointer<QWidget>(w), w->isEnabled()});
        w->setEnabled(false);
    }
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

// Runs rest at once when the fields are unlocked. Otherwise it waits in afterSourceChange_ until
// sourcePathChanged has its answer; there is one slot, so a later function replaces a waiting one.
void TForm1::runAfterSourceChange(std::function<void()> rest) {
    if (lockedFields_.isEmpty())
        rest();
    else
        afterSourceChange_ = std::move(rest);
}

// --- Browse sources -------------------------------------------------------------------

void TForm1::browseSources() {
    if (identifying())
        return;
    MAJDevice();
    const QString filter = langTexts.value("OpenDialog1.Filter", kBuiltInVideoFilter);
    // A cancelled dialog gives an empty list: no folder is remembered and addSources returns
    // without touching the current source.
    const QStringList files = prompts_.askOpenFiles(
        QString(), vd::dialogFilter(filter),
        vd::dialogStart(session_.store(), vd::DialogKind::Sources, session_.TempRep));
    if (!files.isEmpty())
        vd::rememberDialogFolder(session_.store(), vd::DialogKind::Sources, files.first());
    addSources(files);
}

void TForm1::addSources(QStringList files) {
    if (files.isEmpty() || identifying())
        return;

    // A later VOB of a DVD title stands for its first one, alone.
    if (QFileInfo(files.first()).suffix().toLower() == "vob") {
        // When the first chosen file is "VTS_01_1.vob", the whole choice shrinks to one entry,
        // whatever else was selected with it. A VOB that is its own first one and has no "_1.vob"
        // in its name leaves the list as it is.
        const QString first = vd::firstVobOf(files.first());
        if (first != files.first() || first.contains("_1.vob", Qt::CaseInsensitive))
            files = QStringList{first};
    }

    // Only files without a problem are identified, but the full list goes on to sourcesChosen,
    // which reports the others to the user.
    QStringList readable;
    for (const QString& f : files)
        if (vd::Workbench::fileProblem(f).isEmpty())
            readable << f;
    identifyThen(readable, [this, files] { sourcesChosen(files); });
}

void TForm1::sourcesChosen(const QStringList& files) {
    // Refuse what cannot be encoded before anything of the current choice is cleared.
    QStringList accepted, problems;
    QList<qint64> durations;
    QStringList options;
    QList<QSize> outputs;
    vd::Identification first;
    bool haveFirst = false;
    for (const QString& f : files) {
        QString problem = vd::Workbench::fileProblem(f);
        const auto it = bench_.identified().constFind(f);
        if (problem.isEmpty() && it != bench_.identified().constEnd())
            problem = vd::Workbench::identifiedProblem(*it);
        if (!problem.isEmpty()) {
            problems << problem;
            continue;
        }
        const bool described = it != bench_.identified().constEnd();
        if (accepted.isEmpty() && described) {
            first = *it;
            haveFirst = true;
        }
        accepted << f;
        durations << (described && !it->failed() ? qint64(it->description.Vidsize) : qint64(0));
        options << (described ? vd::sourceEncoderOptions(it->description) : QString());
        outputs << (described && !it->failed()
                        ? vd::outputOfSource(it->description.VidInfo, session_.maxWidth,
                                             session_.maxHeight)
                        : QSize());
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

    destinationPathEdit->clear();
    sourcePathEdit->clear();
    session_.sourceChangeOpen = true;
    selectingSources_ = true;
    sourcePathEdit->setText(accepted.first());
    selectingSources_ = false;
    if (session_.sourceChangeOpen || sourceRefused_) {
        audioChoicePending_ = false;
        if (!sourceRefused_)
            prompts_.showMessage("Velmora Dazivedi", lang("Lang_NotRecognized"));
        return;
    }

    session_.sources = accepted;
    session_.sourceDurations = durations;
    session_.sourceDurations[0] = session_.Vidsize;
    session_.sourceOptions = options;
    session_.sourceOutputs = outputs;
    sourceShownEdit->setText(session_.sources.join(" ; "));

    const QString base =
        destinationPathEdit->text().isEmpty() ? accepted.first() : destinationPathEdit->text();
    destinationPathEdit->setText(vd::proposedDestination(base, getShortDevice()));
    if (destinationPathEdit->text().size() < 3) {
        destinationShownEdit->clear();
    } else {
        if (QFileInfo::exists(destinationPathEdit->text()))
            prompts_.showMessage("Velmora Dazivedi", lang("Lang_ExistingFile"));
        session_.destinations =
            vd::destinationsFor(destinationPathEdit->text(), session_.sources, getShortDevice());
        destinationShownEdit->setText(session_.destinations.join(" ; "));
    }
    if (session_.modeDVD)
        destinationShownEdit->setText(destinationPathEdit->text());
    chooseAudio();
}

// --- Source change --------------------------------------------------------------------

void TForm1::refuseSource(const QString& problem) {
    // The previous source and its description stay as they were.
    sourceRefused_ = true;
    prompts_.showMessage("Velmora Dazivedi", problem);
    // Without the blocker, putting the old path back would enter sourcePathChanged again, which
    // resets sourceRefused_ before sourcesChosen can read it.
    const QSignalBlocker block(sourcePathEdit);
    sourcePathEdit->setText(acceptedSource_);
    session_.sourceChangeOpen = false;
}

void TForm1::sourcePathChanged() {
    // While Tag is 1, text changes are ignored, here and in destinationPathChanged.
    if (Tag == 1)
        return;
    session_.sourceChangeOpen = true;
    sourceRefused_ = false;
    const QString source = sourcePathEdit->text();

    // A file that cannot be encoded is refused whole. One not identified yet is identified
    // first, without blocking; the change goes on when the answer comes.
    if (source.size() > 2 && probedPath_ != source) {
        if (const QString problem = vd::Workbench::fileProblem(source); !problem.isEmpty()) {
            refuseSource(problem);
            return;
        }
        // The answer may come after sourcesChosen has lowered selectingSources_, so the value of
        // this moment is captured. It is put back just for the sourceChanged call, and the value
        // found then is restored after it.
        const bool selecting = selectingSources_;
        identifyThen({source}, [this, source, selecting] {
            const auto it = bench_.identified().constFind(source);
            // The field may hold another path by the time the answer comes; an answer for the
            // earlier path is then dropped.
            if (it != bench_.identified().constEnd() && sourcePathEdit->text() == source) {
                if (const QString problem = vd::Workbench::identifiedProblem(*it);
                    !problem.isEmpty()) {
                    refuseSource(problem);
                } else {
                    probed_ = *it;
                    probedPath_ = source;
                    const bool keptSelecting = std::exchange(selectingSources_, selecting);
                    sourceChanged(source);
                    selectingSources_ = keptSelecting;
                }
            }
            // The slot is emptied before its function runs, so it runs once and may store a new
            // one. It also runs after a refusal or a dropped answer.
            if (auto rest = std::exchange(afterSourceChange_, {}))
                rest();
        });
        return;
    }
    sourceChanged(source);
}

// Resets what belonged to the previous source, describes the new one, then refreshes what is
// derived from it. A path of up to two characters is only reset, not described.
void TForm1::sourceChanged(const QString& source) {
    cutButton->setEnabled(true);
    if (source.isEmpty()) {
        sourceShownEdit->clear();
        session_.sources.clear();
        session_.sourceDurations.clear();
    }
    bench_.streams.dvdSubtitles.clear();
    drawStreamLists();
    subtitlesButton->setToolTip(lang("Lang_ChooseSubtitles"));
    // Reset before describing, so that the previous source's values do not remain if
    // describeSource throws.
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

    durationLabel->setText(formCaption(Form7, "Label4", "Duration :") + " " +
                           vd::FormatSeconds(session_.VidInfo.dsMediaDuration));
    MAJTaille();
    session_.sourceChangeOpen = false;
    // The crop starts from the source's described width and height. toInt gives 0 for text that is
    // not a number.
    session_.Crop1 = session_.VidL.toInt();
    session_.Crop2 = session_.VidH.toInt();
    // Recorded only when the change went through, because refuseSource puts this path back into
    // the field.
    acceptedSource_ = source;
    // Inside a browse, the chooser waits until the source and destination fields are
    // filled, so the user sees what the choice is for.
    audioChoicePending_ = source.size() > 2 && session_.VidInfo.dsMediaAudioStreams > 1;
    if (!selectingSources_)
        chooseAudio();
}

void TForm1::describeSource(const QString& source) {
    // The identification made before the change went on.
    const vd::Identification id = probedPath_ == source ? probed_ : vd::Identification{};
    probedPath_.clear();
    volumeSlider->setValue(0);
    const vd::Workbench::DescribedSource shown =
        bench_.describeSource(source, id, !frameRateEdit->isHidden());
    fileInfoButton->setEnabled(true);
    subtitlesButton->setEnabled(true);
    drawStreamLists();
    for (const vd::SliderMove& m : shown.audioMoves) {
        QScrollBar* s =
            m.setting == vd::AudioSetting::Quality ? audioQualitySlider : sampleRateSlider;
        // The position is held within the slider's own range, so a move beyond either end stops at
        // that end.
        s->setValue(qBound(s->minimum(), m.position, s->maximum()));
    }
    if (frameRateEdit->isHidden())
        frameRateEdit->setText(session_.Framerate);
    videoSizeLabel->setText(lang("Lang_VideoSize") + " : " + session_.VidL + "x" + session_.VidH);
    // The volume was set to 0 above and a DVD title raises it to 36. Its destination replaces the
    // field only if there is one.
    if (shown.dvdTitle) {
        volumeSlider->setValue(36);
        cutButton->setEnabled(false);
        if (!shown.dvdDestination.isEmpty()) {
            destinationPathEdit->setText(shown.dvdDestination);
            destinationShownEdit->setText(destinationPathEdit->text());
        }
    }
    // Comes after the DVD branch on purpose: a DVD title described while the session is not in DVD
    // mode gets its cut button back.
    if (!session_.modeDVD)
        cutButton->setEnabled(true);
    // Called directly because a slider sends no change signal when it is set to the value it
    // already has.
    volumeChanged();
    MAJBar();
}

// The stream window in its audio layout, modal; the main window waits disabled.
void TForm1::chooseAudio() {
    if (!audioChoicePending_)
        return;
    // Cleared before the dialog opens, so a second call while it waits does not open another
    // chooser.
    audioChoicePending_ = false;
    setEnabled(false);
    const QString chosen = prompts_.chooseAudioStream(bench_.streams.audio);
    setEnabled(true);
    // An empty answer keeps the "0" that sourceChanged set.
    if (!chosen.isEmpty())
        session_.nb_audio = vd::audioStreamOfEntry(chosen);
}

// The stream window shows the lists of the described source.
void TForm1::drawStreamLists() {
    auto* streams = qobject_cast<TForm5*>(Form5);
    if (!streams)
        return;
    const auto fill = [](QListWidget* list, const QStringList& entries) {
        list->clear();
        list->addItems(entries);
    };
    fill(streams->audioStreamList, bench_.streams.audio);
    fill(streams->dvdSubtitleList, bench_.streams.dvdSubtitles);
    fill(streams->subtitleStreamList, bench_.streams.subtitles);
}

QString TForm1::defaultAudioChooser(const QStringList& entries) {
    auto* f = qobject_cast<TForm5*>(Form5);
    // Without a stream window the answer is empty, the same as no choice made.
    return f ? f->chooseAudio(entries) : QString();
}

// --- Destination ----------------------------------------------------------------------

void TForm1::browseDestination() {
    const QString old = destinationPathEdit->text();
    const QString title = langTexts.value("SaveDialog1.Title", "Save encoded output as...");
    // The folder of the last output wins, joined with the current file name. Next comes the
    // field's own path if it is absolute, and last the remembered dialog folder.
    const QString proposed =
        !session_.lastOutputFolder.isEmpty()
            ? session_.lastOutputFolder + "/" + vd::fileNameOf(destinationPathEdit->text())
        : QDir::isAbsolutePath(old)
            ? old
            : vd::dialogStart(session_.store(), vd::DialogKind::Destination, session_.TempRep, old);
    QString chosen = prompts_.askSaveFile(title, "AVI (*.avi)", proposed);
    if (chosen.isEmpty())
        return;
    vd::rememberDialogFolder(session_.store(), vd::DialogKind::Destination, chosen);
    // Only a name with no suffix at all is completed: "film" becomes "film.avi", while
    // "film.part1" already has a suffix and stays.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += ".avi";
    destinationPathEdit->setText(chosen);
    session_.lastOutputFolder = vd::ReducePath(chosen);

    // A chapter file next to the old destination travels with it.
    const QString chapters = vd::chapterFileOf(old);
    // The old path was read before the field was overwritten, so the chapter file can still be
    // found. QFile::rename does not replace a file that already has the new name.
    if (!old.isEmpty() && QFileInfo::exists(chapters))
        QFile::rename(chapters, vd::chapterFileOf(chosen));

    if (destinationPathEdit->text().size() < 3) {
        destinationShownEdit->clear();
        return;
    }
    if (QFileInfo::exists(destinationPathEdit->text()))
        prompts_.showMessage(lang("Lang_Warning"), lang("Lang_ExistingFile"));
    session_.destinations = vd::chosenDestinations(chosen, session_.sources, getShortDevice());
    destinationShownEdit->setText(session_.destinations.join(" ; "));
}

void TForm1::destinationPathChanged() {
    if (Tag == 1)
        return;
    if (destinationPathEdit->text().size() < 2)
        destinationShownEdit->clear();
}
