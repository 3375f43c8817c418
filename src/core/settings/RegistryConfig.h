#pragma once
// The stored choices in the program key: saved after option changes and at exit,
// restored at the first activation.

#include "settings/OptionValues.h"

#include <QString>

namespace vd {

class Store;

// Writes every option row with a stored name (Device, Orientation, ArchosScreen, Brightness,
// Volume, Colors, QualVid, QualAud and seven flags as "yes"/"no") and OGMAVI = "AVI".
// Nothing is written when the store cannot be used.
void SaveConfig(Store& store, const OptionValues& v);

// What a restore sets, row by row: every option box cleared but "Normalize audio", device
// "Vorlin" whatever is stored, the stored Orientation ("Normal" unless "Gauche"/"Droite")
// and ArchosScreen (0 unless within the option table's range, 0 to 2). The key is not created.
// Sliders and the frame-rate text keep `current`.
OptionValues RestoreConfig(const Store& store, const OptionValues& current);

} // namespace vd
