/*
 * Builds the command line for the slave-mode player and interprets the text it sends back.
 * LineSplitter turns raw output into whole lines, and handleInputLine matches one such line
 * against the few answers it knows. Between calls, state lives only in the splitter's unfinished
 * line and in the caller's PlayerClock. Short VOBs take their position from percent answers and
 * other sources from time answers, so the two kinds never compete for it.
 */
#include "player/PlayerProtocol.h"

#include "jobs/TaskLine.h"
#include "platform/Numbers.h"
#include "platform/SystemUtils.h"
#include "text/QWords.h"

namespace vd {
namespace {

// Video and sound outputs, tried in order. The sound ends in "null": left to its own
// fallbacks on a machine without a sound server, the player picks an output that never
// plays, and the picture stops at its first frame.
const QString kVideoOut = QStringLiteral("xv,x11,");
const QString kAudioOut = QStringLiteral("pulse,alsa,null");

// Blanks and control characters off both ends.
QString trimmed(const QString& line) {
    qsizetype b = 0, e = line.size();
    while (b < e && line[b].unicode() <= ' ')
        ++b;
    while (e > b && line[e - 1].unicode() <= ' ')
        --e;
    return line.mid(b, e - b);
}

} // namespace

QString playerProgram(const QString& workFolder) {
    return workFolder + "/mplayer";
}

QStringList playerArguments(const PlayerStart& s) {
    if (s.media.isEmpty())
        return {};
    QStringList a{"-quiet", "-vo", kVideoOut, "-slave", "-identify"};
    a << "-wid" << QString::number(s.windowId);
    a << "-colorkey"
      << "0x101010";
    a << "-nokeepaspect"
      << "-framedrop"
      << "-osdlevel"
      << "0"
      << "-loop"
      << "0"
      << "-autosync"
      << "100";
    // Integer division maps the slider's 0..360 to 0..90. The filters form one comma-separated
    // list: slider 200 with both options on gives "volume=50,volnorm,extrastereo=3.6".
    QString filters = "volume=" + QString::number(s.audio.volume / 4);
    if (s.audio.normalize)
        filters += ",volnorm";
    if (s.audio.liveEffect)
        filters += ",extrastereo=3.6";
    a << "-af" << filters;
    // Without an id the option is left out and the player picks the stream itself.
    if (const auto id = audioStreamId(s.audio.nb_audio))
        a << "-aid" << QString::number(*id);
    if (s.audio.noAudio)
        a << "-nosound";
    else
        a << "-ao" << kAudioOut;
    // Where xv is missing, x11 draws the picture unscaled unless told to zoom; the panel
    // must show the whole picture at the panel's size.
    a << "-vo" << kVideoOut << "-zoom";
    a << "--";
    a << s.media;
    return a;
}

QStringList LineSplitter::feed(const QByteArray& chunk) {
    // Whatever follows the NUL in this chunk is dropped, line feeds included, and the next chunk
    // continues the same line: "ab\0c\n" and then "d\n" give "abd".
    const qsizetype nul = chunk.indexOf('\0');
    data_ += nul < 0 ? chunk : chunk.left(nul);
    QStringList lines;
    qsizetype lf;
    while ((lf = data_.indexOf('\n')) >= 0) {
        // Decoding waits for the whole line, so a multi-byte character split across two reads is
        // joined first.
        lines << QString::fromLocal8Bit(data_.left(lf));
        data_.remove(0, lf + 1);
    }
    return lines;
}

bool isShortVob(const QString& sourcePath, qint32 durationSeconds) {
    // A duration of 0 also counts as short.
    return sourcePath.toLower().endsWith(".vob") && durationSeconds < 600;
}

PlayerLine handleInputLine(const QString& raw, const QString& sourcePath, qint32 duration,
                           PlayerClock& clock) {
    // Lines can arrive with a trailing carriage return, which would defeat the exact comparison at
    // the end.
    const QString line = trimmed(raw);
    const bool shortVob = isShortVob(sourcePath, duration);
    static const QString percent = QStringLiteral("ANS_PERCENT_POSITION=");
    static const QString time = QStringLiteral("ANS_TIME_POSITION=");
    if (line.startsWith(percent)) {
        const auto value = strictInt(line.mid(percent.size(), 4));
        // A rejected answer returns before the clock is touched, so the last good position stays.
        if (!value || *value < 0 || *value > 100)
            return PlayerLine::Other;
        clock.percentPos = *value;
        if (shortVob) {
            // Multiplying first keeps the precision: 33 percent of 599 s is 19767 / 100 = 197.
            // With a duration under 600 the product stays below 60000.
            clock.position = clock.percentPos * duration / 100;
            clock.timeLabel = FormatSeconds(clock.position);
        }
        return PlayerLine::Percent;
    }
    if (line.startsWith(time)) {
        if (shortVob)
            return PlayerLine::Other;
        // Takes the whole seconds between "=" and ".": "ANS_TIME_POSITION=83.4" gives 83.
        const auto value = strictInt(ExtractWord(ExtractWord(line, 2, '='), 1, '.'));
        if (!value)
            return PlayerLine::Other;
        int t = *value;
        // The first time reported becomes the zero point, as a stream need not start at 0: a first
        // answer of 40 shows 00:00:00, and a later 52 gives position 12.
        if (clock.timeShift == -1) {
            clock.timeShift = t;
            clock.position = 0;
            clock.timeLabel = "00:00:00";
        } else {
            if (t < 0)
                t = 0;
            clock.position = t - clock.timeShift;
            clock.timeLabel = FormatSeconds(clock.position);
        }
        return PlayerLine::Time;
    }
    if (line == QLatin1String("Starting playback..."))
        return PlayerLine::StartingPlayback;
    return PlayerLine::Other;
}

QString embeddingPlatform(const QString& waylandDisplay, const QString& display,
                          const QString& chosenPlatform) {
    // An explicit choice wins, and the override needs both displays: "wayland-0" with ":0" and no
    // chosen platform gives "xcb".
    if (!chosenPlatform.isEmpty() || waylandDisplay.isEmpty() || display.isEmpty())
        return {};
    return QStringLiteral("xcb");
}

} // namespace vd
