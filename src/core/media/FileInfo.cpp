/*
 * Turns a media description into display texts in two passes: fillFileInfo formats the values in
 * English and tidies the empty or unknown ones, and fileInfoInLanguage can then swap the English
 * words it recognises for those of the interface language. The translation matches whole texts
 * exactly, so it depends on the spelling the first pass leaves. The graphics and system texts are
 * built by separate functions and reach fillFileInfo as plain arguments.
 */
#include "media/FileInfo.h"

#include <QSysInfo>

namespace vd {

namespace {

void cleanUp(QString& field, const char* replacement) {
    if (field.isEmpty() || field == "0" || field.compare("UNKNOWN", Qt::CaseInsensitive) == 0)
        field = replacement;
}

} // namespace

QString durationText(qint64 s) {
    const auto two = [](qint64 n) { return QString("%1").arg(n, 2, 10, QChar('0')); };
    if (s / 3600 == 0)
        return two(s / 60) + ":" + two(s % 60);
    // 5423 s: 5423 / 3600 = 1 hour, 5423 / 60 % 60 = 90 % 60 = 30 minutes, 5423 % 60 = 23 seconds.
    return two(s / 3600) + ":" + two(s / 60 % 60) + ":" + two(s % 60);
}

QString pixelRateText(const QString& width, const QString& height, double fps) {
    bool okW = false, okH = false;
    const qint64 w = width.toLongLong(&okW), h = height.toLongLong(&okH);
    if (!okW || !okH)
        return "0";
    // Format 'f' keeps large rates out of exponent notation: 720 x 576 x 25.0 gives "10368000".
    return QString::number(double(w * h) * fps, 'f', 0);
}

FileInfoFields
fileInfoInLanguage(FileInfoFields f,
                   const std::function<QString(const QString&, const QString&)>& text) {
    static const std::pair<const char*, const char*> words[] = {
        {"Unknown", "Lang_Unknown"}, {"Unknown Codec", "Lang_UnknownCodec"},
        {"Mono", "Lang_Mono"},       {"Stereo", "Lang_Stereo"},
        {"Video", "Lang_Video"},     {"Audio", "Lang_Audio"},
    };
    // The pointers lead into the by-value copy, so the caller's fields stay untouched. A word to
    // be translated must be in the table and its field in this list.
    for (QString* field : {&f.videoType, &f.videoCodec, &f.frameRate, &f.aspectRatio, &f.audioType,
                           &f.audioFormat, &f.channels})
        for (const auto& [english, key] : words)
            if (*field == QLatin1String(english)) {
                *field = text(QString::fromLatin1(key), *field);
                // The field now holds translated text; going on could match it against a later
                // English word and translate it twice.
                break;
            }
    return f;
}

FileInfoFields fillFileInfo(const EnumVid& v, const QString& graphics, const QString& system,
                            const FileInfoFields& previous) {
    // Starting from the previous fields is what lets the audio bit rate and graphics text survive
    // when they are not written below.
    FileInfoFields f = previous;
    f.videoType = v.dsMediaVideoMajorType;
    f.videoCodec = v.dsMediaVideoComp;
    f.fourCC = v.dsMediaVideoFourCC;
    f.width = v.dsMediaVideoWidth;
    f.height = v.dsMediaVideoHeight;
    f.duration = durationText(v.dsMediaDuration);
    f.frameRate = roundedFixed(v.FPS, 3);
    f.videoBitrate = QString::number(v.dsMediaBitrate);
    f.pixelRate = pixelRateText(v.dsMediaVideoWidth, v.dsMediaVideoHeight, v.FPS);
    f.aspectRatio = roundedFixed(v.dsMediaVideoAspect, 4);
    f.audioType = v.dsMediaAudioMajorType;
    f.audioFormat = v.dsMediaAudioFormatTag == "MPEGLAYER3" ? "MP3" : v.dsMediaAudioFormatTag;
    // Tested before cleanUp, which turns an empty format into "Unknown" and would make this
    // condition always true.
    if (!f.audioFormat.isEmpty())
        f.audioBitrate =
            QString::number(v.dsMediaAudioBitrate) + (v.dsMediaAudioVBR ? " (VBR)" : " (CBR)");
    f.channels = v.dsMediaAudioChannels;
    f.audioStreams = QString::number(v.dsMediaAudioStreams);
    f.sampleRate = v.dsMediaAudioHertz;

    cleanUp(f.videoCodec, "Unknown");
    cleanUp(f.width, "0");
    cleanUp(f.height, "0");
    cleanUp(f.aspectRatio, "Unknown");
    cleanUp(f.frameRate, "Unknown");
    cleanUp(f.videoBitrate, "0");
    cleanUp(f.pixelRate, "0");
    cleanUp(f.audioFormat, "Unknown");
    cleanUp(f.audioBitrate, "0");
    cleanUp(f.channels, "0");
    cleanUp(f.audioStreams, "0");
    cleanUp(f.sampleRate, "0");
    if (f.channels == "1")
        f.channels = "Mono";
    else if (f.channels == "2")
        f.channels = "Stereo";

    if (!graphics.isEmpty())
        f.graphicsStack = graphics;
    f.systemVersion = system;
    return f;
}

QString graphicsStackText(const QString& platformName, const QString& sessionType,
                          bool waylandDisplay, bool x11Display, const QString& renderer) {
    QString stack;
    // The Qt platform outranks the session: "xcb" inside a Wayland session reads "X11". For other
    // platforms Wayland is tried first, so a session offering both displays reads "Wayland".
    if (platformName == "xcb")
        stack = "X11";
    else if (platformName.startsWith("wayland"))
        stack = "Wayland";
    else if (sessionType.compare("wayland", Qt::CaseInsensitive) == 0 || waylandDisplay)
        stack = "Wayland";
    else if (sessionType.compare("x11", Qt::CaseInsensitive) == 0 || x11Display)
        stack = "X11";
    else
        stack = "No display";
    if (!renderer.isEmpty())
        stack += ", OpenGL: " + renderer;
    return stack;
}

QString systemVersionText(const QString& distribution, const QString& kernelType,
                          const QString& kernelVersion) {
    QString kernel = kernelType;
    // An empty kernel type has no first character to raise.
    if (!kernel.isEmpty())
        kernel[0] = kernel[0].toUpper();
    return distribution + ", " + kernel + " " + kernelVersion;
}

QString currentSystemVersion() {
    return systemVersionText(QSysInfo::prettyProductName(), QSysInfo::kernelType(),
                             QSysInfo::kernelVersion());
}

} // namespace vd
