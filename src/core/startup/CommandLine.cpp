/*
 * Turns the program's arguments into requests: what to open or play, or the sources and options of
 * a --convert run. Paths from the arguments are made absolute before they enter a request, so they
 * still hold after the working folder changes. A bad --convert line is reported through the
 * request's problem text, and parsing stops at the first bad option. The other functions build
 * output names, detect unknown options and supply the help text, which must be kept in step with
 * the option names tested here.
 */
#include "startup/CommandLine.h"

#include "platform/FileNames.h"
#include "text/QWords.h"

#include <QFileInfo>

namespace vd {

namespace {

// The program moves into its working folder at start: a name given relative to the folder
// it was started from must be made absolute first.
QString absolute(const QString& path) {
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

} // namespace

StartRequest classifyArguments(const QStringList& args) {
    if (args.isEmpty() || args.first().isEmpty())
        return {};
    const QString& first = args.first();
    // value(1) gives an empty string when -play stands alone, where plain indexing would be out of
    // range; absolute then leaves it empty.
    if (first == "-play")
        return {StartRequest::Kind::Play, absolute(args.value(1))};
    if (first.contains(".kbxe") || first.contains(".kb~"))
        return {StartRequest::Kind::SettingsFile, absolute(first)};
    if (first.contains(".kbe"))
        return {StartRequest::Kind::TaskList, absolute(first)};
    return {StartRequest::Kind::Source, absolute(first)};
}

QString destinationForSource(const QString& source, const QString& currentDestination,
                             const QString& shortDevice) {
    // A destination already present wins over the source as the base; the device suffix and ".avi"
    // are added in either case.
    const QString base = currentDestination.isEmpty() ? source : currentDestination;
    return withoutExtension(base) + '_' + shortDevice + ".avi";
}

QString shownDestinationForSource(const QString& source, const QString& destination,
                                  const QString& shortDevice) {
    if (destination.size() < 3)
        return {};
    // The folder part comes from the destination, the file name from the source.
    return ReducePath(destination) + '/' + withoutExtension(fileNameOf(source)) + '_' +
           shortDevice + ".avi";
}

ConvertRequest parseConvertArguments(const QStringList& words) {
    ConvertRequest r;
    bool optionsEnd = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& w = words[i];
        // A lone "-" counts as a source, and after "--" so does every word, with or without
        // dashes.
        if (optionsEnd || !w.startsWith('-') || w == "-") {
            r.sources << absolute(w);
            continue;
        }
        if (w == "--") {
            optionsEnd = true;
            continue;
        }
        QString name = w, value;
        const bool joined = w.startsWith("--") && w.contains('=');
        if (joined) {
            name = w.section('=', 0, 0);
            // Everything after the first "=" belongs to the value: "--to=/a=b" gives the name
            // "--to" and the value "/a=b".
            value = w.section('=', 1);
        }
        // The pointer selects the field of r to fill, so the three options share the value
        // handling below. When an option is repeated, the last one wins.
        QString* target = name == "--settings"    ? &r.settingsFile
                          : name == "--to"        ? &r.toFolder
                          : name == "--save-list" ? &r.saveList
                                                  : nullptr;
        if (!target) {
            r.problem = "Unknown option " + w + " for --convert.";
            return r;
        }
        if (!joined) {
            if (i + 1 >= words.size()) {
                r.problem = name + " needs a value.";
                return r;
            }
            // Advancing i consumes the value, so the loop does not take it for a source. The word
            // is taken whatever it looks like: after "--to", even "--" is a value.
            value = words[++i];
        }
        // Catches "--to=" as well as an empty word after the option.
        if (value.isEmpty()) {
            r.problem = name + " needs a value.";
            return r;
        }
        *target = absolute(value);
    }
    // Reached only when no option was refused, so this cannot overwrite an earlier problem.
    if (r.sources.isEmpty())
        r.problem = "--convert needs at least one source file.";
    return r;
}

bool isUnknownOption(const QString& first) {
    static const QStringList known = {"--batch", "--convert", "--help"};
    // The whole word must match, so "--batch=x" is unknown. A word that names an existing file is
    // let through and can be opened as one.
    return first.startsWith("--") && !known.contains(first) && !QFileInfo::exists(first);
}

QString commandLineHelp() {
    return QStringLiteral(
        "Usage: velmora-dazivedi [FILE]\n"
        "       velmora-dazivedi -play VIDEO\n"
        "       velmora-dazivedi --batch LIST.kbe\n"
        "       velmora-dazivedi --convert [--settings FILE.kbxe] [--to FOLDER]\n"
        "                        [--save-list FILE.kbe] SOURCE...\n"
        "\n"
        "Converts videos and DVD titles for the Vorlin handheld player.\n"
        "\n"
        "  FILE                 a source video, a task list (.kbe) or a settings file\n"
        "                       (.kbxe) opened in the window\n"
        "  -play VIDEO          play VIDEO turned as on the device, without the window\n"
        "  --batch LIST.kbe     encode the tasks of LIST.kbe without a window\n"
        "  --convert SOURCE...  identify each source, propose its size and destination as\n"
        "                       the window does, and encode them without a window; a DVD\n"
        "                       title is given by one of its VOB files\n"
        "    --settings FILE    take the choices of this settings file instead of the\n"
        "                       stored ones\n"
        "    --to FOLDER        write the outputs into FOLDER instead of beside the sources\n"
        "    --save-list FILE   also save the tasks as a task list, before they run\n"
        "    --                 the words after it are sources, even those that begin\n"
        "                       with \"-\"\n"
        "  --help               show this text\n"
        "\n"
        "--batch and --convert print one line per task, then \"OK\" or \"FAILED\" with the\n"
        "reason for each; on a terminal, --convert shows its progress as one line that\n"
        "rewrites itself.\n"
        "Exit status: 0 all tasks OK; 1 a task failed; 2 the arguments, a file or the\n"
        "working folder cannot be used; 3 every failure is one of the output check; 130\n"
        "interrupted (the unfinished tasks stay for the next start).\n");
}

} // namespace vd
