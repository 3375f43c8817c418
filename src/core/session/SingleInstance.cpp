#include "session/SingleInstance.h"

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
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && QFileInfo(runtime).isDir())
        return runtime + "/velmora-dazivedi.lock";
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!config.startsWith('/'))
        config = QDir::homePath() + "/.config";
    config += "/velmora-dazivedi";
    QDir().mkpath(config);
    return config + "/velmora-dazivedi.lock";
}

} // namespace vd
