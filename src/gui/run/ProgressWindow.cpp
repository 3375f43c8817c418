#include "gui/run/ProgressWindow.h"

#include "gui/app/MainWindow.h"
#include "gui/dialogs/ReportWindow.h"
#include "platform/ProcessScan.h"
#include "platform/Store.h"
#include "platform/SystemUtils.h"
#include "run/RunReport.h"
#include "run/StepState.h"

#include <csignal>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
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

TForm1* mainOf(const SecondaryWindow* w) {
    return qobject_cast<TForm1*>(w->mainWindow());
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

    Timer1 = timer("Timer1", 1200);
    Timer3 = timer("Timer3", 3600);
    connect(Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);
    connect(Timer3, &QTimer::timeout, this, &TForm2::Timer3Timer);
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

QString TForm2::workFolder() const {
    const TForm1* main = mainOf(this);
    return main ? main->TempRep : QString();
}

vd::Store& TForm2::store() {
    if (!store_)
        store_ = std::make_unique<vd::Store>();
    return *store_;
}

// The public fields are what the other windows see and set; the batch logic works on
// its own copy between the two.
void TForm2::syncIn() {
    bs_.vieux = Vieux;
    bs_.jeune = Jeune;
    bs_.modeogg = modeogg;
    bs_.progress = progress;
    bs_.progresTotale = progres_totale;
    bs_.gauge = ProgressCyl1->value();
    bs_.fichier = Fichier;
    bs_.etapeEnCours = EtapeEnCours;
    bs_.stopper = stopper;
    bs_.mettreEnIdle = mettreEnIdle;
    bs_.stopAvantLaFin = stopavantlafin;
}

void TForm2::syncOut() {
    Vieux = bs_.vieux;
    Jeune = bs_.jeune;
    modeogg = bs_.modeogg;
    progress = bs_.progress;
    progres_totale = bs_.progresTotale;
    Fichier = bs_.fichier;
    EtapeEnCours = bs_.etapeEnCours;
    stopper = bs_.stopper;
    mettreEnIdle = bs_.mettreEnIdle;
    stopavantlafin = bs_.stopAvantLaFin;
    applyGauge(bs_.gauge);
}

void TForm2::applyGauge(int value) {
    ProgressCyl1->setValue(qBound(0, value, 100));
}

void TForm2::loadBackground() {
    const TForm1* main = mainOf(this);
    if (!main || !main->InterfaceGraphique)
        Image1->clear();
    else if (Image1->pixmap().isNull())
        Image1->setPixmap(QPixmap(main->TempRep + "/Fond.jpg"));
    // The texts stand on the dark picture when there is one.
    setStyleSheet(Image1->pixmap().isNull()
                      ? QString()
                      : "QLabel#Label1, QLabel#Label2, QLabel#Label3, QCheckBox#dxCheckbox3"
                        " { color: #f2f5fa; }");
}

void TForm2::beginBatch() {
    syncIn();
    vd::beginBatch(bs_);
    syncOut();
    for (QLabel* p : panels_)
        p->clear();
    setWindowTitle(QString());
    Label2->clear();
    Label2->setToolTip(QString());
    Label3->clear();
    applyGauge(0);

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
    mettreEnIdle = true;
    debut = QDateTime::currentDateTime();
    Timer3->start();
}

void TForm2::startPolling() {
    stopper = false;
    Timer1->start();
}

pid_t TForm2::ChoperPoucentage() {
    ListBox2.clear();
    const QString folder = workFolder();
    if (folder.isEmpty())
        return 0;
    const std::vector<pid_t> found =
        vd::findProcesses("mencoder", QDir(folder).absolutePath().toStdString());
    for (pid_t pid : found)
        ListBox2 << QString::number(pid);
    return found.empty() ? 0 : found.back();
}

void TForm2::Timer1Timer() {
    Timer1->stop(); // a tick never overlaps another
    TForm1* main = mainOf(this);
    syncIn();
    encoderPid = ChoperPoucentage();
    if (bs_.mettreEnIdle)
        bs_.mettreEnIdle = vd::applyPriority(ComboBox1->currentIndex(), workFolder());

    vd::TickEnv env;
    env.taskListEmpty = !main || main->ListBox1.isEmpty();
    env.modeDVD = main && main->modeDVD;
    env.shutdownChecked = dxCheckbox3->isChecked();
    env.texts = texts();
    const vd::StepSnapshot snap = vd::readStepSnapshot(store());
    const vd::TickResult r = vd::batchTick(bs_, snap, env);
    if (r.deleteEtapeEnCours) {
        vd::deleteEtapeEnCours(store());
        Label2->setText(bs_.label2Caption);
        Label2->setToolTip(bs_.label2Hint);
    }
    if (r.deleteEtatNumEtape)
        vd::deleteEtatNumEtape(store());
    panels_[1]->setText(bs_.panels[1]);
    panels_[2]->setText(bs_.panels[2]);
    if (Timer1->interval() != bs_.timer1Interval)
        Timer1->setInterval(bs_.timer1Interval);
    // Setting an interval restarts a running timer: only a real change may do that.
    if (Timer3->interval() != bs_.timer3Interval)
        Timer3->setInterval(bs_.timer3Interval);
    if (bs_.timer3Enabled && !Timer3->isActive() && !r.stopTimers)
        Timer3->start();
    syncOut();

    const QString resumeFile = workFolder() + "/korbTaches.txt";
    switch (r.action) {
    case vd::TickAction::StartNextTask:
        // The script builder names the new output in Fichier.
        if (main)
            main->toutCompresser();
        break;
    case vd::TickAction::PowerOff:
        Timer1->stop();
        Timer3->stop();
        QFile::remove(resumeFile);
        // A refused power-off leaves the window open with its final texts, still ticking.
        vd::MyExitWindows();
        break;
    case vd::TickAction::Finished:
        Timer1->stop();
        Timer3->stop();
        QFile::remove(resumeFile);
        closeWindow();
        return;
    case vd::TickAction::None:
        break;
    }

    if (r.rearm) {
        setWindowTitle(bs_.caption);
        panels_[3]->setText(bs_.panels[3]);
        panels_[0]->setText(bs_.panels[0]);
        if (Iconify && trayIcon)
            trayIcon->setToolTip(bs_.tip);
        Timer1->start();
    }
}

void TForm2::Timer3Timer() {
    syncIn();
    vd::remainingTimeTick(bs_, debut.secsTo(QDateTime::currentDateTime()), texts());
    progres_totale = bs_.progresTotale;
    if (bs_.progresTotale > 0)
        Label3->setText(bs_.label3);
}

void TForm2::ComboBox1Change() {
    mettreEnIdle = true;
}

// The close and quit messages of a window scan become SIGTERM and SIGKILL to the last
// encoder process found; the loop is bounded so the window never hangs on it.
void TForm2::endEncoders(int passes) {
    const QString folder = workFolder();
    for (int i = 0; i < passes; ++i) {
        encoderPid = ChoperPoucentage();
        if (encoderPid == 0)
            break;
        vd::KillProcess("mencoder", folder);
        ::kill(encoderPid, SIGTERM);
        encoderPid = ChoperPoucentage();
        if (encoderPid != 0)
            ::kill(encoderPid, SIGKILL);
    }
    encoderPid = 0;
}

void TForm2::Button1Click() {
    stopavantlafin = true;
    vd::markStopped(store());
    Timer1->stop();
    Timer3->stop();
    for (int i = 0; i < 3; ++i)
        vd::KillProcess("mencoder", workFolder());
    endEncoders(36);
    applyGauge(0);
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
    TForm1* main = mainOf(this);
    if (main && (!main->isVisible() || main->isMinimized()))
        main->showNormal();
    if (mainWindowClosing())
        return;

    Timer1->stop();
    Timer3->stop();
    vd::markStopped(store());
    for (int i = 0; i < 3; ++i)
        vd::KillProcess("mencoder", workFolder());
    endEncoders(37);

    auto* report = main ? qobject_cast<TForm8*>(main->Form8) : nullptr;
    if (!report)
        return;
    // A preview run's report window does its own work.
    if (!dxCheckbox3->isEnabled()) {
        report->show();
        return;
    }
    showReport();
}

void TForm2::showReport() {
    TForm1* main = mainOf(this);
    auto* report = qobject_cast<TForm8*>(main->Form8);
    vd::RunReportInput in;
    in.caption = main->windowTitle();
    in.device = main->Device;
    in.workFolder = main->TempRep;
    in.stopped = stopavantlafin;
    report->showRunReport(main->nbTaches, vd::buildRunReport(in));
}

void TForm2::futureImage16Click() {
    TForm1* main = mainOf(this);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        showMinimized();
        if (main)
            main->showMinimized();
        return;
    }
    if (!trayIcon) {
        trayIcon = new QSystemTrayIcon(this);
        connect(trayIcon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason why) {
                    if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::Context)
                        TrayMessage();
                });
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
    if (TForm1* main = mainOf(this))
        main->show();
    show();
    removeTrayIcon();
}

void TForm2::removeTrayIcon() {
    if (trayIcon)
        trayIcon->hide();
}
