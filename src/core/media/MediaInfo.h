#pragma once
// Media identification: the player's identify run describes a source, and its log is read
// line by line into the media description. The reading is a pure function of the log text;
// the run is a thin layer over the working folder's script interpreter.

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace vd {

class ProcessRunner;

// What the player reports of the current source (held by the main window as VidInfo).
// Text fields keep the player's value unchanged unless noted.
struct EnumVid {
    QString dsMediaVideoMajorType = "Video";
    qint32 dsMediaDuration = 60;            // whole seconds
    QString dsMediaVideoFourCC = "UNKNOWN"; // "XVID", "DX50", "0x10000002", ...
    QString dsMediaVideoWidth = "720";
    QString dsMediaVideoHeight = "576";   // square-pixel height when an aspect is known
    QString dsMediaVideoComp = "UNKNOWN"; // EvalFourCC of the FourCC
    QString dsMediaAudioMajorType = "Audio";
    QString dsMediaAudioFormatTag = "UNKNOWN"; // the player's audio decoder, upper case
    QString dsMediaAudioHertz = "48000";
    qint32 dsMediaAudioBitrate = 320; // kbit/s
    QString dsMediaAudioChannels = "2";
    qint32 dsMediaAudioStreams = 0;
    qint32 dsMediaSubStreams = 0;
    qint64 dsMediaBitrate = 9999; // video, kbit/s
    bool dsMediaAudioVBR = true;  // false when the audio bit rate is a whole kbit/s
    double FPS = 25.0;
    double dsMediaVideoAspect = 0.0; // display aspect; 0 when the player gives none
    qint32 dsMediaFileSize = 0;      // MiB
    qint32 dsMediaTimeShift = -1;    // set by the embedded player, never here
};

// A value in the identify log or the DVD listing that is not the number it must be.
// The identification stops at that line; what was read before stays.
class MediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One identification: the description and the values the main window derives from it.
struct SourceDescription {
    EnumVid VidInfo;
    QStringList audioStreams;    // stream window's audio list: "Stream 1", "Stream 2: en"
    QStringList subtitleStreams; // stream window's file subtitle list: "Subtitle 0: fr"
    QString nb_audio = "0";      // the player chooses until the user does
    qint32 Vidsize = 60000;      // playing time, ms
    qint32 VidsizeDVD = 60;      // playing time, s
    QString FourCC = "UNKNOWN";
    QString Framerate = "25.000";
    // What the encode needs beyond the player's own reading (sourceEncoderOptions).
    QString demuxer;       // "" (the player's choice), "lavf" or "mov"
    int rotation = 0;      // clockwise degrees to upright; the sizes above are upright
    double averageFps = 0; // of a variable-rate source; 0 otherwise
    QString audioDecoder;  // preferred audio decoder list; empty for the player's own choice
};

// Codec description of a FourCC, compared without case; "Unknown Codec" for the rest.
QString EvalFourCC(const QString& SrcFourCC);

// `value` rounded to five significant digits, then written with exactly `decimals`
// decimals and "." ("23.976", "29.970", "1.7778").
QString roundedFixed(double value, int decimals);

// Reads one log line into `d` (the first key that the line holds decides). Throws
// MediaError when the value is not a number where one is needed.
void applyIdentifyLine(const QString& line, SourceDescription& d);
// Every line of the log in order, so a key printed twice ends with its last value.
void applyIdentifyLog(const QString& logText, SourceDescription& d);
// Vidsize, VidsizeDVD, FourCC and Framerate from the description.
void deriveWindowValues(SourceDescription& d);
// The defaults, the log, the derived values. Throws MediaError as applyIdentifyLine.
SourceDescription describeFromLog(const QString& logText);

// The player's MPEG program-stream reader gives no usable length ("ID_LENGTH=0.00"):
// true when the log comes from it.
bool isProgramStreamLog(const QString& logText);
// The whole seconds of the last ID_LENGTH line; -1 when there is none.
qint32 lengthFromLog(const QString& logText);

// The player's own transport-stream reader gives the field rate and no length: true for a
// transport stream by its extension or by the demuxer the log names.
bool isTransportStream(const QString& source, const QString& logText);
// What the player misreads, learnt from the source itself: a transport stream is read
// through "-demuxer lavf" (its second run gives the rate and length); an MP4/MOV's own
// boxes give its rotation (width and height become upright) and a variable frame rate,
// which the player's own MOV reader turns into evenly timed frames (H.264 and MPEG-4 only).
void learnSourceKind(SourceDescription& d, const QString& source, const QString& logText);
// The second run's log: its length when the first gave none; for a source read through
// "-demuxer lavf", its frame rate too.
void applyLengthLog(SourceDescription& d, const QString& lengthLog);
// The extra encoder words for what learnSourceKind found, each with a leading blank
// (" -demuxer lavf", " -vf-pre rotate=1"); empty for a source the defaults read right.
QString sourceEncoderOptions(const SourceDescription& d);
// The task line's extra options (F3.4, " " when none) with `words` appended.
QString withSourceOptions(const QString& extra, const QString& words);

// The one script line of the identify run, and of the second run for program streams.
QString identifyCommand(const QString& source);
QString lengthCommand(const QString& source); // writes "loglength.txt"

// The audio settings the identification moves, in order, each later move overriding: the
// audio quality (the position of audioPreset) and the sample rate (that of sampleRateText).
// The window keeps each position within its slider's range and runs its change rule.
enum class AudioSetting { Quality, SampleRate };
struct SliderMove {
    AudioSetting setting = AudioSetting::Quality;
    int position = 0;
    bool operator==(const SliderMove&) const = default;
};
QList<SliderMove> audioSliderMoves(const EnumVid& v);

// Whole MiB of a file; 0 when it cannot be opened.
qint32 fileSizeMB(const QString& path);

// Writes "temp.bat" (replacing it) in the working folder; throws MediaError when it cannot.
void writeToolScript(const QString& workFolder, const QStringList& lines);
// Sets the runner to run the script interpreter on "temp.bat" there, in a process group of
// its own, ended with the player it started past timeoutMs.
void prepareToolRunner(ProcessRunner& runner, const QString& workFolder, int timeoutMs);
// Both, waiting for the end. False when it could not start or was ended. Blocking: for the
// headless run and tests; the window uses SourceIdentifier.
bool runToolScript(const QString& workFolder, const QStringList& lines, int timeoutMs);

// A program-stream log without a length, or a transport stream: the second run reads it.
bool needsLengthRun(const SourceDescription& d, const QString& logText);
// The end of an identification: "Temp.txt" removed, derived values, the file's size.
void finishDescription(SourceDescription& d, const QString& Fichier, const QString& workFolder);
// A tool's log as text; empty when it is missing.
QString readToolLog(const QString& path);

constexpr int kToolTimeoutMs = 300000;

// The identification of a source through "./mplayer" in the working folder: "log.txt" stays
// there, "Temp.txt" (the last DVD listing) is removed. Without a log every default stays.
// Throws MediaError as applyIdentifyLine, or when the script cannot be written. The window
// does the rest: its buttons, the audio chooser for several streams, audioSliderMoves.
// Blocking (up to twice timeoutMs): the window identifies through SourceIdentifier.
SourceDescription mplayer_VidInfo(const QString& Fichier, const QString& workFolder,
                                  int timeoutMs = kToolTimeoutMs);

} // namespace vd
