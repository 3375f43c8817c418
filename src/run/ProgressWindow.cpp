/*
 * Lays out the encoding progress window at fixed coordinates and creates its two timers. The
 * constructor only prepares widgets and starting values; it connects no signal and leaves the run
 * state at the header's defaults.
 */
#include "run/ProgressWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

TForm2::TForm2(QWidget* parent) : SecondaryWindow("Form2", 563, 275, parent) {
    setWindowTitle("Encodage...");
    Image1 = makeBackground("Image1");
    Label3 = label("Label3", "Veuillez patienter : encodage en cours...", 16, 12, 531, 22);
    ProgressCyl1 = place(new QProgressBar(this), "ProgressCyl1", 16, 42, 531, 28);
    // The gauge takes whole percents, while the progress fields in the header count hundredths:
    // 4250 there corresponds to 42 here.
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
    futureImage16->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton));
    futureImage16->setIconSize(QSize(32, 32));

    // Placed by hand at the bottom edge: 253 + 22 is the window height of 275.
    StatusBar1 = place(new QStatusBar(this), "StatusBar1", 0, 253, 563, 22);
    StatusBar1->setSizeGripEnabled(false);
    // One width for each panel, in the order of statusPanel(); together they take 516 of the 563
    // pixels, leaving room for the bar's own spacing.
    const int widths[kPanelCount] = {180, 112, 144, 80};
    for (int i = 0; i < kPanelCount; ++i) {
        // The status bar is the parent and so deletes the labels; panels_ only refers to them.
        panels_[i] = new QLabel(StatusBar1);
        panels_[i]->setObjectName(QString("StatusBar1Panel%1").arg(i));
        panels_[i]->setFixedWidth(widths[i]);
        StatusBar1->addWidget(panels_[i]);
    }

    Timer1 = timer("Timer1", 1200);
    Timer3 = timer("Timer3", 3600);
}

vd::LanguageFallbacks TForm2::languageFallbacks() {
    return {{"futureImage16.Hint", "Minimize Velmora Dazivedi..."}};
}
