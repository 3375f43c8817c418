/*
 * Turns a chosen VOB file into a DVD title and works out picture sizes and destination names.
 * prepareDvdTitle() finds the title's base path, counts its parts, reads a ripper's information
 * file if there is one, and then applies the vstrip listing to the caller's SourceDescription. The
 * listing reaches it through "Temp.txt" in the working folder, or ready made through the second
 * overload. Names are built in lower case and then looked up on disk in any case. Bad numbers and
 * missing listings end in a MediaError.
 */
#include "media/DvdTitle.h"
#include "text/Quoting.h"

#include "platform/FileNames.h"
#include "platform/TextLines.h"
#include "text/QWords.h"

#include <algorithm>
#include <QFile>
#include <QFileInfo>

namespace vd {

namespace {

// The existing file for a path in any letter case of its name; empty when none.
QString existingAnyCase(const QString& path) {
    // The isFile() test turns down a folder of that name as well as a path that doesn't exist.
    const QString found = resolveCaseInsensitive(path);
    return QFileInfo(found).isFile() ? found : QString();
}

QString replacedAnyCase(QString text, const QString& from, const QString& to) {
    return text.replace(from, to, Qt::CaseInsensitive);
}

qint64 toInteger(const QString& text, const QString& context) {
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    if (!ok)
        throw MediaError(
            QString("'%1' is not a valid integer value (%2)").arg(text, context).toStdString());
    return n;
}

QString vobName(const QString& base, int n) {
    return base + "_" + QString::number(n) + ".vob";
}

} // namespace

QString firstVobOf(const QString& chosen) {
    if (!chosen.endsWith(".vob", Qt::CaseInsensitive))
        return chosen;
    QString first = chosen;
    // Each part number is tried in turn, so "VTS_01_3.VOB" becomes "VTS_01_1.vob"; the lookup
    // below then gives the spelling on disk, such as "VTS_01_1.VOB".
    for (int n = 2; n <= 9; ++n)
        first.replace(QString("_%1.vob").arg(n), "_1.vob", Qt::CaseInsensitive);
    const QString found = existingAnyCase(first);
    return found.isEmpty() ? chosen : found;
}

QString ifoFileOf(const QString& source) {
    const QString ifo = replacedAnyCase(source, "_1.vob", "_0.ifo");
    const QString found = existingAnyCase(ifo);
    return found.isEmpty() ? ifo : found;
}

bool isDvdTitle(const QString& source) {
    const QString lower = source.toLower();
    return lower.contains("_1.vob") && lower.contains("vts_") &&
           !existingAnyCase(replacedAnyCase(source, "1.vob", "0.ifo")).isEmpty();
}

QString vobBaseOf(const QString& source) {
    QString base = replacedAnyCase(source, "_1.vob", "");
    const QString folder = ReducePath(source);
    for (int n = 0; n <= 36; ++n) {
        const QString set = folder + QString("/vts_%1").arg(n, 2, 10, QChar('0'));
        // The loop runs on after a match, so the highest numbered set wins: with files for 01 and
        // 03 the base ends in "vts_03", whichever VOB was chosen. That base is spelled in lower
        // case, so later lookups have to ignore case.
        if (!existingAnyCase(set + "_INFO.txt").isEmpty())
            base = set;
    }
    return base;
}

int countVobs(const QString& fich_vob) {
    // The disc's files are read where they are, never renamed: the script's VOB list
    // skips the gaps instead.
    int nbVobs = 1;
    // The count starts at 1 for the first part, which is taken as present without a look at the
    // disk.
    for (int i = 2; i <= kLastVobPart; ++i)
        if (!existingAnyCase(vobName(fich_vob, i)).isEmpty())
            ++nbVobs;
    return nbVobs;
}

RipInfo parseRipInfo(const QString& text) {
    const QStringList lines = textLines(text);
    // Indexes 4 and 6 are read below, so seven lines are needed; the message names the first index
    // that would be out of range.
    if (lines.size() < 7)
        throw MediaError(
            QString("List index (%1) out of bounds").arg(lines.size() < 5 ? 4 : 6).toStdString());
    RipInfo info;
    info.frames = toInteger(QString(lines[6]).remove("Frames: "), "Frames");
    info.name = QString(lines[4]).remove("Name: ");
    return info;
}

QString vstripCommand(const QString& ifoFile) {
    return "./vstrip -l -i" + quoteArg(ifoFile) + " > Temp.txt";
}

void applyDvdListing(const QString& listing, SourceDescription& d, QStringList& dvdSubtitles) {
    d.VidInfo.dsMediaDuration = 0;
    dvdSubtitles.clear();
    for (const QString& line : textLines(listing)) {
        if (line.contains("Audio: ") && !line.contains("DTS")) {
            const QString rest = replacedAnyCase(line, "Audio: ", "");
            const QString codec = ExtractWord(rest, 1, ','), id = ExtractWord(rest, 4, ',');
            // The comparison is exact, so only a bare "Stream 128" matches id "128". An entry that
            // already carries a language or a codec is left alone.
            for (QString& entry : d.audioStreams)
                if (QString(entry).remove("Stream ") == id)
                    entry += " (" + codec + ")";
        } else if (line.contains("Duration: ")) {
            const QString rest = replacedAnyCase(line, "Duration: ", "");
            // The text before the first colon is skipped, and words 2 to 4 are hours, minutes and
            // seconds: 01:30:05 gives 3600 + 1800 + 5 = 5405.
            const qint64 seconds = toInteger(ExtractWord(rest, 2, ':'), line) * 3600 +
                                   toInteger(ExtractWord(rest, 3, ':'), line) * 60 +
                                   toInteger(ExtractWord(rest, 4, ':'), line);
            d.VidInfo.dsMediaDuration += qint32(seconds);
            // Vidsize is in milliseconds and is set again from the running sum after each line, so
            // it ends on the total.
            d.Vidsize = qint32(qint64(d.VidInfo.dsMediaDuration) * 1000);
        } else if (line.contains("Video: ")) {
            d.VidInfo.dsMediaVideoComp = ExtractWord(replacedAnyCase(line, "Video: ", ""), 1, ',');
        } else if (line.contains("Subtitle: ")) {
            dvdSubtitles << replacedAnyCase(line, "Subtitle: ", "");
        }
    }
}

std::optional<QString> readDvdListing(const QString& workFolder) {
    QFile f(workFolder + "/Temp.txt");
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromLocal8Bit(f.readAll());
}

DvdTitle prepareDvdTitle(const QString& source, const QString& workFolder, SourceDescription& d,
                         int timeoutMs) {
    // An old listing has to go first: if the run fails, readDvdListing() must find nothing rather
    // than the previous title's data.
    QFile::remove(workFolder + "/Temp.txt");
    runToolScript(workFolder, {vstripCommand(ifoFileOf(source))}, timeoutMs);
    return prepareDvdTitle(source, workFolder, d, readDvdListing(workFolder));
}

DvdTitle prepareDvdTitle(const QString& source, const QString& workFolder, SourceDescription& d,
                         const std::optional<QString>& listing) {
    DvdTitle t;
    const QString folder = ReducePath(source);
    t.fich_vob = vobBaseOf(source);
    t.nbVobs = countVobs(t.fich_vob);

    RipInfo rip;
    const QString infoFile = existingAnyCase(t.fich_vob + "_INFO.txt");
    if (!infoFile.isEmpty()) {
        QFile f(infoFile);
        if (!f.open(QIODevice::ReadOnly))
            throw MediaError(QString("Cannot open file \"%1\"").arg(infoFile).toStdString());
        rip = parseRipInfo(QString::fromLocal8Bit(f.readAll()));
        // At 40 ms a frame, 25000 frames give 1000000 ms. This holds only until applyDvdListing()
        // meets a "Duration: " line, which overwrites it.
        d.Vidsize = qint32(rip.frames * 40); // 25 frames per second
    }

    if (!listing)
        throw MediaError(
            QString("Cannot open file \"%1\"").arg(workFolder + "/Temp.txt").toStdString());
    applyDvdListing(*listing, d, t.dvdSubtitles);

    if (!infoFile.isEmpty())
        t.destination = folder + "/" + rip.name + ".avi";
    return t;
}

OutputSize outputSize(const QString& sourceWidth, const QString& sourceHeight, int LMax, int HMax) {
    const auto number = [](const QString& text) { return toInteger(text, "picture size"); };
    // A size text of fewer than two characters counts as unknown and takes the device's maximum.
    qint64 l = sourceWidth.size() < 2 ? LMax : number(sourceWidth);
    qint64 h = sourceHeight.size() < 2 ? HMax : number(sourceHeight);
    if (l == 0)
        throw MediaError("Division by zero (picture width)");
    // Dividing by 2 and multiplying again rounds down to an even number. A 640x480 source on a
    // 480x272 device gets a height of 480 * 480 / 640 = 360 here.
    h = h * LMax / l / 2 * 2;
    l = LMax;
    // Still too tall, so the width shrinks in turn: 480 * 272 / 360 is 362, and the result is
    // 362x272.
    if (h > HMax) {
        l = l * HMax / h / 2 * 2;
        h = HMax;
    }
    // A small source isn't enlarged to fill the device; this applies only when both sizes are
    // known.
    if (sourceWidth.size() > 1 && sourceHeight.size() > 1) {
        l = std::min(l, number(sourceWidth));
        h = std::min(h, number(sourceHeight));
    }
    // The window is strict: a side 7 below the maximum snaps to it, one 8 below doesn't. For
    // 1280x720 on 480x272 the fitted height 270 becomes 272.
    if (h - 8 < HMax && HMax < h + 8)
        h = HMax;
    if (l - 8 < LMax && LMax < l + 8)
        l = LMax;
    // A very flat or very narrow source would get a side of 0 or 1: the encoder needs two.
    return {int(std::max<qint64>(l, 2)), int(std::max<qint64>(h, 2))};
}

QString proposedDestination(const QString& path, const QString& shortDevice) {
    return withoutExtension(path) + "_" + shortDevice + ".avi";
}

QStringList destinationsFor(const QString& destination, const QStringList& sources,
                            const QString& shortDevice) {
    QStringList list;
    for (const QString& source : sources)
        list << ReducePath(destination) + "/" + withoutExtension(fileNameOf(source)) + "_" +
                    shortDevice + ".avi";
    return list;
}

QStringList chosenDestinations(const QString& chosen, const QStringList& sources,
                               const QString& shortDevice) {
    // The user's exact file name is kept only for a single source; with several, only its folder
    // is used.
    if (sources.size() == 1)
        return {chosen};
    return destinationsFor(chosen, sources, shortDevice);
}

QString chapterFileOf(const QString& destination) {
    return replacedAnyCase(replacedAnyCase(destination, ".avi", ".chap"), ".ogm", ".chap");
}

} // namespace vd
