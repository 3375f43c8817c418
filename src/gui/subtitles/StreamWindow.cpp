#include "gui/subtitles/StreamWindow.h"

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
    Image1 = makeBackground("Image1");
    Label27 = label("Label27", "Choisissez le flux audio à encoder", 16, 16, 264, 24);
    Label1 = label("Label1", "Choisissez le sous-titre à utiliser", 16, 16, 264, 24);
    ListBox1 = place(new QListWidget(this), "ListBox1", 16, 48, 257, 121);
    ListBox2 = place(new QListWidget(this), "ListBox2", 16, 48, 257, 121);
    ListBox3 = place(new QListWidget(this), "ListBox3", 16, 48, 257, 121);
    dxButton1 = button("dxButton1", "Valider", "", 16, 179, 257, 32);
    dxButton1->setEnabled(false);
    dxButton2 = button("dxButton2", "Valider", "", 16, 179, 257, 32);
    dxButton2->setEnabled(false);
    dxButton3 = button("dxButton3", "Apply", "", 16, 103, 257, 32);

    Label11 = label("Label11", "Choose your subtitles font :", 16, 191, 257, 20);
    Edit1 = place(new QLineEdit(this), "Edit1", 16, 210, 225, 24);
    Edit1->setReadOnly(true);
    dxButton5 = button("dxButton5", "...", "", 245, 204, 28, 30);
    Label12 = label("Label12", "Size:", 16, 244, 40, 20);
    ComboBox3 = place(new QComboBox(this), "ComboBox3", 56, 242, 70, 24);
    ComboBox3->addItems(vd::subtitleSizes());
    Label2 = label("Label2", "CP:", 140, 244, 30, 20);
    ComboBox2 = place(new QComboBox(this), "ComboBox2", 170, 242, 103, 24);
    ComboBox2->addItems(codePages());
    Timer1 = timer("Timer1", 800);
    Timer1->setSingleShot(false);
    applyLayout(vd::StreamLayout::Audio);

    connect(Timer1, &QTimer::timeout, this, &TForm5::Timer1Timer);
    connect(dxButton1, &QPushButton::clicked, this, &TForm5::dxButton1Click);
    connect(dxButton2, &QPushButton::clicked, this, &TForm5::dxButton2Click);
    connect(dxButton3, &QPushButton::clicked, this, &TForm5::dxButton3Click);
    connect(dxButton5, &QPushButton::clicked, this, &TForm5::dxButton5Click);
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, &TForm5::ComboBox3Change);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &TForm5::ComboBox2Change);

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
    };
}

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
    for (const vd::ControlTop& t : spec.tops)
        if (QWidget* w = namedControl(t.name))
            w->move(w->x(), t.top);
    setFixedSize(spec.size);
    if (Image1)
        Image1->setGeometry(rect());
    switch (spec.caption) {
    case vd::LayoutSpec::Caption::AudioTitle:
        setWindowTitle(Label27->text());
        break;
    case vd::LayoutSpec::Caption::SubtitleTitle:
        setWindowTitle(Label1->text());
        break;
    case vd::LayoutSpec::Caption::Subtitles:
        setWindowTitle(QStringLiteral("Subtitles"));
        break;
    }
}

void TForm5::showSubtitles(vd::StreamLayout layout, const QString& source) {
    source_ = source;
    applyLayout(layout);
    Timer1->start();
    if (state_) {
        Edit1->setText(state_->FontFile);
        const QSignalBlocker sizes(ComboBox3), pages(ComboBox2);
        ComboBox3->setCurrentIndex(vd::listIndexOf(vd::subtitleSizes(), state_->SubSize));
        ComboBox2->setCurrentIndex(vd::listIndexOf(codePages(), state_->encoding));
    }
    show();
    raise();
}

void TForm5::Timer1Timer() {
    const vd::ApplyButtons on =
        vd::applyButtons(!ListBox1->selectedItems().isEmpty(), !ListBox2->selectedItems().isEmpty(),
                         !ListBox3->selectedItems().isEmpty());
    dxButton1->setEnabled(on.audio);
    dxButton2->setEnabled(on.subtitle);
}

void TForm5::dxButton1Click() {
    Timer1->stop();
    if (state_)
        if (const QListWidgetItem* item = ListBox1->currentItem())
            state_->nb_audio = vd::audioStreamOfEntry(item->text());
    close();
}

void TForm5::dxButton2Click() {
    Timer1->stop();
    auto selectedRow = [](const QListWidget* list) {
        return list->selectedItems().isEmpty() ? -1 : list->currentRow();
    };
    if (state_)
        state_->sub = vd::appliedSubtitle(selectedRow(ListBox2), selectedRow(ListBox3), source_);
    close();
}

void TForm5::dxButton3Click() {
    Timer1->stop();
    close();
}

void TForm5::dxButton5Click() {
    const QString start = QFileInfo(Edit1->text()).absolutePath();
    const QString font = askFontFile(OpenDialog5Title, OpenDialog5Filter, start);
    if (font.isEmpty())
        return;
    Edit1->setText(font);
    if (!state_)
        return;
    state_->FontFile = font;
    state_->store().writeString(vd::kProgramKey, "FontFile2", font.toStdString()); // may fail
}

void TForm5::ComboBox3Change() {
    if (!state_ || ComboBox3->currentIndex() < 0)
        return;
    state_->SubSize = ComboBox3->currentText();
    state_->store().writeString(vd::kProgramKey, "Subsize", state_->SubSize.toStdString());
}

void TForm5::ComboBox2Change() {
    if (state_ && ComboBox2->currentIndex() >= 0)
        state_->encoding = ComboBox2->currentText();
}

void TForm5::hideEvent(QHideEvent* e) {
    SecondaryWindow::hideEvent(e);
    Timer1->stop();
    if (Form1 && !mainWindowClosing())
        Form1->setEnabled(true);
}

QString TForm5::chooseAudio(const QStringList& entries) {
    if (entries.isEmpty())
        return {};
    applyLayout(vd::StreamLayout::Audio);
    if (ListBox1->count() != entries.size()) {
        ListBox1->clear();
        ListBox1->addItems(entries);
    }
    dxButton1->setEnabled(ListBox1->currentRow() >= 0);

    QString chosen;
    const auto selected = connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] {
        dxButton1->setEnabled(!ListBox1->selectedItems().isEmpty());
    });
    // Connected after the window's own handler, which closes the window; the entry is still
    // current then.
    const auto applied = connect(dxButton1, &QPushButton::clicked, this, [this, &chosen] {
        if (const QListWidgetItem* item = ListBox1->currentItem())
            chosen = item->text();
    });
    Timer1->start();
    exec();
    disconnect(selected);
    disconnect(applied);
    return chosen;
}
