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
    const QString base = currentDestination.isEmpty() ? source : currentDestination;
    return withoutExtension(base) + '_' + shortDevice + ".avi";
}

QString shownDestinationForSource(const QString& source, const QString& destination,
                                  const QString& shortDevice) {
    if (destination.size() < 3)
        return {};
    return ReducePath(destination) + '/' + withoutExtension(fileNameOf(source)) + '_' +
           shortDevice + ".avi";
}

} // namespace vd
