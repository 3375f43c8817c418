/*
 * Derives a text encoding name from the locale's character set and reads the stored orientation,
 * accepting only values it knows for the latter.
 */
#include "startup/SubtitleDefaults.h"

#include "platform/CodePage.h"
#include "platform/Store.h"

namespace vd {

QString encodingFromLocale() {
    const QString cs = QString::fromStdString(localeCharset()).toUpper();
    if (cs.isEmpty() || cs == "UTF-8" || cs == "ANSI_X3.4-1968" || cs == "ASCII")
        return "utf8";
    if (cs == "ISO-8859-1")
        return "latin1";
    if (cs == "ISO-8859-2")
        return "latin2";
    // Parts 1 and 2 have returned above under their latin names; "ISO-8859-15" loses its first 9
    // characters and becomes "iso8859-15".
    if (cs.startsWith("ISO-8859-"))
        return "iso8859-" + cs.mid(9);
    if (cs.startsWith("CP"))
        return "cp" + cs.mid(2);
    return cs.toLower();
}

QString storedOrientation(const Store& store) {
    if (auto o = store.readString(kProgramKey, "Orientation"))
        if (*o == "Droite" || *o == "Gauche")
            return QString::fromStdString(*o);
    return "Normal";
}

} // namespace vd
