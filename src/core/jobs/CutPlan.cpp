#include "jobs/CutPlan.h"

#include "platform/ProcessRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace vd {
namespace {

// Decoding this much from the start costs less than a probe.
constexpr double kNearStart = 1.0;
// How far before the mark each further probe seeks: most files have a keyframe every 10 s or
// less; past a few minutes it is cheaper to decode from the start than to keep probing.
constexpr double kStepsBack[] = {0, 1, 3, 10, 30, 90};
// A landing this close after the mark is the mark (the reader's clock rounding).
constexpr double kSlack = 0.0005;

} // namespace

CutPlan planCut(double mark, const SeekProbe& probe) {
    CutPlan fromStart;
    if (mark <= kNearStart)
        return fromStart;
    // The readers count from the first frame's own time (an MPEG stream may start at 0.54 s).
    const std::optional<double> start = probe(std::nullopt);
    if (!start)
        return fromStart;
    for (const double back : kStepsBack) {
        const double seekTo = mark - back;
        if (seekTo <= kNearStart)
            return fromStart;
        const std::optional<double> landing = probe(seekTo);
        if (!landing)
            return fromStart;
        const double at = *landing - *start;
        // A seek that ends at the start did not work, or found no keyframe after it.
        if (at <= kSlack)
            return fromStart;
        if (at <= mark + kSlack)
            return CutPlan{seekTo, at, {}};
    }
    return fromStart;
}

bool seekKeepsSound(const QString& source) {
    static const QStringList programStreams{"mpg", "mpeg", "vob", "mpe", "m2p", "ps"};
    return !programStreams.contains(QFileInfo(source).suffix().toLower());
}

std::optional<double> probeSeekLanding(const QString& workFolder, const QString& source,
                                       std::optional<double> seekTo) {
    // The player reads its commands from a file: answer where it stands, then quit.
    QTemporaryDir dir(workFolder + "/probe-XXXXXX");
    if (!dir.isValid())
        return std::nullopt;
    const QString commands = dir.filePath("commands");
    QFile file(commands);
    if (!file.open(QIODevice::WriteOnly) || file.write("get_property time_pos\nquit\n") < 0)
        return std::nullopt;
    file.close();
    ProcessRunner runner;
    runner.setProgram(workFolder + "/mplayer");
    QStringList args{"-slave", "-quiet", "-noconfig",       "all", "-nosound", "-vo",
                     "null",   "-input", "file=" + commands};
    if (seekTo)
        args << "-ss" << QString::number(*seekTo, 'f', 3);
    args << QFileInfo(source).absoluteFilePath(); // never taken for an option
    runner.setArguments(args);
    runner.setWorkingDirectory(workFolder);
    runner.setCaptureOutput(true);
    runner.setOwnProcessGroup(true);
    const ProcessRunner::Result r = runner.runAndWait(10000);
    if (r.status != ProcessRunner::Result::Status::Finished)
        return std::nullopt;
    static const QRegularExpression answer(QStringLiteral("ANS_time_pos=([0-9.]+)"));
    const auto m = answer.match(QString::fromLocal8Bit(r.output));
    bool ok = false;
    const double at = m.hasMatch() ? m.captured(1).toDouble(&ok) : 0;
    return ok ? std::optional<double>(at) : std::nullopt;
}

QString cutIntermediatePath(const QString& workFolder) {
    return workFolder + "/Temp_cut.avi";
}

} // namespace vd
