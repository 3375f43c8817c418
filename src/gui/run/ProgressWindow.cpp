#include "gui/run/ProgressWindow.h"
#include "gui/platform/ProgramIcon.h"
#include "gui/widgets/MirrorPass.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <utility>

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
    backgroundPicture = makeBackground("Image1");
    waitLabel = label("Label3", "Veuillez patienter : encodage en cours...", 16, 12, 531, 22);
    progressGauge = place(new QProgressBar(this), "ProgressCyl1", 16, 42, 531, 28);
    progressGauge->setRange(0, 100);
    progressGauge->setValue(0);
    progressGauge->setFormat("%p%");
    vd::textLeftToRight(progressGauge); // the encoding's time runs left to right, with its figure
    stepLabel = label("Label2", "", 16, 80, 531, 22);
    powerOffCheck = place(new QCheckBox("Eteindre l'ordinateur à la fin de l'encodage...", this),
                          "dxCheckbox3", 16, 112, 531, 22);
    powerOffCheck->setToolTip("Met l'ordinateur hors-tension quand l'encodage est fini");
    priorityCaption = label("Label1", "Priorité du processus :", 16, 150, 200, 22);
    priorityCombo = place(new QComboBox(this), "ComboBox1", 220, 148, 180, 26);
    stopButton =
        button("Button1", "Stopper l'encodage", "Arrêter l'encodage en cours...", 16, 196, 220, 32);
    trayButton = button("futureImage16", "", "Minimize Velmora Dazivedi...", 491, 184, 56, 48);
    trayButton->setFlat(true);
    trayButton->setIcon(trayGlyph());
    trayButton->setIconSize(QSize(32, 32));

    statusBar = place(new QStatusBar(this), "StatusBar1", 0, 253, 563, 22);
    statusBar->setSizeGripEnabled(false);
    // A light bar under the dark picture; a smaller font keeps the longest texts within
    // the fixed panel widths.
    statusBar->setStyleSheet("QStatusBar { background: #e9ecf0; border-top: 1px solid #b8c0cc; }"
                             "QStatusBar::item { border: none; }"
                             "QLabel { color: #1b2533; font-size: 8pt; padding-left: 3px;"
                             " border-right: 1px solid #b8c0cc; }");
    const int widths[kPanelCount] = {180, 112, 144, 80};
    for (int i = 0; i < kPanelCount; ++i) {
        panels_[i] = new QLabel(statusBar);
        panels_[i]->setObjectName(QString("StatusBar1Panel%1").arg(i));
        panels_[i]->setFixedWidth(widths[i]);
        statusBar->addWidget(panels_[i]);
    }

    connect(stopButton, &QPushButton::clicked, this, &TForm2::stopEncoding);
    connect(trayButton, &QPushButton::clicked, this, &TForm2::hideInTray);
    connect(priorityCombo, &QComboBox::activated, this, &TForm2::priorityChanged);
}

TForm2::~TForm2() {
    Iconify = false;
    removeTrayIcon();
}

vd::LanguageFallbacks TForm2::languageFallbacks() {
    return {
        {"futureImage16.Hint", "Minimize Velmora Dazivedi..."},
        {"Lang_RemainingHours", "Estimated time remaining --> %1 h %2 m"},
        {"Lang_RemainingSeconds", "Estimated time remaining --> %1 s"},
        {"Lang_Total", "Total : %1%"},
        {"Lang_MB", "MB"},
        {"Lang_EncodingStreams", "Encoding streams"},
        {"Lang_EncodingPass1", "Encoding pass 1"},
        {"Lang_EncodingPass2", "Encoding pass 2"},
        {"Lang_PreparingCut", "Preparing the cut"},
    };
}

vd::ProgressTexts TForm2::texts() const {
    vd::ProgressTexts t;
    t.encodingInProgress = langTexts.value("Lang_EncodingInProgress", t.encodingInProgress);
    t.remainingTime = langTexts.value("Lang_RemainingTime", t.remainingTime);
    t.speed = langTexts.value("Lang_Speed", t.speed);
    t.size = langTexts.value("Lang_Size", t.size);
    t.whichFileIsEncoded = langTexts.value("Lang_WhichFileIsEncoded", t.whichFileIsEncoded);
    t.remainingHours = langTexts.value("Lang_RemainingHours");
    t.remainingSeconds = langTexts.value("Lang_RemainingSeconds");
    t.total = langTexts.value("Lang_Total");
    t.megabytes = langTexts.value("Lang_MB", t.megabytes);
    // The names the encoding script gives its steps.
    const std::pair<const char*, const char*> steps[] = {
        {"Encoding streams", "Lang_EncodingStreams"},
        {"Encoding PASS 1", "Lang_EncodingPass1"},
        {"Encoding PASS 2", "Lang_EncodingPass2"},
        {"Preparing the cut", "Lang_PreparingCut"},
    };
    for (const auto& [step, key] : steps)
        if (!langTexts.value(key).isEmpty())
            t.stepNames.insert(step, langTexts.value(key));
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
    connect(powerOffCheck, &QCheckBox::toggled, runner, &vd::BatchRunner::setPowerOff);
    runner->setPowerOff(powerOffCheck->isChecked());
}

void TForm2::applyGauge(int value) {
    progressGauge->setValue(qBound(0, value, 100));
}

void TForm2::loadBackground() {
    const QString folder = runner_ ? runner_->workFolder() : QString();
    if (!showPictures())
        backgroundPicture->clear();
    else if (backgroundPicture->pixmap().isNull() && !folder.isEmpty())
        backgroundPicture->setPixmap(QPixmap(folder + "/Fond.jpg"));
    // The texts stand on the dark picture when there is one.
    setStyleSheet(backgroundPicture->pixmap().isNull()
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

    priorityCombo->clear();
    priorityCombo->addItem(langTexts.value("Lang_NormalPriority", "Normal"));
    priorityCombo->addItem(langTexts.value("Lang_HighPriority", "High"));
    priorityCombo->addItem(langTexts.value("Lang_HighestPriority", "Highest"));
    priorityCombo->setCurrentIndex(0);
    runner_->setTexts(texts());
    runner_->setPriorityIndex(0);
}

void TForm2::showView(const vd::BatchView& v) {
    setWindowTitle(v.caption);
    stepLabel->setText(v.label2Caption);
    stepLabel->setToolTip(v.label2Hint);
    waitLabel->setText(v.label3);
    for (int i = 0; i < kPanelCount; ++i)
        panels_[i]->setText(v.panels[static_cast<size_t>(i)]);
    applyGauge(v.gauge);
    if (Iconify && trayIcon && trayIcon->isVisible())
        trayIcon->setToolTip(v.tip);
}

void TForm2::batchFinished(const vd::BatchOutcome& o) {
    // A powered-off batch keeps its window until the user closes it.
    if (o.end != vd::BatchEnd::PoweredOff && !closing_)
        closeWindow();
}

void TForm2::priorityChanged() {
    if (runner_)
        runner_->setPriorityIndex(priorityCombo->currentIndex());
}

void TForm2::stopEncoding() {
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

// Enter, or Space, on the stop button stops the batch without a question: a key pressed
// as the window opens must not, so the focus starts away from it, also where an earlier
// batch left it.
void TForm2::showEvent(QShowEvent* e) {
    SecondaryWindow::showEvent(e);
    if (e->spontaneous())
        return;
    if (powerOffCheck->isEnabled())
        powerOffCheck->setFocus();
    else
        priorityCombo->setFocus();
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

void TForm2::hideInTray() {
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
                if (why == QSystemTrayIcon::Trigger)
                    TrayMessage();
            },
            Qt::QueuedConnection);
        trayIcon->setContextMenu(makeTrayMenu());
    }
    trayIcon->setIcon(vd::programIcon());
    trayIcon->setToolTip(vd::tipText(stepLabel->text(), progressGauge->value(), texts()));
    trayIcon->show();
    hide();
    if (main)
        main->hide();
    Iconify = true;
}

// The icon's menu: back to the windows, stop the run, or quit (which stops it too; its
// tasks stay for the next start). Queued, for the same reason as the click.
QMenu* TForm2::makeTrayMenu() {
    trayMenu = new QMenu(this);
    trayMenu->setObjectName("TrayMenu");
    trayShowAction = trayMenu->addAction(QString());
    trayStopAction = trayMenu->addAction(QString());
    trayMenu->addSeparator();
    trayQuitAction = trayMenu->addAction(QString());
    connect(trayShowAction, &QAction::triggered, this, &TForm2::TrayMessage, Qt::QueuedConnection);
    connect(
        trayStopAction, &QAction::triggered, this,
        [this] {
            TrayMessage();
            stopEncoding();
        },
        Qt::QueuedConnection);
    connect(
        trayQuitAction, &QAction::triggered, this,
        [this] {
            if (QWidget* main = mainWindow())
                main->close();
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
    connect(trayMenu, &QMenu::aboutToShow, this, &TForm2::nameTrayActions);
    nameTrayActions();
    return trayMenu;
}

// In the current language, whenever the menu opens.
void TForm2::nameTrayActions() {
    trayShowAction->setText(langTexts.value("Lang_TrayShow", "Show Velmora Dazivedi"));
    trayStopAction->setText(stopButton->text());
    trayQuitAction->setText(langTexts.value("Lang_TrayQuit", "Quit"));
}

void TForm2::TrayMessage() {
    Iconify = false;
    if (QWidget* main = mainWindow())
        main->show();
    show();
    removeTrayIconAfterClick();
}

// Hiding the icon deletes the toolkit's window that drew it. While a button is still down on
// it (the release, the context-menu request of a right click are still to come), that
// window must stay: it goes once the buttons are up, unless the icon is wanted again.
void TForm2::removeTrayIconAfterClick() {
    if (Iconify || !trayIcon)
        return;
    if (QGuiApplication::mouseButtons() != Qt::NoButton && ++removalTries_ < 100) {
        QTimer::singleShot(50, this, &TForm2::removeTrayIconAfterClick);
        return;
    }
    removalTries_ = 0;
    // Out of any event handling of the icon's window.
    QTimer::singleShot(0, this, [this] {
        if (!Iconify)
            removeTrayIcon();
    });
}

void TForm2::removeTrayIcon() {
    if (trayIcon)
        trayIcon->hide();
}
