#include "workfolder/WorkFolder.h"

#include "platform/Store.h"

#include <cerrno>
#include <cstdlib>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <sys/stat.h>
#include <unistd.h>

namespace vd {

QString defaultWorkFolder() {
    // Not QDir::homePath(): without HOME it gives "/", and the folder would be
    // "/.cache/velmora-dazivedi".
    const QString base = QString::fromStdString(userFolder("XDG_CACHE_HOME", ".cache"));
    return base.isEmpty() ? QString() : base + "/velmora-dazivedi";
}

std::optional<Problem> privateFoldersProblem() {
    if (!Store::defaultPath().empty() && !defaultWorkFolder().isEmpty())
        return std::nullopt;
    const QString home = qEnvironmentVariable("HOME");
    const QString why = home.isEmpty()          ? QString("HOME is not set")
                        : !home.startsWith('/') ? "HOME (" + home + ") is not an absolute path"
                                                : "HOME is the root folder " + home;
    return Problem{ProblemKind::NoPrivateFolder,
                   "Velmora Dazivedi keeps its choices and its tools in folders of your own, but " +
                       why +
                       " and XDG_CONFIG_HOME or XDG_CACHE_HOME is not set. It does not use a "
                       "folder that other users share. Set HOME to your home folder and start it "
                       "again."};
}

bool isSharedTempFolder(const QString& folder) {
    return folder == "/tmp" || folder == "/tmp/";
}

bool isPrivateFolder(const QString& folder) {
    struct stat st {};
    // lstat: a link could be pointed elsewhere after the check.
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return errno == ENOENT; // not there yet: we create it ourselves, private
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool makePrivateFolder(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent))
        return false;
    // Made with its final mode, so there is no moment in which others could enter it.
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || QFileInfo(folder).isDir();
}

QString makeFreshPrivateFolder(const QString& near) {
    QByteArray pattern = QFile::encodeName(near + "-XXXXXX");
    if (!QDir().mkpath(QFileInfo(near).absolutePath()))
        return {};
    // mkdtemp makes a new folder of mode 0700 that nobody else can have prepared.
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return QFile::decodeName(pattern);
}

bool isWritableFolder(const QString& folder) {
    QTemporaryFile probe(folder + "/.write-probe-XXXXXX");
    return probe.open();
}

QString chooseWorkFolder(Store& store) {
    QString folder;
    if (auto s = store.readString(kProgramKey, "TempRep"))
        folder = QString::fromStdString(*s);
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    const bool usable =
        folder.startsWith('/') && !isSharedTempFolder(folder) && isPrivateFolder(folder);
    if (!usable) {
        folder = defaultWorkFolder();
        if (folder.isEmpty())
            return {}; // no folder of the user's own to put it in
        // A default folder that someone else prepared may hold their tools: never enter it.
        if (!isPrivateFolder(folder))
            folder = makeFreshPrivateFolder(defaultWorkFolder());
    }
    if (folder.isEmpty() || !makePrivateFolder(folder) || !isPrivateFolder(folder))
        return {};
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!usable)
        store.writeString(kProgramKey, "TempRep", folder.toStdString());
    return folder;
}

} // namespace vd
