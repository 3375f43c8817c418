#pragma once
// The texts of the file-information window: the media description field by field with
// its clean-up rules, and two facts about the machine (graphics stack, system version).

#include "media/MediaInfo.h"

#include <functional>
#include <QString>

namespace vd {

// The description as the file-information window shows it, one text per fact.
struct FileInfoFields {
    // video
    QString videoType;  // major type
    QString videoCodec; // compressor
    QString fourCC;
    QString width;        // pixels
    QString height;       // pixels
    QString duration;     // durationText
    QString frameRate;    // three decimals
    QString videoBitrate; // bit rate
    QString pixelRate;    // pixels per second
    QString aspectRatio;  // four decimals
    // audio
    QString audioType;    // major type
    QString audioFormat;  // "MP3" for layer 3
    QString audioBitrate; // with " (VBR)" or " (CBR)"
    QString channels;     // "Mono", "Stereo" or the count
    QString audioStreams; // how many
    QString sampleRate;   // Hz
    // system
    QString graphicsStack; // graphicsStackText
    QString systemVersion; // distribution and kernel
    bool operator==(const FileInfoFields&) const = default;
};

// "MM:SS" below an hour, else "HH:MM:SS" (hours widen past 99): 59 -> "00:59",
// 5423 -> "01:30:23".
QString durationText(qint64 seconds);
// width x height x fps as a whole number; "0" when a size is not an integer.
QString pixelRateText(const QString& width, const QString& height, double fps);

// Fills every field from the description. A field that ends empty, "0" or "UNKNOWN" (any
// case) reads "Unknown" for names and measures, "0" for counts and sizes; channels 1 and 2
// read "Mono" and "Stereo". The audio bit rate is only written when there is an audio
// format, so without one it keeps `previous.audioBitrate`; an empty graphics text keeps
// `previous.graphicsStack`.
FileInfoFields fillFileInfo(const EnumVid& v, const QString& graphics, const QString& system,
                            const FileInfoFields& previous = {});

// The fields as the interface language shows them: "Unknown", "Unknown Codec", "Mono",
// "Stereo" and the major types "Video" and "Audio" through `text(key, english)` (keys
// "Lang_Unknown", "Lang_UnknownCodec", "Lang_Mono", "Lang_Stereo", "Lang_Video",
// "Lang_Audio"); the facts themselves, and a FourCC code, stay as they are.
FileInfoFields
fileInfoInLanguage(FileInfoFields f,
                   const std::function<QString(const QString&, const QString&)>& text);

// "X11", "Wayland" or "No display" from the Qt platform and the session, then
// ", OpenGL: " and the renderer when one is known.
QString graphicsStackText(const QString& platformName, const QString& sessionType,
                          bool waylandDisplay, bool x11Display, const QString& renderer);

// "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64".
QString systemVersionText(const QString& distribution, const QString& kernelType,
                          const QString& kernelVersion);
QString currentSystemVersion();

} // namespace vd
