#pragma once
// What a drop on the main window asks for: the files of its URIs sorted by what the matching
// button would do with them. No widgets.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace vd {

struct DropPlan {
    enum class Kind {
        Nothing,      // nothing usable was dropped
        Sources,      // video files, as the source button adds them
        TaskList,     // a .kbe file, opened as a task list
        SettingsFile, // a .kbxe file, loaded as settings
    };
    Kind kind = Kind::Nothing;
    QStringList files;    // local paths, in the order dropped
    QStringList notLocal; // URIs that name no file of this computer
    QStringList unknown;  // local files of no kind the program takes
};

// A lone .kbe or .kbxe is opened as such; otherwise the video files (by their extension, a
// DVD's VOB among them) are the sources and anything else is left out and named.
DropPlan planDrop(const QList<QUrl>& urls);

// Whether the source button's dialog would offer a file of this name.
bool isVideoFileName(const QString& path);

} // namespace vd
