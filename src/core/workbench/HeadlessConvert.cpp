/*
 * Turns the sources of a convert request into task lines and hands them to runTaskLines. One
 * Workbench identifies and describes the sources in turn, and the session's picture, sound and
 * destination fields are set for a source before its lines are added. All sources share that
 * session, so each pass has to set these fields again. A refused source is noted with its reason
 * and the loop goes on, so that it appears among the results as failed.
 */
#include "workbench/HeadlessConvert.h"

#include "jobs/QualitySettings.h"
#include "media/DvdTitle.h"
#include "media/MediaInfo.h"
#include "settings/OptionTable.h"
#include "settings/SettingsFile.h"
#include "text/LineFiles.h"
#include "text/QWords.h"
#include "workbench/HeadlessBatch.h"
#include "workbench/Workbench.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

namespace vd {

SoundTexts soundForSource(const OptionValues& o, bool fromSettingsFile,
                          const QList<SliderMove>& sourceMoves) {
    SoundTexts s{sampleRateText(o.audioFrequency), audioBitrateText(o.audioBitrate), "Stereo"};
    // A quality without a preset changes nothing. With rateAndBitrate false only the channels are
    // taken, which is how a settings file keeps its own rates.
    const auto applyPreset = [&s](int quality, bool rateAndBitrate) {
        if (const std::optional<AudioPreset> p = audioPreset(quality)) {
            if (rateAndBitrate) {
                s.sampleRate = sampleRateText(p->sampleRatePos);
                s.bitrate = audioBitrateText(p->bitratePos);
            }
            s.channels = p->channels;
        }
    };
    applyPreset(o.audioQuality, !fromSettingsFile);
    // The moves go through the sliders, which keep them within their ranges.
    const OptionRow& quality = optionRow(&OptionValues::audioQuality);
    const OptionRow& rate = optionRow(&OptionValues::audioFrequency);
    for (const SliderMove& m : sourceMoves) {
        // A Quality move brings the preset's sample rate and bit rate even with a settings file.
        // Moves apply in order, so a later rate move can still replace the sample rate.
        if (m.setting == AudioSetting::Quality)
            applyPreset(qBound(quality.minimum, m.position, quality.maximum), true);
        else
            s.sampleRate = sampleRateText(qBound(rate.minimum, m.position, rate.maximum));
    }
    return s;
}

namespace {

// The window's identification of one source (through the process runner, with its time
// limit), waited for here: nothing else runs meanwhile.
std::optional<Identification> identifyNow(Workbench& bench, const QString& source) {
    std::optional<Identification> found;
    QEventLoop loop;
    bench.identifyThen({source}, [&] {
        // Copied out here, because identifyThen empties identified() as soon as this callback
        // returns.
        const auto it = bench.identified().constFind(source);
        if (it != bench.identified().constEnd())
            found = *it;
        loop.quit();
    });
    // The callback may have run before identifyThen returned. Its quit() would then be past, and
    // exec() would wait for ever.
    if (bench.identifying())
        loop.exec();
    return found;
}

// A later VOB of a DVD title stands for its first one, as in the window's source dialog.
QString sourceToIdentify(const QString& given) {
    if (QFileInfo(given).suffix().toLower() != "vob")
        return given;
    const QString first = firstVobOf(given);
    return first != given || first.contains("_1.vob", Qt::CaseInsensitive) ? first : given;
}

} // namespace

int runHeadlessConvert(const ConvertRequest& request, QTextStream& out, QTextStream& err,
                       bool liveLine) {
    // The arguments, the settings file and the folder are checked before the session opens, so a
    // wrong request ends with 2 without touching the working folder.
    if (!request.problem.isEmpty()) {
        err << request.problem << "\nTry velmora-dazivedi --help." << Qt::endl;
        return 2;
    }
    std::optional<OptionValues> fromFile;
    if (!request.settingsFile.isEmpty()) {
        Checked<OptionValues> read = readSettingsFile(request.settingsFile);
        if (!read) {
            err << "Cannot use the settings file " << request.settingsFile << ": "
                << read.problem->words << Qt::endl;
            return 2;
        }
        fromFile = std::move(read.value);
    }
    if (!request.toFolder.isEmpty() && !QFileInfo(request.toFolder).isDir()) {
        err << "The folder " << request.toFolder << " does not exist." << Qt::endl;
        return 2;
    }
    const std::unique_ptr<HeadlessSession> hs = HeadlessSession::open(err);
    if (!hs)
        return 2;
    Session& s = hs->session();
    Workbench bench(s);

    // The window's choices at start: the stored ones, or those of the settings file; the
    // device profile and orientation come with them.
    const OptionValues choices = fromFile ? *fromFile : bench.storedChoices(OptionValues{});
    bench.takeProfile(choices);
    // Comes after takeProfile, because it reads the device that takeProfile puts into the session.
    const QString shortDevice = takeDeviceScreen(s);

    QList<NotQueued> refused;
    QStringList destinationsTaken; // one output per destination: a later one would replace it
    for (const QString& given : request.sources) {
        const QString source = sourceToIdentify(given);
        // Reports the name the user gave, which can differ from the VOB that was identified for
        // it.
        const auto refuse = [&](const QString& why) {
            refused << NotQueued{given, why};
            err << "Not converted: " << given << ": " << why << Qt::endl;
        };
        if (const QString problem = Workbench::fileProblem(source); !problem.isEmpty()) {
            refuse(problem);
            continue;
        }
        const std::optional<Identification> id = identifyNow(bench, source);
        if (!id) {
            refuse("the player could not identify it");
            continue;
        }
        if (const QString problem = Workbench::identifiedProblem(*id); !problem.isEmpty()) {
            refuse(problem);
            continue;
        }
        Workbench::DescribedSource shown;
        // A fresh copy for each source: the frame rate and the volume set below must not carry
        // over to the next one.
        OptionValues options = choices;
        // identifiedProblem lets a failed identification pass, so its error comes out of
        // describeSource as an exception.
        try {
            shown = bench.describeSource(source, *id, options.forceFramerate);
        } catch (const std::exception& e) {
            refuse("it cannot be read: " + QString::fromUtf8(e.what()));
            continue;
        }
        // What the window does once the source is described: the picture starts uncut at
        // the proposed size, the frame-rate text follows the source unless it is forced,
        // the default sound stream, no subtitles, and a DVD title's volume raised.
        s.Crop1 = s.VidL.toInt();
        s.Crop2 = s.VidH.toInt();
        if (!options.forceFramerate)
            options.fps = s.Framerate;
        s.nb_audio = "0";
        s.sub = " ";
        if (shown.dvdTitle)
            options.volume = 36;
        const SoundTexts sound = soundForSource(options, fromFile.has_value(), shown.audioMoves);

        QString destination = proposedDestination(
            shown.dvdDestination.isEmpty() ? source : shown.dvdDestination, shortDevice);
        if (!s.modeDVD)
            destination = destinationsFor(destination, {source}, shortDevice).value(0);
        // The folder option replaces the folder and keeps the proposed name: "/films/a.avi" sent
        // to "/out" becomes "/out/a.avi".
        if (!request.toFolder.isEmpty())
            destination = request.toFolder + "/" + fileNameOf(destination);
        s.sources = QStringList{source};
        s.destinations = QStringList{destination};
        s.sourceDurations = {s.Vidsize};
        s.sourceOutputs.clear();
        keepCropAtLeastOutput(s);
        if (const QString onto = destinationOntoSource(s, destination); !onto.isEmpty()) {
            // Emptied so that the refused source does not stay in the session as the current one.
            s.sources.clear();
            s.destinations.clear();
            refuse("the destination " + onto + " is the source itself");
            continue;
        }
        // Made absolute and cleaned so that different spellings compare equal: "x.avi" and
        // "sub/../x.avi" give the same path.
        const QString taken = QDir::cleanPath(QFileInfo(destination).absoluteFilePath());
        if (destinationsTaken.contains(taken)) {
            s.sources.clear();
            s.destinations.clear();
            refuse("its output " + destination +
                   " is the output of an earlier source of this run; convert it on its own or "
                   "with --to another folder");
            continue;
        }
        destinationsTaken << taken;
        if (QFileInfo::exists(destination))
            err << "Existing file, replaced once its new encode is good: " << destination
                << Qt::endl;
        vd::addTasks(s, options, sound, source, destination);
        out << "Source: " << given << "  ---->  " << destination << Qt::endl;
    }

    // Saved before the run, and only when at least one source gave a task. A list that cannot be
    // written ends with 2 before anything is encoded.
    if (!request.saveList.isEmpty() && !s.taskList.isEmpty()) {
        try {
            writeTaskListFile(s.taskList, request.saveList);
        } catch (const std::exception& e) {
            err << "Cannot save the task list " << request.saveList << ": "
                << QString::fromUtf8(e.what()) << Qt::endl;
            return 2;
        }
    }
    HeadlessRunOptions run;
    run.notQueued = refused;
    run.liveLine = liveLine;
    return runTaskLines(*hs, s.taskList, "the sources given", out, err, run);
}

} // namespace vd
