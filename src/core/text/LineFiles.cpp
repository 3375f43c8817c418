#include "text/LineFiles.h"

#include "platform/CodePage.h"
#include "platform/KeyedError.h"

#include <QFile>
#include <stdexcept>

namespace vd {
namespace {

// `key` words "Cannot <what> "%1": %2" in the interface language.
[[noreturn]] void fail(const QString& what, const char* key, const QString& fileName,
                       const QFile& f) {
    throw KeyedError(QStringLiteral("Cannot %1 \"%2\": %3").arg(what, fileName, f.errorString()),
                     key, {fileName, f.errorString()});
}

// A line that holds a line break would become two lines for its reader: in a script
// the rest of a file name would run as a command of its own. No quoting can hold one.
void checkSingleLines(const QStringList& lines, const QString& fileName) {
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].contains('\n') || lines[i].contains('\r') || lines[i].contains(QChar(0)))
            throw KeyedError(
                QStringLiteral("Cannot write \"%1\": line %2 holds a line break or a zero "
                               "character (a file name with a line break cannot be encoded)")
                    .arg(fileName)
                    .arg(i + 1),
                "Lang_LineBreakInName", {fileName, QString::number(i + 1)});
}

// Writes the bytes to the file, replacing an existing one.
void writeBytes(const QByteArray& bytes, const QString& fileName) {
    QFile f(fileName);
    if (f.exists())
        QFile::remove(fileName); // a temporary file is deleted before it is written again
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("create"), "Lang_FileNotCreated", fileName, f);
    if (f.write(bytes) != bytes.size() || !f.flush())
        fail(QStringLiteral("write"), "Lang_FileNotWritten", fileName, f);
    f.close();
    if (f.error() != QFileDevice::NoError)
        fail(QStringLiteral("write"), "Lang_FileNotWritten", fileName, f);
}

} // namespace

void SaveToOEMFile(const QStringList& lines, const QString& fileName) {
    checkSingleLines(lines, fileName);
    QByteArray bytes;
    for (const QString& line : lines) {
        const QString doubled = QString(line).replace(QStringLiteral("%"), QStringLiteral("%%"));
        const std::string local = ANSI2ASCII(doubled.toStdString());
        bytes.append(local.data(), static_cast<qsizetype>(local.size()));
        bytes.append("\r\n");
    }
    writeBytes(bytes, fileName);
}

QStringList readTaskListFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("open"), "Lang_FileNotOpened", fileName, f);
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        fail(QStringLiteral("read"), "Lang_FileNotRead", fileName, f);
    // The program writes its lists in UTF-8. A list saved in another encoding would be read
    // as nonsense fields (a UTF-16 one as a line of its first character), so it is refused.
    const auto refuse = [](const char* why, const char* key) {
        throw KeyedError(QStringLiteral("the file is ") + QLatin1String(why), key, {});
    };
    // Without its mark, UTF-16 shows in a zero byte beside the first character.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ||
        (bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0')))
        refuse("UTF-16 text, not the UTF-8 text of a task list; save it as UTF-8",
               "Lang_TaskListUtf16");
    // Any other zero byte ends the text.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // A byte that is not UTF-8 comes back as U+FFFD, so the text no longer matches.
    if (QString::fromUtf8(bytes).toUtf8() != bytes)
        refuse("not the UTF-8 text of a task list", "Lang_TaskListNotUtf8");
    QStringList lines;
    qsizetype start = 0;
    const qsizetype len = bytes.size();
    qsizetype i = 0;
    while (i < len) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines << QString::fromUtf8(bytes.mid(start, i - start));
            if (c == '\r' && i + 1 < len && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < len)
        lines << QString::fromUtf8(bytes.mid(start));
    return lines;
}

void writeTaskListFile(const QStringList& lines, const QString& fileName) {
    checkSingleLines(lines, fileName);
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes.append(line.toUtf8());
        bytes.append("\r\n");
    }
    writeBytes(bytes, fileName);
}

} // namespace vd
