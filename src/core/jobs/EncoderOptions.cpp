#include "jobs/EncoderOptions.h"

#include "jobs/TaskLine.h"
#include "platform/FileNames.h"
#include "text/QWords.h"

#include <algorithm>
#include <QRegularExpression>

namespace vd {
namespace {

int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

QString fontEncodingOption(const QString& encoding) {
    if (encoding == QLatin1String("unicode"))
        return QStringLiteral(" -unicode");
    if (encoding == QLatin1String("utf8"))
        return QStringLiteral(" -utf8");
    if (encoding == QLatin1String("iso8859-8-i"))
        return QStringLiteral(" -subfont-encoding iso8859-8 -flip-hebrew");
    if (encoding == QLatin1String("cp1255-i"))
        return QStringLiteral(" -subfont-encoding cp1255 -flip-hebrew");
    // The stored code page stands unquoted only in its own form; anything else is a quoted word.
    static const QRegularExpression iso(QStringLiteral("^iso8859-[0-9]{1,2}$"));
    if (iso.match(encoding).hasMatch())
        return QStringLiteral(" -subfont-encoding ") + encoding;
    return QStringLiteral(" -subcp ") + quoteArg(encoding);
}

// "-vf-pre LIST" words of the extra options, taken out: a later "-vf" would replace them,
// so their filters go to the head of the task's own chain instead.
QString takePreFilters(QString& extra) {
    static const QRegularExpression pre(QStringLiteral(" *-vf-pre +(\\S+)"));
    QStringList lists;
    for (auto m = pre.match(extra); m.hasMatch(); m = pre.match(extra)) {
        lists << m.captured(1);
        extra.remove(m.capturedStart(), m.capturedLength());
    }
    return lists.isEmpty() ? QString() : lists.join(',') + ",";
}

// The encoder draws subtitles on the output picture, and its automatic size (3.5 % of the
// diagonal) gives capitals of 5 pixels there: unreadable on the device. With subtitles the
// automatic size keeps its mode but gets a text scale that gives capitals of 8 to 9 pixels
// on a 160 pixel wide picture; without subtitles the option has no effect and stays as it
// was.
QString autoSubtitleSize(bool withSubtitles) {
    return withSubtitles ? QStringLiteral(" -subfont-autoscale 3 -subfont-text-scale 6 ")
                         : QStringLiteral(" -subfont-autoscale 3 ");
}

bool burnsSubtitles(const QString& extra) {
    static const QRegularExpression words(QStringLiteral("(^|\\s)-(sub|sid|ifo)(\\s|$)"));
    return words.match(extra).hasMatch();
}

// Picture subtitles (a DVD's, or a stream of the file) are scaled down with the picture; the
// encoder's default scaling keeps one pixel in five of them. Its approximate smoothing keeps
// them whole.
QString pictureSubtitleScaling(const QString& extra) {
    static const QRegularExpression words(QStringLiteral("(^|\\s)-(sid|ifo)(\\s|$)"));
    return words.match(extra).hasMatch() ? QStringLiteral("-spuaa 1 ") : QString();
}

// The scaled size "WxH"; 0x0 when it is not two numbers.
std::pair<int, int> scaledSizeOf(const QString& scaledSize) {
    const QStringList wh =
        scaledSize.split(QLatin1Char('x'), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    bool okW = false, okH = false;
    const int w = wh.size() == 2 ? wh[0].toInt(&okW) : 0;
    const int h = wh.size() == 2 ? wh[1].toInt(&okH) : 0;
    return okW && okH && w > 0 && h > 0 ? std::pair{w, h} : std::pair{0, 0};
}

// What the speed choice changes in decoding and before the scale.
struct FastDecoding {
    QString decoder;     // " -lavdopts ..."
    bool field = false;  // keep one field (every other line) before the scale
    bool deblock = true; // the deblocking filter, after the scale
};

// The speed choice: two decoding threads, and short-cuts that cannot show once the picture is
// scaled down a lot. A DVD title, whose pictures are at least 352x240, is decoded at half size
// when that is still twice the scaled size, and with the decoder's fast mode. A source picture
// at least four times as tall as the scaled one loses every other line before the scale (it
// halves the scaler's work; the scale still averages three lines or more into one), and an
// H.264 one skips the loop filter of its B-frames, which at most the next B-frame refers to.
// Once the scale averages two lines or more into one, the source's block edges are gone: the
// deblocking is left out, as on the small picture it would only smooth that picture's own 8x8
// grid (measured: the picture is closer to the source without it). Subtitles are drawn for the
// full picture, so a task with subtitle options keeps the full DVD size. (Skipping the H.264
// loop filter of all frames was measured too: errors spread to the frames that refer to them
// and blur a grainy source visibly.)
FastDecoding fastDecoding(bool dvd, const QString& scaledSize, bool subtitles,
                          const std::optional<SourcePicture>& picture, bool turned) {
    FastDecoding d;
    // H.264 decodes frames side by side: a third frame in flight keeps both cores busy while
    // the encoder works on the last one (measured 3 to 5 % faster).
    d.decoder = picture && picture->h264 && !dvd ? QStringLiteral(" -lavdopts threads=3")
                                                 : QStringLiteral(" -lavdopts threads=2");
    const auto [w, h] = scaledSizeOf(scaledSize);
    if (w == 0)
        return d;
    if (dvd && !subtitles && 2 * w <= 352 && 2 * h <= 240)
        d.decoder += QStringLiteral(":lowres=1");
    // MPEG-2's short-cuts (no mismatch control) change nothing that shows at this size.
    if (dvd) {
        d.decoder += QStringLiteral(":fast");
        d.deblock = 2 * h > 240;
    }
    if (!dvd && picture) {
        const int pictureHeight = turned ? picture->width : picture->height;
        d.deblock = pictureHeight < 2 * h;
        if (pictureHeight >= 4 * h) {
            d.field = true;
            if (picture->h264)
                d.decoder += QStringLiteral(":skiploopfilter=bidir");
        }
    }
    return d;
}

} // namespace

QString volumeFilter(int volumeStep, bool normalize, bool liveEffect) {
    QString f = QStringLiteral(" -af volume=") + QString::number(floorDiv(volumeStep, 4));
    if (normalize)
        f += QStringLiteral(",volnorm");
    if (liveEffect)
        f += QStringLiteral(",extrastereo=3.6");
    if (f == QLatin1String(" -af volume=0"))
        return QString();
    f.remove(QStringLiteral("volume=0,"), Qt::CaseInsensitive);
    return f;
}

QString pictureAdjustment(int brightness, int saturation, int contrast) {
    const int b = brightness, s = saturation;
    QString bright = QString::number(b / 20) + QString::number(b / 2 - (b / 20) * 10);
    if (bright == QLatin1String("00"))
        bright = QStringLiteral("0");
    QString sat = QString::number(s / 30) + "." + QString::number(s / 3 - (s / 30) * 10);
    if (sat == QLatin1String("1.2"))
        sat = QStringLiteral("1.0");
    const QString adj = QStringLiteral(",eq2=1.0:1.") + QString::number(contrast) +
                        QStringLiteral(":0.") + bright + ":" + sat;
    return adj == QLatin1String(",eq2=1.0:1.0:0.0:1.0") ? QString() : adj;
}

EncoderOptions buildEncoderOptions(const QString& headLine, const EncoderContext& ctx) {
    return buildEncoderOptions(parseTaskLine(headLine), ctx);
}

EncoderOptions buildEncoderOptions(const TaskSpec& task, const EncoderContext& ctx) {
    EncoderOptions o;
    o.dvd = task.dvd;
    const OptionValues& box = task.boxes;
    o.source = task.source;
    o.output = task.output;

    const int videoStep = task.videoStep;
    const int volumeStep = task.volume;
    const int saturationStep = task.saturation;
    const int contrastStep = task.contrast;
    const int brightnessStep = task.brightness;

    const bool xvid = box.xvid;
    o.videoCopy = box.videoCopy;
    o.twoPass = box.twoPass && !o.videoCopy;

    // The tag the players of the device recognise.
    o.fourCC = xvid ? QStringLiteral("XVID") : QStringLiteral("DX50");

    const QString volume = volumeFilter(volumeStep, box.normalize, box.liveEffect);

    // Without a stream id the player picks the stream by itself.
    const QString aid =
        task.audioStream ? QStringLiteral("-aid ") + QString::number(*task.audioStream) : QString();

    QString a;
    if (box.noAudio) {
        a = QStringLiteral(" -nosound ");
    } else if (box.audioCopy) {
        a = QStringLiteral(" -oac copy  -audio-preload 1.0 ");
    } else {
        // MEncoder 1.5 drops the whole decoded audio track (MP3, AAC, Vorbis) with
        // "-delay 0.1"; "-audio-delay -0.1" gives the same shift and keeps the sound.
        if (ctx.audioPreload)
            a = QStringLiteral(" -audio-preload 0.8 -audio-delay -0.1 ") + volume + " " + aid;
        else
            a = " " + volume + " " + aid;
        const QString& rate = task.sampleRate; // a word of the slider's list
        if (rate != QLatin1String("Original") && rate != QLatin1String("original frequency"))
            a += QStringLiteral(" -srate ") + rate;
        a += QStringLiteral(" -oac mp3lame -lameopts mode=");
        a += task.stereo ? QStringLiteral("0:cbr:br=") : QStringLiteral("3:cbr:br=");
        a += QString::number(task.audioBitrate) + " ";
    }
    static const QStringList noDelayExtensions = {".rm", ".rmvb", ".rv", ".mkv", ".mov", ".qt"};
    if (noDelayExtensions.contains(extensionOf(o.source)) ||
        (ctx.audioFormatSource == o.source &&
         ctx.audioFormatTag.toLower() == QLatin1String("imaadpcm")))
        a.remove(QStringLiteral(" -audio-delay -0.1"), Qt::CaseInsensitive);
    o.audio = a;

    // A DVD title is cut by its VOB list, a file by its start and length.
    // The subtitle and source words are written back from their checked values.
    QString x = extrasText(task.extras);
    // A cut through an intermediate: the source's own options write the intermediate, the
    // passes read it from the mark. Copied video can only start at a keyframe.
    const bool twoStepCut = !o.dvd && task.cutStart && task.cutLength && ctx.cut && !box.videoCopy;
    if (o.dvd) {
        x += QStringLiteral(" -demuxer 2 ");
    } else if (twoStepCut) {
        // Written below.
    } else if (task.cutStart && task.cutLength) {
        x += QStringLiteral(" -ss  ") + QString::number(*task.cutStart) + " " +
             QStringLiteral(" -endpos ") + QString::number(*task.cutLength) + " ";
    }
    const QString preFilters = takePreFilters(x);
    if (ctx.fontFile.length() > 2) {
        const QString size = (ctx.subSize == QLatin1String("auto") || ctx.subSize.isEmpty())
                                 ? autoSubtitleSize(burnsSubtitles(x))
                                 : QStringLiteral(" -subfont-text-scale ") + ctx.subSize + " ";
        const QString font = fontEncodingOption(ctx.encoding) + QStringLiteral(" -font ") +
                             quoteArg(ctx.fontFile) + " ";
        x = size + pictureSubtitleScaling(x) + font + x;
    }
    x += QStringLiteral(" -noodml ");
    o.extra = x;

    // A final size of fewer than five characters never cropped; kept so.
    QString crop;
    if (task.finalSize) {
        const QString c =
            QString::number(task.finalSize->width) + ":" + QString::number(task.finalSize->height);
        if (c.length() >= 5)
            crop = QStringLiteral(",crop=") + c;
    }
    const QString scaled =
        QString::number(task.scaledSize.width) + "x" + QString::number(task.scaledSize.height);
    const QString scaleCrop = QStringLiteral("scale=") + QString::number(task.scaledSize.width) +
                              ":" + QString::number(task.scaledSize.height) + crop;

    const QString adjustment = pictureAdjustment(brightnessStep, saturationStep, contrastStep);

    // The device shows a turned picture when held sideways.
    QString rotation;
    if (ctx.orientation == QLatin1String("Droite"))
        rotation = QStringLiteral(",rotate=2");
    else if (ctx.orientation == QLatin1String("Gauche"))
        rotation = QStringLiteral(",rotate=1");

    const QString deinterlace = box.deinterlace ? QStringLiteral("pp=lb,") : QString();
    const QString ivtc = box.ivtc ? QStringLiteral("pullup,softskip,") : QString();
    QString bframes, quality;
    if (xvid) {
        bframes = box.bFrames ? QStringLiteral("max_bframes=2:") : QStringLiteral("max_bframes=0:");
        quality =
            box.vhq
                ? QStringLiteral("nopacked:noqpel:nogmc:notrellis:vhq=4:profile=asp5:threads=2:")
                : QStringLiteral("nopacked:noqpel:nogmc:notrellis:profile=asp5:threads=2:");
    } else {
        bframes =
            box.bFrames ? QStringLiteral(":vmax_b_frames=2") : QStringLiteral(":vmax_b_frames=0");
        quality = box.vhq
                      ? QStringLiteral(
                            ":v4mv:mbd=2:trell:dia=-1:last_pred=3:vqcomp=0.6:vstrict=1:threads=2")
                      : QStringLiteral(":mbd=1:last_pred=2:vstrict=1:threads=2");
        // A picture of at most 160x128 is too small to share: the second encoding thread
        // only waits for the first, on the core that the decoder needs.
        if (ctx.fastDecode)
            quality.remove(QStringLiteral(":threads=2"));
    }
    QString ofps = QStringLiteral(" ");
    if (box.forceFramerate) {
        const std::optional<QString> rate =
            checkedFrameRate(QString(ctx.framerate).replace(',', '.'));
        if (!rate)
            throw TaskLineError("field F5.14: the frame rate to force is not one from 1 to 120");
        ofps = QStringLiteral(" -ofps ") + *rate + " ";
    }

    // Post-processing first, so that scaling works on the cleaned picture; a turned source is
    // set upright before anything else. With the speed choice the deblocking runs on the
    // small picture instead (on the full one it costs about as much as the decoding), or not
    // at all when the scale hides the source's blocks.
    const bool turned = preFilters.contains(QLatin1String("rotate=1")) ||
                        preFilters.contains(QLatin1String("rotate=2"));
    const FastDecoding fast =
        ctx.fastDecode && !o.videoCopy
            ? fastDecoding(o.dvd, scaled, burnsSubtitles(x), ctx.sourcePicture, turned)
            : FastDecoding{};
    if (ctx.fastDecode)
        o.filters = preFilters + deinterlace + ivtc +
                    (fast.field ? QStringLiteral("field,") : QString()) + scaleCrop +
                    (fast.deblock ? QStringLiteral(",pp=ac") : QString()) + rotation + adjustment;
    else
        o.filters = preFilters + QStringLiteral("pp=ac,") + deinterlace + ivtc + scaleCrop +
                    rotation + adjustment;
    o.decoder = fast.decoder;
    // Bicubic scaling with the speed choice: as sharp at these sizes, and cheaper.
    const QString scaler =
        ctx.fastDecode ? QStringLiteral("  -sws 2 ") : QStringLiteral("  -sws 9 ");

    o.videoBitrate = QString::number(videoStep * 14 + 80);
    QString D = o.decoder;
    QString A = o.audio;
    QString X = o.extra;
    QString V = o.filters;
    QString scale = scaler, rate = ofps;
    if (twoStepCut) {
        // Every frame a keyframe and the sound as samples, so that the second step can start
        // on any frame; the stream choice, subtitles, filters and frame rate are applied here.
        const double offset = std::max(0.0, *task.cutStart - ctx.cut->landing);
        o.cutIntermediate = ctx.cut->intermediate;
        const QString seek =
            ctx.cut->seekTo ? QStringLiteral(" -ss ") + QString::number(*ctx.cut->seekTo, 'f', 3)
                            : QString();
        QString sound = QStringLiteral(" -oac pcm ") + aid;
        if (box.noAudio)
            sound = QStringLiteral(" -nosound");
        else if (box.audioCopy)
            sound = QStringLiteral(" -oac copy");
        // Frames decoded side by side come out late, and the first ones are written twice
        // in their place: the intermediate would start early by that many frames.
        static const QRegularExpression threads(QStringLiteral("threads=[0-9]+:?"));
        QString decoder = QString(D).remove(threads);
        if (decoder == QLatin1String(" -lavdopts "))
            decoder.clear();
        o.cutPrepare = X + decoder + seek + QStringLiteral(" -endpos ") +
                       QString::number(offset + *task.cutLength, 'f', 3) + " -vf " + V +
                       QStringLiteral(",harddup") + scaler + ofps +
                       QStringLiteral("-ovc lavc -lavcopts vcodec=ffvhuff") + sound + " -o " +
                       quoteArg(o.cutIntermediate);
        // MEncoder never ends an encode whose -endpos falls within the last tenth of a
        // second of its input when it encodes the sound: the end is asked half a second
        // past the intermediate's.
        X = QStringLiteral(" -ss ") + QString::number(offset, 'f', 3) +
            QStringLiteral(" -endpos ") + QString::number(*task.cutLength + 0.5, 'f', 1) +
            QStringLiteral(" -noodml ");
        if (!aid.isEmpty())
            A.remove(aid);
        D.clear();
        V = QStringLiteral("harddup");
        scale = QStringLiteral(" ");
        rate = QStringLiteral(" ");
    }
    // The intermediate already holds every frame the passes need.
    const QString dup = twoStepCut ? QString() : QStringLiteral(",harddup");
    const QString& K = o.videoBitrate;
    const QString& T = o.fourCC;
    const QString P = quoteArg(ctx.writePath.isEmpty() ? o.output : ctx.writePath);
    if (o.videoCopy) {
        o.singlePass = A + " " + X + QStringLiteral(" -ovc copy -o ") + P;
    } else if (xvid) {
        const QString chain = QStringLiteral(",dsize=-1") + dup + scale + rate;
        o.singlePass = A + " " + X + D + " -vf " + V + chain + " -ovc xvid -xvidencopts " +
                       quality + bframes + "bitrate=" + K + " -ffourcc " + T + " -o " + P;
        o.pass1 = X + D + " -nosound -vf " + V + chain +
                  " -ovc xvid -xvidencopts vhq=4:" + bframes + "bitrate=" + K + ":pass=1" +
                  " -ffourcc " + T + " -o " + P;
        o.pass2 = A + " " + X + D + " -vf " + V + chain +
                  " -ovc xvid -xvidencopts vhq=4:" + bframes + "bitrate=" + K + ":pass=2" +
                  " -ffourcc " + T + " -o " + P;
    } else {
        const QString chain = dup + scale + rate;
        o.singlePass = A + " " + X + D + " -vf " + V + chain + " -ovc lavc -lavcopts vcodec=mpeg4" +
                       quality + bframes + ":vbitrate=" + K + " -ffourcc " + T + " -o " + P;
        o.pass1 = X + D + " -nosound -vf " + V + chain +
                  " -ovc lavc -lavcopts vcodec=mpeg4:turbo:vhq" + bframes + ":vbitrate=" + K +
                  ":vpass=1" + " -ffourcc " + T + " -o " + P;
        o.pass2 = A + " " + X + D + " -vf " + V + chain + " -ovc lavc -lavcopts vcodec=mpeg4:vhq" +
                  bframes + ":vbitrate=" + K + ":vpass=2" + " -ffourcc " + T + " -o " + P;
    }
    return o;
}

} // namespace vd
