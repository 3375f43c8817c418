#pragma once
// The encoding progress window: follows a running batch (gauge, step, speed, size,
// remaining time), the process priority, the power-off choice and the stop button.
// Created once at start, shown when a batch begins. The decisions of each tick are
// vd::batchTick's; this window reads the store, applies the result and acts on it.

#include "gui/dialogs/SecondaryWindow.h"
#include "run/BatchLogic.h"

#include <memory>
#include <QDateTime>
#include <QStringList>
#include <sys/types.h>

class QCheckBox;
class QComboBox;
class QProgressBar;
class QStatusBar;
class QSystemTrayIcon;

namespace vd {
class Store;
}

class TForm2 : public SecondaryWindow {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;
    static vd::LanguageFallbacks languageFallbacks();

    // Begin batch: counters, texts and gauge reset, window shown, priority list
    // refilled, remaining-time tick on. Called before the first task is built.
    void beginBatch();
    // After the first task has started: the polling tick runs.
    void startPolling();

    // Status bar panels: step and step progress; speed; projected size; total.
    static constexpr int kPanelCount = 4;
    QLabel* statusPanel(int index) const { return panels_[index]; }

    QLabel* Image1;
    QLabel* Label3;
    QProgressBar* ProgressCyl1;
    QLabel* Label2;
    QCheckBox* dxCheckbox3;
    QLabel* Label1;
    QComboBox* ComboBox1;
    QPushButton* Button1;
    QPushButton* futureImage16;
    QStatusBar* StatusBar1;
    QTimer* Timer1;                      // polling tick
    QTimer* Timer3;                      // remaining-time tick
    QStringList ListBox2;                // scratch list of the process scan
    QSystemTrayIcon* trayIcon = nullptr; // while iconified

    // Run state.
    int Vieux = 0;
    int Jeune = 0;
    int modeogg = 0;
    int progress = 0;       // hundredths of a percent
    int progres_totale = 0; // hundredths of a percent
    QString Fichier;
    QString EtapeEnCours;
    bool Iconify = false;
    bool stopper = false;
    bool mettreEnIdle = false;
    QDateTime debut;
    bool stopavantlafin = false; // the user stopped the run; the report says so
    pid_t encoderPid = 0;        // last encoder process found by the scan, 0 when none

    // Handlers.
    void Timer1Timer();
    void Timer3Timer();
    void Button1Click(); // stop
    void FormClose();    // the closing sequence (also when closed while hidden)
    void ComboBox1Change();
    void futureImage16Click(); // hide in the notification area
    void TrayMessage();        // a click on the notification-area icon

    // The process scan that stands in for the window scan: our processes named like the
    // encoder in the working folder; the last one found, 0 when none.
    pid_t ChoperPoucentage();

protected:
    void windowClosed() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    vd::ProgressTexts texts() const;
    QString workFolder() const;
    vd::Store& store();
    void syncIn();
    void syncOut();
    void applyGauge(int value);
    void endEncoders(int passes);
    void removeTrayIcon();
    void closeWindow();
    void loadBackground();
    void showReport();

    QLabel* panels_[kPanelCount] = {};
    vd::BatchState bs_;
    std::unique_ptr<vd::Store> store_;
};
