#pragma once
// One batch at a time in a working folder, whatever runs it (the window or the headless
// run): an flock on "batch.lock" held for the whole batch. Every process group of the run
// inherits the lock, so it stays held for as long as any process of the run lives, even
// after its holder was killed outright. The file names the holder (process id and start
// time) and the run's process groups until the holder releases it: the next run knows that
// the last one was killed, and ends what it left running before it starts anything.

#include <QList>
#include <QString>

namespace vd {

class BatchLock {
public:
    explicit BatchLock(QString workFolder);
    ~BatchLock();
    BatchLock(const BatchLock&) = delete;
    BatchLock& operator=(const BatchLock&) = delete;

    // False when another living run holds it (holder() names it) or the file cannot be
    // made. Processes left by a holder that died are ended first.
    bool acquire();
    void release();
    bool held() const { return fd_ >= 0; }
    // Set by acquire: the previous holder died without releasing it.
    bool previousRunDied() const { return previousDied_; }
    // The process id written by the holder, 0 when none.
    qint64 holder() const { return holder_; }
    // A process group of this run (the id of its leader), written down while the lock is
    // held, so that a next run can end what survives this one.
    void recordGroup(qint64 leader);

    static QString fileIn(const QString& workFolder);

private:
    void writeRecord();

    QString workFolder_;
    int fd_ = -1;
    bool previousDied_ = false;
    qint64 holder_ = 0;
    QList<qint64> groups_;
};

// The process that holds the lock of `workFolder`, when it is not this process; 0 when
// nobody else runs a batch there, -1 when the lock is held by processes whose holder is
// not known (it has not written its id yet).
qint64 batchRunningElsewhere(const QString& workFolder);

// A run killed outright may leave processes of its groups running and holding its lock:
// ends them (only those recorded in the lock, checked against their start time, group and
// working folder) and waits a few seconds for the lock. True when something was ended.
bool endProcessesOfDeadRun(const QString& workFolder);

// A run that died (kill -9) leaves its step values in the store, and an older version's
// launcher, script interpreter and encoders running in the working folder: end the
// processes and clear the values, so that the new run never takes the orphan's step report
// as its own.
void endOrphanedRun(const QString& workFolder);

} // namespace vd
