/*
 * Fills the working folder with copies of the helper programs and links to system programs, and
 * empties it of them again. The two name lists drive both deployTools and removeTools, so a name
 * added there is handled by both. A failure is noted by name and the remaining tools are still
 * tried.
 */
#include "app/ToolDeployer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vd {

QStringList helperPrograms() { return {"LauMin", "mencodersh", "mencoder", "vstrip"}; }

QList<QPair<QString, QString>> systemLinks() { return {{"mplayer", "mplayer"}, {"cat", "cat"}}; }

QString helperSourceFolder() {
    const QString env = qEnvironmentVariable("VD_HELPER_DIR");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::applicationDirPath();
}

namespace {

// A symbolic link in the copy's place counts as outdated, so a real file replaces it.
bool upToDate(const QFileInfo& from, const QFileInfo& to) {
    return to.exists() && !to.isSymLink() && to.size() == from.size() &&
           to.lastModified() >= from.lastModified();
}

} // namespace

QStringList deployTools(const QString& workFolder, const QString& fromFolder) {
    QStringList failed;
    for (const QString& name : helperPrograms()) {
        const QFileInfo from(fromFolder + "/" + name);
        if (!from.exists())
            continue; // optional helper not built in this configuration
        const QString dest = workFolder + "/" + name;
        if (upToDate(from, QFileInfo(dest)))
            continue;
        // The temporary name is in the same folder, so the rename stays within one file system. A
        // leftover is removed first because QFile::copy does not overwrite.
        const QString tmp = dest + ".new";
        QFile::remove(tmp);
        // The rights are set before the rename, so the final name never shows a file that cannot
        // be run.
        if (!QFile::copy(from.filePath(), tmp) ||
            !QFile::setPermissions(tmp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::ExeGroup)) {
            QFile::remove(tmp);
            failed << name;
            continue;
        }
        // rename() replaces the old file even while a run still executes it.
        if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(dest).constData()) != 0) {
            QFile::remove(tmp);
            failed << name;
        }
    }
    for (const auto& [name, program] : systemLinks()) {
        const QString target = QStandardPaths::findExecutable(program);
        const QString dest = workFolder + "/" + name;
        // A missing system program is reported, unlike a missing helper above.
        if (target.isEmpty()) {
            failed << name;
            continue;
        }
        if (QFileInfo(dest).symLinkTarget() == target)
            continue;
        // QFile::link fails on an existing name, so an old link or file has to go first.
        QFile::remove(dest);
        if (!QFile::link(target, dest))
            failed << name;
    }
    return failed;
}

// Removing a link leaves the program it points to alone; names that are absent are ignored.
void removeTools(const QString& workFolder) {
    for (const QString& name : helperPrograms())
        QFile::remove(workFolder + "/" + name);
    for (const auto& link : systemLinks())
        QFile::remove(workFolder + "/" + link.first);
}

} // namespace vd
