// The main window's option logic: sliders, check-box interlocks, size estimate, status bar,
// device profile and the two sliding panels.
#include "gui/app/MainWindow.h"
#include "gui/app/OptionControls.h"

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

// --- Device profile -----------------------------------------------------------------

QString TForm1::getShortDevice() {
    return vd::getShortDevice(session_.device);
}

QString TForm1::getResolution() {
    return vd::getResolution(session_.device);
}

void TForm1::MAJDevice(bool) {
    if (Tag == 1)
        return;
    Label27->setText(lang("Lang_DeviceType") + " " + session_.device);
    const vd::ScreenLimits limits = vd::screenLimits(getResolution());
    session_.maxWidth = limits.lMax;
    session_.maxHeight = limits.hMax;
    const vd::OutputSize s = vd::fitToProfile(session_.VidL.toInt(), session_.VidH.toInt(), limits);
    session_.VidL = QString::number(s.vidL);
    session_.VidH = QString::number(s.vidH);
    session_.Crop1 = s.vidL;
    session_.Crop2 = s.vidH;
    Label7->setText(lang("Lang_VideoSize") + " : " + session_.VidL + "x" + session_.VidH);
    {
        // The rules run once each below, whether or not the positions moved. This edition's
        // one profile gives both sliders their ranges and start positions.
        const QSignalBlocker b1(ScrollBar1), b4(ScrollBar4);
        for (auto [slider, option] : {std::pair{ScrollBar1, &vd::OptionValues::videoQuality},
                                      std::pair{ScrollBar4, &vd::OptionValues::audioQuality}}) {
            const vd::OptionRow& row = vd::optionRow(option);
            slider->setMaximum(row.maximum);
            slider->setValue(row.start);
        }
    }
    ScrollBar1Change();
    ScrollBar4Change();
    MAJCheckboxes();
}

void TForm1::showOrientationPicture() {
    session_.orientation = vd::shownOrientation(session_.orientation);
    const bool folded = Panel10->height() < 24;
    futureImage4->setVisible(folded && session_.orientation == "Gauche");
    futureImage6->setVisible(folded && session_.orientation == "Droite");
    futureImage5->setVisible(folded && session_.orientation == "Normal");
}

void TForm1::futureImageClick() {
    session_.orientation = vd::nextOrientation(session_.orientation);
    SaveConfig();
    RestoreConfig();
}

// --- Sliders ------------------------------------------------------------------------

void TForm1::ScrollBar1Change() {
    if (Tag == 1)
        return;
    Label5->setText(QString::number(ScrollBar1->value()));
    MAJTaille();
    const QString kbps = QString::number(vd::videoBitrate(ScrollBar1->value())) + " kbps";
    ScrollBar1->setToolTip(kbps);
    Label4->setToolTip(kbps);
    MAJBar();
}

void TForm1::ScrollBar4Change() {
    if (Tag == 1)
        return;
    Label13->setText(QString::number(ScrollBar4->value()));
    MAJTaille();
    if (const auto preset = vd::audioPreset(ScrollBar4->value())) {
        ScrollBar4->setToolTip(preset->hint);
        Label12->setToolTip(preset->hint);
        ScrollBar9->setValue(preset->sampleRatePos);
        ScrollBar8->setValue(preset->bitratePos);
        bench_.sound.channels = preset->channels;
        StaticText3->setText(bench_.sound.channels);
    }
    MAJBar();
}

void TForm1::ScrollBar9Change() {
    Label32->setText(vd::sampleRateUnit(ScrollBar9->value()));
    bench_.sound.sampleRate = vd::sampleRateText(ScrollBar9->value());
    StaticText1->setText(bench_.sound.sampleRate);
    MAJBar();
}

void TForm1::ScrollBar8Change() {
    bench_.sound.bitrate = vd::audioBitrateText(ScrollBar8->value());
    StaticText2->setText(bench_.sound.bitrate);
    MAJTaille();
    MAJBar();
}

void TForm1::ScrollBar3Change() {
    bench_.sound.channels = vd::toggledChannels(bench_.sound.channels);
    StaticText3->setText(bench_.sound.channels);
    MAJBar();
}

void TForm1::ScrollBar5Change() {
    if (Tag == 1)
        return;
    Label18->setText(QString::number(ScrollBar5->value()));
    // Three digits need the room of the caption.
    Label19->move(label19Left_ - (ScrollBar5->value() >= 100 ? 8 : 0), Label19->y());
}

void TForm1::ScrollBar2Change() {
    if (Tag == 1)
        return;
    Label9->setText(QString::number(ScrollBar2->value()));
}

void TForm1::ScrollBar6Change() {
    if (Tag == 1)
        return;
    const vd::SaturationLabels s = vd::saturationLabels(ScrollBar6->value());
    Label21->setText(s.value);
    Label29->setText(s.sign);
}

void TForm1::ScrollBar7Change() {
    if (Tag == 1)
        return;
    Label25->setText(QString::number(ScrollBar7->value()));
}

// --- Frame rate ---------------------------------------------------------------------

void TForm1::Edit3Change() {
    if (Tag == 1)
        return;
    const QString typed = Edit3->text();
    const QString rate = vd::frameRateAfterEdit(typed, session_.Framerate);
    if (rate != QString(typed).replace(',', '.')) {
        Edit3->setText(rate); // refused: runs this rule again with the accepted text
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
    in.videoQuality = ScrollBar1->value();
    in.audioBitrate = StaticText2->text();
    in.vidL = session_.VidL.toInt();
    in.langue = session_.language;
    in.finalsize = lang("Lang_Finalsize");
    in.videoCopy = sCheckBox1->isChecked();
    in.sourceSizeMB = session_.sourceSizeMiB;
    const vd::SizeEstimate e = vd::estimateSize(in);
    if (e.taille)
        session_.estimatedSizeMB = *e.taille;
    Label8->setText(e.label);
}

void TForm1::MAJBar() {
    if (Tag == 1)
        return;
    refreshStatusBar();
}

void TForm1::refreshStatusBar() {
    vd::StatusInput in;
    in.dimensions = lang("Lang_Dimensions");
    in.vidL = session_.VidL;
    in.vidH = session_.VidH;
    in.videoQuality = ScrollBar1->value();
    in.fixedFramerate = dxCheckbox2->isChecked();
    in.framerate = session_.Framerate;
    in.frequencyCaption = formCaption(Form7, "Label11", "Frequency :");
    in.sampleRate = StaticText1->text();
    in.sampleRateUnit = Label32->text();
    in.channels = StaticText3->text();
    in.audioBitrate = StaticText2->text();
    in.kbpsCaption = Label33->text();
    in.compressorCaption = formCaption(Form7, "Label10", "Compressor :");
    in.videoCopy = sCheckBox1->isChecked();
    in.audioCopy = dxCheckbox6->isChecked();
    in.noAudio = dxCheckbox3->isChecked();
    in.videoCopyCaption = sCheckBox1->text();
    in.audioCopyCaption = dxCheckbox6->text();
    in.noAudioCaption = dxCheckbox3->text();
    const vd::StatusBarPanels p = vd::statusBar(in);
    for (int i = 0; i < 10; ++i) {
        if (i == 4)
            StatusBar1->setPanel(i, StatusBar1->panelText(i), p.width[4]);
        else
            StatusBar1->setPanel(i, p.text[static_cast<size_t>(i)],
                                 p.width[static_cast<size_t>(i)]);
    }
    ScrollBar1->setToolTip(p.text[2]);
}

// --- Option controls ------------------------------------------------------------------

namespace {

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

QWidget* TForm1::namedControl(const QString& objectName) const {
    if (objectName.isEmpty())
        return nullptr;
    // Windows this one owns (help, progress) reuse control names.
    for (QWidget* w : findChildren<QWidget*>(objectName))
        if (w->window() == this)
            return w;
    return nullptr;
}

void TForm1::setOptionControls(const vd::OptionValues& v, bool (*pick)(const vd::OptionRow&)) {
    for (const vd::OptionRow& row : vd::optionTable())
        if (pick(row))
            if (QWidget* w = namedControl(vd::optionControlName(row.name)))
                setControlValue(w, row.get(v));
}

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

void TForm1::applyRestore(const vd::OptionValues& v) {
    setOptionControls(v, [](const vd::OptionRow& r) { return r.restore != vd::OnRestore::Keep; });
    bench_.takeProfile(v);

    for (QWidget* w : {static_cast<QWidget*>(futureImage4), static_cast<QWidget*>(futureImage5),
                       static_cast<QWidget*>(futureImage6), static_cast<QWidget*>(Label28),
                       static_cast<QWidget*>(Label15), static_cast<QWidget*>(Label36)})
        w->hide();
    Label28->show();
    showOrientationPicture();
    MAJCheckboxes();
}

// --- Option interlocks --------------------------------------------------------------

void TForm1::MAJCheckboxes() {
    if (Tag == 1)
        return;
    const vd::OptionValues before = optionValues();
    const vd::OptionInterlock lock = vd::optionInterlock(before);
    for (const vd::ControlState& c : lock.controls)
        if (QWidget* w = namedControl(vd::optionControlName(c.option)))
            w->setEnabled(c.enabled);
    if (before.videoCopy) {
        dxButton21->setEnabled(false);
        Label8->setText(vd::finalSizeLabel(
            lang("Lang_Finalsize"), QString::number(session_.sourceSizeMiB), session_.language));
    } else if (!Edit1->text().isEmpty()) {
        dxButton21->setEnabled(true);
    }
    if (lock.audioPanelClosed) {
        Timer3->stop();
        Timer4->stop();
        audioPanelOut();
    }
    // Boxes the rules cleared.
    setOptionControls(lock.values, [](const vd::OptionRow& r) { return r.isCheckBox(); });
    Edit3->setVisible(lock.frameRateShown);
}

void TForm1::checkBoxClicked(QCheckBox* box) {
    if (box == sCheckBox1)
        MAJTaille();
    MAJCheckboxes();
    SaveConfig();
    if (box == sCheckBox1 || box == dxCheckbox2 || box == dxCheckbox3 || box == dxCheckbox6)
        MAJBar();
}

// --- Task panel -----------------------------------------------------------------------

void TForm1::dxButton14Click() {
    Panel10->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Panel10->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dxButton14ShowHint_ = false;
    if (Panel10->height() > 200)
        Timer1->start();
    else
        Timer2->start();
}

void TForm1::setListButtonsVisible(bool visible) {
    for (QWidget* b : {dxButton7, dxButton10, dxButton8, dxButton9})
        b->setVisible(visible);
}

void TForm1::Timer1Timer() {
    const QRect g = Panel10->geometry();
    if (g.height() >= 37) {
        Panel10->setGeometry(g.x(), g.y(), g.width(), g.height() - 16);
    } else if (g.y() > 0) {
        Panel10->setGeometry(g.x(), g.y() - 16, g.width(), 2);
        setListButtonsVisible(false);
        if (Panel10->y() <= 24)
            Label17->hide();
        Label28->show();
        showOrientationPicture(); // the panel is 2 pixels high now
    } else {
        dxButton14ShowHint_ = true;
        setListButtonsVisible(false);
        Label17->hide();
        Label27->show();
        Label28->show();
        Timer1->stop();
        Panel10->setGeometry(g.x(), 0, g.width(), 0);
        showOrientationPicture();
    }
}

void TForm1::Timer2Timer() {
    Timer1->stop();
    const QRect g = Panel10->geometry();
    if (g.y() < 72) {
        Panel10->setGeometry(g.x(), g.y() + 24, g.width(), 2);
        Label17->show();
        Label27->hide();
    } else if (g.height() < 280) {
        setListButtonsVisible(true);
        futureImage4->hide();
        futureImage5->hide();
        futureImage6->hide();
        Panel10->setGeometry(g.x(), 88, g.width(), g.height() + 24);
    } else {
        Timer2->stop();
        setListButtonsVisible(true);
        Label17->show();
        Panel10->setGeometry(g.x(), g.y(), g.width(), 316);
        Panel10->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        Panel10->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        dxButton14ShowHint_ = true;
    }
    ChangerListBox4();
}

void TForm1::ChangerListBox4() {
    if (listBox4ChangeLock_)
        return;
    listBox4ChangeLock_ = true;
    ListBox4->setVisible(true);
    ListBox4->resize(ListBox4->width(), 13 * ListBox4->count());
    Image2->move(0, 0);
    QWidget* contents = Panel10->widget();
    contents->resize(qMax(ListBox4->width(), Panel10->width() - 4), qMax(ListBox4->height(), 312));
    listBox4ChangeLock_ = false;
    const bool hBar = Panel10->horizontalScrollBar()->isVisible();
    Image2->resize(contents->width(), hBar ? 295 : 312);
}

void TForm1::ListBox4MouseDown() {
    int w = Panel10->width() - 4;
    for (int i = 0; i < ListBox4->count(); ++i)
        w = qMax(w, 6 * static_cast<int>(ListBox4->item(i)->text().size()));
    ListBox4->resize(w, ListBox4->height());
    ChangerListBox4();
}

// --- Advanced audio panel -------------------------------------------------------------

void TForm1::audioPanelOut() {
    Panel8->move(-346, Panel8->y());
    Label30->move(346, Label30->y());
    Label30->setText(">");
    Label8->move(label8Left_, 198);
}

void TForm1::audioPanelIn() {
    Panel8->move(0, Panel8->y());
    Label30->move(0, Label30->y());
    Label30->setText("<");
    Label8->move(label8Left_, 186);
}

void TForm1::Label30Click() {
    if (!Label30->isEnabled())
        return;
    if (Label30->text() == ">")
        Timer3->start();
    else
        Timer4->start();
}

void TForm1::Timer3Timer() {
    Timer4->stop();
    if (Panel8->x() < -36) {
        Panel8->move(Panel8->x() + 36, Panel8->y());
    } else {
        Timer3->stop();
        audioPanelIn();
    }
}

void TForm1::Timer4Timer() {
    Timer3->stop();
    if (Panel8->x() >= -309) {
        Panel8->move(Panel8->x() - 36, Panel8->y());
    } else {
        Timer4->stop();
        audioPanelOut();
    }
}

void TForm1::Timer5Timer() {
    Timer5->stop();
    session_.device = vd::kDeviceName;
}

// --- Event plumbing -------------------------------------------------------------------

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Edit3 && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const QString typed = k->text();
        // Keys that type nothing (arrows, Delete) are not characters to filter.
        if (typed.size() == 1 && (typed[0].isPrint() || typed[0] == '\b') &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            !vd::acceptFrameRateKey(Edit3->text(), typed[0]))
            return true;
    } else if (watched == dxButton14 && e->type() == QEvent::ToolTip) {
        if (!dxButton14ShowHint_)
            return true;
    } else if (watched == Panel10 && e->type() == QEvent::Resize) {
        ChangerListBox4();
    } else if (watched == ListBox4->viewport() && e->type() == QEvent::MouseButtonPress) {
        ListBox4MouseDown();
    }
    return QWidget::eventFilter(watched, e);
}
