/*
 * Guards a destination with an exclusive flock on a small file whose name is a hash of the
 * destination's path. acquire opens that file, locks it, checks that the name still leads to it,
 * writes down who holds it and registers the descriptor for inheritance; the destructor undoes
 * this. A refused caller reads the holder's text to build its message.
 */
#include "platform/DestinationLock.h"

#include "platform/RunGroups.h"
#include "platform/Store.h"

#include <fcntl.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vd {
namespace {

// The same file however its path is spelled: its folder resolved, its name as given.
QString fileKey(const QString& destination) {
    // Only the folder is resolved, as the destination itself may not exist yet; a folder that does
    // not exist keeps its absolute path.
    const QFileInfo info(destination);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + "/" + info.fileName();
}

QByteArray readAll(int fd) {
    char buf[4096];
    const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
    return n > 0 ? QByteArray(buf, int(n)) : QByteArray();
}

} // namespace

QString DestinationLock::folder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + "/velmora-dazivedi/writers";
    return QFileInfo(QString::fromStdString(Store::defaultPath())).absolutePath() + "/writers";
}

DestinationLock::DestinationLock(int fd, QString path) : fd_(fd), path_(std::move(path)) {}

DestinationLock::~DestinationLock() {
    // A closed descriptor number can be reused by the next open, so it is withdrawn before the
    // close.
    stopInheriting(fd_);
    // Removed while still held, so that no other run ever locks a file about to vanish.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
}

std::unique_ptr<DestinationLock>
DestinationLock::acquire(const QString& destination, const QString& workFolder, QString* holder) {
    if (holder)
        holder->clear();
    const QString dir = folder();
    if (!QDir().mkpath(dir))
        return nullptr;
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    const QString key = fileKey(destination);
    const QString path =
        dir + "/" + QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    const QByteArray name = QFile::encodeName(path);
    // Each round lost to a vanished or replaced file opens the name afresh; after five the result
    // is null with `holder` empty.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return nullptr;
        // flock belongs to the open file, not to the process, so a second acquire in the same
        // process is refused too, at once and without waiting.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const QList<QByteArray> lines = readAll(fd).split('\n');
            ::close(fd);
            // value() gives an empty text when the holder has not written its lines yet.
            if (holder)
                *holder = QString("%1 is being written by another run of Velmora Dazivedi "
                                  "(process %2, working folder %3).")
                              .arg(key, QString::fromUtf8(lines.value(0)),
                                   QString::fromUtf8(lines.value(1)));
            return nullptr;
        }
        // The holder before us may have removed the file after we opened it: lock the one
        // that is there now.
        struct stat opened {
        }, there{};
        if (::fstat(fd, &opened) != 0 || ::stat(name.constData(), &there) != 0 ||
            opened.st_ino != there.st_ino || opened.st_dev != there.st_dev) {
            ::close(fd);
            continue;
        }
        const QByteArray text = QByteArray::number(qint64(::getpid())) + "\n" +
                                workFolder.toUtf8() + "\n" + key.toUtf8() + "\n";
        // The text serves the message alone: the lock holds even if writing it fails.
        if (::ftruncate(fd, 0) == 0) [[maybe_unused]]
            const ssize_t n = ::pwrite(fd, text.constData(), size_t(text.size()), 0);
        inheritInRunGroups(fd);
        return std::unique_ptr<DestinationLock>(new DestinationLock(fd, path));
    }
    return nullptr;
}

} // namespace vd
