#pragma once
// The device profile: this edition knows one player, "Vorlin", with a 160x128 screen.
// Every way of restoring or loading settings ends with this profile.

#include <QString>

namespace vd {

inline constexpr const char* kDeviceName = "Vorlin";
inline constexpr const char* kDeviceResolution = "160x128";

// The short name used in destination file names; sets `device` to "Vorlin" when it
// names anything else.
QString getShortDevice(QString& device);
// The resolution text "160x128"; normalises `device` the same way.
QString getResolution(QString& device);

struct ScreenLimits {
    int lMax = 160;
    int hMax = 128;
};
// The two numbers of a resolution text split at "x".
ScreenLimits screenLimits(const QString& resolution);

struct OutputSize {
    int vidL = 0;
    int vidH = 0;
};
// Fits the current output size to the screen: the height follows the width scaled to
// lMax (integer division) and is capped at hMax; the width becomes lMax even when the
// height was capped; both are rounded down to even numbers. A width of 0 (no source
// yet) counts as lMax.
OutputSize fitToProfile(int vidL, int vidH, ScreenLimits limits);

// The orientation after a click on its picture: Gauche -> Normal, Droite -> Gauche,
// anything else -> Droite.
QString nextOrientation(const QString& orientation);
// "Gauche" and "Droite" stay, any other text is shown (and held) as "Normal".
QString shownOrientation(const QString& orientation);

} // namespace vd
