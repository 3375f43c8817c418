/*
 * Turns an option set into a settings file and back, with the rows of the option table driving
 * both directions. Reading goes in stages, and the first failure ends it with a Problem: size and
 * text form of the raw bytes, then a known section, then the value of each row. Accepted values
 * collect in a local OptionValues that is returned only after the last stage. The frame rate is
 * checked twice, because its range matters only when another option, forceFramerate, is set.
 */
#include "settings/SettingsFile.h"

#include "settings/OptionTable.h"
#include "settings/ProfileFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <stdexcept>

namespace vd {

namespace {

// The frame-rate edit holds at most 8 characters ("20,00000").
constexpr int kMaxFrameRateLength = 8;
constexpr int kMaxDeviceNameLength = 64;

// A value as the message shows it: short, on one line.
QString shown(const QString& value) {
    // The cut and the dots both go by the value's own length: 40 characters are shown whole, 41
    // lose the last one and gain "...".
    QString s = value.left(40);
    for (QChar& c : s)
        if (c.isNull() || !c.isPrint())
            c = '?';
    return "\"" + s + (value.size() > 40 ? "...\"" : "\"");
}

// The file's bytes when they can be a settings file.
Checked<QByteArray> readSettingsBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Problem{
            ProblemKind::FileUnreadable,
            QString("The settings file %1 cannot be read: %2.").arg(path, f.errorString()),
            "Lang_SettingsUnreadable",
            {path, f.errorString()}};
    // Asking for one byte past the limit tells a file of exactly 65536 bytes, which is accepted,
    // from a larger one, without loading the larger one whole.
    const QByteArray data = f.read(kMaxSettingsFileBytes + 1);
    // The path goes in front of the other arguments, so the size refusal carries {path, "64"}.
    const auto refuse = [&](const QString& why, const char* key, std::vector<QString> args = {}) {
        args.insert(args.begin(), path);
        return Problem{
            ProblemKind::SettingsRefused,
            QString("%1 is not a settings file: %2. Nothing was changed.").arg(path, why), key,
            std::move(args)};
    };
    if (data.size() > kMaxSettingsFileBytes) {
        const QString kb = QString::number(kMaxSettingsFileBytes / 1024);
        return refuse(QString("it is larger than %1 KB").arg(kb), "Lang_SettingsTooLarge", {kb});
    }
    // UTF-16 text and binary files hold zero bytes; the program writes UTF-8.
    if (data.contains('\0'))
        return refuse("it is not text (it holds zero bytes; UTF-16 files are not read)",
                      "Lang_SettingsNotText");
    // The whole file is decoded in one call; Stateless makes a sequence cut off at the end an
    // error instead of a wait for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    if (utf8.hasError())
        return refuse("it is not UTF-8 text", "Lang_SettingsNotUtf8");
    // Other_Control also covers DEL and U+0080 to U+009F, not just the codes below the space.
    for (QChar c : text)
        if (c.category() == QChar::Other_Control && c != '\n' && c != '\r' && c != '\t')
            return refuse("it holds control characters", "Lang_SettingsControlChars");
    // The decoded text served only for the checks; ProfileFile gets the bytes and parses them
    // itself.
    return data;
}

// Why the value of `row` is refused, or "" when it has the form the program writes.
QString valueProblem(const OptionRow& row, const QString& value) {
    // Nine digits at most keep the number within an int (999999999 is below 2147483647), so
    // toInt() cannot overflow.
    static const QRegularExpression decimal(QStringLiteral("\\A-?[0-9]{1,9}\\z"));
    if (row.flag) {
        if (value != "0" && value != "1")
            return shown(value) + " is not 0 or 1";
        return {};
    }
    if (row.number) {
        const bool number = decimal.match(value).hasMatch();
        // toInt() gives 0 for text that is no number, and 0 may be in range, so the pattern's
        // result is tested as well.
        const int n = value.toInt();
        if (!number || n < row.minimum || n > row.maximum)
            return QString("%1 is not a whole number from %2 to %3")
                .arg(shown(value))
                .arg(row.minimum)
                .arg(row.maximum);
        return {};
    }
    if (row.text == &OptionValues::fps)
        return frameRateProblem(value, false); // its range once the box is known
    if (row.text == &OptionValues::orientation) {
        if (value != "Normal" && value != "Droite" && value != "Gauche")
            return shown(value) + " is not Normal, Droite or Gauche";
        return {};
    }
    if (row.text == &OptionValues::device) {
        // Only the name's form is checked: any device name leads to this edition's profile.
        static const QRegularExpression name(QStringLiteral("\\A\\w[\\w .()/+-]*\\z"),
                                             QRegularExpression::UseUnicodePropertiesOption);
        // The name must begin with a letter, digit or underscore: "Vorlin 2" passes, while "-x"
        // and an empty value do not.
        if (value.size() > kMaxDeviceNameLength || !name.match(value).hasMatch())
            return shown(value) + " is not a device name";
        return {};
    }
    // A text row without a branch above ends here whatever its value, so a new text option needs
    // its own check before files holding its key can load.
    return shown(value) + " is not a known value";
}

} // namespace

QString frameRateProblem(const QString& fps, bool used) {
    static const QRegularExpression form(QStringLiteral("\\A[0-9]+([.,][0-9]*)?\\z"));
    const OptionRow& row = optionRow(&OptionValues::fps);
    bool ok = false;
    const double rate = QString(fps).replace(',', '.').toDouble(&ok);
    const bool number = fps.size() <= kMaxFrameRateLength && form.match(fps).hasMatch() && ok;
    if (!number || (used && (rate < row.minimum || rate > row.maximum)))
        return QString("%1 is not a frame rate from %2 to %3 (such as 25.000)")
            .arg(shown(fps))
            .arg(row.minimum)
            .arg(row.maximum);
    return {};
}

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
    // An exception from save() is not caught here; the caller has to handle it.
    f.save();
}

Checked<OptionValues> readSettingsFile(const QString& path) {
    const Checked<QByteArray> bytes = readSettingsBytes(path);
    if (!bytes)
        return *bytes.problem;
    // Parses the bytes just checked rather than opening the path again, so a file changed in
    // between cannot bring in unchecked content.
    const ProfileFile f(path, bytes.value);
    if (!f.hasSection("Options") && !f.hasSection("AdvancedOptions"))
        return Problem{ProblemKind::SettingsRefused,
                       QString("%1 is not a settings file: it has no [Options] or "
                               "[AdvancedOptions] section. Nothing was changed.")
                           .arg(path),
                       "Lang_NotSettingsFile",
                       {path}};
    // Every key is checked before one is taken: a refused file changes nothing.
    OptionValues v;
    for (const OptionRow& row : optionTable()) {
        const std::optional<QString> value = f.value(row.fileSection, row.fileKey);
        // Only an absent key takes the default; a key present with an empty value goes on to the
        // check.
        if (!value) {
            row.set(v, row.fileDefault);
            continue;
        }
        if (const QString problem = valueProblem(row, *value); !problem.isEmpty())
            return Problem{ProblemKind::SettingsRefused,
                           QString("%1: %2. The settings file %3 was not loaded.")
                               .arg(row.fileKey, problem, path),
                           "Lang_SettingsValueRefused",
                           {row.fileKey, problem, path}};
        // The conversions need no error handling after valueProblem(): a flag that is not "1" can
        // only be "0" here.
        if (row.flag)
            row.set(v, *value == "1");
        else if (row.number)
            row.set(v, value->toInt());
        else
            row.set(v, *value);
    }
    // The rate the encoder is asked for. Unused, the field holds the source's own rate,
    // which the program writes as it is (1000 for some Matroska files).
    if (v.forceFramerate)
        if (const QString problem = frameRateProblem(v.fps, true); !problem.isEmpty())
            return Problem{
                ProblemKind::SettingsRefused,
                QString("FPS: %1. The settings file %2 was not loaded.").arg(problem, path),
                "Lang_SettingsValueRefused",
                {QStringLiteral("FPS"), problem, path}};
    return v;
}

QString withSettingsExtension(const QString& path) {
    // Only the part after the last "/" counts, so "/a.b/set" becomes "/a.b/set.kbxe", while
    // "set.v2" keeps its name. Without a slash, lastIndexOf() gives -1 and the whole path is the
    // name.
    const QString name = path.mid(path.lastIndexOf('/') + 1);
    if (name.isEmpty() || name.contains('.'))
        return path;
    return path + ".kbxe";
}

} // namespace vd
