#include "settings/ProfileFile.h"

#include "platform/KeyedError.h"

#include <cctype>
#include <QFile>
#include <stdexcept>

namespace vd {

namespace {

constexpr int kMaxValueLength = 2047;
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// "[name]" gives "name"; anything else gives nullopt.
std::optional<QString> sectionName(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith('['))
        return std::nullopt;
    const int close = t.indexOf(']');
    return close < 0 ? t.mid(1).trimmed() : t.mid(1, close - 1).trimmed();
}

// The key of a "key=value" line, or empty for any other line.
QString keyOf(const QString& line) {
    const int eq = line.indexOf('=');
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a key stands in the lines, and where a new one of its section would go.
struct Position {
    int keyLine = -1;       // the key's line
    int lastInSection = -1; // last key line of the section, or its header when it has none
};

Position locate(const QStringList& lines, const QString& section, const QString& key) {
    Position pos;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        if (auto name = sectionName(lines[i])) {
            // Only the first block of a section counts; a repeated header is foreign text.
            if (inSection)
                break;
            inSection = sameName(*name, section);
            if (inSection)
                pos.lastInSection = i;
            continue;
        }
        if (!inSection)
            continue;
        const QString k = keyOf(lines[i]);
        if (k.isEmpty())
            continue;
        pos.lastInSection = i;
        if (sameName(k, key)) {
            pos.keyLine = i;
            break;
        }
    }
    return pos;
}

std::optional<int> parseInt(const QString& text) {
    bool ok = false;
    if (text.startsWith("0x", Qt::CaseInsensitive)) {
        const QString digits = text.mid(2);
        // Hex digits only: toUInt alone would accept blanks and a sign.
        for (QChar c : digits)
            if (!isxdigit(c.toLatin1()))
                return std::nullopt;
        const uint v = digits.toUInt(&ok, 16);
        return ok ? std::optional<int>(static_cast<int>(v)) : std::nullopt;
    }
    const int v = text.toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

ProfileFile::ProfileFile(const QString& path) : path_(path) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        parse(f.readAll());
}

ProfileFile::ProfileFile(const QString& path, const QByteArray& data) : path_(path) {
    parse(data);
}

void ProfileFile::parse(QByteArray data) {
    if (data.startsWith(kUtf8Bom)) {
        bom_ = true;
        data.remove(0, kUtf8Bom.size());
    }
    if (!data.contains("\r\n") && data.contains('\n'))
        eol_ = "\n";
    const QString text = QString::fromUtf8(data);
    if (text.isEmpty())
        return;
    lines_ = text.split('\n');
    if (lines_.last().isEmpty()) // the final line end
        lines_.removeLast();
    for (QString& line : lines_)
        if (line.endsWith('\r'))
            line.chop(1);
}

std::optional<QString> ProfileFile::value(const QString& section, const QString& key) const {
    const Position pos = locate(lines_, section, key);
    if (pos.keyLine < 0)
        return std::nullopt;
    const QString& line = lines_[pos.keyLine];
    return line.mid(line.indexOf('=') + 1).trimmed().left(kMaxValueLength);
}

bool ProfileFile::hasSection(const QString& section) const {
    for (const QString& line : lines_)
        if (auto name = sectionName(line); name && sameName(*name, section))
            return true;
    return false;
}

int ProfileFile::readInt(const QString& section, const QString& key, int def) const {
    const auto v = value(section, key);
    if (!v)
        return def;
    return parseInt(*v).value_or(def);
}

bool ProfileFile::readBool(const QString& section, const QString& key, bool def) const {
    return readInt(section, key, def ? 1 : 0) != 0;
}

QString ProfileFile::readString(const QString& section, const QString& key,
                                const QString& def) const {
    return value(section, key).value_or(def);
}

void ProfileFile::writeString(const QString& section, const QString& key, const QString& value) {
    // A line end inside a value would split it into a foreign line.
    QString v = value;
    v.replace('\r', ' ').replace('\n', ' ');
    const Position pos = locate(lines_, section, key);
    if (pos.keyLine >= 0) {
        QString& line = lines_[pos.keyLine];
        const int eq = line.indexOf('=');
        // Keep the key as it is spelled and indented in the file.
        QString head = line.left(eq);
        while (head.endsWith(' ') || head.endsWith('\t'))
            head.chop(1);
        line = head + '=' + v;
    } else if (pos.lastInSection >= 0) {
        lines_.insert(pos.lastInSection + 1, key + '=' + v);
    } else {
        lines_.append('[' + section + ']');
        lines_.append(key + '=' + v);
    }
}

void ProfileFile::writeInt(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void ProfileFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

void ProfileFile::save() const {
    QByteArray data;
    if (bom_)
        data = kUtf8Bom;
    const QByteArray eol = eol_.toUtf8();
    for (const QString& line : lines_)
        data += line.toUtf8() + eol;
    QFile f(path_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw KeyedError(QString("Cannot write %1: %2").arg(path_, f.errorString()),
                         "Lang_SettingsNotWritten", {path_, f.errorString()});
    if (f.write(data) != data.size() || !f.flush())
        throw KeyedError(QString("Cannot write %1: %2").arg(path_, f.errorString()),
                         "Lang_SettingsNotWritten", {path_, f.errorString()});
}

} // namespace vd
