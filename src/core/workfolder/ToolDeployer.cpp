#include "workfolder/ToolDeployer.h"

#include <cstdio>
#include <cstring>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vd {

QStringList helperPrograms() {
    return {"LauMin", "mencodersh", "mencoder", "vstrip"};
}

QList<QPair<QString, QString>> systemLinks() {
    return {{"mplayer", "mplayer"}, {"cat", "cat"}};
}

QString helperSourceFolder() {
    const QString env = qEnvironmentVariable("VD_HELPER_DIR");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::applicationDirPath();
}

namespace {

// By content: a planted file of the same size and a newer time stamp is not ours.
bool upToDate(const QFileInfo& from, const QFileInfo& to) {
    if (!to.exists() || to.isSymLink() || !to.isFile() || to.size() != from.size())
        return false;
    QFile a(from.filePath()), b(to.filePath());
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = a.size();
    if (size == 0)
        return true;
    const uchar* pa = a.map(0, size);
    const uchar* pb = b.map(0, size);
    return pa && pb && std::memcmp(pa, pb, static_cast<size_t>(size)) == 0;
}

// A plain copy, not flushed to disk as QFile::copy does: the working folder is written again
// at every start and emptied at the end, so a copy lost to a crash costs nothing, while a
// flush of every helper waits on the disk at each start.
bool copyUnsynced(const QString& from, const QString& to) {
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    constexpr qint64 kChunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return false;
        if (out.write(chunk) != chunk.size())
            return false;
    }
    out.close();
    return out.error() == QFileDevice::NoError;
}

} // namespace

bool deployHelper(const QString& workFolder, const QString& name, const QString& fromFolder) {
    const QFileInfo from(fromFolder + "/" + name);
    if (!from.isFile())
        return false;
    const QString dest = workFolder + "/" + name;
    if (upToDate(from, QFileInfo(dest)))
        return true;
    const QString tmp = dest + ".new";
    QFile::remove(tmp);
    if (!copyUnsynced(from.filePath(), tmp) ||
        !QFile::setPermissions(tmp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ExeGroup)) {
        QFile::remove(tmp);
        return false;
    }
    // rename() replaces the old file even while a run still executes it.
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(dest).constData()) != 0) {
        QFile::remove(tmp);
        return false;
    }
    return true;
}

bool deployLink(const QString& workFolder, const QString& name, const QString& program) {
    const QString target = QStandardPaths::findExecutable(program);
    if (target.isEmpty())
        return false;
    const QString dest = workFolder + "/" + name;
    if (QFileInfo(dest).symLinkTarget() == target)
        return true;
    QFile::remove(dest);
    return QFile::link(target, dest);
}

QStringList deployTools(const QString& workFolder, const QString& fromFolder) {
    QStringList failed;
    for (const QString& name : helperPrograms()) {
        if (!QFileInfo(fromFolder + "/" + name).exists())
            continue; // optional helper not built in this configuration
        if (!deployHelper(workFolder, name, fromFolder))
            failed << name;
    }
    for (const auto& [name, program] : systemLinks())
        if (!deployLink(workFolder, name, program))
            failed << name;
    return failed;
}

void removeTools(const QString& workFolder) {
    for (const QString& name : helperPrograms())
        QFile::remove(workFolder + "/" + name);
    for (const auto& link : systemLinks())
        QFile::remove(workFolder + "/" + link.first);
}

} // namespace vd
