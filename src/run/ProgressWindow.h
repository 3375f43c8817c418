#pragma once
// The encoding progress window: follows a running batch (gauge, step, speed, size,
// remaining time), the process priority, the power-off choice and the stop button.
// Created once at start, shown when a batch begins.

#include "dialogs/SecondaryWindow.h"

#include <QDateTime>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QProgressBar;
class QStatusBar;

class TForm2 : public SecondaryWindow {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    static vd::LanguageFallbacks languageFallbacks();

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
    QTimer* Timer1;       // polling tick
    QTimer* Timer3;       // remaining-time tick
    QStringList ListBox2; // scratch list of the window scan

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

private:
    QLabel* panels_[kPanelCount] = {};
};
