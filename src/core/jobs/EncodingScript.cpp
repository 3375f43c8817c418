/*
 * Builds, as lists of text lines, the shell script that runs mencoder and the VirtualDub job
 * script; writing them to disk is left to the caller. buildScriptLines picks one of four shapes in
 * order (cut, DVD, two-pass, single pass) and closes each with the same tail. For a DVD line the
 * VOB count and base path are taken from the task line, turned into part names and joined into a
 * cat command piped into the encoder. Paths are quoted here, while option texts arrive finished in
 * EncoderOptions and are inserted as they are.
 */
#include "jobs/EncodingScript.h"
#include "media/DvdTitle.h"

#include "jobs/TaskLine.h"
#include "platform/CodePage.h"
#include "platform/FileNames.h"
#include "platform/Numbers.h"
#include "text/QWords.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vd {
namespace {

// Runs no program: it only adds a line to 1.txt. Like every log command here it appends, so the
// encoder's earlier output is kept.
const QString kFiller = QStringLiteral("echo RIEN >> 1.txt 2>> 2.txt");

QString passSeparator() {
    return "echo " + QString(55, '=') + " >> 1.txt 2>> 2.txt";
}
QString taskEnd(int log) {
    return "echo " + QString(55, '~') + " >> " + QString::number(log) + ".txt";
}

// The caption is quoted because it holds blanks, and in the script's last line it is the output
// path.
QString stepReport(int percent, int step, const QString& caption) {
    return "./LauMin " + QString::number(percent) + " " + QString::number(step) + " " +
           quoteArg(caption);
}

// `options` goes in unquoted, as several shell words, so any path inside it must already be
// quoted.
QString encoderLine(const QString& source, const QString& options) {
    return "./mencoder " + quoteArg(source) + " " + options + " >> 1.txt 2>> 2.txt";
}

// The lone "-" makes mencoder read standard input, which the cat command feeds. The redirections
// belong to mencoder alone, so cat's own error messages do not reach 2.txt.
QString dvdEncoderLine(const QString& vobs, const QString& options) {
    return vobs + " | ./mencoder " + options + " - >> 1.txt 2>> 2.txt";
}

// Accepts 1 to kMaxVobCount; "0", "100" or text that is no number throws, so no script is built
// from such a line.
int vobCount(const QString& dvdLine) {
    const QString text = taskSubField(dvdLine, 1, 1);
    if (const std::optional<int> n = strictInt(text); n && *n >= 1 && *n <= kMaxVobCount)
        return *n;
    throw TaskLineError("'" + text.toStdString() +
                        "' is not a valid VOB count (F1.1) in the DVD task line");
}

} // namespace

// With count 3 and parts 1, 2 and 4 on disk, the third round tries 3, finds 4 and sets `next` to
// 5. The result is 1, 2, 4.
QStringList vobParts(const QString& base, int count, const VobResolver& resolve) {
    auto part = [&](int n) {
        const QString vob = base + "_" + QString::number(n) + ".vob";
        return resolve ? resolve(vob) : vob;
    };
    QStringList parts;
    // Moves past each part taken, so a file found by skipping a gap is not listed a second time in
    // a later round.
    int next = 1; // the lowest part number not used yet
    for (int n = 1; n <= count; ++n) {
        QString found;
        for (int k = std::max(n, next); k <= kLastVobPart && found.isEmpty(); ++k)
            if (const QString name = part(k); QFileInfo::exists(name)) {
                found = name;
                next = k + 1;
            }
        // Nothing exists from here up to kLastVobPart. A name is still added, so the list has
        // `count` entries, and `next` advances so that the following missing part gets another
        // number.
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

// Without a slash lastIndexOf gives -1, so the whole text is the name and the folder part is
// empty. The ending is cut in any letter case: "clip.AVI" gives ".clip.partial.avi".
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
    const bool cut = !o.cutPrepare.isEmpty();
    // Progress marks are shares of j in integer arithmetic. With j = 100 a two-pass cut reports
    // 20, 40 and 100; a single-pass cut reports 40 and 100, and two passes without a cut also 40
    // and 100.
    const int p1 = cut && twoPass ? j * 100 / 500 : j * 100 / 250;
    QStringList lines;
    // A cut first decodes the source into the intermediate, which the passes then read.
    const QString source = cut ? o.cutIntermediate : o.source;
    // The preparing step reads o.source and must come first, since every later encoder line in
    // this branch reads the intermediate it writes.
    if (cut) {
        lines << stepReport(p1, 1, QStringLiteral("Preparing the cut"))
              << encoderLine(o.source, o.cutPrepare);
        if (twoPass)
            lines << stepReport(j * 100 / 250, 1, QStringLiteral("Encoding PASS 1"))
                  << encoderLine(source, o.pass1) << kFiller << kFiller << passSeparator()
                  << kFiller << kFiller
                  << "./LauMin VDub " + quoteArg(writePath.isEmpty() ? o.output : writePath)
                  << stepReport(j, 1, QStringLiteral("Encoding PASS 2"))
                  << encoderLine(source, o.pass2);
        else
            lines << stepReport(j, 1, QStringLiteral("Encoding streams"))
                  << encoderLine(source, o.singlePass);
        // The intermediate is removed only here, after the last pass has read it.
        lines << "./LauMin VDub " + quoteArg(o.cutIntermediate);
    } else if (o.dvd) {
        // Both passes use the same list, resolved once, so they read the same files in the same
        // order.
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
    // Common to all shapes: a closing row of "~" goes to both logs, then the last report carries
    // mark j, step 5 and the output path. That path is the destination, even when the encoder
    // wrote to `writePath`.
    lines << kFiller << kFiller << kFiller << kFiller << taskEnd(1) << taskEnd(2) << kFiller
          << kFiller << stepReport(j, 5, o.output);
    return lines;
}

QStringList buildVcfLines(const QString& outputPath) {
    QString n = outputPath;
    // Must run before the letters are replaced: their "\x" sequences bring in single backslashes,
    // which this step would otherwise double.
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
    // Writes the listed letters as the text of their UTF-8 bytes, so "é" becomes the eight
    // characters \xc3\xa9.
    for (const auto& l : letters)
        n.replace(QString::fromUtf16(l.letter), QString::fromLatin1(l.bytes), Qt::CaseInsensitive);
    // Derived from the escaped name, so both names carry the same escapes. "/v/clip.avi" is opened
    // and "/v/clip_.avi" saved, which keeps the job from writing over the file it is reading.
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

} // namespace vd
