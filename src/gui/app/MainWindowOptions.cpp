// The main window's option logic: sliders, check-box interlocks, size estimate, status bar,
// device profile and the two sliding panels.
#include "gui/app/MainWindow.h"
#include "gui/app/OptionControls.h"
#include "gui/widgets/MirrorPass.h"

#include "jobs/DeviceProfile.h"
#include "jobs/QualitySettings.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <utility>

// --- Device profile -----------------------------------------------------------------

QString TForm1::getShortDevice() {
    return vd::getShortDevice(session_.device);
}

QString TForm1::getResolution() {
    return vd::getResolution(session_.device);
}

// Works in a fixed order: the limits come from the resolution, the current size is fitted into
// them, and the controls are refreshed from the fitted result. The limits and the fitted size are
// stored in the session, so later size estimates and status texts use the values set here.
void TForm1::MAJDevice(bool) {
    // While Tag is 1 the method returns before it touches the session or a control. The same test
    // opens the other slots and refreshes that must stay quiet in that state.
    if (Tag == 1)
        return;
    deviceTitle->setText(lang("Lang_DeviceType") + " " + session_.device);
    const vd::ScreenLimits limits = vd::screenLimits(getResolution());
    session_.maxWidth = limits.lMax;
    session_.maxHeight = limits.hMax;
    // toInt() gives 0 for an empty or non-numeric text, so fitToProfile can be handed a 0 for
    // either side.
    const vd::OutputSize s = vd::fitToProfile(session_.VidL.toInt(), session_.VidH.toInt(), limits);
    session_.VidL = QString::number(s.vidL);
    session_.VidH = QString::number(s.vidH);
    session_.Crop1 = s.vidL;
    session_.Crop2 = s.vidH;
    videoSizeLabel->setText(lang("Lang_VideoSize") + " : " + session_.VidL + "x" + session_.VidH);
    {
        // This edition's one profile gives both sliders their ranges. The positions are the
        // user's (or the stored or loaded ones): a new source or a settings file applies the
        // profile again, and the profile is the same, so it keeps them within the range.
        const QSignalBlocker b1(videoQualitySlider), b4(audioQualitySlider);
        // The maximum is set before the value because a slider clamps setValue to its current
        // range: with an old maximum of 5, a position of 7 could not be set until the range had
        // grown.
        for (auto [slider, option] :
             {std::pair{videoQualitySlider, &vd::OptionValues::videoQuality},
              std::pair{audioQualitySlider, &vd::OptionValues::audioQuality}}) {
            const vd::OptionRow& row = vd::optionRow(option);
            slider->setMaximum(row.maximum);
            slider->setValue(qBound(slider->minimum(), slider->value(), row.maximum));
        }
    }
    // The blockers above kept the slider from signalling, so its label, the size estimate and the
    // status bar are brought up to date by hand.
    videoQualityChanged();
    // The audio preset sets the three audio sliders: only at the first application, so a
    // sample rate or bit rate set by hand stays.
    if (!std::exchange(profileApplied_, true))
        audioQualityChanged();
    // Comes after the sliders are settled because it reads the controls. With video copy on it
    // also rewrites the size label that videoQualityChanged has just filled.
    MAJCheckboxes();
}

// Shows at most one of the three pictures, and none while the task panel is open. The orientation
// is first passed through shownOrientation, and the result is kept in the session.
void TForm1::showOrientationPicture() {
    session_.orientation = vd::shownOrientation(session_.orientation);
    // Folding leaves the panel 2 and finally 0 pixels high, both below 24. The first growing step
    // of the unfolding makes it 26, which already counts as open.
    const bool folded = taskPanel->height() < 24;
    orientationLeftPicture->setVisible(folded && session_.orientation == "Gauche");
    orientationRightPicture->setVisible(folded && session_.orientation == "Droite");
    orientationNormalPicture->setVisible(folded && session_.orientation == "Normal");
}

void TForm1::turnOrientation() {
    session_.orientation = vd::nextOrientation(session_.orientation);
    SaveConfig();
    RestoreConfig();
}

// --- Sliders ------------------------------------------------------------------------

void TForm1::videoQualityChanged() {
    if (Tag == 1)
        return;
    videoQualityValue->setText(QString::number(videoQualitySlider->value()));
    MAJTaille();
    const QString kbps = QString::number(vd::videoBitrate(videoQualitySlider->value())) + " kbps";
    videoQualitySlider->setToolTip(kbps);
    videoQualityCaption->setToolTip(kbps);
    MAJBar();
}

void TForm1::audioQualityChanged() {
    if (Tag == 1)
        return;
    audioQualityValue->setText(QString::number(audioQualitySlider->value()));
    MAJTaille();
    if (const auto preset = vd::audioPreset(audioQualitySlider->value())) {
        audioQualitySlider->setToolTip(preset->hint);
        audioQualityCaption->setToolTip(preset->hint);
        sampleRateSlider->setValue(preset->sampleRatePos);
        audioBitrateSlider->setValue(preset->bitratePos);
        bench_.sound.channels = preset->channels;
        showSoundValues();
    }
    MAJBar();
}

void TForm1::sampleRateChanged() {
    sampleRateUnit->setText(vd::sampleRateUnit(sampleRateSlider->value()));
    bench_.sound.sampleRate = vd::sampleRateText(sampleRateSlider->value());
    showSoundValues();
    MAJBar();
}

void TForm1::audioBitrateChanged() {
    // The label has to be written before MAJTaille and MAJBar, because both take the audio bit
    // rate from the label's text and would otherwise work with the previous one.
    bench_.sound.bitrate = vd::audioBitrateText(audioBitrateSlider->value());
    audioBitrateValue->setText(bench_.sound.bitrate);
    MAJTaille();
    MAJBar();
}

void TForm1::channelsChanged() {
    bench_.sound.channels = vd::toggledChannels(bench_.sound.channels);
    showSoundValues();
    MAJBar();
}

void TForm1::showSoundValues() {
    // The task keeps the English words ("Stereo", "Original"); only what is shown follows
    // the language.
    const QString channels = bench_.sound.channels;
    channelsValue->setProperty("channels", channels);
    channelsValue->setText(channels == "Stereo" || channels == "Mono" ? lang("Lang_" + channels)
                                                                      : channels);
    sampleRateValue->setText(bench_.sound.sampleRate == "Original" ? lang("Lang_SampleRateOriginal")
                                                                   : bench_.sound.sampleRate);
}

void TForm1::volumeChanged() {
    if (Tag == 1)
        return;
    volumeValue->setText(QString::number(volumeSlider->value()));
    // Three digits need the room of the caption.
    const vd::MirrorHold hold(volumeCaption);
    volumeCaption->move(volumeCaptionLeft_ - (volumeSlider->value() >= 100 ? 8 : 0),
                        volumeCaption->y());
}

void TForm1::brightnessChanged() {
    if (Tag == 1)
        return;
    brightnessValue->setText(QString::number(brightnessSlider->value()));
}

void TForm1::saturationChanged() {
    if (Tag == 1)
        return;
    const vd::SaturationLabels s = vd::saturationLabels(saturationSlider->value());
    saturationValue->setText(s.value);
    saturationSign->setText(s.sign);
}

void TForm1::contrastChanged() {
    if (Tag == 1)
        return;
    contrastValue->setText(QString::number(contrastSlider->value()));
}

// --- Frame rate ---------------------------------------------------------------------

void TForm1::frameRateEdited() {
    if (Tag == 1)
        return;
    const QString typed = frameRateEdit->text();
    // The session holds the last accepted rate, which gives the rule something to fall back on
    // when the typed text is refused.
    const QString rate = vd::frameRateAfterEdit(typed, session_.Framerate);
    // The comparison ignores the kind of decimal mark. If "23,976" is typed and the rule answers
    // "23.976", that is an acceptance: the field keeps its comma while the session stores the form
    // with the point.
    if (rate != QString(typed).replace(',', '.')) {
        frameRateEdit->setText(rate); // refused: runs this rule again with the accepted text
        return;
    }
    session_.Framerate = rate;
    MAJBar();
}

// --- Size estimate and status bar ---------------------------------------------------

void TForm1::MAJTaille() {
    if (Tag == 1)
        return;
    vd::SizeInput in;
    in.vidsize = session_.Vidsize;
    in.coup2 = session_.Coup2;
    in.videoQuality = videoQualitySlider->value();
    // Taken from the label, so the estimate depends on audioBitrateChanged having written it
    // first.
    in.audioBitrate = audioBitrateValue->text();
    in.vidL = session_.VidL.toInt();
    in.langue = session_.language;
    in.unit = langTexts.value("Lang_MB");
    in.finalsize = lang("Lang_Finalsize");
    in.videoCopy = videoCopyCheck->isChecked();
    in.sourceSizeMB = session_.sourceSizeMiB;
    const vd::SizeEstimate e = vd::estimateSize(in);
    // The estimate may come without a number. The last stored size then stays in the session,
    // while the label still gets the new text.
    if (e.taille)
        session_.estimatedSizeMB = *e.taille;
    outputSizeLabel->setText(e.label);
}

void TForm1::MAJBar() {
    if (Tag == 1)
        return;
    refreshStatusBar();
}

// Does the work of MAJBar without its Tag test, so a direct call refreshes the bar in any state.
// It mixes session values with texts read from the labels and boxes, which must be current before
// it runs.
void TForm1::refreshStatusBar() {
    vd::StatusInput in;
    in.dimensions = lang("Lang_Dimensions");
    in.videoCaption = lang("Lang_StatusVideo");
    in.audioCaption = lang("Lang_StatusAudio");
    in.bitratePattern = lang("Lang_StatusBitrate");
    in.frameratePattern = lang("Lang_StatusFramerate");
    in.framerateOriginal = lang("Lang_StatusFramerateOriginal");
    in.vidL = session_.VidL;
    in.vidH = session_.VidH;
    in.videoQuality = videoQualitySlider->value();
    in.fixedFramerate = frameRateCheck->isChecked();
    in.framerate = session_.Framerate;
    in.frequencyCaption = formCaption(Form7, "Label11", "Frequency :");
    in.sampleRate = sampleRateValue->text();
    in.sampleRateUnit = sampleRateUnit->text();
    in.channels = channelsValue->text();
    in.audioBitrate = audioBitrateValue->text();
    in.kbpsCaption = audioBitrateUnit->text();
    in.compressorCaption = formCaption(Form7, "Label10", "Compressor :");
    in.videoCopy = videoCopyCheck->isChecked();
    in.audioCopy = audioCopyCheck->isChecked();
    in.noAudio = noAudioCheck->isChecked();
    in.videoCopyCaption = videoCopyCheck->text();
    in.audioCopyCaption = audioCopyCheck->text();
    in.noAudioCaption = noAudioCheck->text();
    const vd::StatusBarPanels p = vd::statusBar(in);
    // Panel 4 keeps the text it already has and only takes the new width. The other nine get both
    // text and width.
    for (int i = 0; i < 10; ++i) {
        if (i == 4)
            statusBar->setPanel(i, statusBar->panelText(i), p.width[4]);
        else
            statusBar->setPanel(i, p.text[static_cast<size_t>(i)], p.width[static_cast<size_t>(i)]);
    }
    videoQualitySlider->setToolTip(p.text[2]);
}

// --- Option controls ------------------------------------------------------------------

namespace {

// Any other kind of widget gives an invalid QVariant. setControlValue handles the same three kinds
// and ignores the rest, so an option's control must be one of them to be read and written.
QVariant controlValue(const QWidget* w) {
    if (const auto* box = qobject_cast<const QCheckBox*>(w))
        return box->isChecked();
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(w))
        return slider->value();
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    return {};
}

void setControlValue(QWidget* w, const QVariant& value) {
    if (auto* box = qobject_cast<QCheckBox*>(w))
        box->setChecked(value.toBool());
    else if (auto* slider = qobject_cast<QAbstractSlider*>(w))
        slider->setValue(value.toInt());
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(value.toString());
}

} // namespace

// The empty name is refused first because findChildren treats a null name as a match for every
// child. The search goes through all levels, and the caller must expect null when this window has
// no such control.
QWidget* TForm1::namedControl(const QString& objectName) const {
    if (objectName.isEmpty())
        return nullptr;
    // Windows this one owns (help, progress) reuse control names.
    for (QWidget* w : findChildren<QWidget*>(objectName))
        if (w->window() == this)
            return w;
    return nullptr;
}

// Rows without a control in this window are skipped. The selector is a plain function pointer, so
// a lambda passed here cannot capture anything.
void TForm1::setOptionControls(const vd::OptionValues& v, bool (*pick)(const vd::OptionRow&)) {
    for (const vd::OptionRow& row : vd::optionTable())
        if (pick(row))
            if (QWidget* w = namedControl(vd::optionControlName(row.name)))
                setControlValue(w, row.get(v));
}

// Starts from default values, so an option without a control keeps its default. The device,
// orientation and screen level are copied from the session after the loop and therefore win over
// anything a row has set.
vd::OptionValues TForm1::optionValues() const {
    vd::OptionValues v;
    for (const vd::OptionRow& row : vd::optionTable())
        if (const QWidget* w = namedControl(vd::optionControlName(row.name)))
            row.set(v, controlValue(w));
    v.device = session_.device;
    v.orientation = session_.orientation;
    v.archosScreen = session_.screenLevel;
    return v;
}

// Rows marked Keep leave their controls as the user has them, whereas bench_ receives the whole
// set of values.
void TForm1::applyRestore(const vd::OptionValues& v) {
    setOptionControls(v, [](const vd::OptionRow& r) { return r.restore != vd::OnRestore::Keep; });
    bench_.takeProfile(v);

    // Everything is hidden first, then the caption and at most one picture come back, so no
    // picture from the earlier orientation can remain. The two screen labels stay hidden.
    for (QWidget* w :
         {static_cast<QWidget*>(orientationLeftPicture),
          static_cast<QWidget*>(orientationNormalPicture),
          static_cast<QWidget*>(orientationRightPicture), static_cast<QWidget*>(orientationCaption),
          static_cast<QWidget*>(screenResolutionLabel), static_cast<QWidget*>(screenHintLabel)})
        w->hide();
    orientationCaption->show();
    showOrientationPicture();
    // Runs last because the interlocks are worked out from the controls that were just restored.
    MAJCheckboxes();
}

// --- Option interlocks --------------------------------------------------------------

void TForm1::MAJCheckboxes() {
    if (Tag == 1)
        return;
    // The rules work on one snapshot of the controls taken before anything is changed. The code
    // below applies their answer: enabled states first, cleared boxes later.
    const vd::OptionValues before = optionValues();
    const vd::OptionInterlock lock = vd::optionInterlock(before);
    for (const vd::ControlState& c : lock.controls)
        if (QWidget* w = namedControl(vd::optionControlName(c.option)))
            w->setEnabled(c.enabled);
    // A copied video keeps its source size, so the label shows that instead of the estimate.
    if (before.videoCopy) {
        subtitlesButton->setEnabled(false);
        outputSizeLabel->setText(vd::finalSizeLabel(lang("Lang_Finalsize"),
                                                    QString::number(session_.sourceSizeMiB),
                                                    session_.language, lang("Lang_MB")));
    } else if (!sourcePathEdit->text().isEmpty()) {
        // With no source path and no video copy, neither branch runs and the button keeps its
        // present state.
        subtitlesButton->setEnabled(true);
    }
    if (lock.audioPanelClosed) {
        // Both timers are stopped before the panel is put away. A slide still under way would
        // otherwise move it again on its next tick.
        audioPanelInTimer->stop();
        audioPanelOutTimer->stop();
        audioPanelOut();
    }
    // Boxes the rules cleared.
    setOptionControls(lock.values, [](const vd::OptionRow& r) { return r.isCheckBox(); });
    frameRateEdit->setVisible(lock.frameRateShown);
}

// The estimate goes first for the video copy box: when the box is cleared, MAJTaille is what
// replaces the source size in the label, and when it is ticked, MAJCheckboxes has the last word.
void TForm1::checkBoxClicked(QCheckBox* box) {
    if (box == videoCopyCheck)
        MAJTaille();
    MAJCheckboxes();
    // Saved after the interlocks, when the boxes that the rules clear are already cleared.
    SaveConfig();
    if (box == videoCopyCheck || box == frameRateCheck || box == noAudioCheck ||
        box == audioCopyCheck)
        MAJBar();
}

// --- Task panel -----------------------------------------------------------------------

void TForm1::foldOrUnfoldTaskPanel() {
    // The scroll bars stay off during the movement; the last unfolding step turns them on again.
    taskPanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    taskPanel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Holds back the advanced options tooltip in eventFilter until the panel reaches one of its
    // end positions.
    advancedOptionsHint_ = false;
    // An open panel is 316 pixels high and a folded one 0, so 200 tells the two apart.
    if (taskPanel->height() > 200)
        foldTimer->start();
    else
        unfoldTimer->start();
}

void TForm1::setListButtonsVisible(bool visible) {
    for (QWidget* b :
         {openTaskListButton, saveTaskListButton, deleteTaskButton, clearTaskListButton})
        b->setVisible(visible);
}

// Each timer tick makes one move, in two phases: the panel first shrinks, then slides up as a 2
// pixel strip. A last tick sets the exact end position.
void TForm1::foldTaskPanelStep() {
    const QRect g = taskPanel->geometry();
    // From 316, eighteen steps of 16 bring the height to 28, which ends the shrinking.
    if (g.height() >= 37) {
        taskPanel->setGeometry(g.x(), g.y(), g.width(), g.height() - 16);
    } else if (g.y() > 0) {
        // From y 88, six steps end at -8, above the top edge. The final branch then puts the panel
        // at exactly 0.
        taskPanel->setGeometry(g.x(), g.y() - 16, g.width(), 2);
        setListButtonsVisible(false);
        // Reads the position after the move, so the title disappears in the same step that brings
        // the panel to 24 or higher.
        if (taskPanel->y() <= 24)
            taskListTitle->hide();
        orientationCaption->show();
        showOrientationPicture(); // the panel is 2 pixels high now
    } else {
        advancedOptionsHint_ = true;
        setListButtonsVisible(false);
        taskListTitle->hide();
        deviceTitle->show();
        orientationCaption->show();
        foldTimer->stop();
        // The height must be set before showOrientationPicture, which decides from it whether the
        // panel is folded.
        taskPanel->setGeometry(g.x(), 0, g.width(), 0);
        showOrientationPicture();
    }
}

void TForm1::unfoldTaskPanelStep() {
    // Ends a folding still in progress, so the two timers do not pull the panel in opposite
    // directions.
    foldTimer->stop();
    const QRect g = taskPanel->geometry();
    // Slides down before growing: from y 0, three steps of 24 reach 72, and the growing steps then
    // hold the panel at 88.
    if (g.y() < 72) {
        taskPanel->setGeometry(g.x(), g.y() + 24, g.width(), 2);
        taskListTitle->show();
        deviceTitle->hide();
    } else if (g.height() < 280) {
        setListButtonsVisible(true);
        orientationLeftPicture->hide();
        orientationNormalPicture->hide();
        orientationRightPicture->hide();
        // From 2 pixels, twelve steps of 24 give a height of 290. That is past 280, so the next
        // tick sets the final 316.
        taskPanel->setGeometry(g.x(), 88, g.width(), g.height() + 24);
    } else {
        unfoldTimer->stop();
        setListButtonsVisible(true);
        taskListTitle->show();
        taskPanel->setGeometry(g.x(), g.y(), g.width(), 316);
        taskPanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        taskPanel->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        advancedOptionsHint_ = true;
    }
    fitTaskList();
}

void TForm1::fitTaskList() {
    // The resizing below can lead back here through the Resize event in eventFilter. The flag
    // makes such a nested call return at once.
    if (taskListFitting_)
        return;
    taskListFitting_ = true;
    taskList->setVisible(true);
    // Each row counts for 13 pixels. Ten tasks make the list 130 high and the contents keep their
    // minimum of 312; thirty tasks make both 390.
    taskList->resize(taskList->width(), 13 * taskList->count());
    taskListPicture->move(0, 0);
    QWidget* contents = taskPanel->widget();
    contents->resize(qMax(taskList->width(), taskPanel->width() - 4),
                     qMax(taskList->height(), 312));
    taskListFitting_ = false;
    // Asked only after the contents have their new size, since that size decides whether the bar
    // is needed. A visible bar takes 17 pixels from the picture's height.
    const bool hBar = taskPanel->horizontalScrollBar()->isVisible();
    taskListPicture->resize(contents->width(), hBar ? 295 : 312);
}

// Estimates 6 pixels per character, so a text of 100 characters asks for 600. Starting from the
// panel's width, not the list's, lets the list become narrower again once the long texts are gone.
void TForm1::widenTaskList() {
    int w = taskPanel->width() - 4;
    for (int i = 0; i < taskList->count(); ++i)
        w = qMax(w, 6 * static_cast<int>(taskList->item(i)->text().size()));
    taskList->resize(w, taskList->height());
    fitTaskList();
}

// --- Advanced audio panel -------------------------------------------------------------

void TForm1::audioPanelOut() {
    const vd::MirrorHold panel(audioPanel), size(outputSizeLabel);
    audioPanel->move(-346, audioPanel->y());
    audioPanelHandle->move(346, audioPanelHandle->y());
    audioPanelHandle->setText(">");
    outputSizeLabel->move(outputSizeLeft_, 198);
}

void TForm1::audioPanelIn() {
    const vd::MirrorHold panel(audioPanel), size(outputSizeLabel);
    audioPanel->move(0, audioPanel->y());
    audioPanelHandle->move(0, audioPanelHandle->y());
    audioPanelHandle->setText("<");
    outputSizeLabel->move(outputSizeLeft_, 186);
}

void TForm1::slideAudioPanel() {
    if (!audioPanelHandle->isEnabled())
        return;
    if (audioPanelHandle->text() == ">")
        audioPanelInTimer->start();
    else
        audioPanelOutTimer->start();
}

void TForm1::audioPanelInStep() {
    const vd::MirrorHold hold(audioPanel); // the steps count in left-to-right terms
    audioPanelOutTimer->stop();
    if (audioPanel->x() < -36) {
        audioPanel->move(audioPanel->x() + 36, audioPanel->y());
    } else {
        audioPanelInTimer->stop();
        audioPanelIn();
    }
}

void TForm1::audioPanelOutStep() {
    const vd::MirrorHold hold(audioPanel);
    audioPanelInTimer->stop();
    if (audioPanel->x() >= -309) {
        audioPanel->move(audioPanel->x() - 36, audioPanel->y());
    } else {
        audioPanelOutTimer->stop();
        audioPanelOut();
    }
}

// Stopping the timer keeps this from repeating on later ticks. The device name is overwritten
// whatever it held before.
void TForm1::firstRunDeviceWarning() {
    deviceWarningTimer->stop();
    session_.device = vd::kDeviceName;
}

// --- Event plumbing -------------------------------------------------------------------

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    // Returning true swallows the key before the field sees it. The rule gets the text as it was
    // before the key. Ctrl and Alt combinations pass, so shortcuts keep working, and a pasted text
    // is judged in frameRateEdited instead.
    if (watched == frameRateEdit && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const QString typed = k->text();
        // Keys that type nothing (arrows, Delete) are not characters to filter.
        if (typed.size() == 1 && (typed[0].isPrint() || typed[0] == '\b') &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            !vd::acceptFrameRateKey(frameRateEdit->text(), typed[0]))
            return true;
    } else if (watched == advancedOptionsButton && e->type() == QEvent::ToolTip) {
        // Swallows the tooltip while the task panel is between its end positions.
        if (!advancedOptionsHint_)
            return true;
    } else if (watched == taskPanel && e->type() == QEvent::Resize) {
        fitTaskList();
    } else if (watched == taskList->viewport() && e->type() == QEvent::MouseButtonPress) {
        // The click is not consumed: it goes on to the list after the widening.
        widenTaskList();
    }
    return QWidget::eventFilter(watched, e);
}
