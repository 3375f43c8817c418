/*
 * Puts the results of a batch into the words of the interface language and picks what the report
 * window shows of them. Reasons arrive as English text; the table of known leads maps their start
 * to a language key, and the caller's lookup supplies the translation. The window's lines and the
 * log's lines share one builder that differs only for stopped tasks. Nothing here keeps state
 * between calls beyond constant tables.
 */
#include "run/ReportWords.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace vd {

const QList<ReasonWords>& knownReasons() {
    // Longest first where one lead starts another.
    static const QList<ReasonWords> table = {
        {"the source does not exist", "Lang_ReasonSourceMissing"},
        {"the source cannot be read", "Lang_ReasonSourceUnreadable"},
        {"the source is not a video the player can read", "Lang_ReasonNotAVideo"},
        {"the destination folder is not writable", "Lang_ReasonFolderNotWritable"},
        {"the destination is not a file", "Lang_ReasonDestinationNotAFile"},
        {"the disk is full", "Lang_ReasonDiskFull"},
        {"the encoding ended without finishing", "Lang_ReasonUnfinished"},
        {"the encoder said", "Lang_ReasonEncoderSaid"},
        {"no output file was written", "Lang_ReasonNoOutput"},
        {"the output file is empty", "Lang_ReasonEmptyOutput"},
        {"the output is not a complete video", "Lang_ReasonIncompleteOutput"},
        {"the output holds no picture", "Lang_ReasonNoPicture"},
        {"the finished file could not take its name", "Lang_ReasonNotRenamed"},
        {"stopped before the end", "Lang_ReasonStopped"},
    };
    return table;
}

// Each part is matched on its own and rejoined with the same separator, so a part without a known
// lead comes out unchanged. For "the disk is full (12 KB free in /v)" the lead is "the disk is
// full"; only that is looked up, and " (12 KB free in /v)" is appended as it was.
QString reasonInWords(const QString& reason, const LanguageText& text) {
    QStringList parts = reason.split("; ");
    for (QString& part : parts) {
        for (const ReasonWords& r : knownReasons()) {
            const QString lead = QString::fromLatin1(r.english);
            if (!part.startsWith(lead))
                continue;
            // Only a whole lead: "the disk is full (...)", "the encoder said: ...".
            const QString rest = part.mid(lead.size());
            // An empty rest means the part is exactly the lead; a rest such as "er" would mean a
            // longer word, so the search goes on.
            if (!rest.isEmpty() && !rest.startsWith(' ') && !rest.startsWith(':'))
                continue;
            part = text(QString::fromLatin1(r.key), lead) + rest;
            break;
        }
    }
    return parts.join("; ");
}

namespace {

// The log's lines also say why a stopped task stopped, and say it as loudly as a failure.
QStringList verdictLines(const QList<TaskResult>& results, const LanguageText& text, bool forLog) {
    QStringList lines;
    for (const TaskResult& r : results) {
        const QString name = QFileInfo(r.output).fileName();
        if (r.ok)
            lines << name + ": " + text("Lang_VerdictOK", "OK");
        else if (r.stopped && !forLog)
            lines << name + ": " + text("Lang_VerdictStopped", "stopped");
        else if (r.stopped)
            lines << name + ": " + text("Lang_VerdictStopped", "stopped").toUpper() + ": " +
                         reasonInWords(r.reason, text);
        else
            lines << name + ": " + text("Lang_VerdictFailed", "FAILED") + ": " +
                         reasonInWords(r.reason, text);
    }
    return lines;
}

} // namespace

QStringList verdictInWords(const QList<TaskResult>& results, const LanguageText& text) {
    return verdictLines(results, text, false);
}

QStringList logVerdictLines(const QList<TaskResult>& results, const LanguageText& text) {
    return verdictLines(results, text, true);
}

bool progressOnly(const QString& line) {
    // Anchored at the line start, so a message that mentions "Pos:" further on is kept. The digit
    // may follow spaces or a minus sign.
    static const QRegularExpression pos(R"(^\s*Pos:\s*-?\d)");
    return pos.match(line).hasMatch();
}

QStringList withoutProgressLines(const QStringList& lines) {
    QStringList kept;
    for (const QString& l : lines)
        if (!progressOnly(l))
            kept << l;
    return kept;
}

QString outputToShow(const QList<TaskResult>& results) {
    // Walks from the newest task back: after OK, OK, FAILED it returns the second output.
    for (auto it = results.rbegin(); it != results.rend(); ++it)
        if (it->ok)
            return it->output;
    // last() needs a non-empty list, hence the test first.
    return results.isEmpty() ? QString() : results.last().output;
}

} // namespace vd
