#pragma once
// Settings files (".kbxe"): one option set, sections [Options] and [AdvancedOptions].
// They come from anyone (a download, a mail), so a file is checked whole before any value
// of it is used.

#include "platform/Problem.h"
#include "settings/OptionValues.h"

#include <QString>

namespace vd {

// Larger files are no settings file: the program writes about 400 bytes.
inline constexpr qint64 kMaxSettingsFileBytes = 64 * 1024;

// Writes the option table's 25 keys in its order by the profile-file rules (other sections and
// lines of an existing file are kept). Throws std::runtime_error when it cannot be written.
void writeSettingsFile(const QString& path, const OptionValues& v);

// Reads every key with the table's loading defaults for the keys it lacks (VideoQuality 12,
// AudioQuality 1, AudioFrequency 5, AudioBitrate 58, AudioChannels 100, Brightness 16,
// Saturation 42, Contrast 0, Sound 0, Device "Vorlin", Orientation "Normal", ArchosScreen 0,
// VHQ true, FPS "25.000", other booleans false).
//
// Each key that is present must have the form the program writes: numbers in decimal within
// the option table's range, booleans "0" or "1", Orientation "Normal", "Droite" or "Gauche",
// Device a plain name, FPS a number written with "." or ",", in the table's frame-rate
// range when the Framerate box is ticked.
// A SettingsRefused problem when one does not, naming the key ("FPS: ..."), or when the file
// is no settings file at all (larger than kMaxSettingsFileBytes, not UTF-8 text, or without
// an [Options] or [AdvancedOptions] section); FileUnreadable when it cannot be opened. Then
// nothing is returned to apply.
Checked<OptionValues> readSettingsFile(const QString& path);

// Why `fps` (the frame-rate text of a settings file) is refused, or "" when it is a number
// of digits with at most one "." or "," and at most 8 characters; when `used` (the frame-rate
// box is ticked) it must also lie in the option table's range.
QString frameRateProblem(const QString& fps, bool used);

// A name typed without extension gets ".kbxe".
QString withSettingsExtension(const QString& path);

} // namespace vd
