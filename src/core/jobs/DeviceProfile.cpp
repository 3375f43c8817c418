/*
 * Holds settings to the single device and derives the picture size and orientation that go with
 * its screen.
 */
#include "jobs/DeviceProfile.h"

#include <algorithm>
#include <QStringList>

namespace vd {

QString getShortDevice(QString& device) {
    device = kDeviceName;
    return kDeviceName;
}

QString getResolution(QString& device) {
    device = kDeviceName;
    return kDeviceResolution;
}

ScreenLimits screenLimits(const QString& resolution) {
    const QStringList parts = resolution.split('x');
    ScreenLimits s;
    // Text without exactly two parts keeps the default 160x128; a part that is not a number
    // becomes 0.
    if (parts.size() == 2) {
        s.lMax = parts[0].trimmed().toInt();
        s.hMax = parts[1].trimmed().toInt();
    }
    return s;
}

OutputSize fitToProfile(int vidL, int vidH, ScreenLimits limits) {
    if (vidL == 0)
        vidL = limits.lMax;
    // On a 160x128 screen, 640x480 gives 480 * 160 / 640 = 120 lines, while 320x400 gives 200,
    // capped to 128. The product is 64-bit so that large sizes cannot overflow.
    int h = static_cast<int>(static_cast<qint64>(vidH) * limits.lMax / vidL);
    if (h > limits.hMax)
        h = limits.hMax;
    // The encoder needs two lines at least, however flat the source.
    return {limits.lMax / 2 * 2, std::max(h / 2 * 2, 2)};
}

QString nextOrientation(const QString& orientation) {
    if (orientation == "Gauche")
        return "Normal";
    if (orientation == "Droite")
        return "Gauche";
    return "Droite";
}

QString shownOrientation(const QString& orientation) {
    if (orientation == "Gauche" || orientation == "Droite")
        return orientation;
    return "Normal";
}

} // namespace vd
