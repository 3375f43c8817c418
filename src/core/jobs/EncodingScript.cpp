#include "jobs/EncodingScript.h"

#include "jobs/QWords.h"
#include "jobs/TaskLine.h"
#include "platform/CodePage.h"
#include "platform/FileNames.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vd {
namespace {

const QString kFiller = QStringLiteral("echo RIEN >> 1.txt 2>> 2.txt");

QString passSeparator() {
    return "echo " + QString(55, '=') + " >> 1.txt 2>> 2.txt";
}
QString taskEnd(int log) {
    return "echo " + QString(55, '~') + " >> " + QString::number(log) + ".txt";
}

QString stepReport(int percent, int step, const QString& caption) {
    return "./LauMin " + QString::number(percent) + " " + QString::number(step) + " " +
           quoteArg(caption);
}

QString encoderLine(const QString& source, const QString& options) {
    return "./mencoder " + quoteArg(source) + " " + options + " >> 1.txt 2>> 2.txt";
}

QString dvdEncoderLine(const QString& vobs, const QString& options) {
    return vobs + " | ./mencoder " + options + " - >> 1.txt 2>> 2.txt";
}

int vobCount(const QString& dvdLine) {
    const QString text = taskSubField(dvdLine, 1, 1);
    if (const std::optional<int> n = strictInt(text); n && *n >= 1 && *n <= kMaxVobCount)
        return *n;
    throw TaskLineError("'" + text.toStdString() +
                        "' is not a valid VOB count (F1.1) in the DVD task line");
}

[[noreturn]] void fail(const QString& what, const QString& fileName, const QFile& f) {
    throw std::runtime_error(
        QStringLiteral("Cannot %1 \"%2\": %3").arg(what, fileName, f.errorString()).toStdString());
}

// A line that holds a line break would become two lines for its reader: in a script
// the rest of a file name would run as a command of its own. No quoting can hold one.
void checkSingleLines(const QStringList& lines, const QString& fileName) {
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].contains('\n') || lines[i].contains('\r') || lines[i].contains(QChar(0)))
            throw std::runtime_error(
                QStringLiteral("Cannot write \"%1\": line %2 holds a line break or a zero "
                               "character (a file name with a line break cannot be encoded)")
                    .arg(fileName)
                    .arg(i + 1)
                    .toStdString());
}

// Writes the bytes to the file, replacing an existing one.
void writeBytes(const QByteArray& bytes, const QString& fileName) {
    QFile f(fileName);
    if (f.exists())
        QFile::remove(fileName); // a temporary file is deleted before it is written again
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("create"), fileName, f);
    if (f.write(bytes) != bytes.size() || !f.flush())
        fail(QStringLiteral("write"), fileName, f);
    f.close();
    if (f.error() != QFileDevice::NoError)
        fail(QStringLiteral("write"), fileName, f);
}

} // namespace

QString resolveCaseInsensitive(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const int slash = path.lastIndexOf('/');
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? "/" : path.left(slash);
    const QString name = path.mid(slash + 1);
    if (name.isEmpty())
        return path;
    const QString found = fileInAnyCase(folder, name);
    return found.isEmpty() ? path : path.left(slash + 1) + QFileInfo(found).fileName();
}

QStringList vobParts(const QString& base, int count, const VobResolver& resolve) {
    auto part = [&](int n) {
        const QString vob = base + "_" + QString::number(n) + ".vob";
        return resolve ? resolve(vob) : vob;
    };
    QStringList parts;
    int next = 1; // the lowest part number not used yet
    for (int n = 1; n <= count; ++n) {
        QString found;
        for (int k = std::max(n, next); k <= kLastVobPart && found.isEmpty(); ++k)
            if (const QString name = part(k); QFileInfo::exists(name)) {
                found = name;
                next = k + 1;
            }
        if (found.isEmpty()) {
            // Named as it would be on disc; the joiner tells that it is missing.
            found = part(std::max(n, next));
            next = std::max(n, next) + 1;
        }
        parts << found;
    }
    return parts;
}

QString vobList(const QString& dvdLine, const VobResolver& resolve) {
    QString list = QStringLiteral("./cat");
    for (const QString& vob :
         vobParts(unescapePath(taskSubField(dvdLine, 1, 3)), vobCount(dvdLine), resolve))
        list += " " + quoteArg(vob);
    return list;
}

QString partialOutputPath(const QString& output) {
    const int slash = output.lastIndexOf('/');
    QString name = output.mid(slash + 1);
    if (name.endsWith(QStringLiteral(".avi"), Qt::CaseInsensitive))
        name.chop(4);
    return output.left(slash + 1) + "." + name + ".partial.avi";
}

QStringList buildScriptLines(const QString& headLine, const EncoderOptions& o, int j,
                             const VobResolver& resolve, const QString& writePath) {
    const bool twoPass = o.twoPass && !o.videoCopy;
    const int p1 = j * 100 / 250;
    QStringList lines;
    if (o.dvd) {
        const QString vobs = vobList(headLine, resolve);
        if (twoPass) {
            lines << stepReport(p1, 1, QStringLiteral("Encoding PASS 1"))
                  << dvdEncoderLine(vobs, o.pass1) << kFiller << kFiller << passSeparator()
                  << kFiller << kFiller << stepReport(j, 1, QStringLiteral("Encoding PASS 2"))
                  << dvdEncoderLine(vobs, o.pass2);
        } else {
            lines << stepReport(j, 1, QStringLiteral("Encoding streams"))
                  << dvdEncoderLine(vobs, o.singlePass);
        }
    } else if (twoPass) {
        lines << stepReport(p1, 1, QStringLiteral("Encoding PASS 1"))
              << encoderLine(o.source, o.pass1) << kFiller << kFiller << passSeparator() << kFiller
              << kFiller << "./LauMin VDub " + quoteArg(writePath.isEmpty() ? o.output : writePath)
              << stepReport(j, 1, QStringLiteral("Encoding PASS 2"))
              // Pass 2: no blank between the quoted output path and ">>".
              << "./mencoder " + quoteArg(o.source) + " " + o.pass2 + ">> 1.txt 2>> 2.txt";
    } else {
        lines << stepReport(j, 1, QStringLiteral("Encoding streams"))
              << encoderLine(o.source, o.singlePass);
    }
    lines << kFiller << kFiller << kFiller << kFiller << taskEnd(1) << taskEnd(2) << kFiller
          << kFiller << stepReport(j, 5, o.output);
    return lines;
}

QStringList buildVcfLines(const QString& outputPath) {
    QString n = outputPath;
    n.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    static const struct {
        const char16_t* letter;
        const char* bytes;
    } letters[] = {
        {u"é", "\\xc3\\xa9"}, {u"è", "\\xc3\\xa8"}, {u"ê", "\\xc3\\xaa"}, {u"ë", "\\xc3\\xab"},
        {u"à", "\\xc3\\xa0"}, {u"î", "\\xc3\\xae"}, {u"ï", "\\xc3\\xaf"}, {u"ù", "\\xc3\\xb9"},
        {u"û", "\\xc3\\xbb"}, {u"ü", "\\xc3\\xbc"}, {u"ô", "\\xc3\\xb4"}, {u"ö", "\\xc3\\xb6"},
        {u"õ", "\\xc3\\xb5"}, {u"ñ", "\\xc3\\xb1"}, {u"ç", "\\xc3\\xa7"},
    };
    for (const auto& l : letters)
        n.replace(QString::fromUtf16(l.letter), QString::fromLatin1(l.bytes), Qt::CaseInsensitive);
    QString m = n;
    m.replace(QStringLiteral(".avi"), QStringLiteral("_.avi"), Qt::CaseInsensitive);
    return {
        "VirtualDub.Open(\"" + n + "\",\"\",0);",
        QStringLiteral("VirtualDub.audio.SetSource(1);"),
        QStringLiteral("VirtualDub.audio.SetMode(0);"),
        QStringLiteral("VirtualDub.audio.SetInterleave(1,500,1,0,0);"),
        QStringLiteral("VirtualDub.audio.SetClipMode(1,1);"),
        QStringLiteral("VirtualDub.audio.SetConversion(0,0,0,0,0);"),
        QStringLiteral("VirtualDub.audio.SetCompression();"),
        QStringLiteral("VirtualDub.video.SetDepth(24,24);"),
        QStringLiteral("VirtualDub.video.SetMode(0);"),
        QStringLiteral("VirtualDub.video.SetFrameRate(0,1);"),
        QStringLiteral("VirtualDub.video.SetIVTC(0,0,-1,0);"),
        QStringLiteral("VirtualDub.video.SetRange(0,0);"),
        QStringLiteral("VirtualDub.video.SetCompression();"),
        QStringLiteral("VirtualDub.video.filters.Clear();"),
        QStringLiteral("VirtualDub.subset.Delete();"),
        "VirtualDub.SaveAVI(\"" + m + "\");",
        QStringLiteral("VirtualDub.Close();"),
    };
}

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
        fail(QStringLiteral("open"), fileName, f);
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        fail(QStringLiteral("read"), fileName, f);
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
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
