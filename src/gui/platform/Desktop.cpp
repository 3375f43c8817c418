#include "gui/platform/Desktop.h"
#include "desktop/DesktopFiles.h"
#include "desktop/FileClasses.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace vd {

void ShellOpen(const QString& target) {
    // fromLocalFile keeps characters such as # and ? as part of the path, where parsing it as an
    // address would split it there.
    const QUrl url = target.contains("://") ? QUrl(target) : QUrl::fromLocalFile(target);
    QDesktopServices::openUrl(url);
}

void CreateShortcut(const QString& target, const QString& arguments, QString linkFile,
                    const QString& description, const QString& workingFolder,
                    const QString& iconFile, int iconIndex) {
    if (!linkFile.toUpper().endsWith(".DESKTOP"))
        linkFile += ".desktop";
    QString exec = desktopExecArgument(target);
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
    const QString name = QFileInfo(linkFile).completeBaseName();
    QString text = "[Desktop Entry]\nType=Application\nName=" + name + "\n";
    // Desktops show the comment as a tooltip: one that repeats the name says nothing.
    if (!description.isEmpty() && description != name)
        text += "Comment=" + description + "\n";
    text += "Exec=" + exec + "\n";
    // Hidden by the desktop once the program is gone (removed with its package).
    text += "TryExec=" + desktopEntryValue(target) + "\n";
    if (!workingFolder.isEmpty())
        text += "Path=" + workingFolder + "\n";
    if (!icon.isEmpty())
        text += "Icon=" + icon + "\n";
    text += "Terminal=false\n";
    f.write(text.toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
}

QImage semitrans(const QImage& picture, int level) {
    QImage out = picture.convertToFormat(QImage::Format_RGB888);
    // With level 160, keep is 95 and a channel of 200 becomes 200 * 95 / 256 = 74. level must stay
    // within 0 to 255, or keep leaves the byte range.
    const int keep = 255 - level;
    for (int y = 0; y < out.height(); ++y) {
        uchar* row = out.scanLine(y);
        for (int x = 0; x < out.width() * 3; ++x)
            row[x] = static_cast<uchar>(row[x] * keep / 256);
    }
    return out;
}

} // namespace vd
