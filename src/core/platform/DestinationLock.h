#pragma once
// One writer per destination: a run of ours that writes a file holds a lock named after the
// file, in the user's runtime folder, from before it touches anything beside the file until
// the file is settled. The run's process groups inherit it, so it stays held while any of
// its encoders writes. A second run, from any working folder, window or headless, is refused.

#include <memory>
#include <QString>

namespace vd {

class DestinationLock {
public:
    ~DestinationLock();
    DestinationLock(const DestinationLock&) = delete;
    DestinationLock& operator=(const DestinationLock&) = delete;

    // The lock of `destination`, or null when another run holds it (`holder` then says
    // which, in words) or no lock can be made (`holder` empty: the run goes on unguarded,
    // as it cannot be told apart from a run of ours anyway).
    static std::unique_ptr<DestinationLock> acquire(const QString& destination,
                                                    const QString& workFolder, QString* holder);

    // Where the locks live: $XDG_RUNTIME_DIR/velmora-dazivedi/writers, else beside the store.
    static QString folder();

private:
    DestinationLock(int fd, QString path);
    int fd_;
    QString path_;
};

} // namespace vd
