#pragma once
// The check of a finished output: the AVI's own headers say what was written (frame size,
// codec, sound, lengths), and that is compared with what the task asked. Reading the headers
// costs well under a millisecond, so every task is checked.

#include <optional>
#include <QString>

namespace vd {

// What the headers of an AVI file say.
struct AviFacts {
    int width = 0, height = 0;
    QString videoFourCC;     // the video stream's handler: "DX50", "XVID", ...
    double fps = 0;          // frames per second of the video stream
    double videoSeconds = 0; // frames / rate
    bool hasAudio = false;   // an audio stream is declared
    int audioFormatTag = 0;  // 0x55 for MP3
    double audioSeconds = 0; // from the audio stream's length and rate
};

// The headers of `path`; nothing when it is not an AVI file or its headers are cut short.
// `why` (when given) gets the reason in words.
std::optional<AviFacts> readAviFacts(const QString& path, QString* why = nullptr);

// What a task asked of its output.
struct OutputExpectation {
    int width = 0, height = 0;  // the final size; 0 when the video is copied unchanged
    bool audio = true;          // MP3 sound (false: the task has no sound, or copies it)
    bool anyAudioCodec = false; // the sound is copied: any codec will do
    double seconds = 0;         // the source's or the cut's length; 0 when unknown
    double tolerance = 0.3;     // seconds, for a short output (see allowedDifference)
    int maxWidth = 160, maxHeight = 128;
};

struct OutputVerdict {
    bool ok = false;
    QString reason; // in words, empty when ok
    AviFacts facts;
};

// How far the picture may be from the sound, and from the asked length, in an output of
// `seconds` at `fps`: the expectation's own tolerance or two frames and an audio frame,
// whichever is more, plus a share of the length for what the encoder's rounding of frames
// and audio packets adds up to over a long film (0.54 s over three hours).
double allowedDifference(const OutputExpectation& expected, double seconds, double fps);

OutputVerdict checkOutput(const QString& path, const OutputExpectation& expected);

} // namespace vd
