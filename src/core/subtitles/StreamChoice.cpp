/*
 * Maps the state of the source and the rows selected in the lists to a window layout, button
 * states and encoder option texts. subtitleCommand picks what to show; once a row is chosen,
 * appliedSubtitle turns it into option text through the DVD or file helper. The functions keep no
 * state between calls, so the caller holds the selection and the resulting text.
 */
#include "subtitles/StreamChoice.h"

#include "jobs/EncoderOptions.h"
#include "jobs/TaskLine.h"
#include "media/DvdTitle.h"
#include "text/QWords.h"

namespace vd {

// The DVD test comes first: a title with 0 entries gives ClearDvd even if fileSubStreams is 3.
SubtitleCommand subtitleCommand(const SubtitleSituation& s) {
    if (s.modeDVD || s.dvdTitle)
        return s.dvdEntries > 0 ? SubtitleCommand::ShowDvd : SubtitleCommand::ClearDvd;
    if (s.fileSubStreams > 0)
        return SubtitleCommand::ShowFile;
    return SubtitleCommand::AskFile;
}

QString noSubtitles() {
    return QStringLiteral(" ");
}

// Commas are escaped before quoting, so "/v/a,b.srt" reaches quoteArg as "/v/a\,b.srt".
QString externalSubtitleOption(const QString& file) {
    // The encoder reads "-sub" as a list of files separated by ","; "\," keeps one in a name.
    return " -sub " + quoteArg(QString(file).replace(',', QStringLiteral("\\,"))) + " ";
}

QString dvdSubtitleOption(const QString& source, int entry) {
    return " -ifo " + quoteArg(ifoFileOf(source)) + " -sid " + QString::number(entry);
}

QString fileSubtitleOption(int entry) {
    return "-sid " + QString::number(entry) + " ";
}

// Rows count from 0 and a negative one means no selection, so row 0 is a real choice. The row
// number itself becomes the -sid value.
QString appliedSubtitle(int dvdRow, int fileRow, const QString& source) {
    if (dvdRow >= 0)
        return dvdSubtitleOption(source, dvdRow);
    if (fileRow >= 0)
        return fileSubtitleOption(fileRow);
    return noSubtitles();
}

ApplyButtons applyButtons(bool audioSelected, bool dvdSelected, bool fileSelected) {
    return {audioSelected, dvdSelected || fileSelected};
}

QString audioStreamOfEntry(const QString& entry) {
    // "Stream 128: fr (AC3)" shrinks to "128: fr (AC3)", its first word is "128:", and without the
    // colon the number 128 goes to audioStreamField. A first word that is no number, or a negative
    // one, is returned as text.
    QString rest = entry;
    rest.replace(QStringLiteral("Stream "), QString(), Qt::CaseInsensitive);
    const QString id = ExtractWord(rest, 1, ' ').remove(':').trimmed();
    // Stream 0 is a stream of its own, not the one the player would pick.
    bool number = false;
    const int n = id.toInt(&number);
    return number && n >= 0 ? audioStreamField(n) : id;
}

// The comparison is exact and case-sensitive, and the first of several equal items wins.
int listIndexOf(const QStringList& items, const QString& value) {
    return int(items.indexOf(value));
}

QStringList subtitleCodePages() {
    return {"cp437",      "cp737",      "cp850",      "cp852",       "cp855",      "cp857",
            "cp866",      "cp874",      "cp932",      "cp936",       "cp942",      "cp949",
            "cp950",      "cp1250",     "cp1251",     "cp1252",      "cp1253",     "cp1254",
            "cp1255",     "cp1255-i",   "cp1256",     "cp1257",      "cp1258",     "cp1259",
            "cp1381",     "iso8859-1",  "iso8859-2",  "iso8859-3",   "iso8859-4",  "iso8859-5",
            "iso8859-6",  "iso8859-7",  "iso8859-8",  "iso8859-8-i", "iso8859-9",  "iso8859-10",
            "iso8859-11", "iso8859-12", "iso8859-13", "iso8859-14",  "iso8859-15", "latin1",
            "latin2",     "unicode",    "utf8"};
}

QStringList subtitleSizes() {
    return {"1", "2", "3", "4", "5", "6", "7", "8", "9", "auto"};
}

} // namespace vd
