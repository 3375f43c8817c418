/*
 * Finds out which application opens a MIME type and pins that choice in the user's mimeapps.list,
 * so that desktop entries added later do not take it over. defaultApplications gives the snapshot,
 * keepDefaultApplications writes it as lines and notes them in a record file, and
 * releaseKeptDefaults takes out the lines that still match the record. The snapshot must be made
 * before the new entries are written, or it could already name one of them. mimeapps.list is
 * edited line by line, so the user's other lines keep their text and order.
 */
#include "desktop/MimeDefaults.h"
#include "desktop/DesktopFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vd {

namespace {

QString userConfigHome() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset variable reads as empty and fails the same test as a relative path.
    if (!base.startsWith('/'))
        base = QDir::homePath() + "/.config";
    return base;
}

// The fallback is used only when the variable is empty or unset. Relative parts are dropped:
// "/a::b:/c" gives "/a" and "/c".
QStringList absoluteFolders(const QString& variable, const QString& fallback) {
    QStringList out;
    const QString value = qEnvironmentVariable(variable.toUtf8().constData());
    for (const QString& d : (value.isEmpty() ? fallback : value).split(':', Qt::SkipEmptyParts))
        if (d.startsWith('/'))
            out << d;
    return out;
}

// Which defaults we wrote, so that removing our entries can take them back.
QString keptRecordFile() {
    return userDataHome() + "/velmora-dazivedi/kept-defaults.list";
}

QStringList readLines(const QString& file) {
    QFile f(file);
    QStringList lines;
    if (f.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(f.readAll()).split('\n');
    // Text ending in a line break splits into one empty item too many. Dropping it, while
    // writeLines adds one break, keeps the file from growing by a blank line with each rewrite.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The rename on commit means a failed write leaves the previous file in place.
bool writeLines(const QString& file, const QStringList& lines) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write((lines.join('\n') + '\n').toUtf8());
    return out.commit();
}

// The data folders, user's first.
QStringList dataFolders() {
    return QStringList{userDataHome()} +
           absoluteFolders("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
}

// The mimeapps.list files in the order the desktop reads them.
QStringList listFiles() {
    // The order matters: defaultApplication takes the first usable hit, so the user's own file
    // outranks the system's, and configuration folders outrank data folders.
    QStringList files{userConfigHome() + "/mimeapps.list"};
    for (const QString& d : absoluteFolders("XDG_CONFIG_DIRS", "/etc/xdg"))
        files << d + "/mimeapps.list";
    for (const QString& d : dataFolders())
        files << d + "/applications/mimeapps.list";
    return files;
}

// The values of `key` in `group` of an ini-like list file, split at ";".
QStringList listValues(const QString& file, const QString& group, const QString& key) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    bool inGroup = false;
    const QString wanted = '[' + group + ']';
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith('[')) {
            inGroup = line == wanted;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype eq = line.indexOf('=');
        // The first line with the key ends the search. "video/mp4=a.desktop;b.desktop;" gives
        // a.desktop and b.desktop; a line without "=" or with nothing before it is passed over.
        if (eq > 0 && line.left(eq).trimmed() == key)
            return line.mid(eq + 1).trimmed().split(';', Qt::SkipEmptyParts);
    }
    return {};
}

// A desktop file id names applications/<id>, or a subfolder for each "-" of it.
QString entryFile(const QString& folder, const QString& id) {
    const QString direct = folder + "/applications/" + id;
    if (QFileInfo::exists(direct))
        return direct;
    QString path = id;
    // Turns the dashes into "/" from left to right and keeps the earlier ones turned:
    // "a-b-c.desktop" is tried as "a/b-c.desktop", then as "a/b/c.desktop".
    for (qsizetype i = path.indexOf('-'); i >= 0; i = path.indexOf('-', i + 1)) {
        path[i] = '/';
        const QString nested = folder + "/applications/" + path;
        if (QFileInfo::exists(nested))
            return nested;
    }
    return {};
}

// The lists can still name applications that have since been uninstalled; callers use this to pass
// on to the next id.
bool installed(const QString& id) {
    for (const QString& d : dataFolders())
        if (!entryFile(d, id).isEmpty())
            return true;
    return false;
}

// The entries of one data folder that declare `type`: its cache when it has one, else the
// entries themselves by name.
QStringList declaring(const QString& folder, const QString& type) {
    const QString apps = folder + "/applications";
    // A cache settles the answer for its folder. A type it lacks gives no ids, even if an entry
    // written since the last refresh declares it.
    if (QFileInfo::exists(apps + "/mimeinfo.cache"))
        return listValues(apps + "/mimeinfo.cache", "MIME Cache", type);
    QStringList ids;
    const QStringList names = QDir(apps).entryList({"*.desktop"}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        if (listValues(apps + '/' + name, "Desktop Entry", "MimeType").contains(type))
            ids << name;
    return ids;
}

} // namespace

// Looks in three rounds: explicit defaults, then added associations, then entries that declare the
// type. A round is finished over its files or folders before the next begins, so a default in the
// last list file still beats an added association in the first.
QString defaultApplication(const QString& type) {
    const QStringList files = listFiles();
    for (const QString& file : files)
        for (const QString& id : listValues(file, "Default Applications", type))
            if (installed(id))
                return id;
    // Gathered from the whole set of list files before the later rounds, so a removal in one file
    // also rules out an association added in another. Explicit defaults are not checked against
    // it.
    QStringList removed;
    for (const QString& file : files)
        removed << listValues(file, "Removed Associations", type);
    for (const QString& file : files)
        for (const QString& id : listValues(file, "Added Associations", type))
            if (!removed.contains(id) && installed(id))
                return id;
    for (const QString& folder : dataFolders())
        for (const QString& id : declaring(folder, type))
            if (!removed.contains(id) && installed(id))
                return id;
    // Nothing installed opens the type; keepDefaultApplications skips such an empty value.
    return {};
}

QHash<QString, QString> defaultApplications(const QStringList& types) {
    QHash<QString, QString> out;
    for (const QString& t : types)
        out.insert(t, defaultApplication(t));
    return out;
}

QStringList keepDefaultApplications(const QHash<QString, QString>& before,
                                    const QStringList& ours) {
    const QString file = userConfigHome() + "/mimeapps.list";
    QStringList lines = readLines(file);
    QStringList keep;
    // A type is pinned only if something opened it before, that something is not one of `ours`,
    // and the user's file names no default for it yet. A default found only in a system file is
    // therefore copied into the user's file.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!it.value().isEmpty() && !ours.contains(it.value()) &&
            listValues(file, "Default Applications", it.key()).isEmpty())
            keep << it.key();
    // With nothing to pin, neither the list nor the record is touched.
    if (keep.isEmpty())
        return {};
    // A QHash has no fixed order; sorting makes the written lines come out the same way each time.
    keep.sort();

    qsizetype at = lines.indexOf("[Default Applications]");
    // A missing group is added at the end of the file, set off by a blank line that
    // releaseKeptDefaults removes again.
    if (at < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << "[Default Applications]";
        at = lines.size() - 1;
    }
    // After the group's last key, before the blank lines that end it.
    qsizetype end = at + 1;
    while (end < lines.size() && !lines[end].startsWith('['))
        ++end;
    // With the header at 0, a key at 1, a blank at 2 and the next header at 3, `end` runs to 3 and
    // steps back to 2, so the new line lands directly below the key.
    while (end > at + 1 && lines[end - 1].trimmed().isEmpty())
        --end;
    // Earlier record lines are kept and added to, so that pins from a previous call can still be
    // released.
    QStringList record = readLines(keptRecordFile());
    for (const QString& type : keep) {
        const QString line = type + '=' + before.value(type) + ';';
        lines.insert(end++, line);
        if (!record.contains(line))
            record << line;
    }
    // The list is written before the record, so a failure here does not leave a record of lines
    // that were never stored.
    if (!writeLines(file, lines))
        return {};
    writeLines(keptRecordFile(), record);
    return keep;
}

QStringList releaseKeptDefaults() {
    const QStringList record = readLines(keptRecordFile());
    // Without a record no line can be told apart from the user's own, so nothing is changed.
    if (record.isEmpty())
        return {};
    const QString file = userConfigHome() + "/mimeapps.list";
    QStringList lines = readLines(file);
    QStringList released;
    bool inGroup = false;
    for (qsizetype i = 0; i < lines.size();) {
        const QString line = lines[i].trimmed();
        if (line.startsWith('['))
            inGroup = line == "[Default Applications]";
        // Only a line still exactly as we wrote it: a choice the user made since stays.
        if (inGroup && record.contains(line)) {
            released << line.left(line.indexOf('='));
            // The following line moves up into position `i`, so the index stays where it is.
            lines.removeAt(i);
            continue;
        }
        ++i;
    }
    // A group left empty by us goes too, with the blank line we put before it.
    const qsizetype at = lines.indexOf("[Default Applications]");
    // Only done after a release, so a group that the user left empty is not removed when nothing
    // of ours was in it.
    if (!released.isEmpty() && at >= 0) {
        qsizetype next = at + 1;
        while (next < lines.size() && lines[next].trimmed().isEmpty())
            ++next;
        if (next == lines.size() || lines[next].startsWith('[')) {
            lines.remove(at, next - at);
            if (at > 0 && lines[at - 1].trimmed().isEmpty())
                lines.removeAt(at - 1);
        }
    }
    // A list with no lines left is deleted, not kept as an empty file. If rewriting fails, the
    // function returns before the record is removed, so a later call can try again.
    if (!released.isEmpty()) {
        if (lines.isEmpty())
            QFile::remove(file);
        else if (!writeLines(file, lines))
            return {};
    }
    // Recorded lines that were not found have been changed or deleted since and are no longer
    // ours, so the record goes even when nothing was released.
    QFile::remove(keptRecordFile());
    return released;
}

} // namespace vd
