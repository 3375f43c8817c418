#include "run/TaskVerdict.h"

#include "platform/FileNames.h"
#include "platform/TextLines.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <unistd.h>

namespace vd {
namespace {

QString tail(const QString& path, qint64 from) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    if (from > 0 && from <= f.size())
        f.seek(from);
    return QString::fromLocal8Bit(f.readAll());
}

bool tellsOfError(const QString& line) {
    static const char* const words[] = {"error",    "cannot",    "can't",     "failed", "unable",
                                        "no space", "mandatory", "not found", "denied", "invalid"};
    for (const char* w : words)
        if (line.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

bool sourceExists(const QString& source) {
    if (QFileInfo::exists(source))
        return true;
    // A DVD line names "_1.vob" whatever case the disc uses.
    const QFileInfo fi(source);
    return !fileInAnyCase(fi.absolutePath(), fi.fileName()).isEmpty();
}

bool folderWritable(const QString& folder) {
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

} // namespace

QString lastEncoderError(const QString& workFolder, qint64 from1, qint64 from2) {
    for (const auto& [name, from] : {std::pair{"/2.txt", from2}, std::pair{"/1.txt", from1}}) {
        const QStringList lines = textLines(tail(workFolder + name, from));
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (tellsOfError(*it))
                return it->trimmed();
    }
    return {};
}

TaskResult judgeTask(const TaskEnd& end) {
    TaskResult r;
    r.output = end.output;
    const OutputVerdict verdict =
        checkOutput(end.written.isEmpty() ? end.output : end.written, end.expected);
    // Written beside it, a good file could still never take a folder's name.
    const bool ontoFolder = QFileInfo(end.output).isDir();
    if (end.encoderFailure.isEmpty() && !end.unfinished && verdict.ok && !ontoFolder) {
        r.ok = true;
        return r;
    }
    const QFileInfo out(end.output);
    if (!end.source.isEmpty() && !sourceExists(end.source)) {
        r.reason = "the source does not exist";
        return r;
    }
    if (!out.isDir() && !folderWritable(out.absolutePath())) {
        r.reason = "the destination folder is not writable";
        return r;
    }
    QStringList parts;
    const QString error = lastEncoderError(end.workFolder, end.log1Start, end.log2Start);
    if (out.isDir())
        parts << "the destination is not a file";
    else if (error.contains("mandatory", Qt::CaseInsensitive) ||
             error.contains("cannot open file", Qt::CaseInsensitive))
        parts << "the source is not a video the player can read";
    if (!end.encoderFailure.isEmpty())
        parts << end.encoderFailure;
    else if (end.unfinished)
        parts << "the encoding ended without finishing";
    if (!error.isEmpty() && !parts.contains("the source is not a video the player can read"))
        parts << "the encoder said: " + error;
    if (!verdict.ok && !parts.contains(verdict.reason))
        parts << verdict.reason;
    r.reason = parts.join("; ");
    r.onlyTheCheck = end.encoderFailure.isEmpty() && !end.unfinished && !ontoFolder;
    return r;
}

void settleOutput(const TaskEnd& end, TaskResult& result) {
    if (end.written.isEmpty() || end.written == end.output)
        return;
    // A file that every encoder step finished is whole: it takes its name even when only the
    // check finds fault with it (the finding is reported beside it), as the check can be
    // wrong about a good file. A failed, killed or stopped encode leaves the earlier file.
    const bool whole = result.ok || (result.onlyTheCheck && QFileInfo::exists(end.written));
    if (whole) {
        // rename() replaces an existing file atomically; QFile::rename would refuse it.
        if (std::rename(QFile::encodeName(end.written).constData(),
                        QFile::encodeName(end.output).constData()) == 0)
            return;
        const QString why = "the finished file could not take its name: " +
                            QString::fromLocal8Bit(std::strerror(errno));
        result.reason = result.ok ? why : result.reason + "; " + why;
        result.ok = false;
        result.onlyTheCheck = false;
    }
    QFile::remove(end.written);
}

TaskResult stoppedTask(const TaskEnd& end) {
    if (!end.written.isEmpty() && end.written != end.output)
        QFile::remove(end.written);
    TaskResult r;
    r.output = end.output;
    r.reason = "stopped before the end";
    r.stopped = true;
    return r;
}

} // namespace vd
