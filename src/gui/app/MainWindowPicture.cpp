// The main window's resize and cut commands: they open the picture window on the current
// source and take back what it chose.
#include "gui/app/MainWindow.h"

#include "gui/picture/PictureWindow.h"
#include "jobs/EncodingScript.h"
#include "platform/FileNames.h"
#include "platform/SystemUtils.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

void TForm1::connectPictureCommands() {
    connect(resizeButton, &QPushButton::clicked, this, [this] { openResize(); });
    connect(cutButton, &QPushButton::clicked, this, [this] { openCut(); });
}

void TForm1::openResize() {
    openPicture(false);
}

void TForm1::openCut() {
    openPicture(true);
}

// Both commands end here. No picture window, an empty source field or a failed setupForm each
// return before the main window is disabled, so it stays usable after a refusal.
void TForm1::openPicture(bool cutMode) {
    auto* picture = qobject_cast<TForm12*>(Form12);
    if (!picture)
        return;
    const PictureMode mode = cutMode ? PictureMode::Cut : PictureMode::Resize;
    picture->maximiseButton->setVisible(!cutMode);
    const QString source = sourcePathEdit->text();
    if (source.isEmpty()) {
        prompts_.showMessage("Velmora Dazivedi", lang("Lang_EmptyField"));
        return;
    }

    // The host carries the session and the audio settings as they stand now. Its three callbacks
    // can run after this function has returned, so they capture only this and no local variable.
    PictureHost host;
    host.session = &session_;
    host.source = source;
    host.audio.volume = volumeSlider->value();
    host.audio.normalize = normalizeCheck->isChecked();
    host.audio.liveEffect = liveEffectCheck->isChecked();
    host.audio.noAudio = noAudioCheck->isChecked();
    host.audio.nb_audio = session_.nb_audio;
    host.sizeApplied = [this](const QString& sizeLabel) {
        videoSizeLabel->setText(sizeLabel);
        MAJBar();
    };
    host.cutChanged = [this](qint64 seconds) {
        durationLabel->setText(formCaption(Form7, "Label4", "Duration :") + " " +
                               vd::FormatSeconds(seconds));
        MAJTaille();
    };
    host.showMessage = [this](const QString& text) {
        prompts_.showMessage("Velmora Dazivedi", text);
    };
    picture->setHost(std::move(host));

    QString error;
    if (!picture->setupForm(mode, &error)) {
        prompts_.showMessage("Velmora Dazivedi", error);
        return;
    }
    picture->show();
    picture->move(picture->x(), 0);
    setEnabled(false);
    // A source of one or two characters, such as "D:", shows the picture window but opens no media
    // in it.
    if (source.size() <= 2)
        return;

    QStringList media{source};
    // Only resizing a DVD title swaps the single source for the title's parts; cut mode keeps the
    // one path from the source field even in DVD mode.
    if (!cutMode && session_.modeDVD) {
        // Every VOB of the title, in order, as the encoder reads them: in either case, a
        // gap in their numbers skipped.
        media = vd::vobParts(session_.vobBase, session_.vobCount);
    }
    picture->openOn(mode, media);
}
