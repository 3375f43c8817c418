/*
 * Finds out how a source must be read and what it holds. headerSourceFacts tries the container's
 * own headers first, which costs no process. When they give nothing, readSourceFacts runs the
 * player once or twice and factsFromLogs turns the logs into the same structure. SourceFactsCache
 * sits in front and keeps each answer under the file's path, size and change time.
 */
#include "media/SourceFacts.h"

#include "media/MediaInfo.h"
#include "media/Mp4Facts.h"
#include "media/OutputCheck.h"
#include "platform/ProcessRunner.h"

#include <map>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

namespace vd {
namespace {

// Splits at a bare carriage return as well, so text written over a status line still starts a line
// of its own. Empty parts are dropped, so CRLF adds no blank lines.
QStringList lines(const QString& text) {
    return text.split(QRegularExpression("[\r\n]"), Qt::SkipEmptyParts);
}

// The value of the last line that starts with `key` ("ID_LENGTH="), as a number above 0.
double lastNumber(const QString& log, const QString& key) {
    // A line that holds no number, or 0, does not undo an earlier good one: "ID_LENGTH=61.5"
    // followed by "ID_LENGTH=0.00" gives 61.5. Without a usable line the result is 0, which
    // callers take as unknown.
    double value = 0;
    for (const QString& line : lines(log))
        if (line.startsWith(key)) {
            bool ok = false;
            const double v = line.mid(key.size()).trimmed().toDouble(&ok);
            if (ok && v > 0)
                value = v;
        }
    return value;
}

// The player's identify output for `source`: the same options as the window's identify run,
// each a word of its own; empty when it could not run or ran past the limit.
QString identifyLog(const QString& workFolder, const QString& source, bool lavf, int timeoutMs) {
    ProcessRunner runner;
    runner.setProgram(workFolder + "/mplayer");
    QStringList args;
    if (lavf)
        args << "-demuxer"
             << "lavf";
    args << "-frames"
         << "1"
         << "-quiet"
         << "-vo"
         << "null"
         << "-ao"
         << "null"
         << "-identify" << source;
    runner.setArguments(args);
    runner.setWorkingDirectory(workFolder);
    runner.setCaptureOutput(true);
    runner.setOwnProcessGroup(true);
    // Blocks the calling thread until the player ends or the limit passes.
    const ProcessRunner::Result r = runner.runAndWait(timeoutMs);
    // Output of a run that did not finish is dropped whole, so callers see only an empty log.
    if (r.status != ProcessRunner::Result::Status::Finished)
        return {};
    return QString::fromLocal8Bit(r.output);
}

bool cleanVariableRate(const QByteArray& coding) {
    // The MOV reader times H.264 and MPEG-4 frames one by one; it loses HEVC frames.
    return coding == "avc1" || coding == "avc3" || coding == "mp4v";
}

std::optional<SourceFacts> fromMp4Boxes(const QString& source) {
    const std::optional<Mp4VideoFacts> m = readMp4VideoFacts(source);
    if (!m)
        return std::nullopt;
    SourceFacts f;
    // A variable rate always sets averageFps, but the "mov" reader is chosen only for codings it
    // times well. For "hvc1" the demuxer stays empty. An even rate leaves both at their defaults
    // and shows only in fps.
    if (m->variableRate) {
        f.averageFps = m->averageFps;
        if (cleanVariableRate(m->coding))
            f.demuxer = QStringLiteral("mov");
    }
    f.rotation = m->rotation;
    f.width = m->width;
    f.height = m->height;
    f.sound = m->sound;
    f.seconds = m->seconds;
    f.fps = m->averageFps;
    return f;
}

std::optional<SourceFacts> fromAviHeaders(const QString& source) {
    const std::optional<AviFacts> a = readAviFacts(source);
    // An AVI without a known length counts as not told, which sends the caller on to the player.
    if (!a || a->videoSeconds <= 0)
        return std::nullopt;
    SourceFacts f;
    f.width = a->width;
    f.height = a->height;
    f.sound = a->hasAudio;
    f.seconds = a->videoSeconds;
    f.fps = a->fps;
    return f;
}

} // namespace

SourceFacts factsFromLogs(const QString& source, const QString& log, const QString& lengthLog) {
    SourceFacts f;
    // A log without one "ID_" line identified nothing; all facts stay at their defaults and
    // `identified` stays false.
    if (!log.contains(QLatin1String("ID_")))
        return f;
    f.identified = true;
    SourceDescription d;
    try {
        applyIdentifyLog(log, d);
    } catch (const MediaError&) {
        // What was read before the bad value stays.
    }
    // Runs even after a bad value, working on whatever the log had filled in by then.
    learnSourceKind(d, source, log);
    f.demuxer = d.demuxer;
    f.averageFps = d.averageFps;
    f.audioDecoder = d.audioDecoder;
    f.rotation = d.rotation;
    // Only a log that names a video stream tells whether there is sound beside it.
    if (log.contains(QLatin1String("ID_VIDEO_")))
        f.sound = d.VidInfo.dsMediaAudioStreams > 0;
    f.seconds = lastNumber(log, QStringLiteral("ID_LENGTH="));
    f.fps = lastNumber(log, QStringLiteral("ID_VIDEO_FPS="));
    f.width = int(lastNumber(log, QStringLiteral("ID_VIDEO_WIDTH=")));
    f.height = int(lastNumber(log, QStringLiteral("ID_VIDEO_HEIGHT=")));
    if (!lengthLog.isEmpty()) {
        // The second run's length replaces the first only when it is above 0, so a failed second
        // run loses nothing.
        if (const double s = lastNumber(lengthLog, QStringLiteral("ID_LENGTH=")); s > 0)
            f.seconds = s;
        // Read through "-demuxer lavf", the rate is the frame rate, not the field rate.
        if (f.demuxer == QLatin1String("lavf"))
            if (const double r = lastNumber(lengthLog, QStringLiteral("ID_VIDEO_FPS=")); r > 0)
                f.fps = r;
    }
    return f;
}

// The extension alone picks the reader. Everything outside the MP4 family is tried as AVI, and
// readAviFacts turns other formats away by their first 12 bytes.
std::optional<SourceFacts> headerSourceFacts(const QString& source) {
    return isMp4Family(source) ? fromMp4Boxes(source) : fromAviHeaders(source);
}

// May block for up to twice `timeoutMs`, as each of the two runs has the full limit: 40 s with the
// default.
SourceFacts readSourceFacts(const QString& source, const QString& workFolder, int timeoutMs) {
    if (const std::optional<SourceFacts> f = headerSourceFacts(source))
        return *f;
    const QString log = identifyLog(workFolder, source, false, timeoutMs);
    if (log.isEmpty())
        return {};
    // Serves only to decide whether a second run is needed; factsFromLogs reads the log again into
    // a description of its own.
    SourceDescription d;
    try {
        applyIdentifyLog(log, d);
    } catch (const MediaError&) {
    }
    learnSourceKind(d, source, log);
    const QString lengthLog =
        needsLengthRun(d, log) ? identifyLog(workFolder, source, true, timeoutMs) : QString();
    return factsFromLogs(source, log, lengthLog);
}

SourceFacts SourceFactsCache::factsOf(const QString& source) {
    const QFileInfo fi(source);
    // Size and change time are part of the key, so a file replaced under the same path is read
    // afresh. The entry for the old state is kept but no longer matched.
    const QString key = source + QLatin1Char('\n') + QString::number(fi.size()) +
                        QLatin1Char('\n') + QString::number(fi.lastModified().toMSecsSinceEpoch());
    const auto it = known_.constFind(key);
    if (it != known_.constEnd())
        return *it;
    // Counts the misses, that is, how often the facts had to be fetched.
    ++reads_;
    const SourceFacts f = reader_ ? reader_(source) : SourceFacts{};
    // Empty facts are kept as well: an unchanged file on which the player ran out of time is not
    // tried again.
    known_.insert(key, f);
    return f;
}

SourceFactsCache& SourceFactsCache::forThisRun(const QString& workFolder) {
    // Callers hold references into this map. Its nodes do not move when another folder's cache is
    // added, so those references stay good.
    static std::map<QString, SourceFactsCache> caches;
    auto it = caches.find(workFolder);
    // The reader outlives this call and therefore captures the folder by value.
    if (it == caches.end())
        it = caches
                 .emplace(workFolder, SourceFactsCache([workFolder](const QString& source) {
                              return readSourceFacts(source, workFolder);
                          }))
                 .first;
    return it->second;
}

} // namespace vd
