/*
 * Converts a task's choices to one line of text and reads single fields back out of such a line.
 * The two builders join the sub-fields in a fixed order, so a value's position is its only name,
 * and the readers must ask for the same number. Text that may hold a separator is escaped before
 * joining and stays escaped until a caller undoes it. A built line ends at F5; a later pass over
 * the whole batch appends the progress mark as F6, since a mark depends on the durations of all
 * lines.
 */
#include "jobs/TaskLine.h"

#include "settings/OptionTable.h"
#include "text/QWords.h"

#include <QRegularExpression>

namespace vd {
namespace {

const QString kBlank = QStringLiteral(" ");

// A value that may be absent is written as one blank: an empty sub-field would shift
// every later one, since ExtractWord collapses runs of separators.
QString orBlank(const QString& text) {
    return text.isEmpty() ? kBlank : text;
}

QString flag(bool b) {
    return b ? QStringLiteral("-1") : QStringLiteral("0");
}

// F3.6: whole seconds, "1000" when that would be 0 (a negative count would also
// break F3 at its "-", so it is treated the same way).
QString durationField(qint64 durationMs) {
    // Division drops the fraction: 61500 ms gives "61", while 999 ms gives 0 and so "1000".
    const qint64 s = durationMs / 1000;
    return s <= 0 ? QStringLiteral("1000") : QString::number(s);
}

// F3.12: " " when the final size equals the scaled size.
QString finalSizeField(const TaskChoices& c) {
    if (c.crop1 == c.vidL && c.crop2 == c.vidH)
        return kBlank;
    // The ":" keeps the two numbers inside one F3 sub-field; a final size of 160 by 100 cut from a
    // scaled 160 by 120 gives "160:100".
    return QString::number(c.vidL) + ":" + QString::number(c.vidH);
}

QString subtitleField(const QString& sub) {
    if (sub.isEmpty() || sub == kBlank)
        return kBlank;
    // Option text usually contains "-", which would otherwise split F3 and move every later
    // sub-field.
    return escapeSubtitleOptions(sub);
}

QString field4And5(const TaskChoices& c) {
    const OptionValues& o = c.options;
    // Slot k holds F5.(k+1): brightness first, then the flags at the places their table rows name.
    // Each slot from F5.2 to F5.13 needs a row, because an empty one would be collapsed on
    // reading.
    QStringList f5(13);
    f5[0] = QString::number(o.brightness);
    for (const OptionRow& row : optionTable())
        if (row.taskSubField > 0)
            f5[row.taskSubField - 1] = flag(o.*row.flag);
    // Appended after the 13 slots, this becomes F5.14. A decimal comma left in place would end F5
    // early and push the rest into F6.
    f5 << orBlank(QString(o.fps).replace(',', '.'));
    return QString::number(c.crop1) + "x" + QString::number(c.crop2) + "," + f5.join(';');
}

} // namespace

QString escapePath(const QString& path) {
    QString s = path;
    s.replace(QStringLiteral(","), QStringLiteral("_comma_"));
    s.replace(QStringLiteral(";"), QStringLiteral("_ptvirg_"));
    return s;
}

QString unescapePath(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("_comma_"), QStringLiteral(","));
    s.replace(QStringLiteral("_ptvirg_"), QStringLiteral(";"));
    return s;
}

QString escapeSubtitleOptions(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("-"), QStringLiteral("_minus_"));
    return escapePath(s);
}

QString unescapeAll(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("_minus_"), QStringLiteral("-"));
    return unescapePath(s);
}

QString taskField(const QString& line, int n) {
    return ExtractWord(line, n, ',');
}

QString taskSubField(const QString& line, int f, int s) {
    return ExtractWord(taskField(line, f), s, f == 3 ? '-' : ';');
}

bool isDvdTaskLine(const QString& line) {
    // An escaped source path holds no ";", so a normal line counts one word here.
    return CountWords(taskField(line, 1), ';') >= 2;
}

bool flagValue(const QString& text) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (ok)
        return v != 0;
    return text.trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

OptionValues taskLineBoxes(const QString& line, bool (*isSet)(const QString&), OptionValues base) {
    // Options whose row has no sub-field keep their value from `base`.
    for (const OptionRow& row : optionTable())
        if (row.taskSubField > 0)
            base.*row.flag = isSet(taskSubField(line, 5, row.taskSubField));
    return base;
}

QString audioStreamField(int id) {
    return id == 0 ? QStringLiteral("00") : QString::number(id);
}

std::optional<int> audioStreamId(const QString& field) {
    // Nine digits at most keep the number within int, so toInt cannot overflow. "00" passes and
    // gives 0.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (field == QLatin1String(kDefaultAudioStream) || !digits.match(field).hasMatch())
        return std::nullopt;
    return field.toInt();
}

QString buildNormalTaskLine(const TaskChoices& c) {
    QStringList f3;
    // The order here is the sub-field numbering, F3.1 to F3.15; a value inserted in the middle
    // renumbers all that follow.
    f3 << QString::number(c.options.videoQuality) << orBlank(c.sampleRate)
       << orBlank(c.audioBitrate) << subtitleField(c.subtitleOptions) << orBlank(c.channels)
       << durationField(c.durationMs) << orBlank(c.framerate) << orBlank(c.fourCC)
       << orBlank(c.audioStream) << QString::number(c.options.volume)
       << QString::number(c.options.saturation) << finalSizeField(c) << orBlank(c.cutStart)
       << orBlank(c.cutLength) << QString::number(c.options.contrast);
    return escapePath(c.source) + "," + escapePath(c.destination) + "," + f3.join('-') + "," +
           field4And5(c);
}

QString buildDvdTaskLine(const TaskChoices& c) {
    const QString f1 =
        QString::number(c.nbVobs) + ";" + orBlank(c.audioStream) + ";" + escapePath(c.vobBase);
    QStringList f3;
    // F3.1 to F3.6 match the normal line; after that the numbers differ, with the final size at
    // F3.9 instead of F3.12.
    f3 << QString::number(c.options.videoQuality) << orBlank(c.sampleRate)
       << orBlank(c.audioBitrate) << subtitleField(c.subtitleOptions) << orBlank(c.channels)
       << durationField(c.durationMs) << QString::number(c.options.volume)
       << QString::number(c.options.saturation) << finalSizeField(c)
       << QString::number(c.options.contrast);
    return f1 + "," + escapePath(c.destination) + "," + f3.join('-') + "," + field4And5(c);
}

QString viewLine(const QString& sourcePath, const QString& destinationPath) {
    return fileNameOf(sourcePath) + QStringLiteral("  ---->  ") + fileNameOf(destinationPath);
}

QString viewLineFromTask(const QString& line) {
    return taskField(line, 1) + QStringLiteral("  ---->  ") + taskField(line, 2);
}

QStringList withProgressMarks(const QStringList& lines) {
    const int n = static_cast<int>(lines.size());
    QList<qint64> durations;
    qint64 total = 0;
    for (const QString& line : lines) {
        // A hand-edited, non-numeric duration weighs nothing here; the line fails when
        // its turn comes to be encoded.
        bool ok = false;
        // The duration is F3.6 in both kinds of line, so no DVD check is needed.
        qint64 d = taskSubField(line, 3, 6).toLongLong(&ok);
        if (!ok || d < 0)
            d = 0;
        durations << d;
        total += d;
    }
    QStringList result;
    qint64 sum = 0;
    for (int i = 0; i < n; ++i) {
        // Marks are cumulative shares, rounded down: durations 60, 30 and 30 give 50, 75 and 100.
        // With a total of 0, three lines give 33, 66 and 100.
        sum += durations[i];
        qint64 mark;
        if (i == n - 1)
            mark = 100;
        else if (total > 0)
            mark = sum * 100 / total;
        else
            mark = qint64(i + 1) * 100 / n;
        QStringList fields;
        // Copying only five fields drops an earlier mark, so a batch can be marked again after
        // lines were added or removed.
        for (int f = 1; f <= 5; ++f)
            fields << taskField(lines[i], f);
        result << fields.join(',') + "," + QString::number(mark);
    }
    return result;
}

} // namespace vd
