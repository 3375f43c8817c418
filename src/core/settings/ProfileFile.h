#pragma once
// Classic initialisation files ("[Section]", "key=value"), read and written by the
// profile-file rules: names compared without case, values trimmed, a key replaced where
// it stands, a missing key appended to the end of its section, a missing section
// appended to the end of the file, every other line kept.

#include <optional>
#include <QString>
#include <QStringList>

namespace vd {

class ProfileFile {
public:
    // Loads the file; a missing or unreadable file gives an empty profile.
    explicit ProfileFile(const QString& path);
    // Takes the file's bytes as already read; `path` is where save() writes.
    ProfileFile(const QString& path, const QByteArray& data);

    // The value (after the first "=", trimmed, cut at 2047 characters), or nullopt.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // Whether a "[section]" line names it (without regard to case).
    bool hasSection(const QString& section) const;
    // Integer read: decimal, or hexadecimal after "0x"/"0X"; `def` when absent or invalid.
    int readInt(const QString& section, const QString& key, int def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;
    QString readString(const QString& section, const QString& key, const QString& def) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInt(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value); // "1" / "0"

    // Writes the lines back, UTF-8 (LF line ends kept as read; CR LF for a new file).
    // Throws std::runtime_error with a clear message when the file cannot be written.
    void save() const;

    const QStringList& lines() const { return lines_; }

private:
    void parse(QByteArray data);

    QString path_;
    QStringList lines_;
    QString eol_ = "\r\n";
    bool bom_ = false; // a leading UTF-8 byte-order mark, written back as read
};

} // namespace vd
