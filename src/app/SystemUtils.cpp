/*
 * Holds the services the program asks of the system: running and killing processes, opening
 * targets, measuring free space, writing shortcuts, switching the machine off and darkening a
 * picture. The functions share no state and mostly stand alone; MyExitWindows runs the command
 * that powerOffCommand picks.
 */
#include "app/SystemUtils.h"

#include "platform/ProcessScan.h"
#include "platform/Store.h"

#include <csignal>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>
#include <QUrl>

namespace vd {

// Blocks the calling thread without a time limit. The child's output goes to this program's own
// output, and its exit code is dropped.
void RunAndWait(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, args);
    if (!p.waitForStarted())
        return;
    p.waitForFinished(-1);
}

void ShellOpen(const QString& target) {
    const QUrl url = target.contains("://") ? QUrl(target) : QUrl::fromLocalFile(target);
    QDesktopServices::openUrl(url);
}

// Negative input counts as zero. 3725 gives "01:02:05"; from 100 hours on the first field simply
// grows wider.
QString FormatSeconds(qint64 seconds) {
    if (seconds < 0)
        seconds = 0;
    const qint64 h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
    return QString("%1:%2:%3")
        .arg(h, 2, 10, QChar('0'))
        .arg(m, 2, 10, QChar('0'))
        .arg(s, 2, 10, QChar('0'));
}

qint32 FreeSpaceMB(const QString& path) {
    if (!path.startsWith('/'))
        return 0;
    QFileInfo fi(path);
    QString dir = fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
    // The path may name a file or folder still to be created, so the search climbs to the nearest
    // existing parent, whose volume is the one that will be filled.
    while (!QFileInfo::exists(dir) && dir != "/")
        dir = QFileInfo(dir).absolutePath();
    QStorageInfo st(dir);
    if (!st.isValid())
        return 0;
    const qint64 mb = st.bytesAvailable() / (1024 * 1024);
    // Capped, since a large volume could exceed the 32-bit result.
    return mb > INT32_MAX ? INT32_MAX : static_cast<qint32>(mb);
}

QString WindowsFolder() {
    return QStringLiteral("/usr/share/fonts/");
}

void CreateShortcut(const QString& target, const QString& arguments, QString linkFile,
                    const QString& description, const QString& workingFolder,
                    const QString& iconFile, int iconIndex) {
    if (!linkFile.toUpper().endsWith(".DESKTOP"))
        linkFile += ".desktop";
    // Desktop entries quote arguments that hold reserved characters.
    auto quote = [](const QString& s) {
        QString q = s;
        // The backslash must come first, or the ones added for the other characters would be
        // doubled too.
        q.replace('\\', "\\\\").replace('"', "\\\"").replace('`', "\\`").replace('$', "\\$");
        return '"' + q + '"';
    };
    QString exec = quote(target);
    // Arguments are appended as given, so one that holds a space must arrive already quoted.
    if (!arguments.isEmpty())
        exec += ' ' + arguments;
    QString icon;
    if (!iconFile.isEmpty())
        icon = iconFile;
    else if (iconIndex != 0)
        icon = target;
    QFile f(linkFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QString text =
        "[Desktop Entry]\nType=Application\nName=" + QFileInfo(linkFile).completeBaseName() +
        "\nComment=" + description + "\nExec=" + exec + "\n";
    if (!workingFolder.isEmpty())
        text += "Path=" + workingFolder + "\n";
    if (!icon.isEmpty())
        text += "Icon=" + icon + "\n";
    text += "Terminal=false\n";
    f.write(text.toUtf8());
    f.close();
    // Adds the owner's execute right to those present; desktops commonly ask for it before they
    // start an entry.
    f.setPermissions(f.permissions() | QFile::ExeOwner);
}

// An empty part gives false here, whereas QString::contains would find it in any text.
bool HasSubstring(const QString& text, const QString& part) {
    return !part.isEmpty() && text.contains(part, Qt::CaseSensitive);
}

bool KillProcess(const QString& name, const QString& workFolder) {
    return signalProcesses(name.toStdString(), QDir(workFolder).absolutePath().toStdString(),
                           SIGKILL);
}

// The environment comes first, then the stored command, then systemctl; an empty value counts as
// unset.
QString powerOffCommand() {
    const QByteArray env = qgetenv("VD_POWEROFF_COMMAND");
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    Store store;
    if (auto s = store.readString(kProgramKey, "PowerOffCommand"); s && !s->empty())
        return QString::fromStdString(*s);
    return QStringLiteral("systemctl poweroff");
}

// Runs the command without a shell and waits for it; only exit code 0 counts as success.
bool MyExitWindows() {
    QStringList words = QProcess::splitCommand(powerOffCommand());
    if (words.isEmpty())
        return false;
    const QString program = words.takeFirst();
    return QProcess::execute(program, words) == 0;
}

// Darkens a copy by scaling each colour byte. With level 128 keep is 127, so a byte of 200 becomes
// 200 * 127 / 256 = 99. The level must lie in 0 to 255, or the cast back to a byte would wrap.
QImage semitrans(const QImage& picture, int level) {
    QImage out = picture.convertToFormat(QImage::Format_RGB888);
    const int keep = 255 - level;
    for (int y = 0; y < out.height(); ++y) {
        uchar* row = out.scanLine(y);
        for (int x = 0; x < out.width() * 3; ++x)
            row[x] = static_cast<uchar>(row[x] * keep / 256);
    }
    return out;
}

} // namespace vd
