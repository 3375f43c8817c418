/*
 * Puts two actions for video files, encode and play, into the desktop's file manager and takes
 * them out again. The MIME types come from a fixed extension list looked up in QMimeDatabase, and
 * an entry's path is derived from the action's text, so removal must be given the texts used for
 * adding. Adding notes which programs open those types before it writes, then has
 * keepDefaultApplications pin them; removal releases the pins once no entry is left. The desktop
 * folder lookup comes in a blocking and a signal-driven form that share their set-up and their
 * reading of the answer.
 */
#include "desktop/FileManagerEntries.h"
#include "desktop/DesktopFiles.h"
#include "desktop/FileClasses.h"
#include "desktop/MimeDefaults.h"

#include "platform/ProcessRunner.h"
#include "platform/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStandardPaths>

namespace vd {

namespace {

// A different file from the "velmora-dazivedi.xml" that registerFileClasses writes and removes, so
// neither overwrites the other.
QString unknownTypesPackage() {
    return userDataHome() + "/mime/packages/velmora-dazivedi-videos.xml";
}

// The type given to extensions without a video type. ensureUnknownTypes spells the same name out
// in its XML, so the two must stay equal.
const char* const kAviType = "video/x-msvideo";

// QSaveFile writes to a temporary file and renames it on commit, so a reader sees the old file or
// the whole new one. commit also fails after a failed write, which is why the result of write is
// not tested.
bool writeFile(const QString& path, const QByteArray& data, bool executable = false) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(data);
    if (!f.commit())
        return false;
    if (executable)
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return true;
}

// `exec` must arrive quoted and escaped, as encodeCommandLine and playCommandLine return it;
// `name` and `program` are plain text and escaped here. Two types a and b give "MimeType=a;b;".
QByteArray verbEntry(const QString& name, const QString& exec, const QStringList& types,
                     const QString& program) {
    return ("[Desktop Entry]\n"
            "Type=Application\n"
            "Name=" +
            desktopEntryValue(name) +
            "\n"
            "Exec=" +
            exec +
            "\n"
            // Hidden by the desktop once the program is gone (removed with its package).
            "TryExec=" +
            desktopEntryValue(program) +
            "\n"
            "MimeType=" +
            types.join(';') +
            ";\n"
            "Terminal=false\n")
        .toUtf8();
}

} // namespace

QString programPath() {
    return QCoreApplication::applicationFilePath();
}

QStringList verbExtensions() {
    return {".avi", ".dvr", ".dvr-ms", ".264", ".dvrms", ".mkv", ".divx", ".vob", ".ts",
            ".dv",  ".mp4", ".flv",    ".mpg", ".mpeg",  ".ogm", ".qt",   ".mov", ".ty"};
}

// Accepts "ts" and ".ts" alike. The returned list is never empty, because the AVI type stands in
// when nothing fits.
ExtensionTypes mimeTypesForExtension(const QString& extension) {
    QString ext = extension;
    if (!ext.startsWith('.'))
        ext.prepend('.');
    ExtensionTypes r;
    const QMimeDatabase db;
    for (const QMimeType& t : db.mimeTypesForFileName("file" + ext)) {
        // Types that only match a longer pattern ("*.dvr-ms" for ".ms") are not this one.
        bool byThisGlob = false;
        for (const QString& glob : t.globPatterns())
            byThisGlob = byThisGlob || glob.compare("*" + ext, Qt::CaseInsensitive) == 0;
        if (byThisGlob && t.name().startsWith("video/") && !r.types.contains(t.name()))
            r.types << t.name();
    }
    // Also reached when the database has the extension, but only under types outside "video/".
    if (r.types.isEmpty()) {
        r.types << kAviType;
        r.known = false;
    }
    return r;
}

// Appends to `unknown` without clearing it; null means the caller does not want that list.
// Extensions that share a type, such as those that fell back to AVI, add it once.
QStringList verbMimeTypes(QStringList* unknown) {
    QStringList types;
    for (const QString& ext : verbExtensions()) {
        const ExtensionTypes t = mimeTypesForExtension(ext);
        if (!t.known && unknown)
            *unknown << ext;
        for (const QString& type : t.types)
            if (!types.contains(type))
                types << type;
    }
    return types;
}

// "%f" is added after the quoting: inside desktopExecArgument its "%" would be doubled and no
// longer stand for the file. The program "/opt/a b/x" gives "/opt/a b/x" in double quotes, then
// %f.
QString encodeCommandLine(const QString& program) {
    return desktopExecArgument(program) + " %f";
}

QString playCommandLine(const QString& program) {
    return desktopExecArgument(program) + " -play %f";
}

QString verbEntryPath(const QString& verbName) {
    // A desktop file id holds letters, digits, "-" and "_": other characters by code.
    QString id;
    // Goes by whole code points, so a character outside the 16-bit range gets one code. "Play (x)"
    // becomes "Play-_28_x_29_". A "-" or "_" in the text is coded too, as "_2d_" and "_5f_", so
    // two different texts cannot end up with the same path.
    for (const char32_t c : verbName.toUcs4()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            id += QChar(char16_t(c));
        else if (c == ' ')
            id += '-';
        else
            id += '_' + QString::number(uint(c), 16) + '_';
    }
    return userDataHome() + "/applications/velmora-dazivedi-verb-" + id + ".desktop";
}

// Unknown extensions become AVI files, in a package of our own.
static void ensureUnknownTypes(bool refresh) {
    QStringList unknown;
    verbMimeTypes(&unknown);
    // Once the database has taken in the package, its extensions count as known; with none unknown
    // the file is left as it is.
    if (unknown.isEmpty())
        return;
    QByteArray package = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<mime-info "
                         "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                         "  <mime-type type=\"video/x-msvideo\">\n";
    for (const QString& ext : unknown)
        package += "    <glob pattern=\"*" + ext.toUtf8() + "\"/>\n";
    package += "  </mime-type>\n</mime-info>\n";
    // An unchanged package is neither rewritten nor followed by a refresh. A file that cannot be
    // opened, such as one not there yet, counts as different.
    QFile current(unknownTypesPackage());
    const bool same = current.open(QIODevice::ReadOnly) && current.readAll() == package;
    current.close();
    if (!same && writeFile(unknownTypesPackage(), package) && refresh)
        refreshDesktopDatabase("update-mime-database", userDataHome() + "/mime");
}

bool addFileManagerVerbs(const QString& encodeName, const QString& playName, const QString& program,
                         bool refresh) {
    // Can be taken before the package exists: the fallback already gives unknown extensions the
    // AVI type that the package will name.
    const QStringList types = verbMimeTypes();
    // What opens a video by double-click stays what it was: our entries are only added.
    const QHash<QString, QString> openedBefore = defaultApplications(types);
    ensureUnknownTypes(refresh);
    // Both results are stored before they are combined, so a failure of the first entry does not
    // stop the second from being written.
    const bool encode =
        writeFile(verbEntryPath(encodeName),
                  verbEntry(encodeName, encodeCommandLine(program), types, program));
    const bool play = writeFile(verbEntryPath(playName),
                                verbEntry(playName, playCommandLine(program), types, program));
    // Takes file names, not paths, because the defaults lists name applications by desktop file
    // id. A type that one of these two entries already opened is not pinned.
    keepDefaultApplications(openedBefore, {QFileInfo(verbEntryPath(encodeName)).fileName(),
                                           QFileInfo(verbEntryPath(playName)).fileName()});
    if (refresh)
        refreshDesktopDatabase("update-desktop-database", userDataHome() + "/applications");
    return encode && play;
}

void removeFileManagerVerbs(const QString& encodeName, const QString& playName, bool refresh) {
    ensureUnknownTypes(refresh);
    bool removed = QFile::remove(verbEntryPath(encodeName));
    // The remove call stands left of "||" so that it runs even when the first entry was removed.
    removed = QFile::remove(verbEntryPath(playName)) || removed;
    // The double-click defaults kept for our entries go with the last of them.
    const QDir apps(QFileInfo(verbEntryPath(encodeName)).absolutePath());
    // The pattern also matches entries added under other texts, for instance in another language;
    // while one of them remains, the pinned defaults are still needed.
    if (apps.entryList({"velmora-dazivedi-verb-*.desktop"}, QDir::Files).isEmpty())
        releaseKeptDefaults();
    if (refresh && removed)
        refreshDesktopDatabase("update-desktop-database", userDataHome() + "/applications");
}

namespace {

// The desktop folder program may take this long; then the usual folder is taken.
constexpr int kDesktopLookupLimitMs = 5000;

void setUpDesktopLookup(ProcessRunner& p) {
    p.setProgram("xdg-user-dir");
    p.setArguments({"DESKTOP"});
    p.setCaptureOutput(true);
    p.setDropErrorOutput(true);
}

// Turns the tool's answer into a folder. "/home/u/Desk/" with a line break becomes "/home/u/Desk";
// a failed, empty or relative answer gives the Desktop folder under the home folder. The size test
// keeps a plain "/" from being cut to nothing.
QString desktopFolderFrom(bool answered, const QByteArray& answer) {
    QString folder = answered ? QString::fromLocal8Bit(answer).trimmed() : QString();
    if (!folder.startsWith('/'))
        folder = QDir::homePath() + "/Desktop";
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    return folder;
}

} // namespace

QString desktopFolder() {
    ProcessRunner p;
    setUpDesktopLookup(p);
    const ProcessRunner::Result r = p.runAndWait(kDesktopLookupLimitMs);
    // A run that did not finish in time, did not start or ended with a non-zero code counts as no
    // answer, whatever it printed.
    return desktopFolderFrom(r.status == ProcessRunner::Result::Status::Finished && r.exitCode == 0,
                             r.output);
}

void findDesktopFolder(QObject* context, std::function<void(const QString& folder)> done) {
    // The runner is a child of `context` and also the receiver of its own connections, so when
    // `context` is destroyed they go too and `done` is not called.
    auto* p = new ProcessRunner(context);
    setUpDesktopLookup(*p);
    p->setTimeLimit(kDesktopLookupLimitMs);
    // Holds `done` by value, since this function has returned by the time a signal arrives. The
    // runner is emitting that signal when this runs, so it is released with deleteLater and not
    // deleted on the spot.
    const auto answer = [p, done](bool answered, const QByteArray& output) {
        p->deleteLater();
        done(desktopFolderFrom(answered, output));
    };
    QObject::connect(p, &ProcessRunner::finished, p,
                     [answer](int code, QProcess::ExitStatus status, const QByteArray& output) {
                         answer(status == QProcess::NormalExit && code == 0, output);
                     });
    // Running out of time and failing to start still lead to `done`, with the fallback folder, so
    // the caller needs no error path.
    QObject::connect(p, &ProcessRunner::timedOut, p, [answer] { answer(false, {}); });
    QObject::connect(p, &ProcessRunner::failedToStart, p, [answer] { answer(false, {}); });
    // Started only after the connections are made, so that a failure reported at once is not
    // missed.
    p->start();
}

void removeOldDesktopFiles(const QString& desktop) {
    // Removing a file that is not there only returns false, so this can be repeated.
    for (const char* name : {"KorbexEncoder.desktop", "KorbexEncoder"})
        QFile::remove(desktop + "/" + name);
}

void deleteProgramKeys(Store& store) {
    if (!store.isOpen())
        return;
    store.deleteKey(kProgramKey);
    store.deleteKey("Software\\Cygnus Solutions");
}

} // namespace vd
