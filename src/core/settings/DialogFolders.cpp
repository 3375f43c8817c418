/*
 * Picks the folder a file dialog opens in and remembers the folder of what was chosen, under one
 * store value per kind of dialog. What rememberDialogFolder writes is what the next dialogStart
 * for that kind reads, and a stored folder is tested again on each read because it may have gone
 * since.
 */
#include "settings/DialogFolders.h"

#include "platform/Store.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vd {
namespace {

std::string valueName(DialogKind kind) {
    switch (kind) {
    case DialogKind::Sources:
        return "LastFolderSources";
    case DialogKind::Destination:
        return "LastFolderDestination";
    case DialogKind::TaskList:
        return "LastFolderTaskLists";
    case DialogKind::Settings:
        return "LastFolderSettings";
    case DialogKind::Subtitles:
        return "LastFolderSubtitles";
    case DialogKind::Encoded:
        return "LastFolderEncoded";
    }
    // Reached only by a value outside the enum, since each kind returns above.
    return "LastFolder";
}

bool inside(const QString& path, const QString& folder) {
    if (folder.isEmpty())
        return false;
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The added '/' keeps siblings apart: for the folder "/tmp/work", "/tmp/work/a" is inside and
    // "/tmp/work2" is not.
    return p == f || p.startsWith(f + '/');
}

} // namespace

QString defaultDialogFolder() {
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // Without a Videos folder Qt names home itself, or a folder that is not there.
    if (!videos.isEmpty() && QFileInfo(videos).isDir())
        return QDir::cleanPath(videos);
    return QDir::homePath();
}

QString dialogStart(const Store& store, DialogKind kind, const QString& workFolder,
                    const QString& fileName) {
    QString folder;
    if (const auto stored = store.readString(kProgramKey, valueName(kind))) {
        const QString kept = QString::fromStdString(*stored);
        // A folder since removed, or the working folder from an older run, is passed over.
        if (QDir::isAbsolutePath(kept) && QFileInfo(kept).isDir() && !inside(kept, workFolder))
            folder = QDir::cleanPath(kept);
    }
    if (folder.isEmpty())
        folder = defaultDialogFolder();
    // The stored folder has passed this test already; it is the default folder that still needs
    // it.
    if (inside(folder, workFolder))
        folder = QDir::homePath();
    // Only the name part of fileName is used, so "/old/a.avi" opens as a.avi in the chosen folder.
    return fileName.isEmpty() ? folder : folder + '/' + QFileInfo(fileName).fileName();
}

void rememberDialogFolder(Store& store, DialogKind kind, const QString& chosen) {
    if (chosen.isEmpty())
        return;
    const QFileInfo fi(chosen);
    // A file that does not exist yet, as when saving, is no directory, so its parent folder is
    // kept.
    const QString folder = fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
    store.writeString(kProgramKey, valueName(kind), QDir::cleanPath(folder).toStdString());
}

} // namespace vd
