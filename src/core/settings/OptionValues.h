#pragma once
// The main window's option choices as plain values: what the registry save, the settings
// file and the window exchange. Slider fields hold slider positions.

#include <QString>

namespace vd {

struct OptionValues {
    // Device profile.
    QString device = "Vorlin";
    QString orientation = "Normal"; // "Normal", "Droite", "Gauche" (other texts may be held)
    int archosScreen = 0;

    // Sliders.
    int videoQuality = 12;   // ScrollBar1, 0..16
    int audioQuality = 6;    // ScrollBar4, 1..7
    int audioFrequency = 2;  // ScrollBar9, 0..7
    int audioBitrate = 40;   // ScrollBar8, 0..60
    int audioChannels = 100; // ScrollBar3, 0..10000
    int brightness = 6;      // ScrollBar2, 0..80
    int saturation = 36;     // ScrollBar6, 0..72
    int contrast = 0;        // ScrollBar7, 0..60
    int sound = 0;           // ScrollBar5 (volume), 0..360

    // Check boxes.
    bool twoPass = false;     // dxCheckbox1
    bool framerate = false;   // dxCheckbox2
    bool noAudio = false;     // dxCheckbox3
    bool audioCopy = false;   // dxCheckbox6
    bool ivtc = false;        // dxCheckbox7
    bool deinterlace = false; // dxCheckbox8
    bool vhq = false;         // dxCheckbox9
    bool xvid = false;        // dxCheckbox10
    bool bFrames = false;     // dxCheckbox12
    bool videoCopy = false;   // sCheckBox1
    bool live = false;        // sCheckBox2
    bool volnorm = true;      // sCheckBox3

    QString fps = "25.000"; // Edit3

    bool operator==(const OptionValues&) const = default;
};

} // namespace vd
