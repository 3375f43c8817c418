#pragma once
// One running instance per user: a lock file in $XDG_RUNTIME_DIR (else the config folder).

#include <memory>
#include <QLockFile>
#include <QString>

namespace vd {

class SingleInstance {
public:
    SingleInstance();
    // False when another instance holds the lock; a stale lock of a crashed run is taken.
    bool tryAcquire();
    static QString lockPath();

private:
    std::unique_ptr<QLockFile> lock_;
};

} // namespace vd
