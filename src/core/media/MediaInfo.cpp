/*
 * Describes a media source by running the player through a script and reading the "ID_..." lines
 * it logs. mplayer_VidInfo() does it in one blocking call: identify, parse, learn the container's
 * peculiarities, run again for the length if needed, then derive the window's values. The steps
 * share one SourceDescription and build on each other, so their order matters. The other functions
 * let a caller take the same steps one by one. Script and logs have fixed names in the working
 * folder, so two runs must not share a folder at the same time.
 */
#include "media/MediaInfo.h"
#include "text/LineFiles.h"
#include "text/Quoting.h"

#include "platform/ProcessRunner.h"

#include "media/Mp4Facts.h"
#include "platform/FileNames.h"
#include "platform/SystemUtils.h"
#include "text/QWords.h"

#include <cmath>
#include <csignal>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <unistd.h>

namespace vd {

namespace {

// Keys are in lower case because EvalFourCC() lowers its argument; an entry added with capitals
// would not be found. Shorter codes are padded to four characters, as in "rle " with its trailing
// space. The table is built on the first call and then shared by reference.
const QHash<QString, QString>& fourCCTable() {
    static const QHash<QString, QString> table{
        {"3iv1", "Video Codec Used - 3IVX"},
        {"3iv2", "Video Codec Used - 3IVX"},
        {"aasc", "Video Codec Used - Autodesk Animator"},
        {"afl1", "Video Codec Used - Autodesk Animator"},
        {"aflc", "Video Codec Used - Autodesk Animator"},
        {"adv1", "Video Codec Used - Wave Codec"},
        {"advj", "Video Codec Used - Avid M-JPEG"},
        {"aem1", "Video Codec Used - Array VideoONE"},
        {"ampg", "Video Codec Used - Array VideoONE"},
        {"anim", "Video Codec Used - Intel RDX"},
        {"ap41", "Video Codec Used - Angel Potion"},
        {"asv1", "Video Codec Used - ASUS Video"},
        {"asv2", "ASUS Video 2"},
        {"asvx", "ASUS Video 2.0"},
        {"aur2", "Aura 2 - YUV 422"},
        {"aura", "Aura 1 - YUV 411"},
        {"avrn", "Avid M-JPEG"},
        {"bink", "Bink Video"},
        {"bt20", "Prosumer Video"},
        {"btcv", "Composite Video"},
        {"bw10", "Broadway MPEG"},
        {"cc12", "Intel YUV12"},
        {"cdvc", "Canopus DV"},
        {"cfcc", "DPS Perception"},
        {"cgdi", "Office 97 Camcorder"},
        {"cham", "Caviara Champagne"},
        {"cmyk", "Uncompressed CMYK"},
        {"cjpg", "Creative Labs WebCam"},
        {"cpla", "Weitek YUV 4:2:0"},
        {"cram", "MS Video 1"},
        {"wham", "MS Video 1"},
        {"cvid", "Cinepak"},
        {"cwlt", "MS Colour WLT DIB"},
        {"cyuv", "Creative YUV"},
        {"cyuy", "ATI YUV"},
        {"d261", "Intel H.261"},
        {"d263", "Intel H.263"},
        {"i263", "Intel H.263"},
        {"div3", "DivX 3"},
        {"div4", "DivX 4"},
        {"div5", "DivX 5"},
        {"dx50", "DivX 5"},
        {"divx", "DivX"},
        {"dmb1", "Matrox RR Hardware"},
        {"dmb2", "Paradigm M-JPEG"},
        {"dsvd", "VFW Based DV"},
        {"duck", "Truemotion S"},
        {"dv25", "DVCPRO - 25Mb/s"},
        {"dv50", "DVCPRO - 50Mb/s"},
        {"dvsd", "microVideo DV300SW Firewire"},
        {"dve2", "DVE-2"},
        {"dvx1", "DVX1000SP"},
        {"dvx2", "DVX2000S"},
        {"dvx3", "DVX3000S"},
        {"dxtn", "DirectX Texture"},
        {"elk0", "Elsa"},
        {"ekq0", "Elsa Quick"},
        {"escp", "Escape"},
        {"etv1", "eTreppid Video"},
        {"etv2", "eTreppid Video"},
        {"etvc", "eTreppid Video"},
        {"fljp", "Field Encoded M-JPEG"},
        {"frwa", "Forward Motion /w Alpha"},
        {"frwd", "Forward Motion"},
        {"fvf1", "Fractal Video Frame"},
        {"glzw", "Motion LZW"},
        {"gpeg", "Motion JPEG"},
        {"mjpg", "Motion JPEG"},
        {"gwlt", "MS Greyscale WLT DIB"},
        {"h260", "Intel Conferencing"},
        {"h261", "Intel Conferencing"},
        {"h262", "Intel Conferencing"},
        {"h263", "Intel Conferencing"},
        {"h264", "Intel Conferencing"},
        {"h265", "Intel Conferencing"},
        {"h266", "Intel Conferencing"},
        {"h267", "Intel Conferencing"},
        {"h268", "Intel Conferencing"},
        {"h269", "Intel Conferencing"},
        {"hfyu", "Huffman YUV/RGB Lossless"},
        {"hmcr", "Rendition"},
        {"hmrr", "Rendition"},
        {"iclb", "CellB"},
        {"igor", "Power DVD"},
        {"ijpg", "Intergraph JPEG"},
        {"ilvc", "Intel Layered Video"},
        {"ir21", "Intel Indeo 2.1"},
        {"iraw", "Intel Uncompressed UYUV"},
        {"iv30", "Intel Indeo 3"},
        {"iv31", "Intel Indeo 3"},
        {"iv33", "Intel Indeo 3"},
        {"iv34", "Intel Indeo 3"},
        {"iv35", "Intel Indeo 3"},
        {"iv36", "Intel Indeo 3"},
        {"iv37", "Intel Indeo 3"},
        {"iv38", "Intel Indeo 3"},
        {"iv39", "Intel Indeo 3"},
        {"iv32", "Intel Indeo 3.2"},
        {"iv40", "Intel Indeo 4.1 Interactive"},
        {"iv41", "Intel Indeo 4.1 Interactive"},
        {"iv42", "Intel Indeo 4.1 Interactive"},
        {"iv43", "Intel Indeo 4.1 Interactive"},
        {"iv44", "Intel Indeo 4.1 Interactive"},
        {"iv45", "Intel Indeo 4.1 Interactive"},
        {"iv46", "Intel Indeo 4.1 Interactive"},
        {"iv47", "Intel Indeo 4.1 Interactive"},
        {"iv48", "Intel Indeo 4.1 Interactive"},
        {"iv49", "Intel Indeo 4.1 Interactive"},
        {"iv50", "Intel Indeo 5.0 Interactive"},
        {"jbyr", "Kensington Codec"},
        {"jpeg", "MS Jpeg Still"},
        {"jpgl", "JPEG Light"},
        {"kmvc", "Karl Morton's Codec"},
        {"l261", "Lead H.261"},
        {"l263", "Lead H.263"},
        {"lcmw", "Motion CMW"},
        {"lead", "Lead Video Codec"},
        {"lgry", "Lead Greyscale Image"},
        {"ljpg", "Lead M-JPEG"},
        {"m261", "MS H.261"},
        {"m263", "MS H.263"},
        {"m4s2", "MS ISO MPEG4 V2"},
        {"mc12", "ATI Motion Compensation"},
        {"mcam", "ATI Motion Compensation"},
        {"mj2c", "Morgan Motion JPEG 2000"},
        {"mmes", "Matrox MPEG-2 ES"},
        {"mp2a", "Media Excel MPEG2 Audio"},
        {"mp2t", "Media Excel MPEG2 Transport"},
        {"mp2v", "Media Excel MPEG2 Video"},
        {"mp42", "MS MPEG-4"},
        {"mp43", "MS MPEG-4"},
        {"mp4s", "MS MPEG-4"},
        {"mpg4", "MS MPEG-4"},
        {"mp4a", "Media Excel MPEG4 Audio"},
        {"mp4t", "Media Excel MPEG4 Transport"},
        {"mp4v", "Media Excel MPEG4 Video"},
        {"mpeg", "MPEG"},
        {"mpgi", "Sigma Designs Editable MPEG"},
        {"mrca", "Fast Multimedia"},
        {"mrle", "MS Run Length Encoded"},
        {"msvc", "MS Video 1 - Original VFW!"},
        {"mszh", "AVImszh"},
        {"mtx1", "Matrox MJPEG Variant"},
        {"mtx2", "Matrox MJPEG Variant"},
        {"mtx3", "Matrox MJPEG Variant"},
        {"mtx4", "Matrox MJPEG Variant"},
        {"mtx5", "Matrox MJPEG Variant"},
        {"mtx6", "Matrox MJPEG Variant"},
        {"mtx7", "Matrox MJPEG Variant"},
        {"mtx8", "Matrox MJPEG Variant"},
        {"mtx9", "Matrox MJPEG Variant"},
        {"mwv1", "Aware Motion Wavelets"},
        {"ntn1", "Nogatech Video Compression 1"},
        {"nvds", "Nvidia Texture Format"},
        {"nvhs", "Nvidia Texture Format"},
        {"nvvu", "Nvidia Texture Format"},
        {"nvs0", "Nvidia Texture Format"},
        {"nvs1", "Nvidia Texture Format"},
        {"nvs2", "Nvidia Texture Format"},
        {"nvs3", "Nvidia Texture Format"},
        {"nvs4", "Nvidia Texture Format"},
        {"nvs5", "Nvidia Texture Format"},
        {"nvt0", "Nvidia Texture Format"},
        {"nvt1", "Nvidia Texture Format"},
        {"nvt2", "Nvidia Texture Format"},
        {"nvt3", "Nvidia Texture Format"},
        {"nvt4", "Nvidia Texture Format"},
        {"nvt5", "Nvidia Texture Format"},
        {"pdvc", "IO Data Device's DVC"},
        {"pgvv", "Radius Video Vision"},
        {"phmo", "Photomotion"},
        {"pim1", "Pegasus Imaging Codec"},
        {"pim2", "Pegasus Imaging Codec"},
        {"pimj", "Pegasus Imaging Codec"},
        {"pixl", "Pinnacle Video XL"},
        {"pvez", "Horizons Tech. PowerEZ"},
        {"pvmm", "PacketVideo Corp MPEG-4"},
        {"pvw2", "Pegasus Wavelet Compression"},
        {"qpeg", "Q-Team 8bit Seamless"},
        {"rgbt", "Conexant 32Bit"},
        {"rle ", "Run Length Encoded"},
        {"rle4", "Run Length Encoded 4bpp"},
        {"rle8", "Run Length Encoded 8bpp"},
        {"rmp4", "Sigma MPEG-4 AS"},
        {"rt21", "Intel RealTime 2.1"},
        {"rv20", "Real Video G2"},
        {"rv30", "Real Video 8"},
        {"rvx ", "Intel RDX"},
        {"s422", "VideoCap C210 YUV"},
        {"san3", "Direct DivX 3.11a Copy"},
        {"sdcc", "Sun Digital Camera"},
        {"sfmc", "CrystalNet Surface Fitting"},
        {"smsc", "Radius Proprietary"},
        {"smsd", "Radius Proprietary"},
        {"smsv", "WorldConnect Wavelet"},
        {"sp54", "SunPlus"},
        {"spig", "Radius Spigot"},
        {"sqz2", "MS VXtreme V2"},
        {"sv10", "Sorenson Media Video R1"},
        {"stva", "ST CMOS Imager Data"},
        {"stvb", "ST CMOS Imager Data"},
        {"stvc", "ST CMOS Imager Data"},
        {"stvx", "ST CMOS Imager Data"},
        {"stvy", "ST CMOS Imager Data"},
        {"svq1", "Sorenson QuickTime"},
        {"svq2", "QuickTime"},
        {"svq3", "QT Alternative"},
        {"tlms", "Motion Intraframe"},
        {"tlst", "Motion Intraframe"},
        {"tmic", "Motion Intraframe"},
        {"tm20", "TrueMotion 2.0"},
        {"tm2x", "TrueMotion 2.X"},
        {"tmot", "TrueMotion S"},
        {"tr20", "TrueMotion RT 2.0"},
        {"tscc", "TechSmith Screen Cap"},
        {"tv10", "Tecomac Low Bitrate"},
        {"tvjp", "Pinnacle/Truevision"},
        {"tvmj", "Pinnacle/Truevision"},
        {"ty2c", "Trident"},
        {"ty2n", "Trident"},
        {"ty0n", "Trident"},
        {"ucod", "ClearVideo"},
        {"ulti", "Ultimotion"},
        {"v261", "Lucent VX2000S"},
        {"vx2k", "Lucent VX2000S"},
        {"v655", "Vitec YUV 4:2:2"},
        {"vcr1", "ATI Video 1"},
        {"vcr2", "ATI Video 2"},
        {"vdct", "VideoMaker Pro DIB"},
        {"vdom", "VDOWave"},
        {"vdow", "VDOLive"},
        {"vdtz", "VideoTizer YUV"},
        {"vgpx", "VideoGramPix"},
        {"vifp", "VFAPI"},
        {"vids", "YUV 4:2:2 CCIR 601"},
        {"vivo", "Vivo H.263"},
        {"vixl", "Miro Video XL"},
        {"vlv1", "VideoLogic"},
        {"vp30", "On2 VP3"},
        {"vp31", "On2 VP3"},
        {"vssv", "Vanguard VSS Video"},
        {"vx1k", "Lucent VX1000S"},
        {"vxsp", "Lucent VX1000SP"},
        {"vyu9", "ATI Planar YUV"},
        {"vyuy", "ATI Packed YUV"},
        {"wbvc", "Winbond W9960"},
        {"winx", "Winnov Software"},
        {"wjpg", "Winbond JPEG"},
        {"wnv1", "Winnov Hardware"},
        {"x263", "Xirlink H.263"},
        {"xvid", "XviD MPEG4"},
        {"xlv0", "NetXL XL Video Decoder"},
        {"xmpg", "XING I-Frame MPEG"},
        {"xwv0", "XiWave Video"},
        {"xwv1", "XiWave Video"},
        {"xwv2", "XiWave Video"},
        {"xwv3", "XiWave Video"},
        {"xwv4", "XiWave Video"},
        {"xwv5", "XiWave Video"},
        {"xwv6", "XiWave Video"},
        {"xwv7", "XiWave Video"},
        {"xwv8", "XiWave Video"},
        {"xwv9", "XiWave Video"},
        {"y411", "YUV 4:1:1"},
        {"y41p", "Conexant Brooktree 4:1:1"},
        {"yc12", "YUV 12"},
        {"yuv8", "Caviar YUV8"},
        {"yuy2", "RAW YUV 4:2:2"},
        {"yuyv", "Canopus"},
        {"zpeg", "Metheus Video Zipper"},
        {"zygo", "ZyGoVideo"},
    };
    return table;
}

// Only whole numbers pass: an empty text or "12.5" throws, and the message carries the log line it
// came from.
qint64 toInteger(const QString& text, const QString& line) {
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    if (!ok)
        throw MediaError(
            QString("'%1' is not a valid integer value (%2)").arg(text, line).toStdString());
    return n;
}

// The player writes "." but some builds print the locale's ",".
double toDecimal(QString text, const QString& line) {
    const int comma = text.indexOf(',');
    if (comma >= 0)
        text[comma] = '.';
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok)
        throw MediaError(
            QString("'%1' is not a valid floating point value (%2)").arg(text, line).toStdString());
    return d;
}

// The second word of "Stream 128" is "128", which matches the id. Once a language is added that
// word becomes "128:", so a repeated language line doesn't add a second one.
void appendLanguage(QStringList& entries, const QString& id, const QString& language) {
    for (QString& e : entries)
        if (ExtractWord(e, 2, ' ') == id)
            e += ": " + language;
}

QStringList logLines(const QString& text) {
    // Either character ends a line, so text rewritten in place with carriage returns is split too,
    // and the empty piece inside "\r\n" is skipped.
    return text.split(QRegularExpression("[\r\n]"), Qt::SkipEmptyParts);
}

// A file that can't be opened reads as empty text, which the parsers treat as a log without any
// facts.
QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll());
}

// The trailing space is needed, because both commands put the quoted source directly after these
// options. One frame with null video and audio output is enough to make the player print its
// facts.
const QString kIdentifyOptions = "-frames 1 -quiet -vo null -ao null -identify ";

} // namespace

QString EvalFourCC(const QString& SrcFourCC) {
    return fourCCTable().value(SrcFourCC.toLower(), "Unknown Codec");
}

QString roundedFixed(double value, int decimals) {
    // The value is first cut to five significant digits, then printed with fixed decimals:
    // 29.97003 becomes 29.97 and reads "29.970" with three. Zero and non-finite values skip this
    // step.
    if (value != 0 && std::isfinite(value))
        value = QString::number(value, 'g', 5).toDouble();
    return QString::number(value, 'f', decimals);
}

// Takes one log line and stores at most one fact from it; lines with no known key change nothing.
// Keys are searched anywhere in the line and the first matching branch wins, so a new key that
// contains another one must be tested before it. A number that can't be read throws MediaError and
// leaves the facts of earlier lines in place.
void applyIdentifyLine(const QString& line, SourceDescription& d) {
    EnumVid& v = d.VidInfo;
    const auto has = [&](const char* key) { return line.contains(QLatin1String(key)); };
    // The value ends at a second "=", should the line have one.
    const QString value = ExtractWord(line, 2, '=');
    if (has("ID_AUDIO_ID")) {
        const QString entry = "Stream " + value;
        // The player may name a stream more than once. The bare entry and the one with a language
        // both count as known, and the ": " keeps "Stream 1" from matching "Stream 12". Leaving
        // here also keeps the stream count equal to the entries added.
        for (const QString& e : d.audioStreams)
            if (e == entry || HasSubstring(e, entry + ": "))
                return;
        d.audioStreams << entry;
        ++v.dsMediaAudioStreams;
    } else if (has("ID_SUBTITLE_ID")) {
        d.subtitleStreams << "Subtitle " + value;
        ++v.dsMediaSubStreams;
    } else if (has("ID_AID_") && has("_LANG")) {
        // Split at underscores, "ID_AID_128_LANG=en" has the stream id "128" as its third word.
        // The stream must already be listed, since a language for an unknown id is dropped.
        appendLanguage(d.audioStreams, ExtractWord(line, 3, '_'), value);
    } else if (has("ID_SID_") && has("_LANG")) {
        appendLanguage(d.subtitleStreams, ExtractWord(line, 3, '_'), value);
    } else if (has("ID_VIDEO_FORMAT")) {
        v.dsMediaVideoFourCC = value;
        v.dsMediaVideoComp = EvalFourCC(value);
    } else if (has("ID_VIDEO_BITRATE")) {
        // Stored in thousands of bits per second and rounded down: 1500000 gives 1500.
        v.dsMediaBitrate = toInteger(value, line) / 1000;
    } else if (has("ID_VIDEO_WIDTH")) {
        // A size of zero is replaced by 720 here and by 576 for the height, so later size
        // arithmetic doesn't meet a zero.
        v.dsMediaVideoWidth = value == "0" ? "720" : value;
    } else if (has("ID_VIDEO_HEIGHT")) {
        v.dsMediaVideoHeight = value == "0" ? "576" : value;
    } else if (has("ID_VIDEO_FPS")) {
        v.FPS = toDecimal(value, line);
    } else if (has("ID_VIDEO_ASPECT")) {
        v.dsMediaVideoAspect = toDecimal(value, line);
        // The height is worked out again from the width, so the shape is right with square pixels:
        // 720 wide at 1.3333 gives 720000 / 1333 = 540. It uses the width read so far, so the
        // width line has to come first, and a height line that comes later replaces the result. An
        // aspect of 0 means unknown and leaves the height alone.
        if (v.dsMediaVideoAspect > 0) {
            // The player prints four decimals; the epsilon keeps 1.0010 from flooring to
            // 1000 through its binary fraction.
            const qint64 per1000 = qint64(std::floor(v.dsMediaVideoAspect * 1000 + 1e-6));
            // An aspect below 0.001 floors to zero and would divide by zero below.
            if (per1000 == 0)
                throw MediaError(QString("Division by zero (%1)").arg(line).toStdString());
            v.dsMediaVideoHeight =
                QString::number(toInteger(v.dsMediaVideoWidth, line) * 1000 / per1000);
        }
    } else if (has("ID_AUDIO_CODEC")) {
        v.dsMediaAudioFormatTag = value.toUpper();
    } else if (has("ID_AUDIO_BITRATE")) {
        const qint64 b = toInteger(value, line);
        // A rate in whole thousands, such as 128000, is taken as constant. Others, such as 127500,
        // leave the flag as it was; nothing here sets it.
        if (b % 1000 == 0)
            v.dsMediaAudioVBR = false;
        v.dsMediaAudioBitrate = qint32(b / 1000);
    } else if (has("ID_AUDIO_RATE")) {
        v.dsMediaAudioHertz = value;
    } else if (has("ID_AUDIO_NCH")) {
        v.dsMediaAudioChannels = value;
    } else if (has("ID_LENGTH")) {
        // Only the whole seconds are kept, because toInteger() would refuse "5423.40".
        v.dsMediaDuration = qint32(toInteger(ExtractWord(value, 1, '.'), line));
    }
}

// Facts add up in the description, so it should start fresh for each source: applying the same log
// twice would list the subtitles twice.
void applyIdentifyLog(const QString& logText, SourceDescription& d) {
    for (const QString& line : logLines(logText))
        applyIdentifyLine(line, d);
}

// Call this once duration, FourCC and frame rate are final, as the values are copies that don't
// follow later changes. The product is formed in 64 bits before it is narrowed to milliseconds.
void deriveWindowValues(SourceDescription& d) {
    d.Vidsize = qint32(qint64(d.VidInfo.dsMediaDuration) * 1000);
    d.FourCC = d.VidInfo.dsMediaVideoFourCC;
    d.Framerate = roundedFixed(d.VidInfo.FPS, 3);
    d.VidsizeDVD = d.VidInfo.dsMediaDuration;
}

SourceDescription describeFromLog(const QString& logText) {
    SourceDescription d;
    applyIdentifyLog(logText, d);
    deriveWindowValues(d);
    return d;
}

bool isProgramStreamLog(const QString& logText) {
    // The whole trimmed line has to match, so a file name or message that merely contains the
    // words doesn't count.
    for (const QString& line : logLines(logText))
        if (line.trimmed() == "ID_DEMUXER=mpegps")
            return true;
    return false;
}

qint32 lengthFromLog(const QString& logText) {
    SourceDescription d;
    // -1 means that no length line was found, which keeps it apart from a reported length of 0.
    d.VidInfo.dsMediaDuration = -1;
    for (const QString& line : logLines(logText))
        if (line.startsWith("ID_LENGTH="))
            applyIdentifyLine(line, d);
    return d.VidInfo.dsMediaDuration;
}

// Both "./mplayer" and "log.txt" are relative, so the command works only from the working folder,
// which prepareToolRunner() sets.
QString identifyCommand(const QString& source) {
    return "./mplayer " + kIdentifyOptions + quoteArg(source) + " > log.txt";
}

// Asks the same question through libavformat's demuxer, and writes to its own log so that the
// first one isn't overwritten.
QString lengthCommand(const QString& source) {
    return "./mplayer -demuxer lavf " + kIdentifyOptions + quoteArg(source) + " > loglength.txt";
}

// The tests aren't exclusive, so one slider can appear several times and the last move is the one
// meant to stand. A mono source at 11025 Hz gives Quality 2, 1 and 0, then SampleRate 6 and 7. The
// order of the list must therefore be kept.
QList<SliderMove> audioSliderMoves(const EnumVid& v) {
    QList<SliderMove> moves;
    if (v.dsMediaAudioChannels == "1")
        moves.append({AudioSetting::Quality, 2});
    bool ok = false;
    const int rate = v.dsMediaAudioHertz.toInt(&ok);
    // Without a readable sample rate only the move for mono sound is returned.
    if (!ok)
        return moves;
    if (rate <= 32100)
        moves.append({AudioSetting::Quality, 1});
    if (rate <= 22100)
        moves.append({AudioSetting::Quality, 0});
    if (rate <= 18000)
        moves.append({AudioSetting::SampleRate, 6});
    if (rate <= 12000)
        moves.append({AudioSetting::SampleRate, 7});
    return moves;
}

qint32 fileSizeMB(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // Whole units of 1024 * 1024 bytes, rounded down: a file of 1500000 bytes gives 1, and one
    // below 1048576 gives 0, the same as a file that can't be opened.
    return qint32(f.size() / 1024 / 1024);
}

void writeToolScript(const QString& workFolder, const QStringList& lines) {
    const QString script = workFolder + "/temp.bat";
    // The old script goes first, so that a failed save can't leave the previous commands to be run
    // again.
    QFile::remove(script);
    try {
        // Callers are told of every failure here as a MediaError, so a std::runtime_error from
        // writing is turned into one with the same text.
        SaveToOEMFile(lines, script);
    } catch (const std::runtime_error& e) {
        throw MediaError(e.what());
    }
}

// Sets the runner up without starting it, so the blocking run and a caller with its own runner use
// the same settings. The script must already have been written to the same folder, since it is
// named relative to it.
void prepareToolRunner(ProcessRunner& runner, const QString& workFolder, int timeoutMs) {
    runner.setProgram(workFolder + "/mencodersh");
    runner.setArguments({"/C", "temp.bat"});
    runner.setWorkingDirectory(workFolder);
    // A group of its own, so that a run past its time is ended with the player it started
    // and nothing else.
    runner.setOwnProcessGroup(true);
    runner.setTimeLimit(timeoutMs);
}

bool runToolScript(const QString& workFolder, const QStringList& lines, int timeoutMs) {
    writeToolScript(workFolder, lines);
    ProcessRunner runner;
    prepareToolRunner(runner, workFolder, timeoutMs);
    // False covers every outcome other than a finished run. It says nothing of what the tool
    // wrote, so mplayer_VidInfo() ignores it and looks for the log instead.
    return runner.runAndWait(timeoutMs).status == ProcessRunner::Result::Status::Finished;
}

// A second run pays off in two cases: a program stream whose length came out as 0, and a source
// that will be read through lavf. The second case depends on learnSourceKind() having set the
// demuxer already.
bool needsLengthRun(const SourceDescription& d, const QString& logText) {
    return (d.VidInfo.dsMediaDuration == 0 && isProgramStreamLog(logText)) ||
           d.demuxer == QLatin1String("lavf");
}

bool isTransportStream(const QString& source, const QString& logText) {
    static const QStringList extensions = {".ts", ".mts", ".m2ts", ".m2t", ".tp", ".trp"};
    // The extension settles it without the log; the log catches transport streams that carry some
    // other name.
    if (extensions.contains(extensionOf(source).toLower()))
        return true;
    for (const QString& line : logLines(logText))
        if (line.trimmed() == QLatin1String("ID_DEMUXER=mpegts"))
            return true;
    return false;
}

// Needs the identify log applied first: it reads the audio format, which applyIdentifyLine()
// stores in capitals, and the FourCC. Call it once per description, because a second call would
// swap the sides of a rotated picture back.
void learnSourceKind(SourceDescription& d, const QString& source, const QString& logText) {
    // AC3 in a program stream (DVD titles): libavcodec's decoder stops at the first frame
    // split across two packets, leaving a fraction of a second of sound; liba52 reads on.
    if (d.VidInfo.dsMediaAudioFormatTag == QLatin1String("FFAC3") && isProgramStreamLog(logText))
        d.audioDecoder = QStringLiteral("a52,");
    if (isTransportStream(source, logText)) {
        // This choice also makes needsLengthRun() ask for the second run, and lets
        // applyLengthLog() take the frame rate from it.
        d.demuxer = QStringLiteral("lavf");
        return;
    }
    // Only a source that looks like MP4 or MOV by name or by log is opened for its facts; for
    // others the description stays as it is.
    if (!isMp4Family(source) && !logText.contains(QLatin1String("ID_DEMUXER=mov")))
        return;
    const std::optional<Mp4VideoFacts> f = readMp4VideoFacts(source);
    if (!f)
        return;
    if (f->variableRate) {
        // The average is stored even when the mov demuxer is chosen below, but
        // sourceEncoderOptions() uses it only when no demuxer is set.
        d.averageFps = f->averageFps;
        // Its MOV reader loses HEVC frames (measured); H.264 and MPEG-4 it reads cleanly.
        static const QStringList clean = {"h264", "avc1", "mp4v", "fmp4"};
        if (clean.contains(d.VidInfo.dsMediaVideoFourCC.toLower()))
            d.demuxer = QStringLiteral("mov");
    }
    d.rotation = f->rotation;
    // A quarter turn exchanges the sides, so 1920x1080 is described as 1080x1920, the shape it has
    // once turned. At 180 degrees the sides stay.
    if (d.rotation == 90 || d.rotation == 270)
        std::swap(d.VidInfo.dsMediaVideoWidth, d.VidInfo.dsMediaVideoHeight);
}

void applyLengthLog(SourceDescription& d, const QString& lengthLog) {
    const qint32 seconds = lengthFromLog(lengthLog);
    // A missing or zero length keeps the one from the first run.
    if (seconds > 0)
        d.VidInfo.dsMediaDuration = seconds;
    // The frame rate is replaced only when the encoder will read through lavf too; a program
    // stream that was run again just for its length keeps its first rate.
    if (d.demuxer != QLatin1String("lavf"))
        return;
    for (const QString& line : logLines(lengthLog)) {
        if (!line.startsWith(QLatin1String("ID_VIDEO_FPS=")))
            continue;
        const double fps = toDecimal(ExtractWord(line, 2, '='), line);
        // A rate of 0 is passed over, and with several usable lines the last one stays.
        if (fps > 0)
            d.VidInfo.FPS = fps;
    }
}

// Each group of words starts with a space, so the result can be put straight after other options;
// a source with no peculiarities gives an empty text. A named demuxer rules out the fixed rate. An
// average of 29.8512 without a demuxer gives " -fps 29.851 -mc 0".
QString sourceEncoderOptions(const SourceDescription& d) {
    QString words;
    if (!d.demuxer.isEmpty())
        words += QStringLiteral(" -demuxer ") + d.demuxer;
    // A variable rate that no reader times per frame: played at its average rate, the video
    // keeps the source's length; without "-mc 0" the encoder would drop frames to chase the
    // sound at the start.
    else if (d.averageFps > 0)
        words += QStringLiteral(" -fps ") + QString::number(d.averageFps, 'f', 3) +
                 QStringLiteral(" -mc 0");
    if (!d.audioDecoder.isEmpty())
        words += QStringLiteral(" -ac ") + d.audioDecoder;
    // Half a turn is made of an upside-down flip and a left-right mirror, as the rotate filter
    // only does quarter turns. Angles other than these three add nothing.
    if (d.rotation == 90)
        words += QStringLiteral(" -vf-pre rotate=1");
    else if (d.rotation == 270)
        words += QStringLiteral(" -vf-pre rotate=2");
    else if (d.rotation == 180)
        words += QStringLiteral(" -vf-pre flip,mirror");
    return words;
}

QString withSourceOptions(const QString& extra, const QString& words) {
    // Options made only of blanks count as none, so they don't pile up in front of the source's
    // words.
    const QString base = extra.trimmed().isEmpty() ? QString() : extra;
    const QString joined = base + words;
    // The result is never empty: with nothing to pass on it is a single space.
    return joined.isEmpty() ? QStringLiteral(" ") : joined;
}

// Comes last, after any length run, because deriveWindowValues() copies the duration and frame
// rate as they stand now. It is also right for a source that gave no log, which then gets only its
// file size and the derived defaults.
void finishDescription(SourceDescription& d, const QString& Fichier, const QString& workFolder) {
    removeAnyCase(workFolder, "temp.txt");
    deriveWindowValues(d);
    d.VidInfo.dsMediaFileSize = fileSizeMB(Fichier);
}

QString readToolLog(const QString& path) {
    return readText(path);
}

SourceDescription mplayer_VidInfo(const QString& Fichier, const QString& workFolder,
                                  int timeoutMs) {
    SourceDescription d;
    const QString log = workFolder + "/log.txt";
    // An old log must not survive: its presence after the run is the only sign that the player
    // produced anything.
    QFile::remove(log);
    runToolScript(workFolder, {identifyCommand(Fichier)}, timeoutMs);
    if (QFile::exists(log)) {
        const QString text = readText(log);
        applyIdentifyLog(text, d);
        // Has to stand between parsing and the check below: it needs the parsed formats, and
        // needsLengthRun() needs the demuxer it sets.
        learnSourceKind(d, Fichier, text);
        if (needsLengthRun(d, text)) {
            const QString lengthLog = workFolder + "/loglength.txt";
            // Removed beforehand as well, so that a failed second run reads as empty text and the
            // first length is kept, rather than one from another source.
            QFile::remove(lengthLog);
            runToolScript(workFolder, {lengthCommand(Fichier)}, timeoutMs);
            applyLengthLog(d, readText(lengthLog));
            QFile::remove(lengthLog);
        }
    }
    // Runs with or without a log, so a failed identify run returns a mostly empty description
    // instead of throwing.
    finishDescription(d, Fichier, workFolder);
    return d;
}

} // namespace vd
