/*
 * Weighs the session's display settings against the files in Qt's plugin folders and settles which
 * platform to request, or why no window can open. planDisplay takes the first rule that fits: the
 * user's own platform choice, then an X display, then Wayland alone, then no display at all. Its
 * result never has both fields set, and both empty means the start goes on with the platform
 * setting untouched.
 */
#include "startup/DisplayCheck.h"
#include "player/PlayerProtocol.h"

#include <QDir>
#include <QLibraryInfo>

namespace vd {

namespace {

// A folder that does not exist lists no files, so it simply counts as one without the plugin.
bool hasWaylandPlugin(const QStringList& pluginFolders) {
    for (const QString& folder : pluginFolders)
        if (!QDir(folder + "/platforms").entryList({"libqwayland*.so"}, QDir::Files).isEmpty())
            return true;
    return false;
}

const char* const kNoWayland =
    "Velmora Dazivedi cannot open its window: this session offers only Wayland, and Qt's "
    "Wayland support is not installed. Install the package qt6-wayland, or start the program "
    "in a session with an X display (DISPLAY). Encoding from a terminal (--batch, --convert) needs "
    "no display.";
const char* const kNoDisplay =
    "Velmora Dazivedi cannot open its window: no display was found (neither DISPLAY nor "
    "WAYLAND_DISPLAY is set). Start it from a desktop session; encoding from a terminal "
    "(--batch, --convert) needs no display.";

} // namespace

DisplayPlan planDisplay(const QString& waylandDisplay, const QString& display,
                        const QString& chosenPlatform, const QStringList& pluginFolders) {
    DisplayPlan plan;
    // Qt allows options after the platform name, so "wayland:x=1" is judged as "wayland"; an empty
    // value stays empty and falls through to the display rules.
    const QString chosen = chosenPlatform.section(':', 0, 0);
    if (chosen.startsWith("wayland")) {
        if (!hasWaylandPlugin(pluginFolders))
            plan.problem = kNoWayland;
        return plan;
    }
    // Another platform chosen by the user (offscreen, xcb, ...) is theirs to answer for.
    if (!chosen.isEmpty())
        return plan;
    // The player draws into X11 windows: an X display wins whenever there is one.
    if (!display.isEmpty()) {
        plan.platform = embeddingPlatform(waylandDisplay, display, chosenPlatform);
        return plan;
    }
    if (waylandDisplay.isEmpty()) {
        plan.problem = kNoDisplay;
        return plan;
    }
    if (hasWaylandPlugin(pluginFolders))
        plan.platform = "wayland";
    else
        plan.problem = kNoWayland;
    return plan;
}

QStringList qtPluginFolders() {
    // Empty parts are dropped because an empty folder name would make hasWaylandPlugin look in
    // "/platforms" at the root of the file system.
    QStringList folders = qEnvironmentVariable("QT_PLUGIN_PATH").split(':', Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    return folders;
}

} // namespace vd
