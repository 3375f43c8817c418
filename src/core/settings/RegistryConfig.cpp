#include "settings/RegistryConfig.h"

#include "platform/Store.h"
#include "settings/OptionTable.h"

#include <string>

namespace vd {

namespace {

const char* yesNo(bool b) {
    return b ? "yes" : "no";
}

// A text with a range (the frame rate) is a number within it.
bool inRange(const OptionRow& row, const QString& text) {
    if (row.minimum == row.maximum)
        return true;
    bool ok = false;
    const double n = text.toDouble(&ok);
    return ok && n >= row.minimum && n <= row.maximum;
}

} // namespace

void SaveConfig(Store& store, const OptionValues& v) {
    if (!store.isOpen())
        return;
    const std::string key = kProgramKey;
    // Only the values that changed are written: each write is a transaction of its own, and
    // the choices are saved after every click and at exit, mostly unchanged.
    auto putString = [&](const char* name, const std::string& value) {
        if (store.readString(key, name) != value)
            store.writeString(key, name, value);
    };
    for (const OptionRow& row : optionTable()) {
        const QVariant value = row.get(v);
        switch (row.stored) {
        case StoredAs::None:
            break;
        case StoredAs::YesNo:
            putString(row.storeName, yesNo(value.toBool()));
            break;
        case StoredAs::Number:
            if (store.readInt(key, row.storeName) != value.toInt())
                store.writeInt(key, row.storeName, value.toInt());
            break;
        case StoredAs::Text:
            putString(row.storeName, value.toString().toStdString());
            break;
        }
    }
    // The container is fixed in this edition but still stored with the choices.
    putString("OGMAVI", "AVI");
}

OptionValues RestoreConfig(const Store& store, const OptionValues& current) {
    OptionValues v = current;
    const bool stored = store.isOpen() && store.keyExists(kProgramKey);
    for (const OptionRow& row : optionTable()) {
        if (row.restore == OnRestore::Keep)
            continue;
        if (row.restoreDefault.isValid())
            row.set(v, row.restoreDefault);
        if (row.restore != OnRestore::Stored || !stored)
            continue;
        if (row.stored == StoredAs::Number) {
            // A number outside its range (another user's or a damaged store) is not taken.
            if (auto n = store.readInt(kProgramKey, row.storeName);
                n && (row.minimum == row.maximum || (*n >= row.minimum && *n <= row.maximum)))
                row.set(v, *n);
        } else if (row.stored == StoredAs::Text) {
            if (auto t = store.readString(kProgramKey, row.storeName))
                if (const QString text = QString::fromStdString(*t); inRange(row, text))
                    row.set(v, text);
        } else if (row.stored == StoredAs::YesNo) {
            if (auto t = store.readString(kProgramKey, row.storeName);
                t && (*t == "yes" || *t == "no"))
                row.set(v, *t == "yes");
        }
    }
    // The device row always resets: this edition has one profile, whatever was stored.
    // An unknown orientation text shows the upright picture.
    if (v.orientation != "Gauche" && v.orientation != "Droite")
        v.orientation = "Normal";
    return v;
}

} // namespace vd
