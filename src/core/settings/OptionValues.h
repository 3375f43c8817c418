#pragma once
// The main window's option choices as plain values: what the stored choices, the settings
// file, the task line and the window exchange. Slider fields hold slider positions. Each
// field is one row of the option table (settings/OptionTable.h), which gives its control's
// kind, a slider's range and start position, its stored value and its settings-file key.

#include <QString>

namespace vd {

struct OptionValues;
// A slider's position when the window opens, from the option table.
int sliderStart(int OptionValues::*slider);

struct OptionValues {
    // Device profile: held by the window, not by a control.
    QString device = "Vorlin";
    QString orientation = "Normal"; // "Normal", "Droite", "Gauche" (other texts may be held)
    int archosScreen = 0;

    // Sliders.
    int videoQuality = sliderStart(&OptionValues::videoQuality);
    int audioQuality = sliderStart(&OptionValues::audioQuality);
    int audioFrequency = sliderStart(&OptionValues::audioFrequency);
    int audioBitrate = sliderStart(&OptionValues::audioBitrate);
    int audioChannels = sliderStart(&OptionValues::audioChannels);
    int brightness = sliderStart(&OptionValues::brightness);
    int saturation = sliderStart(&OptionValues::saturation);
    int contrast = sliderStart(&OptionValues::contrast);
    int volume = sliderStart(&OptionValues::volume);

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
