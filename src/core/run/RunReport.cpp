/*
 * Rebuilds the log of a batch from the files left in the working folder: a header, the commands of
 * temp.bat, then 1.txt and 2.txt, each set off by a separator. Lines are gathered in one list, and
 * known noise is blanked in a last pass over all of it. The retry hook matters only when a log
 * exists but cannot be opened.
 */
#include "run/RunReport.h"

#include "platform/CodePage.h"
#include "platform/ProcessScan.h"
#include "platform/SystemUtils.h"
#include "platform/TextLines.h"

#include <csignal>
#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace vd {

const char* const kStoppedRunLine = "The encoding process was stopped before the end...";
namespace {

const QString kTildes = QString(55, '~');

// An empty optional means the file could not be opened; an empty file gives an empty array
// instead, so the two are not confused.
std::optional<QByteArray> readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

QString warning(const QString& path) {
    return "WARNING: Unable to load \"" + path + "\"";
}

void separator(QStringList& out) {
    out << QString() << kTildes << kTildes << QString();
}

// A log without its closing lines (the script's own trailer), "RIEN" fillers removed.
void appendLog(QStringList& out, const QString& path, int dropLast, const LogReadRetry& retry) {
    if (!QFileInfo::exists(path))
        return;
    std::optional<QByteArray> data = readAll(path);
    if (!data) {
        // All three rounds run before the single second read, so with the default hook this blocks
        // the calling thread for at least 1.8 seconds.
        for (int i = 0; i < 3; ++i)
            retry();
        data = readAll(path);
    }
    if (!data) {
        out << warning(path);
        return;
    }
    QStringList lines = textLines(QString::fromLocal8Bit(*data));
    // A log shorter than its trailer adds nothing, which also keeps the resize below from going
    // negative. With 10 lines and a dropLast of 3, the first 7 stay.
    if (lines.size() < dropLast)
        return;
    lines.resize(lines.size() - dropLast);
    for (QString& l : lines)
        out << l.remove("RIEN", Qt::CaseInsensitive);
}

bool blanked(const QString& line) {
    static const char* const parts[] = {
        "frameno.avi", "codecs.conf", "codecs.ini",
        "The selected video_out device is incompatible with this codec."};
    for (const char* p : parts)
        if (line.contains(QLatin1String(p)))
            return true;
    // The whole line must be equal here, so the same words after a file name remain in the report.
    return line == ": No such file or directory";
}

} // namespace

void defaultLogReadRetry(const QString& workFolder) {
    QThread::msleep(600);
    KillProcess("mencoder", workFolder);
    const std::vector<pid_t> found =
        findProcesses("mencoder", QDir(workFolder).absolutePath().toStdString());
    // back() needs a non-empty list. SIGTERM lets the process end by its own handling.
    if (!found.empty())
        ::kill(found.back(), SIGTERM);
}

QStringList buildRunReport(const RunReportInput& in, const LogReadRetry& retry) {
    // The fallback captures the input by reference, which holds because it is only called before
    // this function returns.
    const LogReadRetry again = retry ? retry : [&in] { defaultLogReadRetry(in.workFolder); };
    QStringList out;
    out << in.caption << QString() << "    Template selected : " + in.device << QString();

    // The commands that ran, without the step reports and log markers.
    const QString script = in.workFolder + "/temp.bat";
    if (const std::optional<QByteArray> data = readAll(script)) {
        const QString text = QString::fromStdString(ASCII2ANSI(data->toStdString()));
        for (QString line : textLines(text)) {
            if (line.contains("echo") || line.contains("LauMin"))
                continue;
            // The redirection into the logs is cut, so "mencoder a.avi >> 1.txt 2>> 2.txt" is
            // shown as ">  mencoder a.avi".
            line.remove(" >> 1.txt 2>> 2.txt", Qt::CaseInsensitive);
            out << ">  " + line;
        }
    } else {
        out << warning(script);
    }

    separator(out);
    appendLog(out, in.workFolder + "/1.txt", 3, again);
    separator(out);
    appendLog(out, in.workFolder + "/2.txt", 4, again);
    if (in.stopped)
        out << QString::fromLatin1(kStoppedRunLine);

    // Noise of the encoder that says nothing about this run.
    for (QString& line : out)
        if (blanked(line))
            line.clear();
    return out;
}

QStringList taskVerdictLines(const QList<TaskResult>& results) {
    QStringList lines;
    for (const TaskResult& r : results)
        lines << QFileInfo(r.output).fileName() + (r.ok        ? QStringLiteral(": OK")
                                                   : r.stopped ? ": STOPPED: " + r.reason
                                                               : ": FAILED: " + r.reason);
    return lines;
}

} // namespace vd
