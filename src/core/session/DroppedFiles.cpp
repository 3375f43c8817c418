/*
 * Splits dropped URLs into local paths and the rest, then makes one plan of the local paths: a
 * lone task-list or settings file, or a set of video files. Names and a directory test decide; no
 * file's content is read.
 */
#include "session/DroppedFiles.h"

#include <QFileInfo>

namespace vd {

bool isVideoFileName(const QString& path) {
    static const QStringList known = {"avi", "divx", "mpg",  "mpeg", "vob",  "ogm", "mkv",
                                      "mp4", "m4v",  "mov",  "wmv",  "asf",  "flv", "3gp",
                                      "ts",  "m2ts", "mts",  "webm", "ogv",  "rm",  "rmvb",
                                      "dv",  "nut",  "mjpg", "vid",  "xvid", "m2v", "mpe"};
    // suffix() is the part after the last dot, so "Film.MKV" is looked up as "mkv".
    return known.contains(QFileInfo(path).suffix().toLower());
}

DropPlan planDrop(const QList<QUrl>& urls) {
    DropPlan plan;
    QStringList local;
    for (const QUrl& url : urls) {
        // A remote file would need copying first; the encoder reads only local paths.
        if (!url.isLocalFile() || url.toLocalFile().isEmpty() || !url.host().isEmpty()) {
            plan.notLocal << url.toString();
            continue;
        }
        local << url.toLocalFile();
    }
    // A refused URL also rules this branch out: a .kbe dropped with a remote file ends in
    // `unknown`.
    if (local.size() == 1 && plan.notLocal.isEmpty()) {
        const QString suffix = QFileInfo(local.first()).suffix().toLower();
        if (suffix == "kbe" || suffix == "kbxe") {
            plan.kind = suffix == "kbe" ? DropPlan::Kind::TaskList : DropPlan::Kind::SettingsFile;
            plan.files = local;
            return plan;
        }
    }
    for (const QString& f : local) {
        if (isVideoFileName(f) && !QFileInfo(f).isDir())
            plan.files << f;
        else
            plan.unknown << f;
    }
    // Without a video file the kind stays Nothing, though notLocal and unknown may still be
    // filled.
    if (!plan.files.isEmpty())
        plan.kind = DropPlan::Kind::Sources;
    return plan;
}

} // namespace vd
