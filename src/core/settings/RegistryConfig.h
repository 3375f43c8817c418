#pragma once
// The stored choices in the program key: saved after option changes and at exit,
// restored at the first activation.

#include "settings/OptionValues.h"

#include <QString>

namespace vd {

class Store;

// Writes every option row with a stored name (Device, Orientation, ArchosScreen, the slider
// positions QualVid, QualAud, Brightness, Colors, Contrast and Volume, the frame-rate text
// FPS and every check box as "yes"/"no") and OGMAVI = "AVI". Nothing is written when the
// store cannot be used.
void SaveConfig(Store& store, const OptionValues& v);

// What a restore sets, row by row: the stored choices, so that what the user chose is still
// chosen at the next start. Device "Vorlin" whatever is stored; Orientation "Normal" unless
// "Gauche"/"Droite"; numbers outside their row's range and texts that are no value of their
// row are not taken. A check box without a stored value is cleared ("Normalize audio"
// checked); a slider or the frame-rate text without one keeps `current`. The key is not
// created.
OptionValues RestoreConfig(const Store& store, const OptionValues& current);

} // namespace vd
