/*
 * Splits paths at the extension and finds, removes or compares files on disk.
 * resolveCaseInsensitive tries the exact path first and only then asks fileInAnyCase to scan the
 * folder, while removeAnyCase works from a listing taken before the first removal.
 */
#include "platform/FileNames.h"

#include <dirent.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace vd {
namespace {

qsizetype extensionDot(const QString& path) {
    // The dot must lie after the last slash: in "/a.b/clip" it is at 2 and the slash at 4, which
    // gives -1. A leading dot counts, so ".conf" is all extension.
    const qsizetype dot = path.lastIndexOf('.');
    return dot > path.lastIndexOf('/') ? dot : -1;
}

QStringList filesOf(const QString& folder) {
    // Hidden and System add dot files and broken links, which a plain listing leaves out.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

QString extensionOf(const QString& path) {
    const qsizetype dot = extensionDot(path);
    return dot < 0 ? QString() : path.mid(dot);
}

QString withoutExtension(const QString& path) {
    const qsizetype dot = extensionDot(path);
    return dot < 0 ? path : path.left(dot);
}

QString fileInAnyCase(const QString& folder, const QString& name) {
    // Read at start for every picture: only the entries whose name matches are looked at
    // further, and the first in name order wins, as a sorted listing would give it.
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return {};
    QString best;
    while (const dirent* e = ::readdir(dir)) {
        const QString entry = QFile::decodeName(e->d_name);
        if (entry == "." || entry == ".." || entry.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!best.isEmpty() && entry.compare(best, Qt::CaseSensitive) >= 0)
            continue;
        struct stat st {};
        const QString path = QDir(folder).filePath(entry);
        // stat follows links, so a link to a folder is skipped while a broken link stays a
        // candidate.
        if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        best = entry;
    }
    ::closedir(dir);
    return best.isEmpty() ? QString() : QDir(folder).filePath(best);
}

void removeAnyCase(const QString& folder, const QString& name) {
    for (const QString& entry : filesOf(folder))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            QFile::remove(QDir(folder).filePath(entry));
}

bool isSameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat sa {
    }, sb{};
    const QByteArray pa = QFile::encodeName(a), pb = QFile::encodeName(b);
    if (::stat(pa.constData(), &sa) == 0 && ::stat(pb.constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // When either file cannot be looked up, only the spelling is compared, with links left
    // unresolved.
    return QDir::cleanPath(QDir::current().absoluteFilePath(a)) ==
           QDir::cleanPath(QDir::current().absoluteFilePath(b));
}

QString resolveCaseInsensitive(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const int slash = path.lastIndexOf('/');
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? "/" : path.left(slash);
    const QString name = path.mid(slash + 1);
    if (name.isEmpty())
        return path;
    const QString found = fileInAnyCase(folder, name);
    // The caller's own folder part is kept: "CLIP.AVI" comes back as "clip.avi", not "./clip.avi".
    return found.isEmpty() ? path : path.left(slash + 1) + QFileInfo(found).fileName();
}

} // namespace vd
