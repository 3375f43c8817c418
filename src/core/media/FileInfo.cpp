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
    return two(s / 3600) + ":" + two(s / 60 % 60) + ":" + two(s % 60);
}

QString pixelRateText(const QString& width, const QString& height, double fps) {
    bool okW = false, okH = false;
    const qint64 w = width.toLongLong(&okW), h = height.toLongLong(&okH);
    if (!okW || !okH)
        return "0";
    return QString::number(double(w * h) * fps, 'f', 0);
}

FileInfoFields fillFileInfo(const EnumVid& v, const QString& graphics, const QString& system,
                            const FileInfoFields& previous) {
    FileInfoFields f = previous;
    f.Edit2 = v.dsMediaVideoMajorType;
    f.Edit9 = v.dsMediaVideoComp;
    f.Edit5 = v.dsMediaVideoFourCC;
    f.Edit6 = v.dsMediaVideoWidth;
    f.Edit7 = v.dsMediaVideoHeight;
    f.Edit4 = durationText(v.dsMediaDuration);
    f.Edit12 = roundedFixed(v.FPS, 3);
    f.Edit14 = QString::number(v.dsMediaBitrate);
    f.Edit16 = pixelRateText(v.dsMediaVideoWidth, v.dsMediaVideoHeight, v.FPS);
    f.Edit17 = roundedFixed(v.dsMediaVideoAspect, 4);
    f.Edit23 = v.dsMediaAudioMajorType;
    f.Edit10 = v.dsMediaAudioFormatTag == "MPEGLAYER3" ? "MP3" : v.dsMediaAudioFormatTag;
    if (!f.Edit10.isEmpty())
        f.Edit15 =
            QString::number(v.dsMediaAudioBitrate) + (v.dsMediaAudioVBR ? " (VBR)" : " (CBR)");
    f.Edit13 = v.dsMediaAudioChannels;
    f.Edit8 = QString::number(v.dsMediaAudioStreams);
    f.Edit11 = v.dsMediaAudioHertz;

    cleanUp(f.Edit9, "Unknown");
    cleanUp(f.Edit6, "0");
    cleanUp(f.Edit7, "0");
    cleanUp(f.Edit17, "Unknown");
    cleanUp(f.Edit12, "Unknown");
    cleanUp(f.Edit14, "0");
    cleanUp(f.Edit16, "0");
    cleanUp(f.Edit10, "Unknown");
    cleanUp(f.Edit15, "0");
    cleanUp(f.Edit13, "0");
    cleanUp(f.Edit8, "0");
    cleanUp(f.Edit11, "0");
    if (f.Edit13 == "1")
        f.Edit13 = "Mono";
    else if (f.Edit13 == "2")
        f.Edit13 = "Stereo";

    if (!graphics.isEmpty())
        f.Edit1 = graphics;
    f.Edit3 = system;
    return f;
}

QString graphicsStackText(const QString& platformName, const QString& sessionType,
                          bool waylandDisplay, bool x11Display, const QString& renderer) {
    QString stack;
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
    if (!kernel.isEmpty())
        kernel[0] = kernel[0].toUpper();
    return distribution + ", " + kernel + " " + kernelVersion;
}

QString currentSystemVersion() {
    return systemVersionText(QSysInfo::prettyProductName(), QSysInfo::kernelType(),
                             QSysInfo::kernelVersion());
}

} // namespace vd
