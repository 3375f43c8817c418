#pragma once
// Defaults for the subtitle values that the encoder options read.

#include <QString>

namespace vd {

class Store;

// The text encoding named after the locale's character set: "utf8", "latin1", ...
QString encodingFromLocale();

// The stored FontFile2 when that file exists, else the first font found: the working
// folder's "Vera.ttf", then the system's usual sans fonts. Empty when none exists.
QString subtitleFont(const Store& store, const QString& workFolder);

// Stored "Subsize", else "auto".
QString subtitleSize(const Store& store);

// Stored "Orientation" when it is "Droite" or "Gauche", else "Normal".
QString storedOrientation(const Store& store);

} // namespace vd
