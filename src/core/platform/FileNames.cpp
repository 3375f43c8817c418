#include "platform/FileNames.h"

#include <QDir>
#include <QFile>

namespace vd {
namespace {

qsizetype extensionDot(const QString& path) {
    const qsizetype dot = path.lastIndexOf('.');
    return dot > path.lastIndexOf('/') ? dot : -1;
}

QStringList filesOf(const QString& folder) {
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
    for (const QString& entry : filesOf(folder))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(entry);
    return {};
}

void removeAnyCase(const QString& folder, const QString& name) {
    for (const QString& entry : filesOf(folder))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            QFile::remove(QDir(folder).filePath(entry));
}

} // namespace vd
