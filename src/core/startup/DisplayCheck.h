#pragma once
// Whether the window can start on this session, decided before the toolkit would abort
// with its own message: a Wayland-only session needs Qt's Wayland platform plugin.

#include <QString>
#include <QStringList>

namespace vd {

struct DisplayPlan {
    QString platform; // to set as QT_QPA_PLATFORM; empty: leave it as it is
    QString problem;  // what is missing, in words; empty when the window can start
};

// `pluginFolders`: the folders that hold Qt's plugins (each with its "platforms" folder).
DisplayPlan planDisplay(const QString& waylandDisplay, const QString& display,
                        const QString& chosenPlatform, const QStringList& pluginFolders);

// Qt's plugin folders of this process: QT_PLUGIN_PATH's, then the installed one.
QStringList qtPluginFolders();

} // namespace vd
