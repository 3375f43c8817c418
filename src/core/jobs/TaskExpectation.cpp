#include "jobs/TaskExpectation.h"

#include "jobs/QualitySettings.h"
#include "jobs/TaskLine.h"

#include <QFileInfo>
#include <QSize>

namespace vd {
namespace {

constexpr auto kOn = "-1"; // how a task line writes a ticked box

bool on(const QString& line, int s) {
    return taskSubField(line, 5, s) == QLatin1String(kOn);
}

// "W:H" or "W:H:X:Y" in F3.12 (F3.9 on a DVD line) crops the scaled picture; else F4.
QSize finalSize(const QString& line, bool dvd) {
    QString crop = taskSubField(line, 3, dvd ? 9 : 12);
    crop.replace(QStringLiteral("_minus_"), QStringLiteral("-"));
    const QStringList parts =
        crop.length() >= 5 ? crop.split(':') : taskField(line, 4).toLower().split('x');
    if (parts.size() < 2)
        return {};
    bool okW = false, okH = false;
    const int w = parts[0].trimmed().toInt(&okW), h = parts[1].trimmed().toInt(&okH);
    return okW && okH ? QSize(w, h) : QSize();
}

// F3.6 holds whole seconds; "1000" stands for an unknown length.
double sourceSeconds(const QString& line) {
    bool ok = false;
    const double s = taskSubField(line, 3, 6).trimmed().toDouble(&ok);
    return ok && s > 0 && s != 1000 ? s : 0;
}

double cutSeconds(const QString& line) {
    if (isDvdTaskLine(line))
        return 0;
    const QString start = taskSubField(line, 3, 13), length = taskSubField(line, 3, 14);
    if (start.trimmed().isEmpty() || length.trimmed().isEmpty())
        return 0;
    bool ok = false;
    const double s = length.trimmed().toDouble(&ok);
    return ok && s > 0 ? s : 0;
}

} // namespace

OutputExpectation expectationForTask(const QString& line, const EncoderContext& ctx) {
    return expectationForTask(parseTaskLine(line), ctx); // throws on a bad line
}

OutputExpectation expectationForTask(const TaskSpec& task, const EncoderContext& ctx,
                                     const SourceFacts* facts) {
    const EncoderOptions opts = buildEncoderOptions(task, ctx); // throws on a bad line
    OutputExpectation e;
    if (!opts.videoCopy) {
        // A final size of fewer than five characters never crops (the encoder options agree).
        QSize size(task.scaledSize.width, task.scaledSize.height);
        if (task.finalSize) {
            const QString crop = QString::number(task.finalSize->width) + ":" +
                                 QString::number(task.finalSize->height);
            if (crop.length() >= 5)
                size = QSize(task.finalSize->width, task.finalSize->height);
        }
        e.width = size.width();
        e.height = size.height();
        // The rotate filter comes after the crop: the picture and the screen turn together.
        if (ctx.orientation == QLatin1String("Droite") ||
            ctx.orientation == QLatin1String("Gauche")) {
            std::swap(e.width, e.height);
            std::swap(e.maxWidth, e.maxHeight);
        }
    }
    e.audio = !task.boxes.noAudio;
    e.anyAudioCodec = task.boxes.audioCopy;
    const bool cut = !task.dvd && task.cutStart && task.cutLength && *task.cutLength > 0;
    // F3.6 holds whole seconds; "1000" stands for an unknown length.
    const double lineSeconds =
        task.durationSeconds > 0 && task.durationSeconds != 1000 ? task.durationSeconds : 0;
    e.seconds = cut ? *task.cutLength : lineSeconds;
    if (facts && !task.dvd) {
        // A source without sound gives an output without sound, whatever the box says.
        if (facts->sound == false)
            e.audio = false;
        // The measured length, when the line's whole seconds are its own or unknown.
        if (!cut && facts->seconds > 0 &&
            (lineSeconds == 0 || int(facts->seconds) == task.durationSeconds))
            e.seconds = facts->seconds;
    }
    // On a program stream MEncoder drops the first frames while it finds the sync.
    if (opts.dvd && e.seconds > 0) {
        e.seconds -= 0.15;
        e.tolerance += 0.15;
    }
    return e;
}

std::optional<double> taskSizeEstimateMB(const QString& line) {
    const bool dvd = isDvdTaskLine(line);
    if (on(line, 2)) { // the picture is copied: about the source's size
        const QFileInfo src(unescapePath(taskField(line, 1)));
        if (dvd || !src.isFile())
            return std::nullopt;
        return src.size() / 1048576.0;
    }
    const double cut = cutSeconds(line);
    const double seconds = sourceSeconds(line);
    if (cut <= 0 && seconds <= 0)
        return std::nullopt;
    bool ok = false;
    const int quality = taskSubField(line, 3, 1).toInt(&ok);
    if (!ok)
        return std::nullopt;
    SizeInput in;
    in.vidsize = qint64(seconds * 1000);
    if (in.vidsize < 2)
        in.vidsize = 2; // a cut alone gives the length
    in.coup2 = cut > 0 ? QString::number(cut) : QStringLiteral(" ");
    in.videoQuality = quality;
    in.audioBitrate = on(line, 11) ? QStringLiteral("0") : taskSubField(line, 3, 3);
    in.vidL = finalSize(line, dvd).width();
    return estimateSize(in).taille;
}

} // namespace vd
