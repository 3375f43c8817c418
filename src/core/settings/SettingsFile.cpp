#include "settings/SettingsFile.h"

#include "settings/OptionTable.h"
#include "settings/ProfileFile.h"

namespace vd {

void writeSettingsFile(const QString& path, const OptionValues& v) {
    ProfileFile f(path);
    for (const OptionRow& row : optionTable()) {
        const QVariant value = row.get(v);
        if (row.flag)
            f.writeBool(row.fileSection, row.fileKey, value.toBool());
        else if (row.number)
            f.writeInt(row.fileSection, row.fileKey, value.toInt());
        else
            f.writeString(row.fileSection, row.fileKey, value.toString());
    }
    f.save();
}

OptionValues readSettingsFile(const QString& path) {
    const ProfileFile f(path);
    OptionValues v;
    for (const OptionRow& row : optionTable()) {
        if (row.flag)
            row.set(v, f.readBool(row.fileSection, row.fileKey, row.fileDefault.toBool()));
        else if (row.number)
            row.set(v, f.readInt(row.fileSection, row.fileKey, row.fileDefault.toInt()));
        else
            row.set(v, f.readString(row.fileSection, row.fileKey, row.fileDefault.toString()));
    }
    return v;
}

QString withSettingsExtension(const QString& path) {
    const QString name = path.mid(path.lastIndexOf('/') + 1);
    if (name.isEmpty() || name.contains('.'))
        return path;
    return path + ".kbxe";
}

} // namespace vd
