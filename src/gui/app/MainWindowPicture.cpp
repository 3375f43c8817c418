// The main window's resize and cut commands: they open the picture window on the current
// source and take back what it chose.
#include "gui/app/MainWindow.h"

#include "gui/preview/PictureWindow.h"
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
    connect(dxButton6, &QPushButton::clicked, this, [this] { dxButton6Click(); });
    connect(dxButton11, &QPushButton::clicked, this, [this] { dxButton11Click(); });
}

void TForm1::dxButton6Click() {
    openPicture(false);
}

void TForm1::dxButton11Click() {
    openPicture(true);
}

void TForm1::openPicture(bool cutMode) {
    auto* picture = qobject_cast<TForm12*>(Form12);
    if (!picture)
        return;
    const PictureMode mode = cutMode ? PictureMode::Cut : PictureMode::Resize;
    picture->dxButton4->setVisible(!cutMode);
    const QString source = Edit1->text();
    if (source.isEmpty()) {
        prompts_.showMessage("Velmora Dazivedi", lang("Lang_EmptyField"));
        return;
    }

    PictureHost host;
    host.session = &session_;
    host.source = source;
    host.audio.volume = ScrollBar5->value();
    host.audio.normalize = sCheckBox3->isChecked();
    host.audio.liveEffect = sCheckBox2->isChecked();
    host.audio.noAudio = dxCheckbox3->isChecked();
    host.audio.nb_audio = session_.nb_audio;
    host.sizeApplied = [this](const QString& sizeLabel) {
        Label7->setText(sizeLabel);
        MAJBar();
    };
    host.cutChanged = [this](qint64 seconds) {
        Label14->setText(formCaption(Form7, "Label4", "Duration :") + " " +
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
    if (source.size() <= 2)
        return;

    QStringList media{source};
    if (!cutMode && session_.modeDVD) {
        // Every VOB of the title, in order, as the encoder reads them: in either case, a
        // gap in their numbers skipped.
        media = vd::vobParts(session_.vobBase, session_.vobCount);
    }
    picture->openOn(mode, media);
}
