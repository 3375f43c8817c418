#include "gui/subtitles/StreamWindow.h"
#include "gui/widgets/MirrorPass.h"

#include "platform/Store.h"
#include "session/Session.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace vd {
QString dialogFilter(const QString& filter); // MainWindowSources.cpp
}

TForm5::TForm5(QWidget* parent) : SecondaryWindow("Form5", 296, 266, parent) {
    backgroundPicture = makeBackground("Image1");
    audioTitle = label("Label27", "Choisissez le flux audio à encoder", 16, 16, 264, 24);
    subtitleTitle = label("Label1", "Choisissez le sous-titre à utiliser", 16, 16, 264, 24);
    audioStreamList = place(new QListWidget(this), "ListBox1", 16, 48, 257, 121);
    dvdSubtitleList = place(new QListWidget(this), "ListBox2", 16, 48, 257, 121);
    subtitleStreamList = place(new QListWidget(this), "ListBox3", 16, 48, 257, 121);
    applyAudioButton = button("dxButton1", "Valider", "", 16, 179, 257, 32);
    applyAudioButton->setEnabled(false);
    applySubtitleButton = button("dxButton2", "Valider", "", 16, 179, 257, 32);
    applySubtitleButton->setEnabled(false);
    applyFontButton = button("dxButton3", "Apply", "", 16, 103, 257, 32);

    fontCaption = label("Label11", "Choose your subtitles font :", 16, 191, 257, 20);
    fontEdit = place(new QLineEdit(this), "Edit1", 16, 210, 225, 24);
    vd::textLeftToRight(fontEdit); // a path
    fontEdit->setReadOnly(true);
    browseFontButton = button("dxButton5", "...", "", 245, 204, 28, 30);
    // The size and the code page each have a row: their captions are long in some languages.
    fontSizeCaption = label("Label12", "Size:", 16, 244, 120, 20);
    fontSizeCombo = place(new QComboBox(this), "ComboBox3", 140, 242, 70, 24);
    fontSizeCombo->addItems(vd::subtitleSizes());
    codePageCaption = label("Label2", "CP:", 16, 276, 120, 20);
    codePageCombo = place(new QComboBox(this), "ComboBox2", 140, 274, 133, 24);
    codePageCombo->addItems(codePages());
    applyButtonsTimer = timer("Timer1", 800);
    applyButtonsTimer->setSingleShot(false);
    applyLayout(vd::StreamLayout::Audio);

    connect(applyButtonsTimer, &QTimer::timeout, this, &TForm5::updateApplyButtons);
    // A choice made by keyboard can be applied by Enter at once.
    for (QListWidget* list : {dvdSubtitleList, subtitleStreamList})
        connect(list, &QListWidget::itemSelectionChanged, this, &TForm5::updateApplyButtons);
    connect(applyAudioButton, &QPushButton::clicked, this, &TForm5::applyAudioStream);
    connect(applySubtitleButton, &QPushButton::clicked, this, &TForm5::applySubtitle);
    connect(applyFontButton, &QPushButton::clicked, this, &TForm5::keepFontOptions);
    connect(browseFontButton, &QPushButton::clicked, this, &TForm5::browseFont);
    connect(fontSizeCombo, &QComboBox::currentIndexChanged, this, &TForm5::fontSizeChanged);
    connect(codePageCombo, &QComboBox::currentIndexChanged, this, &TForm5::codePageChanged);

    askFontFile = [this](const QString& title, const QString& filter, const QString& start) {
        return QFileDialog::getOpenFileName(this, title, start, vd::dialogFilter(filter));
    };
}

QStringList TForm5::codePages() {
    return vd::subtitleCodePages();
}

vd::LanguageFallbacks TForm5::languageFallbacks() {
    return {
        {"Label1.Caption", "Select the subtitle you want to use"},
        {"dxButton2.Caption", "Apply"},
        {"dxButton2.Hint", "Use the selected subtitle"},
        {"dxButton3.Hint", "Keep these font settings"},
        {"Lang_Subtitles", "Subtitles"},
        {"Label12.Caption", "Size:"},
        {"Label2.Caption", "CP:"},
    };
}

// findChildren also searches inside other controls, so only a direct child of the window counts;
// nullptr when none has the name.
QWidget* TForm5::namedControl(const QString& name) const {
    for (QWidget* w : findChildren<QWidget*>(name))
        if (w->parentWidget() == this)
            return w;
    return nullptr;
}

void TForm5::applyLayout(vd::StreamLayout layout) {
    layout_ = layout;
    const vd::LayoutSpec spec = vd::streamLayout(layout);
    for (const QString& name : vd::streamWindowControls())
        if (QWidget* w = namedControl(name))
            w->setVisible(spec.visible.contains(name));
    // Enter applies what the layout shows.
    for (QPushButton* apply : {applyAudioButton, applySubtitleButton, applyFontButton})
        apply->setDefault(spec.visible.contains(apply->objectName()));
    for (const vd::ControlTop& t : spec.tops)
        if (QWidget* w = namedControl(t.name))
            w->move(w->x(), t.top);
    setFixedSize(spec.size);
    if (backgroundPicture)
        backgroundPicture->setGeometry(rect());
    vd::mirrorFixedPositions(this); // the width may have changed
    switch (spec.caption) {
    case vd::LayoutSpec::Caption::AudioTitle:
        setWindowTitle(audioTitle->text());
        break;
    case vd::LayoutSpec::Caption::SubtitleTitle:
        setWindowTitle(subtitleTitle->text());
        break;
    case vd::LayoutSpec::Caption::Subtitles:
        setWindowTitle(langTexts.value("Lang_Subtitles", QStringLiteral("Subtitles")));
        break;
    }
}

void TForm5::showSubtitles(vd::StreamLayout layout, const QString& source) {
    source_ = source;
    applyLayout(layout);
    applyButtonsTimer->start();
    if (state_) {
        fontEdit->setText(state_->FontFile);
        // Without the blockers, showing the window could run fontSizeChanged and write the size
        // back to the store.
        const QSignalBlocker sizes(fontSizeCombo), pages(codePageCombo);
        fontSizeCombo->setCurrentIndex(vd::listIndexOf(vd::subtitleSizes(), state_->SubSize));
        codePageCombo->setCurrentIndex(vd::listIndexOf(codePages(), state_->encoding));
    }
    show();
    raise();
}

// Runs every 800 ms while the timer is on. Both subtitle lists feed the rule because they share
// one button; applyFontButton is not touched, as it needs no selection.
void TForm5::updateApplyButtons() {
    const vd::ApplyButtons on = vd::applyButtons(!audioStreamList->selectedItems().isEmpty(),
                                                 !dvdSubtitleList->selectedItems().isEmpty(),
                                                 !subtitleStreamList->selectedItems().isEmpty());
    applyAudioButton->setEnabled(on.audio);
    applySubtitleButton->setEnabled(on.subtitle);
}

// Stores the stream taken from the current entry's text; with no current entry nb_audio keeps its
// value. The window closes either way.
void TForm5::applyAudioStream() {
    applyButtonsTimer->stop();
    if (state_)
        if (const QListWidgetItem* item = audioStreamList->currentItem())
            state_->nb_audio = vd::audioStreamOfEntry(item->text());
    close();
}

void TForm5::applySubtitle() {
    applyButtonsTimer->stop();
    // A row can stay current after its selection is gone, so -1 stands for no selection: the
    // second row of ListBox3 alone gives -1 and 1.
    auto selectedRow = [](const QListWidget* list) {
        return list->selectedItems().isEmpty() ? -1 : list->currentRow();
    };
    if (state_)
        state_->sub = vd::appliedSubtitle(selectedRow(dvdSubtitleList),
                                          selectedRow(subtitleStreamList), source_);
    close();
}

// Has nothing to save: the font handlers already wrote each change to the session, so closing the
// window another way keeps them too.
void TForm5::keepFontOptions() {
    applyButtonsTimer->stop();
    close();
}

void TForm5::browseFont() {
    const QString start = QFileInfo(fontEdit->text()).absolutePath();
    const QString font = askFontFile(OpenDialog5Title, OpenDialog5Filter, start);
    if (font.isEmpty())
        return;
    fontEdit->setText(font);
    if (!state_)
        return;
    // The session gets the font before the store does, so the choice holds for this session even
    // if the write fails.
    state_->FontFile = font;
    state_->store().writeString(vd::kProgramKey, "FontFile2", font.toStdString()); // may fail
}

// An index of -1 means no entry is current, and its empty text must not replace the stored size.
void TForm5::fontSizeChanged() {
    if (!state_ || fontSizeCombo->currentIndex() < 0)
        return;
    state_->SubSize = fontSizeCombo->currentText();
    state_->store().writeString(vd::kProgramKey, "Subsize", state_->SubSize.toStdString());
}

// Unlike the size, the code page goes to the session only, not to the store.
void TForm5::codePageChanged() {
    if (state_ && codePageCombo->currentIndex() >= 0)
        state_->encoding = codePageCombo->currentText();
}

// Runs however the window is closed, so the main window that the caller of showSubtitles disabled
// is enabled here once, not in each handler. It is left alone while it is closing itself.
void TForm5::hideEvent(QHideEvent* e) {
    SecondaryWindow::hideEvent(e);
    applyButtonsTimer->stop();
    if (Form1 && !mainWindowClosing())
        Form1->setEnabled(true);
}

QString TForm5::chooseAudio(const QStringList& entries) {
    if (entries.isEmpty())
        return {};
    applyLayout(vd::StreamLayout::Audio);
    if (audioStreamList->count() != entries.size()) {
        audioStreamList->clear();
        audioStreamList->addItems(entries);
    }
    applyAudioButton->setEnabled(audioStreamList->currentRow() >= 0);

    QString chosen;
    const auto selected =
        connect(audioStreamList, &QListWidget::itemSelectionChanged, this, [this] {
            applyAudioButton->setEnabled(!audioStreamList->selectedItems().isEmpty());
        });
    // Connected after the window's own handler, which closes the window; the entry is still
    // current then.
    const auto applied = connect(applyAudioButton, &QPushButton::clicked, this, [this, &chosen] {
        if (const QListWidgetItem* item = audioStreamList->currentItem())
            chosen = item->text();
    });
    // Enter (the apply button is the default of this layout), or a double click on an
    // entry, takes the entry as the apply button would.
    const auto activated =
        connect(audioStreamList, &QListWidget::activated, applyAudioButton, [this] {
            if (applyAudioButton->isEnabled())
                applyAudioButton->click();
        });
    applyButtonsTimer->start();
    exec();
    disconnect(selected);
    disconnect(applied);
    disconnect(activated);
    return chosen;
}
