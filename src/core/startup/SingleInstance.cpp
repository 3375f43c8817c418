#include "startup/SingleInstance.h"

#include "platform/Store.h"
#include "workfolder/WorkFolder.h"

#include <QDir>
#include <QFileInfo>

namespace vd {

SingleInstance::SingleInstance() : lock_(std::make_unique<QLockFile>(lockPath())) {}

bool SingleInstance::tryAcquire() {
    if (lock_->isLocked())
        return true;
    // QLockFile takes over a lock whose process is gone; a live holder keeps its flock()
    // lock, so its file is never removed under it, however old it is.
    return lock_->tryLock(0);
}

QString SingleInstance::lockPath() {
    // A lock in a folder others can write could be planted to keep the program from starting.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && QFileInfo(runtime).isDir() && isPrivateFolder(runtime))
        return runtime + "/velmora-dazivedi.lock";
    const QString config = QString::fromStdString(userFolder("XDG_CONFIG_HOME", ".config"));
    if (config.isEmpty())
        return {}; // no folder of the user's own: the start refuses before asking
    const QString folder = config + "/velmora-dazivedi";
    makePrivateFolder(folder);
    return folder + "/velmora-dazivedi.lock";
}

} // namespace vd
