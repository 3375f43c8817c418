#pragma once
// Settings files (".kbxe"): one option set, sections [Options] and [AdvancedOptions].

#include "settings/OptionValues.h"

#include <QString>

namespace vd {

// Writes the option table's 25 keys in its order by the profile-file rules (other sections and
// lines of an existing file are kept). Throws std::runtime_error when it cannot be written.
void writeSettingsFile(const QString& path, const OptionValues& v);

// Reads every key with the table's loading defaults (VideoQuality 12, AudioQuality 1,
// AudioFrequency 5, AudioBitrate 58, AudioChannels 100, Brightness 16, Saturation 42,
// Contrast 0, Sound 0, Device "Vorlin", Orientation "Normal", ArchosScreen 0, VHQ true,
// FPS "25.000", other booleans false). A missing file gives all defaults.
OptionValues readSettingsFile(const QString& path);

// A name typed without extension gets ".kbxe".
QString withSettingsExtension(const QString& path);

} // namespace vd
