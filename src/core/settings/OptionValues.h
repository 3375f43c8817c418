#pragma once
// The main window's option choices as plain values: what the stored choices, the settings
// file, the task line and the window exchange. Slider fields hold slider positions. Each
// field is one row of the option table (settings/OptionTable.h), which names its control,
// its stored value and its settings-file key.

#include <QString>

namespace vd {

struct OptionValues {
    // Device profile: held by the window, not by a control.
    QString device = "Vorlin";
    QString orientation = "Normal"; // "Normal", "Droite", "Gauche" (other texts may be held)
    int archosScreen = 0;

    // Sliders.
    int videoQuality = 12;   // 0..16
    int audioQuality = 6;    // 1..7
    int audioFrequency = 2;  // 0..7
    int audioBitrate = 40;   // 0..60
    int audioChannels = 100; // 0..10000
    int brightness = 6;      // 0..80
    int saturation = 36;     // 0..72
    int contrast = 0;        // 0..60
    int volume = 0;          // 0..360

    // Check boxes.
    bool twoPass = false;
    bool forceFramerate = false; // encode at the frame rate in `fps`
    bool noAudio = false;
    bool audioCopy = false;
    bool ivtc = false;
    bool deinterlace = false;
    bool vhq = false;
    bool xvid = false;
    bool bFrames = false;
    bool videoCopy = false;
    bool liveEffect = false;
    bool normalize = true; // normalise the audio volume

    QString fps = "25.000"; // the frame-rate edit's text, as typed

    bool operator==(const OptionValues&) const = default;
};

} // namespace vd
