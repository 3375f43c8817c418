#include "gui/run/ProgressWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

// The roll-over picture of the hide button: a window going down into the panel.
QIcon trayGlyph() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor("#f2f5fa"), 2));
    p.drawRoundedRect(QRectF(4, 3, 24, 17), 2, 2);
    p.drawLine(QPointF(4, 8), QPointF(28, 8));
    p.setBrush(QColor("#f2f5fa"));
    p.drawPolygon(QPolygonF{QPointF(11, 21), QPointF(21, 21), QPointF(16, 26)});
    p.drawRect(QRectF(6, 28, 20, 2));
    return QIcon(pm);
}

} // namespace

TForm2::TForm2(QWidget* parent) : SecondaryWindow("Form2", 563, 275, parent) {
    setWindowTitle("Encodage...");
    Image1 = makeBackground("Image1");
    Label3 = label("Label3", "Veuillez patienter : encodage en cours...", 16, 12, 531, 22);
    ProgressCyl1 = place(new QProgressBar(this), "ProgressCyl1", 16, 42, 531, 28);
    ProgressCyl1->setRange(0, 100);
    ProgressCyl1->setValue(0);
    ProgressCyl1->setFormat("%p%");
    Label2 = label("Label2", "", 16, 80, 531, 22);
    dxCheckbox3 = place(new QCheckBox("Eteindre l'ordinateur à la fin de l'encodage...", this),
                        "dxCheckbox3", 16, 112, 531, 22);
    dxCheckbox3->setToolTip("Met l'ordinateur hors-tension quand l'encodage est fini");
    Label1 = label("Label1", "Priorité du processus :", 16, 150, 200, 22);
    ComboBox1 = place(new QComboBox(this), "ComboBox1", 220, 148, 180, 26);
    Button1 =
        button("Button1", "Stopper l'encodage", "Arrêter l'encodage en cours...", 16, 196, 220, 32);
    futureImage16 = button("futureImage16", "", "Minimize Velmora Dazivedi...", 491, 184, 56, 48);
    futureImage16->setFlat(true);
    futureImage16->setIcon(trayGlyph());
    futureImage16->setIconSize(QSize(32, 32));

    StatusBar1 = place(new QStatusBar(this), "StatusBar1", 0, 253, 563, 22);
    StatusBar1->setSizeGripEnabled(false);
    // A light bar under the dark picture; a smaller font keeps the longest texts within
    // the fixed panel widths.
    StatusBar1->setStyleSheet("QStatusBar { background: #e9ecf0; border-top: 1px solid #b8c0cc; }"
                              "QStatusBar::item { border: none; }"
                              "QLabel { color: #1b2533; font-size: 8pt; padding-left: 3px;"
                              " border-right: 1px solid #b8c0cc; }");
    const int widths[kPanelCount] = {180, 112, 144, 80};
    for (int i = 0; i < kPanelCount; ++i) {
        panels_[i] = new QLabel(StatusBar1);
        panels_[i]->setObjectName(QString("StatusBar1Panel%1").arg(i));
        panels_[i]->setFixedWidth(widths[i]);
        StatusBar1->addWidget(panels_[i]);
    }

    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(futureImage16, &QPushButton::clicked, this, &TForm2::futureImage16Click);
    connect(ComboBox1, &QComboBox::activated, this, &TForm2::ComboBox1Change);
}

TForm2::~TForm2() {
    Iconify = false;
    removeTrayIcon();
}

vd::LanguageFallbacks TForm2::languageFallbacks() {
    return {{"futureImage16.Hint", "Minimize Velmora Dazivedi..."}};
}

vd::ProgressTexts TForm2::texts() const {
    vd::ProgressTexts t;
    t.encodingInProgress = langTexts.value("Lang_EncodingInProgress", t.encodingInProgress);
    t.remainingTime = langTexts.value("Lang_RemainingTime", t.remainingTime);
    t.speed = langTexts.value("Lang_Speed", t.speed);
    t.size = langTexts.value("Lang_Size", t.size);
    t.whichFileIsEncoded = langTexts.value("Lang_WhichFileIsEncoded", t.whichFileIsEncoded);
    return t;
}

void TForm2::setRunner(vd::BatchRunner* runner) {
    if (runner_)
        runner_->disconnect(this);
    runner_ = runner;
    if (!runner)
        return;
    connect(runner, &vd::BatchRunner::begun, this, &TForm2::beginBatch);
    connect(runner, &vd::BatchRunner::viewChanged, this, &TForm2::showView);
    connect(runner, &vd::BatchRunner::finished, this, &TForm2::batchFinished);
    connect(dxCheckbox3, &QCheckBox::toggled, runner, &vd::BatchRunner::setPowerOff);
    runner->setPowerOff(dxCheckbox3->isChecked());
}

void TForm2::applyGauge(int value) {
    ProgressCyl1->setValue(qBound(0, value, 100));
}

void TForm2::loadBackground() {
    const QString folder = runner_ ? runner_->workFolder() : QString();
    if (!showPictures())
        Image1->clear();
    else if (Image1->pixmap().isNull() && !folder.isEmpty())
        Image1->setPixmap(QPixmap(folder + "/Fond.jpg"));
    // The texts stand on the dark picture when there is one.
    setStyleSheet(Image1->pixmap().isNull()
                      ? QString()
                      : "QLabel#Label1, QLabel#Label2, QLabel#Label3, QCheckBox#dxCheckbox3"
                        " { color: #f2f5fa; }");
}

// A batch begins: the runner has reset its state and shows it next.
void TForm2::beginBatch() {
    closing_ = false;
    loadBackground();
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    show();
    raise();

    ComboBox1->clear();
    ComboBox1->addItem(langTexts.value("Lang_NormalPriority", "Normal"));
    ComboBox1->addItem(langTexts.value("Lang_HighPriority", "High"));
    ComboBox1->addItem(langTexts.value("Lang_HighestPriority", "Highest"));
    ComboBox1->setCurrentIndex(0);
    runner_->setTexts(texts());
    runner_->setPriorityIndex(0);
}

void TForm2::showView(const vd::BatchView& v) {
    setWindowTitle(v.caption);
    Label2->setText(v.label2Caption);
    Label2->setToolTip(v.label2Hint);
    Label3->setText(v.label3);
    for (int i = 0; i < kPanelCount; ++i)
        panels_[i]->setText(v.panels[static_cast<size_t>(i)]);
    applyGauge(v.gauge);
    if (Iconify && trayIcon)
        trayIcon->setToolTip(v.tip);
}

void TForm2::batchFinished(const vd::BatchOutcome& o) {
    // A powered-off batch keeps its window until the user closes it.
    if (o.end != vd::BatchEnd::PoweredOff && !closing_)
        closeWindow();
}

void TForm2::ComboBox1Change() {
    if (runner_)
        runner_->setPriorityIndex(ComboBox1->currentIndex());
}

void TForm2::Button1Click() {
    if (runner_)
        runner_->stop();
    applyGauge(0);
    if (!closing_)
        closeWindow();
}

// A hidden window (in the notification area) gets no close event, but a batch that
// ends there still has to be reported.
void TForm2::closeWindow() {
    if (isVisible())
        close();
    else
        FormClose();
}

// Escape would close the window and so stop the batch: only the stop button and the
// close box do that.
void TForm2::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    SecondaryWindow::keyPressEvent(e);
}

void TForm2::windowClosed() {
    FormClose();
}

void TForm2::FormClose() {
    Iconify = false;
    removeTrayIcon();
    QWidget* main = mainWindow();
    if (main && (!main->isVisible() || main->isMinimized()))
        main->showNormal();
    if (mainWindowClosing() || closing_)
        return;
    closing_ = true;
    // The runner reports the outcome, and so the report, unless it already did.
    if (runner_)
        runner_->halt();
}

void TForm2::futureImage16Click() {
    QWidget* main = mainWindow();
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        showMinimized();
        if (main)
            main->showMinimized();
        return;
    }
    if (!trayIcon) {
        trayIcon = new QSystemTrayIcon(this);
        // Queued: hiding the icon deletes the widget that is still handling the click (a
        // right click crashed inside the toolkit).
        connect(
            trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::Context)
                    TrayMessage();
            },
            Qt::QueuedConnection);
    }
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    trayIcon->setIcon(icon);
    trayIcon->setToolTip(vd::tipText(Label2->text(), ProgressCyl1->value(), texts()));
    trayIcon->show();
    hide();
    if (main)
        main->hide();
    Iconify = true;
}

void TForm2::TrayMessage() {
    Iconify = false;
    if (QWidget* main = mainWindow())
        main->show();
    show();
    removeTrayIcon();
}

void TForm2::removeTrayIcon() {
    if (trayIcon)
        trayIcon->hide();
}
