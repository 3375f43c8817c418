#pragma once
// The quality sliders of the main window as values: their texts, the audio presets,
// the size estimate, the status-bar summary and the free-space check. Pure functions;
// the window feeds them its control texts and shows the results.

#include <array>
#include <optional>
#include <QString>

namespace vd {

// Video quality position 0..16 to kbit/s: 80 to 304 in steps of 14.
int videoBitrate(int position);

// One row of the audio quality slider (positions 1..7).
struct AudioPreset {
    QString hint;      // hint of the slider and of its caption
    int sampleRatePos; // the sample-rate position (sampleRateText)
    int bitratePos;    // the audio bitrate position (audioBitrateText)
    QString channels;  // "Mono" or "Stereo"
};
std::optional<AudioPreset> audioPreset(int position);

// Sample-rate slider: 0 "Original", 1 "48000" ... 7 "11025"; the unit is "Hz", none
// for "Original".
QString sampleRateText(int position);
QString sampleRateUnit(int position);

// Audio bitrate slider: 256 - 4 * position kbit/s.
QString audioBitrateText(int position);

// Saturation slider: distance from the neutral 36 and its sign.
struct SaturationLabels {
    QString value;
    QString sign;
};
SaturationLabels saturationLabels(int position);

// The channel slider swaps the text on every move: "Stereo" -> "Mono", anything else ->
// "Stereo".
QString toggledChannels(const QString& channels);

// Size estimate inputs, as the window holds them.
struct SizeInput {
    qint64 vidsize = 1;     // source duration in ms
    QString coup2 = " ";    // cut length in whole seconds, " " for none
    int videoQuality = 12;  // video quality position (videoBitrate)
    QString audioBitrate;   // kbit/s as audioBitrateText gives it
    int vidL = 160;         // final width
    QString langue = "en";  // "fr" shows "Mo"
    QString unit;           // Lang_MB; empty: by langue
    QString finalsize;      // Lang_Finalsize
    bool videoCopy = false; // the video stream is copied, not encoded
    int sourceSizeMB = 0;   // dsMediaFileSize
};
struct SizeEstimate {
    std::optional<double> taille; // empty: duration unknown, keep the last estimate
    QString label;                // the estimate as the window shows it (finalSizeLabel)
};
SizeEstimate estimateSize(const SizeInput& in);

// ">" + finalsize + " : " + number + " " + unit, the unit "Mo"/"MB" by langue when empty.
QString finalSizeLabel(const QString& finalsize, const QString& number, const QString& langue,
                       const QString& unit = {});

// Status bar: ten panels.
struct StatusInput {
    QString dimensions = "Size : "; // Lang_Dimensions
    // The panel texts of the language file; "%1" is the value.
    QString videoCaption = "Video :", audioCaption = "Audio :";
    QString bitratePattern = "Bitrate : %1", frameratePattern = "Framerate : %1";
    QString framerateOriginal = "Framerate : original";
    QString vidL, vidH;
    int videoQuality = 12;
    bool fixedFramerate = false; // the frame rate is set, not the source's
    QString framerate;
    QString frequencyCaption = "Frequency :";   // the file-information window's caption
    QString sampleRate, sampleRateUnit;         // sampleRateText, sampleRateUnit
    QString channels;                           // "Stereo" or "Mono"
    QString audioBitrate, kbpsCaption = "kbps"; // audioBitrateText and its unit
    QString compressorCaption = "Compressor :"; // the file-information window's caption
    bool videoCopy = false, audioCopy = false, noAudio = false;
    QString videoCopyCaption, audioCopyCaption, noAudioCaption;
};
struct StatusBarPanels {
    std::array<QString, 10> text;
    std::array<int, 10> width;
};
// Widths of panels 0, 4 and 5, which the summary never resets.
inline constexpr std::array<int, 10> kStatusDesignWidths{52, 128, 76, 120, 12, 52, 136, 52, 52, 80};
StatusBarPanels statusBar(const StatusInput& in);

// The add-task command's free-space check: empty when taille * 1.1 fits into freeMB,
// else the three-line message.
struct FreeSpaceTexts {
    QString notEnough = "There's not enough free space on the destination disk.";
    QString freeSpace = "Available free space";
    QString needed = "Free space needed";
};
QString freeSpaceMessage(double taille, qint32 freeMB, const FreeSpaceTexts& texts = {});

// Frame-rate field: digits, "." (only one) and backspace are accepted.
bool acceptFrameRateKey(const QString& text, QChar typed);

} // namespace vd
