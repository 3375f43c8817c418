#pragma once
// One batch at a time in a working folder, whatever runs it (the window or the headless
// run): an flock on "batch.lock" held for the whole batch. The kernel lets go of it when
// its holder dies, and the holder's process id stays written in the file until the holder
// releases it, so the next run knows that the last one was killed.

#include <QString>

namespace vd {

class BatchLock {
public:
    explicit BatchLock(QString workFolder);
    ~BatchLock();
    BatchLock(const BatchLock&) = delete;
    BatchLock& operator=(const BatchLock&) = delete;

    // False when another process holds it (holder() names it) or the file cannot be made.
    bool acquire();
    void release();
    bool held() const { return fd_ >= 0; }
    // Set by acquire: the previous holder died without releasing it.
    bool previousRunDied() const { return previousDied_; }
    // The process id written by the holder, 0 when none.
    qint64 holder() const { return holder_; }

    static QString fileIn(const QString& workFolder);

private:
    QString workFolder_;
    int fd_ = -1;
    bool previousDied_ = false;
    qint64 holder_ = 0;
};

// The process that holds the lock of `workFolder`, when it is not this process; 0 when
// nobody else runs a batch there.
qint64 batchRunningElsewhere(const QString& workFolder);

// A run that died (kill -9) leaves its launcher, script interpreter and encoders running in
// the working folder and its step values in the store: end the processes and clear the
// values, so that the new run never takes the orphan's step report as its own.
void endOrphanedRun(const QString& workFolder);

} // namespace vd
