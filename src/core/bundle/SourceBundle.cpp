/*
 * Writes the files embedded under the resource root to a folder in the user's home, keeping their
 * sub-folders. A file that fails is noted and the rest are still written. The result is ok only
 * when at least one file was written and none failed.
 */
#include "bundle/SourceBundle.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QResource>

namespace vd {
namespace {
// Where the build puts the project's own files (see app/deploy.cmake).
const QString kSourceRoot = QStringLiteral(":/sources");
} // namespace

ExportResult exportSourceBundle() {
    ExportResult r;
    r.folder = QDir::homePath() + "/Sources_KorbexEncoder";
    if (!QDir().mkpath(r.folder)) {
        r.error = "Cannot create the folder " + r.folder;
        return r;
    }
    QStringList failed;
    QDirIterator it(kSourceRoot, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int count = 0;
    while (it.hasNext()) {
        const QString resource = it.next();
        // Drops the root and its slash: ":/sources/src/a.cpp" becomes "src/a.cpp".
        const QString relative = resource.mid(kSourceRoot.size() + 1);
        const QString path = r.folder + "/" + relative;
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            failed << relative;
            continue;
        }
        QFile::remove(path);
        const QResource res(resource);
        const QByteArray bytes = res.uncompressedData();
        QFile out(path);
        // The flush is checked too, because a full disk may show only when buffered bytes are
        // written out.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
            out.close();
            QFile::remove(path);
            failed << relative;
            continue;
        }
        ++count;
    }
    if (count == 0 && failed.isEmpty()) {
        r.error = "This build carries no sources.";
        return r;
    }
    if (!failed.isEmpty()) {
        // Names at most five files; seven failures end in "and 2 more".
        r.error = "Cannot write in " + r.folder + ": " + failed.mid(0, 5).join(", ");
        if (failed.size() > 5)
            r.error += QString(" and %1 more").arg(failed.size() - 5);
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace vd
