#pragma once
// The stored choices in the program key: saved after option changes and at exit,
// restored at the first activation.

#include "settings/OptionValues.h"

namespace vd {

class Store;

// Writes Device, Orientation, ArchosScreen, Brightness, Volume, Colors, QualVid, QualAud,
// OGMAVI = "AVI" and the seven flags "yes"/"no" (2pass, noaudio, audiodirectstreamcopy,
// ivtc, deinterlace, vhq, xvid). Nothing is written when the store cannot be used.
void SaveConfig(Store& store, const OptionValues& v);

// What a restore sets: every option box cleared but "Normalize audio", device "Vorlin"
// whatever is stored, the stored Orientation ("Normal" unless "Gauche"/"Droite") and
// ArchosScreen. The key is not created. Slider values of the result keep `current`.
OptionValues RestoreConfig(const Store& store, const OptionValues& current);

// Registers the ".kbe"/".kbxe" file kinds and the program with the desktop
// ($XDG_DATA_HOME): MIME package, desktop entry; refreshes the desktop databases when
// their tools exist. `executable` is the running program's full path.
void registerFileClasses(const QString& executable);

} // namespace vd
