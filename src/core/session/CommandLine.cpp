/*
 * Sorts the program's arguments into one kind of start request and names a source's .avi output
 * after the device.
 */
#include "session/CommandLine.h"

#include "jobs/QWords.h"
#include "platform/FileNames.h"

namespace vd {

StartRequest classifyArguments(const QStringList& args) {
    if (args.isEmpty() || args.first().isEmpty())
        return {};
    const QString& first = args.first();
    // args.value(1) is an empty string when nothing follows "-play", so a missing path still gives
    // a Play request.
    if (first == "-play")
        return {StartRequest::Kind::Play, args.value(1)};
    if (first.contains(".kbxe") || first.contains(".kb~"))
        return {StartRequest::Kind::SettingsFile, first};
    if (first.contains(".kbe"))
        return {StartRequest::Kind::TaskList, first};
    return {StartRequest::Kind::Source, first};
}

QString destinationForSource(const QString& source, const QString& currentDestination,
                             const QString& shortDevice) {
    // A destination already set is the base of the new name; only when it is empty is the name
    // built on the source's path.
    const QString base = currentDestination.isEmpty() ? source : currentDestination;
    return withoutExtension(base) + '_' + shortDevice + ".avi";
}

QString shownDestinationForSource(const QString& source, const QString& destination,
                                  const QString& shortDevice) {
    // Fewer than three characters count as no destination.
    if (destination.size() < 3)
        return {};
    return ReducePath(destination) + '/' + withoutExtension(fileNameOf(source)) + '_' +
           shortDevice + ".avi";
}

} // namespace vd
