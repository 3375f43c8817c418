#pragma once
// Defaults for the values that the encoder options read.

#include <QString>

namespace vd {

class Store;

// The text encoding named after the locale's character set: "utf8", "latin1", ...
QString encodingFromLocale();

// The subtitle font and size come from FntFile (workfolder/Deployment.h).

// Stored "Orientation" when it is "Droite" or "Gauche", else "Normal".
QString storedOrientation(const Store& store);

} // namespace vd
