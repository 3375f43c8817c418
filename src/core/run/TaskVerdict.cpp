#include "run/TaskVerdict.h"

#include "platform/FileNames.h"
#include "platform/TextLines.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>
#include <sys/resource.h>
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

// Lines that MEncoder prints on many a good run: never the cause of a failure.
bool harmlessWarning(const QString& line) {
    static const char* const known[] = {"invalid pts", "skipping frame", "duplicate frame",
                                        "pts value <= previous"};
    for (const char* w : known)
        if (line.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

bool tellsOfError(const QString& line) {
    if (harmlessWarning(line))
        return false;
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

// Why the source cannot be read although it is there; "" when it can.
QString sourceUnreadable(const QString& source) {
    const QByteArray name = QFile::encodeName(source);
    if (::access(name.constData(), F_OK) != 0 && errno != EACCES)
        return {};
    if (::access(name.constData(), R_OK) == 0)
        return {};
    return errno == EACCES ? QStringLiteral("permission denied")
                           : QString::fromLocal8Bit(std::strerror(errno));
}

// Less than this free where the output is written, and a failed encode ran out of room.
constexpr qint64 kFullMargin = 1024 * 1024;

// An output cut short by a full disk: MEncoder goes on without a word when its writes fail,
// so the room left beside the output and the largest file this run may write (ulimit -f)
// tell it, besides a write error that a step did print.
QString diskFullWords(const TaskEnd& end, const QString& error) {
    for (const char* w : {"No space left on device", "Disk quota exceeded", "File too large"})
        if (error.contains(QLatin1String(w), Qt::CaseInsensitive))
            return "the disk is full (the encoder said: " + error + ")";
    const QString file = end.written.isEmpty() ? end.output : end.written;
    rlimit lim{};
    if (::getrlimit(RLIMIT_FSIZE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY &&
        QFileInfo(file).size() >= static_cast<qint64>(lim.rlim_cur))
        return QString("the disk is full: the output reached the largest file this run may "
                       "write (%1 KB)")
            .arg(lim.rlim_cur / 1024);
    const QString folder = QFileInfo(end.output).absolutePath();
    const QStorageInfo disk(folder);
    if (disk.isValid() && disk.isReady() && disk.bytesAvailable() < kFullMargin)
        return QString("the disk is full (%1 KB free in %2)")
            .arg(disk.bytesAvailable() / 1024)
            .arg(folder);
    return {};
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
    if (!end.source.isEmpty()) {
        if (const QString why = sourceUnreadable(end.source); !why.isEmpty()) {
            r.reason = "the source cannot be read (" + why + ")";
            return r;
        }
    }
    if (!out.isDir() && !folderWritable(out.absolutePath())) {
        r.reason = "the destination folder is not writable";
        return r;
    }
    QStringList parts;
    const QString error = lastEncoderError(end.workFolder, end.log1Start, end.log2Start);
    // A file cut short by a full disk is no finished encode, whatever the steps said (not
    // only the check failed: the file goes); what the full disk led to is not said beside it.
    const QString full = out.isDir() ? QString() : diskFullWords(end, error);
    if (!full.isEmpty()) {
        r.reason = full;
        return r;
    }
    if (out.isDir())
        parts << "the destination is not a file";
    else if (error.contains("mandatory", Qt::CaseInsensitive) ||
             error.contains("cannot open file", Qt::CaseInsensitive))
        parts << "the source is not a video the player can read";
    if (!end.encoderFailure.isEmpty())
        parts << end.encoderFailure;
    else if (end.unfinished)
        parts << "the encoding ended without finishing";
    // A step that never started printed only that it could not, as its failure says.
    const bool neverStarted = end.encoderFailure.contains("never started");
    if (!error.isEmpty() && !parts.contains("the source is not a video the player can read") &&
        !neverStarted)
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
