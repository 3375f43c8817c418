/*
 * Turns the positions of the quality controls into bitrates, sample rates and label texts, and
 * derives the size estimate, the status bar and the free-space warning from them. The functions
 * keep no state between calls; each result depends on the arguments alone. An audio preset holds
 * positions, not values: they become texts through sampleRateText and audioBitrateText.
 */
#include "jobs/QualitySettings.h"

namespace vd {

// Linear and not clamped: position 0 gives 80, 50 gives 780 and 100 gives 1480.
int videoBitrate(int position) {
    return position * 14 + 80;
}

// Positions count from 1; 0 or 8 gives nothing. The two numbers in a row are positions for
// sampleRateText and audioBitrateText: in the first row 5 gives "22050" and 58 gives 256 - 232 =
// "24", matching its caption. Changing either function's scale means changing this table.
std::optional<AudioPreset> audioPreset(int position) {
    static const AudioPreset rows[] = {
        {"22 KHz - 16 bits - Mono (24 kbps)", 5, 58, "Mono"},
        {"32 KHz - 16 bits - Mono (32 kbps)", 3, 56, "Mono"},
        {"44 KHz - 16 bits - Mono (48 kbps)", 2, 52, "Mono"},
        {"44 KHz - 16 bits - Stereo (64 kbps)", 2, 48, "Stereo"},
        {"44 KHz - 16 bits - Stereo (80 kbps)", 2, 44, "Stereo"},
        {"44 KHz - 16 bits - Stereo (96 kbps)", 2, 40, "Stereo"},
        {"44 KHz - 16 bits - Stereo (128 kbps)", 2, 32, "Stereo"},
    };
    if (position < 1 || position > 7)
        return std::nullopt;
    return rows[position - 1];
}

QString sampleRateText(int position) {
    static const char* rates[] = {"Original", "48000", "44100", "32000",
                                  "24000",    "22050", "16000", "11025"};
    if (position < 0 || position > 7)
        return {};
    return rates[position];
}

// Position 0 is "Original", which is no number and so takes no unit.
QString sampleRateUnit(int position) {
    return position == 0 ? QString() : QString("Hz");
}

// The scale runs backwards: 0 gives "256", 32 gives "128".
QString audioBitrateText(int position) {
    return QString::number(256 - 4 * position);
}

// 36 is the neutral middle and counts as "+": 40 gives "4" and "+", 30 gives "6" and "-".
SaturationLabels saturationLabels(int position) {
    if (position >= 36)
        return {QString::number(position - 36), "+"};
    return {QString::number(36 - position), "-"};
}

QString toggledChannels(const QString& channels) {
    return channels == "Stereo" ? QString("Mono") : QString("Stereo");
}

QString finalSizeLabel(const QString& finalsize, const QString& number, const QString& langue,
                       const QString& unit) {
    const QString shownUnit = !unit.isEmpty() ? unit : langue == "fr" ? "Mo" : "MB";
    return ">" + finalsize + " : " + number + " " + shownUnit;
}

// With vidsize 60000, coup2 a single blank, vidL 300, quality 50 and audio "128", d is 600. Video
// is 480 * 600 / 60000 = 4.8, audio 129 * 600 / 60000 = 1.29, and the label shows 6.1.
SizeEstimate estimateSize(const SizeInput& in) {
    SizeEstimate out;
    if (in.vidsize < 2)
        return out;
    const double w = in.vidL < 260 ? 96 : (in.vidL > 320 ? 112 : 100);
    // A single blank in coup2 selects vidsize; other text is read as a number, and text that is
    // none counts as 0.
    const double d = in.coup2 != " " ? in.coup2.trimmed().toDouble() * 10 : in.vidsize / 100.0;
    const double video = (80 + 8 * in.videoQuality) * d / 60000;
    const double audio = (1 + in.audioBitrate.trimmed().toInt()) * d / 60000;
    const double taille = (video + audio) * w / 100;
    out.taille = taille;
    out.label =
        in.videoCopy
            ? finalSizeLabel(in.finalsize, QString::number(in.sourceSizeMB), in.langue, in.unit)
            : finalSizeLabel(in.finalsize, QString::number(taille, 'f', 1), in.langue, in.unit);
    return out;
}

StatusBarPanels statusBar(const StatusInput& in) {
    StatusBarPanels p;
    p.width = kStatusDesignWidths;
    p.text[0] = in.videoCaption + " ";
    p.text[1] = in.dimensions + " " + in.vidL + "x" + in.vidH;
    p.text[2] = in.bitratePattern.arg(videoBitrate(in.videoQuality));
    p.text[3] = in.fixedFramerate ? in.frameratePattern.arg(in.framerate) : in.framerateOriginal;
    p.text[5] = in.audioCaption + " ";
    p.text[6] = in.frequencyCaption + " " + in.sampleRate + " " + in.sampleRateUnit;
    p.text[7] = in.channels;
    p.text[8] = in.audioBitrate + " " + in.kbpsCaption;
    p.text[9] = in.compressorCaption + " MP3";
    // Has to follow the general texts, because it overwrites panel 1 and hides panels 2 and 3 by
    // zero width.
    if (in.videoCopy) {
        p.text[1] = in.videoCopyCaption;
        p.width[1] = 324;
        p.width[2] = 0;
        p.width[3] = 0;
    }
    // When both flags are set, the "no audio" caption wins.
    if (in.audioCopy || in.noAudio) {
        p.text[6] = in.noAudio ? in.noAudioCaption : in.audioCopyCaption;
        p.width[6] = 1024;
        p.width[7] = p.width[8] = p.width[9] = 0;
    }
    return p;
}

// Adds a 10% margin: an estimate of 100 needs 110, so 120 MB free gives an empty text and 105
// gives the warning.
QString freeSpaceMessage(double taille, qint32 freeMB, const FreeSpaceTexts& texts) {
    const double needed = taille * 1.1;
    if (!(needed > freeMB))
        return {};
    return texts.notEnough + "\n" + texts.freeSpace + " : " + QString::number(freeMB) + " MB\n" +
           texts.needed + " : " + QString::number(needed, 'f', 0) + " MB";
}

// `text` is the content before the key, so a second point is refused. Only single keys are judged,
// not the range of the resulting number.
bool acceptFrameRateKey(const QString& text, QChar typed) {
    if (typed == '\b' || (typed >= '0' && typed <= '9'))
        return true;
    return typed == '.' && !text.contains('.');
}

} // namespace vd
