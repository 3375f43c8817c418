#pragma once
// The texts of the file-information window: the media description field by field with
// its clean-up rules, and two facts about the machine (graphics stack, system version).

#include "media/MediaInfo.h"

#include <QString>

namespace vd {

// The window's fields by their names.
struct FileInfoFields {
    // video
    QString Edit2;  // major type
    QString Edit9;  // compressor
    QString Edit5;  // FourCC
    QString Edit6;  // width
    QString Edit7;  // height
    QString Edit4;  // duration
    QString Edit12; // frame rate
    QString Edit14; // bit rate
    QString Edit16; // pixels per second
    QString Edit17; // aspect ratio
    // audio
    QString Edit23; // major type
    QString Edit10; // format
    QString Edit15; // bit rate with (VBR) or (CBR)
    QString Edit13; // channels
    QString Edit8;  // streams
    QString Edit11; // sample rate
    // system
    QString Edit1; // graphics stack
    QString Edit3; // distribution and kernel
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
// format, so without one it keeps `previous.Edit15`; an empty graphics text keeps
// `previous.Edit1`.
FileInfoFields fillFileInfo(const EnumVid& v, const QString& graphics, const QString& system,
                            const FileInfoFields& previous = {});

// "X11", "Wayland" or "No display" from the Qt platform and the session, then
// ", OpenGL: " and the renderer when one is known.
QString graphicsStackText(const QString& platformName, const QString& sessionType,
                          bool waylandDisplay, bool x11Display, const QString& renderer);

// "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64".
QString systemVersionText(const QString& distribution, const QString& kernelType,
                          const QString& kernelVersion);
QString currentSystemVersion();

} // namespace vd
