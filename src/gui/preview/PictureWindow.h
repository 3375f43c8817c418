#pragma once
// The picture window: output size and crop (resize mode) or the part to keep (cut mode),
// chosen on a live picture that the player draws inside the device's screen area.

#include "gui/dialogs/SecondaryWindow.h"

#include <QRect>

class QCheckBox;
class QFrame;
class QSlider;

class TForm12 : public SecondaryWindow {
    Q_OBJECT
public:
    explicit TForm12(QWidget* parent = nullptr);
    // Fallbacks of the resize texts ([Form3]) and the cut texts ([Form4]).
    static vd::LanguageFallbacks resizeFallbacks();
    static vd::LanguageFallbacks cutFallbacks();

    // The device's screen area in client pixels (over the device picture).
    static constexpr QRect kScreenArea{344, 94, 160, 128};

    QLabel* Image2;  // window background
    QLabel* Image1;  // device picture
    QLabel* Image11; // dimmed device picture around the screen area
    QFrame* Panel3;
    QFrame* Panel2;     // screen area
    QFrame* Panel4;     // visible frame
    QFrame* Panel1;     // scaled picture; the player draws here
    QSlider* TrackBar1; // half the scaled width
    QSlider* TrackBar2; // half the scaled height
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* futureImage2; // narrower
    QPushButton* futureImage3; // wider
    QPushButton* futureImage4; // lower
    QPushButton* futureImage5; // taller
    QTimer* Timer1;
    QTimer* Timer2;
    QTimer* Timer3;
    QTimer* Timer4;
    QCheckBox* dxCheckbox1;
    QPushButton* dxButton4; // maximise
    QPushButton* dxButton1; // apply
    QPushButton* dxButton2; // cut marks
    QPushButton* dxButton3; // cancel
    QFrame* SeekBarFrame;
    QFrame* SeekBarSlider;
    QFrame* Panel5;
    QPushButton* futureImage1;  // 8 s back
    QPushButton* futureImage12; // 8 s forward
    QPushButton* futureImage6;  // one frame forward
    QPushButton* futureImage7;  // pause
    QPushButton* futureImage8;  // play
    QLabel* Label8;             // current time
    QTimer* SeekTimer;
};
