/*
 * Decides which folder the program works in and creates it. chooseWorkFolder takes the stored
 * TempRep when it is an absolute, unshared path, else the default.
 */
#include "app/WorkFolder.h"

#include "platform/Store.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace vd {

QString defaultWorkFolder() {
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!base.startsWith('/'))
        base = QDir::homePath() + "/.cache";
    return base + "/velmora-dazivedi";
}

bool isSharedTempFolder(const QString& folder) {
    return folder == "/tmp" || folder == "/tmp/";
}

bool isWritableFolder(const QString& folder) {
    QTemporaryFile probe(folder + "/.write-probe-XXXXXX");
    return probe.open();
}

QString chooseWorkFolder(Store& store) {
    QString folder;
    if (auto s = store.readString(kProgramKey, "TempRep"))
        folder = QString::fromStdString(*s);
    // Trimming comes before the shared-folder test, so "/tmp//" is recognised as "/tmp"; a lone
    // "/" is kept.
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    const bool usable = !folder.isEmpty() && folder.startsWith('/') && !isSharedTempFolder(folder);
    if (!usable)
        folder = defaultWorkFolder();
    if (!QDir().mkpath(folder))
        return {};
    // Only the default folder is closed to others; one the user chose keeps its rights.
    if (folder == defaultWorkFolder())
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!usable)
        store.writeString(kProgramKey, "TempRep", folder.toStdString());
    return folder;
}

} // namespace vd
