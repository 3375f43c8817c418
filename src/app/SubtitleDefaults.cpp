/*
 * Supplies the subtitle settings used when the user has stored none. The font, size and
 * orientation are read from the store under the program key and fall back to a found file or a
 * fixed word; the encoding comes from the locale alone. Nothing is written back, so each call sees
 * the store and the disk as they are then.
 */
#include "app/SubtitleDefaults.h"

#include "app/SystemUtils.h"
#include "platform/CodePage.h"
#include "platform/Store.h"

#include <QFileInfo>

namespace vd {

QString encodingFromLocale() {
    const QString cs = QString::fromStdString(localeCharset()).toUpper();
    if (cs.isEmpty() || cs == "UTF-8" || cs == "ANSI_X3.4-1968" || cs == "ASCII")
        return "utf8";
    if (cs == "ISO-8859-1")
        return "latin1";
    if (cs == "ISO-8859-2")
        return "latin2";
    // Parts 1 and 2 were answered above; "ISO-8859-15" keeps what follows its ninth character and
    // becomes "iso8859-15".
    if (cs.startsWith("ISO-8859-"))
        return "iso8859-" + cs.mid(9);
    if (cs.startsWith("CP"))
        return "cp" + cs.mid(2);
    return cs.toLower();
}

QString subtitleFont(const Store& store, const QString& workFolder) {
    // A stored font whose file has gone is passed over, not returned.
    if (auto f = store.readString(kProgramKey, "FontFile2")) {
        const QString stored = QString::fromStdString(*f);
        if (QFileInfo::exists(stored))
            return stored;
    }
    const QString fonts = WindowsFolder();
    // Listed in order of preference; the fonts folder already ends in "/".
    const QStringList candidates = {
        workFolder + "/Vera.ttf",
        fonts + "truetype/ttf-bitstream-vera/Vera.ttf",
        fonts + "truetype/dejavu/DejaVuSans.ttf",
        fonts + "truetype/liberation/LiberationSans-Regular.ttf",
        fonts + "truetype/liberation2/LiberationSans-Regular.ttf",
        fonts + "truetype/freefont/FreeSans.ttf",
    };
    for (const QString& c : candidates)
        if (QFileInfo::exists(c))
            return c;
    return {};
}

QString subtitleSize(const Store& store) {
    if (auto s = store.readString(kProgramKey, "Subsize"); s && !s->empty())
        return QString::fromStdString(*s);
    return "auto";
}

QString storedOrientation(const Store& store) {
    if (auto o = store.readString(kProgramKey, "Orientation"))
        if (*o == "Droite" || *o == "Gauche")
            return QString::fromStdString(*o);
    return "Normal";
}

} // namespace vd
