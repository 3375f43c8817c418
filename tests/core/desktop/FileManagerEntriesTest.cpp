// The file-manager actions, the desktop folder and the clean-up of the stored keys, each in
// the test's own XDG folders.

#include "desktop/FileManagerEntries.h"
#include "desktop/MimeDefaults.h"
#include "platform/Store.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// An unreadable file gives the text "<missing>" rather than an empty string, so a failed check
// prints the cause and an absent file can't pass for an empty one.
QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<missing>");
}

QString keyOf(const QString& entry, const QString& key) {
    for (const QString& line : entry.split('\n'))
        if (line.startsWith(key + "="))
            return line.mid(key.size() + 1);
    return "<none>";
}

// Moves the XDG folders and HOME into a temporary folder, so that entries, MIME packages and
// default lists are written there and not in the account running the tests. GoogleTest builds a
// new fixture for each test, so each one starts with an empty root. The variables belong to the
// whole process and must be put back afterwards.
struct XdgFolders : ::testing::Test {
    QTemporaryDir root;
    QByteArray savedData, savedConfig, savedHome, savedDataDirs, savedConfigDirs;
    void SetUp() override {
        // Saved before the variable is replaced, because the new value is built from the old one.
        savedDataDirs = qgetenv("XDG_DATA_DIRS");
        savedConfigDirs = qgetenv("XDG_CONFIG_DIRS");
        // A system folder of the test's own before the real ones (the MIME database).
        qputenv("XDG_DATA_DIRS",
                root.filePath("system").toUtf8() + ":" +
                    (savedDataDirs.isEmpty() ? "/usr/local/share:/usr/share" : savedDataDirs));
        // No test creates this folder, so a system-wide mimeapps.list of the machine can't
        // influence which application counts as the default.
        qputenv("XDG_CONFIG_DIRS", root.filePath("etc").toUtf8());
        savedData = qgetenv("XDG_DATA_HOME");
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        savedHome = qgetenv("HOME");
        qputenv("XDG_DATA_HOME", root.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", root.filePath("config").toUtf8());
        qputenv("HOME", root.filePath("home").toUtf8());
    }
    // A variable that was unset before comes back as set but empty. For the XDG variables the base
    // directory rules treat both alike.
    void TearDown() override {
        qputenv("XDG_DATA_HOME", savedData);
        qputenv("XDG_CONFIG_HOME", savedConfig);
        qputenv("HOME", savedHome);
        qputenv("XDG_DATA_DIRS", savedDataDirs);
        qputenv("XDG_CONFIG_DIRS", savedConfigDirs);
    }
    // The user-level entry folder under XDG_DATA_HOME. Tests count its files, so anything else
    // written there would change their results.
    QString applications() const { return root.filePath("data/applications"); }
};

} // namespace

// Runs without the fixture, against the MIME database of the machine. An extension the database
// doesn't know gets video/x-msvideo with known = false, and the extension may be given with or
// without its dot.
TEST(FileManagerEntries, TypesOfTheExtensionsAsTheMimeDatabaseNamesThem) {
    const struct {
        const char* ext;
        const char* type;
        bool known;
    } rows[] = {
        {".avi", "video/x-msvideo", true},  {".mkv", "video/x-matroska", true},
        {".ts", "video/mp2t", true},        {".mp4", "video/mp4", true},
        {".mov", "video/quicktime", true},  {".vob", "video/mpeg", true},
        {".264", "video/x-msvideo", false}, {"dvr-ms", "video/x-msvideo", false},
    };
    for (const auto& r : rows) {
        const vd::ExtensionTypes t = vd::mimeTypesForExtension(r.ext);
        // Checks for membership and not equality, since one extension may have several types. The
        // loop below then requires that no type outside "video/" is among them.
        EXPECT_TRUE(t.types.contains(r.type)) << r.ext << ": " << t.types.join(' ').toStdString();
        EXPECT_EQ(t.known, r.known) << r.ext;
        for (const QString& type : t.types)
            EXPECT_TRUE(type.startsWith("video/")) << r.ext << " " << type.toStdString();
    }
    // The number of extensions is fixed here, so adding or dropping one must be matched by a
    // change to this line.
    EXPECT_EQ(vd::verbExtensions().size(), 18);
}

TEST_F(XdgFolders, ActionsCoverTheEighteenExtensionsWithTheirCommandLines) {
    // The blank in the path is deliberate: Exec is a command line and needs the program in quotes,
    // while TryExec is a plain path and must have none.
    const QString program = "/opt/Velmora Dazivedi/velmora-dazivedi";
    ASSERT_TRUE(vd::addFileManagerVerbs("Encode with Velmora Dazivedi",
                                        "Play with Velmora Dazivedi", program, false));
    const QString encode = readText(vd::verbEntryPath("Encode with Velmora Dazivedi"));
    const QString play = readText(vd::verbEntryPath("Play with Velmora Dazivedi"));
    EXPECT_TRUE(vd::verbEntryPath("x").startsWith(applications() + "/"));
    EXPECT_EQ(keyOf(encode, "Name"), "Encode with Velmora Dazivedi");
    EXPECT_EQ(keyOf(encode, "Exec"), "\"/opt/Velmora Dazivedi/velmora-dazivedi\" %f");
    EXPECT_EQ(keyOf(play, "Exec"), "\"/opt/Velmora Dazivedi/velmora-dazivedi\" -play %f");
    // Hidden once the program is removed, rather than offered and failing.
    EXPECT_EQ(keyOf(encode, "TryExec"), "/opt/Velmora Dazivedi/velmora-dazivedi");
    EXPECT_EQ(keyOf(play, "TryExec"), "/opt/Velmora Dazivedi/velmora-dazivedi");
    // Empty parts are skipped so that a ";" at the end of the list doesn't count as a type.
    const QStringList types = keyOf(encode, "MimeType").split(';', Qt::SkipEmptyParts);
    EXPECT_EQ(keyOf(play, "MimeType"), keyOf(encode, "MimeType"));
    for (const QString& ext : vd::verbExtensions())
        for (const QString& type : vd::mimeTypesForExtension(ext).types)
            EXPECT_TRUE(types.contains(type)) << ext.toStdString() << " " << type.toStdString();
    // ".ts" is also the extension of Qt Linguist translation files. Their type must be left out,
    // or the video actions would be offered on them.
    EXPECT_FALSE(types.contains("text/vnd.trolltech.linguist"));
    // The extensions the database does not know are declared as AVI files.
    const QString package =
        readText(root.filePath("data/mime/packages/velmora-dazivedi-videos.xml"));
    // The closing quote is part of each pattern, so "*.dvr" can't be satisfied by "*.dvr-ms".
    for (const char* ext : {"*.dvr\"", "*.dvr-ms\"", "*.264\"", "*.dvrms\"", "*.ty\""})
        EXPECT_TRUE(package.contains(ext)) << ext;
    // The database already knows ".avi", so the package must not declare it again.
    EXPECT_FALSE(package.contains("*.avi\""));

    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    // The validator is optional: without it this part is skipped and the checks above still count.
    if (!validate.isEmpty()) {
        for (const char* name : {"Encode with Velmora Dazivedi", "Play with Velmora Dazivedi"}) {
            const auto r = vdtest::run(validate, {vd::verbEntryPath(name)});
            EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        }
    }
}

TEST_F(XdgFolders, RemovingTakesOnlyTheEntriesOfTheCurrentLanguage) {
    const QString program = "/usr/bin/velmora-dazivedi";
    vd::addFileManagerVerbs("Encode with Velmora Dazivedi", "Play with Velmora Dazivedi", program,
                            false);
    vd::addFileManagerVerbs(QStringLiteral("Encoder avec Velmora Dazivedi"),
                            QStringLiteral("Lire avec Velmora Dazivedi"), program, false);
    vd::addFileManagerVerbs(QStringLiteral("Velmora Dazivedi で変換"),
                            QStringLiteral("Velmora Dazivedi で再生"), program, false);
    // Three languages with two actions each make 6 files. Two names mapped to the same file would
    // overwrite each other and lower the count.
    EXPECT_EQ(QDir(applications()).entryList(QDir::Files).size(), 6);
    // Names in other scripts give distinct, valid file names.
    const QString ja =
        QFileInfo(vd::verbEntryPath(QStringLiteral("Velmora Dazivedi で変換"))).fileName();
    // The file name must consist of ASCII letters, digits, "_", "." and "-", even when the
    // action's name is Japanese.
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_.-]+$").match(ja).hasMatch()) << ja.toStdString();

    vd::removeFileManagerVerbs(QStringLiteral("Encoder avec Velmora Dazivedi"),
                               QStringLiteral("Lire avec Velmora Dazivedi"), false);
    EXPECT_FALSE(QFile::exists(vd::verbEntryPath(QStringLiteral("Encoder avec Velmora Dazivedi"))));
    EXPECT_FALSE(QFile::exists(vd::verbEntryPath(QStringLiteral("Lire avec Velmora Dazivedi"))));
    EXPECT_TRUE(QFile::exists(vd::verbEntryPath("Encode with Velmora Dazivedi")));
    EXPECT_TRUE(QFile::exists(vd::verbEntryPath("Play with Velmora Dazivedi")));
    // Of the 6 entries only the two French ones are gone, so the English and Japanese pairs
    // remain.
    EXPECT_EQ(QDir(applications()).entryList(QDir::Files).size(), 4);
}

TEST_F(XdgFolders, DesktopFolderFromTheUserDirsElseHomeDesktop) {
    // Neither user-dirs.dirs nor the Desktop folder exists yet; the path is still given, built
    // from HOME.
    EXPECT_EQ(vd::desktopFolder(), root.filePath("home/Desktop"));
    QDir().mkpath(root.filePath("config"));
    QFile dirs(root.filePath("config/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
    dirs.close();
    // The lookup of "Bureau" is checked only where xdg-user-dir is installed. "$HOME" in the file
    // stands for the fixture's home folder.
    if (!QStandardPaths::findExecutable("xdg-user-dir").isEmpty()) {
        EXPECT_EQ(vd::desktopFolder(), root.filePath("home/Bureau"));
    }
}

// Only a full path that the program wrote on its standard output, ending well, is taken.
TEST_F(XdgFolders, DesktopFolderTakesOnlyAWholeAnswer) {
    QTemporaryDir bin;
    const QByteArray savedPath = qgetenv("PATH");
    // The temporary folder comes first in PATH, so the script written below is found before a real
    // xdg-user-dir.
    qputenv("PATH", bin.path().toUtf8() + ":" + savedPath);
    const QString usual = root.filePath("home/Desktop");
    // The first row succeeds: the text on standard error is ignored and "/srv/Desk//" loses its
    // trailing slashes. The second fails by its exit status and the third by its relative path, so
    // both fall back to the usual folder.
    const struct {
        const char* script;
        QString folder;
    } rows[] = {
        {"echo 'warning: /x' >&2; echo /srv/Desk//", "/srv/Desk"},
        {"echo /srv/Desk; exit 1", usual},
        {"echo Desk", usual},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.script);
        QFile f(bin.filePath("xdg-user-dir"));
        // Opening for writing empties the file, so each row replaces the script of the row before.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("#!/bin/sh\n") + r.script + "\n");
        // Closed before the call so that the buffered text is in the file when the script runs.
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        EXPECT_EQ(vd::desktopFolder(), r.folder);
    }
    // TearDown doesn't cover PATH, so the test puts it back itself.
    qputenv("PATH", savedPath);
}

TEST_F(XdgFolders, CleanUpRemovesTheProgramKeysAndTheOldDesktopFiles) {
    vd::Store store(root.filePath("registry.sqlite3").toStdString());
    ASSERT_TRUE(store.writeString(vd::kProgramKey, "Locale", "fr"));
    ASSERT_TRUE(store.writeInt(std::string(vd::kProgramKey) + "\\Sub", "N", 1));
    ASSERT_TRUE(store.writeString("Software\\Cygnus Solutions\\Cygwin", "x", "y"));
    ASSERT_TRUE(store.writeString("Software\\Other", "Keep", "yes"));
    vd::deleteProgramKeys(store);
    EXPECT_FALSE(store.keyExists(vd::kProgramKey));
    EXPECT_FALSE(store.keyExists(std::string(vd::kProgramKey) + "\\Sub"));
    // Only the deeper "Cygwin" key was written, yet its parent must go too.
    EXPECT_FALSE(store.keyExists("Software\\Cygnus Solutions"));
    EXPECT_EQ(store.readString("Software\\Other", "Keep"), "yes");

    const QString desktop = root.filePath("home/Desktop");
    QDir().mkpath(desktop);
    for (const char* name :
         {"KorbexEncoder.desktop", "KorbexEncoder", "Velmora Dazivedi.desktop"}) {
        QFile f(desktop + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    vd::removeOldDesktopFiles(desktop);
    // The two old names are removed, while the file with the program's present name stays.
    EXPECT_EQ(QDir(desktop).entryList(QDir::Files), QStringList{"Velmora Dazivedi.desktop"});
    vd::removeOldDesktopFiles(root.filePath("nowhere")); // nothing to remove: no failure
}

namespace {

// Creates the parent folders first, since the fixture's root starts empty. It must return void
// because ASSERT_TRUE leaves by a plain return; a failure there ends this helper but not the
// calling test.
void writeText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Builds a minimal desktop entry whose command does nothing. The types are passed as a finished
// list, each one followed by ";".
QByteArray appEntry(const char* name, const char* types) {
    return QByteArray("[Desktop Entry]\nType=Application\nName=") + name +
           "\nExec=true %f\nMimeType=" + types + "\n";
}

} // namespace

// The right-click entries are offered beside the player; a double-click still plays.
TEST_F(XdgFolders, AddingTheActionsKeepsWhatOpensAVideoByDoubleClick) {
    const QString system = root.filePath("system/applications");
    writeText(system + "/player.desktop", appEntry("Player", "video/mp4;video/x-matroska;"));
    writeText(system + "/other.desktop", appEntry("Other", "video/x-matroska;"));
    // The user's own choice for one type, and lines of theirs that must stay as they are.
    const QByteArray userList = "[Added Associations]\nvideo/mpeg=other.desktop;\n\n"
                                "[Default Applications]\nvideo/x-matroska=other.desktop;\n";
    writeText(root.filePath("config/mimeapps.list"), userList);
    const QString gio = QStandardPaths::findExecutable("gio");
    if (!gio.isEmpty())
        vdtest::run(QStandardPaths::findExecutable("update-desktop-database"), {system});

    // Establishes the starting point: the user's list has no line for video/mp4, so the opener
    // comes from the installed entries.
    ASSERT_EQ(vd::defaultApplication("video/mp4"), "player.desktop");
    ASSERT_TRUE(vd::addFileManagerVerbs("Encode with Velmora Dazivedi",
                                        "Play with Velmora Dazivedi", "/usr/bin/vd", true));

    struct Row {
        const char* type;
        const char* opener;
    } rows[] = {{"video/mp4", "player.desktop"},
                {"video/x-matroska", "other.desktop"},
                {"video/mpeg", "other.desktop"}};
    for (const Row& r : rows) {
        EXPECT_EQ(vd::defaultApplication(r.type), r.opener) << r.type;
        // The desktop's own answer, when its tool is here.
        if (!gio.isEmpty()) {
            const QString answer = QString::fromUtf8(vdtest::run(gio, {"mime", r.type}).out);
            EXPECT_TRUE(answer.contains(QString(": ") + r.opener)) << answer.toStdString();
        }
    }
    const QString list = readText(root.filePath("config/mimeapps.list"));
    // The user's text must remain unchanged at the start of the file, with additions only after
    // it.
    EXPECT_TRUE(list.startsWith(QString::fromUtf8(userList))) << list.toStdString();
    // The opener that was only implied before is now written down, so the new entries can't take
    // over the type.
    EXPECT_TRUE(list.contains("video/mp4=player.desktop;\n"));
    // Nothing is written for a type nobody opened.
    EXPECT_FALSE(list.contains("video/x-flv")) << list.toStdString();
    // The actions are still offered for the type.
    EXPECT_TRUE(keyOf(readText(vd::verbEntryPath("Encode with Velmora Dazivedi")), "MimeType")
                    .contains("video/mp4;"));
}

// Removing the actions takes back what adding them wrote, but never a choice the user made
// since, and not while entries of another language remain.
TEST_F(XdgFolders, RemovingTheActionsTakesBackOnlyTheDefaultsWeWrote) {
    const QString system = root.filePath("system/applications");
    // Both applications claim both types, and aplayer.desktop is the one expected to open them
    // until the user chooses otherwise.
    writeText(system + "/aplayer.desktop", appEntry("Player", "video/mp4;video/quicktime;"));
    writeText(system + "/other.desktop", appEntry("Other", "video/mp4;video/quicktime;"));
    const QString listFile = root.filePath("config/mimeapps.list");
    const QByteArray userList = "[Added Associations]\nvideo/mpeg=other.desktop;\n";
    writeText(listFile, userList);

    const QString fr = QStringLiteral("Encoder avec Velmora Dazivedi");
    const QString frPlay = QStringLiteral("Lire avec Velmora Dazivedi");
    ASSERT_TRUE(vd::addFileManagerVerbs("Encode with Velmora Dazivedi",
                                        "Play with Velmora Dazivedi", "/usr/bin/vd", false));
    ASSERT_TRUE(vd::addFileManagerVerbs(fr, frPlay, "/usr/bin/vd", false));
    ASSERT_TRUE(readText(listFile).contains("video/quicktime=aplayer.desktop;\n"));
    // The user picks another player for one type meanwhile.
    QString edited = readText(listFile);
    edited.replace("video/quicktime=aplayer.desktop;", "video/quicktime=other.desktop;");
    writeText(listFile, edited.toUtf8());

    vd::removeFileManagerVerbs(fr, frPlay, false);
    // Compares the whole file: while the English entries exist, removing the French ones must not
    // change a single character.
    EXPECT_EQ(readText(listFile), edited) << "the English entries are still there";

    vd::removeFileManagerVerbs("Encode with Velmora Dazivedi", "Play with Velmora Dazivedi", false);
    const QString after = readText(listFile);
    EXPECT_TRUE(after.startsWith(QString::fromUtf8(userList))) << after.toStdString();
    EXPECT_FALSE(after.contains("video/mp4=")) << after.toStdString();
    // This line no longer holds the value that was written when the actions were added, so it
    // counts as the user's choice and stays. The untouched video/mp4 line goes.
    EXPECT_TRUE(after.contains("video/quicktime=other.desktop;\n")) << after.toStdString();
    EXPECT_EQ(vd::defaultApplication("video/mp4"), "aplayer.desktop");

    // With nothing of the user's left in it, the file is as it was before.
    writeText(listFile, userList);
    ASSERT_TRUE(vd::addFileManagerVerbs(fr, frPlay, "/usr/bin/vd", false));
    vd::removeFileManagerVerbs(fr, frPlay, false);
    // Full equality also proves that no empty group header or blank line is left behind.
    EXPECT_EQ(readText(listFile), QString::fromUtf8(userList));
}
