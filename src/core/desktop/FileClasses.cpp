#include "desktop/FileClasses.h"

#include "desktop/DesktopFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vd {
namespace {

QString mimePackagePath() {
    return userDataHome() + "/mime/packages/velmora-dazivedi.xml";
}

QString desktopEntryPath() {
    return userDataHome() + "/applications/velmora-dazivedi.desktop";
}

// The same package the installed program puts under /usr/share/mime/packages.
QByteArray mimePackage() {
    QFile f(":/desktop/velmora-dazivedi.xml");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray desktopEntry(const QString& executable) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Velmora Dazivedi\n"
           "Comment=Video converter for the Vorlin player\n"
           "Exec=" +
           desktopExecArgument(executable).toUtf8() +
           " %f\n"
           // Hidden by the desktop once the program is gone (removed with its package).
           "TryExec=" +
           desktopEntryValue(executable).toUtf8() +
           "\n"
           "MimeType=application/x-velmora-tasks;application/x-velmora-settings;\n"
           "Categories=AudioVideo;Video;\n"
           "Terminal=false\n";
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An entry this program wrote, whatever program path it started: a user's own entry of
// the same name differs in some other line and is never touched.
bool writtenHere(const QByteArray& entry) {
    auto withoutExec = [](const QByteArray& text) {
        QList<QByteArray> lines = text.split('\n');
        lines.removeIf([](const QByteArray& line) {
            return line.startsWith("Exec=") || line.startsWith("TryExec=");
        });
        return lines;
    };
    return !entry.isEmpty() && withoutExec(entry) == withoutExec(desktopEntry(QString()));
}

// Writes `data` unless the file already holds exactly it. True when the file changed.
bool writeIfChanged(const QString& path, const QByteArray& data) {
    if (data.isEmpty())
        return false;
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == data)
        return false;
    current.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(data);
    return f.commit();
}

void refreshChanged(bool mime, bool desktop) {
    if (mime)
        refreshDesktopDatabase("update-mime-database", userDataHome() + "/mime");
    if (desktop)
        refreshDesktopDatabase("update-desktop-database", userDataHome() + "/applications");
}

} // namespace

QString desktopExecArgument(const QString& program) {
    // Quoting rules of the desktop-entry Exec key: inside double quotes, '"', '`', '$' and
    // '\' take a backslash; '%' is doubled (field codes); then the string escapes of the
    // file format apply on top, so a backslash is written twice again.
    QString quoted = "\"";
    for (QChar c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return desktopEntryValue(quoted);
}

QString systemDesktopEntry() {
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = "/usr/local/share:/usr/share";
    const QString own = QDir::cleanPath(userDataHome());
    for (const QString& dir : dirs.split(':', Qt::SkipEmptyParts)) {
        // Relative entries are invalid; the user's own folder is not the system's.
        if (!dir.startsWith('/') || QDir::cleanPath(dir) == own)
            continue;
        const QString entry = QDir::cleanPath(dir) + "/applications/velmora-dazivedi.desktop";
        if (QFileInfo(entry).isFile())
            return entry;
    }
    return {};
}

QString programLauncher(const QString& executable) {
    const QFileInfo exe(executable);
    if (exe.dir().dirName() != "velmora-dazivedi")
        return executable;
    const QString launcher = QDir::cleanPath(exe.absolutePath() + "/../../bin/velmora-dazivedi");
    const QString target = QFileInfo(launcher).canonicalFilePath();
    return !target.isEmpty() && target == exe.canonicalFilePath() ? launcher : executable;
}

bool registerFileClasses(const QString& executable, bool refreshDatabases) {
    if (!systemDesktopEntry().isEmpty()) {
        // Only what this program wrote goes: a per-user copy of the same bytes, an entry
        // in the form written here.
        const bool mimeRemoved =
            readAll(mimePackagePath()) == mimePackage() && QFile::remove(mimePackagePath());
        const bool desktopRemoved =
            writtenHere(readAll(desktopEntryPath())) && QFile::remove(desktopEntryPath());
        if (refreshDatabases)
            refreshChanged(mimeRemoved, desktopRemoved);
        return false;
    }
    const bool mimeChanged = writeIfChanged(mimePackagePath(), mimePackage());
    const bool desktopChanged = writeIfChanged(desktopEntryPath(), desktopEntry(executable));
    if (refreshDatabases)
        refreshChanged(mimeChanged, desktopChanged);
    return mimeChanged || desktopChanged;
}

bool removeFileClasses(bool refreshDatabases) {
    const bool mimeRemoved = QFile::remove(mimePackagePath());
    const bool desktopRemoved = QFile::remove(desktopEntryPath());
    if (refreshDatabases)
        refreshChanged(mimeRemoved, desktopRemoved);
    return mimeRemoved || desktopRemoved;
}

} // namespace vd
