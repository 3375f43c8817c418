/*
 * Checks what the program keeps between runs and how it registers itself with the desktop. The
 * first tests save options to a store and restore them, including stores that are missing,
 * unusable or hold values no option accepts. The file-class tests point the XDG data folders at
 * temporary ones, then register and remove the desktop entry and MIME package there and see how an
 * installed entry changes that. The rest cover the launcher found for an installed program, the
 * fast-decode choice and the start-up language. Fixtures give each test its own folders, so no
 * test depends on another.
 */
#include "settings/RegistryConfig.h"
#include "desktop/FileClasses.h"
#include "lang/LanguageFile.h"
#include "platform/Store.h"
#include "settings/FastDecode.h"

#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

using vd::kProgramKey;
using vd::OptionValues;
using vd::Store;

namespace {

// The folder is declared before the store because the store's path is made from it, and members
// are built in that order. On the way out the store is closed first, then the folder is deleted.
struct RegistryConfigTest : ::testing::Test {
    QTemporaryDir dir;
    Store store{dir.filePath("registry.sqlite3").toStdString()};
};

// Moves every box away from its default, which for normalize means off. It sets noAudio and
// audioCopy together, a pair the interlock never leaves, so a test that needs a state the window
// can produce must clear one of them.
OptionValues everythingChecked() {
    OptionValues v;
    v.twoPass = v.forceFramerate = v.noAudio = v.audioCopy = v.ivtc = v.deinterlace = true;
    v.vhq = v.xvid = v.bFrames = v.videoCopy = v.liveEffect = true;
    v.normalize = false;
    v.videoQuality = 3;
    v.volume = 200;
    v.fps = "23.976";
    return v;
}

} // namespace

// With no key in the store, a restore still resets the boxes, the device, the orientation and the
// screen, whatever the current values are, and takes the rest from the current values.
TEST_F(RegistryConfigTest, RestoreWithoutKeyGivesDefaultsAndCreatesNothing) {
    OptionValues current = everythingChecked();
    current.device = "PDA";
    current.orientation = "Droite";
    current.archosScreen = 2;
    const OptionValues v = vd::RestoreConfig(store, current);
    // Restoring only reads, so the program's key must not appear as a side effect.
    EXPECT_FALSE(store.keyExists(kProgramKey));

    OptionValues expected = current; // sliders and the frame-rate text stay
    expected.twoPass = expected.forceFramerate = expected.noAudio = expected.audioCopy = false;
    expected.ivtc = expected.deinterlace = expected.vhq = expected.xvid = false;
    expected.bFrames = expected.videoCopy = expected.liveEffect = false;
    expected.normalize = true;
    expected.device = "Vorlin";
    expected.orientation = "Normal";
    expected.archosScreen = 0;
    EXPECT_EQ(v, expected);
}

TEST_F(RegistryConfigTest, RestoreReadsOrientationAndScreenButNeverTheDevice) {
    ASSERT_TRUE(store.writeString(kProgramKey, "Device", "PDA"));
    ASSERT_TRUE(store.writeInt(kProgramKey, "ArchosScreen", 2));
    // Only the exact spelling counts: "gauche" in lower case falls back to "Normal" just as an
    // unknown word does.
    const std::pair<const char*, const char*> cases[] = {
        {"Gauche", "Gauche"}, {"Droite", "Droite"}, {"Normal", "Normal"},
        {"gauche", "Normal"}, {"Upside", "Normal"}, {"", "Normal"},
    };
    for (const auto& [stored, expected] : cases) {
        ASSERT_TRUE(store.writeString(kProgramKey, "Orientation", stored));
        const OptionValues v = vd::RestoreConfig(store, OptionValues());
        EXPECT_EQ(v.orientation, expected) << stored;
        // "PDA" is in the store throughout, yet the restored device is the default one.
        EXPECT_EQ(v.device, "Vorlin");
        EXPECT_EQ(v.archosScreen, 2);
    }
}

TEST_F(RegistryConfigTest, SaveWritesEveryValueWithItsKind) {
    OptionValues v;
    v.device = "Vorlin";
    v.orientation = "Droite";
    v.archosScreen = 1;
    v.brightness = 11;
    v.volume = 22;
    v.saturation = 33;
    v.videoQuality = 14;
    v.audioQuality = 5;
    v.twoPass = true;
    vd::SaveConfig(store, v);

    EXPECT_EQ(store.readString(kProgramKey, "Device"), "Vorlin");
    EXPECT_EQ(store.readString(kProgramKey, "Orientation"), "Droite");
    // Written by every save, although no option set above stands for it.
    EXPECT_EQ(store.readString(kProgramKey, "OGMAVI"), "AVI");
    // Some stored names differ from their members: Colors holds the saturation, QualVid the video
    // quality and QualAud the audio quality. The distinct numbers show up any swap between them.
    const std::pair<const char*, int> numbers[] = {
        {"ArchosScreen", 1}, {"Brightness", 11}, {"Volume", 22},
        {"Colors", 33},      {"QualVid", 14},    {"QualAud", 5},
    };
    for (const auto& [name, value] : numbers)
        EXPECT_EQ(store.readInt(kProgramKey, name), value) << name;
    EXPECT_EQ(store.readString(kProgramKey, "2pass"), "yes");
    // A box that is off is stored as "no" and not left out.
    EXPECT_EQ(store.readString(kProgramKey, "vhq"), "no");

    // After a save and a restore the orientation survives, the device is the profile's.
    const OptionValues back = vd::RestoreConfig(store, v);
    EXPECT_EQ(back.orientation, "Droite");
    EXPECT_EQ(back.archosScreen, 1);
}

TEST_F(RegistryConfigTest, SavedChoicesComeBackWhole) {
    // Every box and slider the user set, over a window that starts from its defaults.
    OptionValues chosen = everythingChecked();
    chosen.audioCopy = false; // "No Audio" wins over it in the window
    chosen.videoQuality = 14;
    chosen.audioQuality = 3;
    chosen.brightness = 20, chosen.saturation = 50, chosen.contrast = 7;
    vd::SaveConfig(store, chosen);
    // Restores over plain defaults instead of over the chosen values, so whatever matches must
    // have come from the store.
    const OptionValues back = vd::RestoreConfig(store, OptionValues());
    EXPECT_EQ(back, chosen);

    // Stored values that are no choice of their row are not taken.
    ASSERT_TRUE(store.writeString(kProgramKey, "2pass", "maybe"));
    // Starts with a good frame rate, but the whole text has to be one, so it is refused and the
    // current "29.970" stays.
    ASSERT_TRUE(store.writeString(kProgramKey, "FPS", "25 -vf x"));
    // The 14 saved above was accepted, 17 is not.
    ASSERT_TRUE(store.writeInt(kProgramKey, "QualVid", 17));
    OptionValues current;
    current.videoQuality = 9;
    current.fps = "29.970";
    const OptionValues planted = vd::RestoreConfig(store, current);
    // A box with a bad value goes to its default, whereas the slider and the frame-rate text keep
    // their current values.
    EXPECT_FALSE(planted.twoPass);
    EXPECT_EQ(planted.fps, "29.970");
    EXPECT_EQ(planted.videoQuality, 9);
    // One refused value does not stop the others from being restored.
    EXPECT_EQ(planted.audioQuality, 3);
}

TEST_F(RegistryConfigTest, EachFlagGoesToItsOwnValue) {
    using Flag = std::function<void(OptionValues&)>;
    // Each entry pairs a stored name with the one flag that should turn it to "yes".
    const std::pair<const char*, Flag> flags[] = {
        {"2pass", [](OptionValues& v) { v.twoPass = true; }},
        {"noaudio", [](OptionValues& v) { v.noAudio = true; }},
        {"audiodirectstreamcopy", [](OptionValues& v) { v.audioCopy = true; }},
        {"ivtc", [](OptionValues& v) { v.ivtc = true; }},
        {"deinterlace", [](OptionValues& v) { v.deinterlace = true; }},
        {"vhq", [](OptionValues& v) { v.vhq = true; }},
        {"xvid", [](OptionValues& v) { v.xvid = true; }},
    };
    for (const auto& [name, set] : flags) {
        OptionValues v;
        set(v);
        vd::SaveConfig(store, v);
        // Checks all the names after each save, so a flag that lands in a second place is found
        // too. Comparing the name pointers is enough, as both come from the same array.
        for (const auto& [other, unused] : flags)
            EXPECT_EQ(store.readString(kProgramKey, other), other == name ? "yes" : "no")
                << "set " << name << ", read " << other;
    }
}

TEST(RegistryConfigClosed, SaveOnAnUnusableStoreWritesNothing) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // The path runs through a regular file, so no folder can be made there and the store cannot
    // open.
    Store store(dir.filePath("file/registry.sqlite3").toStdString());
    ASSERT_FALSE(store.isOpen());
    vd::SaveConfig(store, OptionValues()); // must not crash
    // A closed store restores like an empty one.
    EXPECT_EQ(vd::RestoreConfig(store, OptionValues()).orientation, "Normal");
}

namespace {

// Redirects the user's and the system's data folders for each test, so that registering never
// touches the real desktop files.
struct FileClassesTest : ::testing::Test {
    QTemporaryDir data;
    // The system's data folders, empty unless a test installs the program's entry there:
    // whether this machine has the package installed must not matter.
    QTemporaryDir system;
    // Read while the fixture is being built, which happens before SetUp overwrites both variables;
    // TearDown puts them back.
    QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    QByteArray savedDataDirs = qgetenv("XDG_DATA_DIRS");
    void SetUp() override {
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        qputenv("XDG_DATA_DIRS", system.path().toUtf8());
    }
    void TearDown() override {
        qputenv("XDG_DATA_HOME", savedDataHome);
        qputenv("XDG_DATA_DIRS", savedDataDirs);
    }
    // A missing file reads as empty bytes, which lets the refresh test poll for files that are not
    // there yet.
    QByteArray read(const QString& rel) const {
        QFile f(data.filePath(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString& path, const QByteArray& bytes) {
        // The folders have to be made first, because QFile does not create them.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Both paths are relative to a data folder, so the same constant serves for the user's folder
    // and for the system's.
    static constexpr const char* kMime = "mime/packages/velmora-dazivedi.xml";
    static constexpr const char* kDesktop = "applications/velmora-dazivedi.desktop";
};

} // namespace

TEST_F(FileClassesTest, DesktopEntryQuotesTheExecutable) {
    // Holds each character that needs care in an Exec line: a space, both kinds of quote, a dollar
    // sign, a backtick, a percent sign and a backslash.
    const QString exe = "/opt/my apps/it's \"vd\" $HOME `x` 100%\\b/velmora-dazivedi";
    ASSERT_TRUE(vd::registerFileClasses(exe, false));
    const QByteArray entry = read(kDesktop);
    const QList<QByteArray> lines = entry.split('\n');
    EXPECT_EQ(lines.first(), "[Desktop Entry]");
    EXPECT_TRUE(lines.contains("Type=Application"));
    EXPECT_TRUE(lines.contains("Name=Velmora Dazivedi"));
    EXPECT_TRUE(
        lines.contains("MimeType=application/x-velmora-tasks;application/x-velmora-settings;"));
    // Two layers of escaping apply. Inside the quoted argument a double quote, dollar sign,
    // backtick or backslash gets a backslash, and the file format then doubles every backslash. A
    // quote thus becomes \\" and a single backslash becomes four. A percent sign is doubled
    // because %f and its like are field codes.
    EXPECT_TRUE(lines.contains(
        R"(Exec="/opt/my apps/it's \\"vd\\" \\$HOME \\`x\\` 100%%\\\\b/velmora-dazivedi" %f)"))
        << entry.toStdString();
    // Hidden by the desktop once the program is gone.
    EXPECT_TRUE(
        lines.contains(R"(TryExec=/opt/my apps/it's "vd" $HOME `x` 100%\\b/velmora-dazivedi)"))
        << entry.toStdString();

    // The types declared here must be the same ones the desktop entry lists under MimeType, or the
    // desktop could not connect a file to the program.
    const QByteArray mime = read(kMime);
    EXPECT_TRUE(mime.contains("<mime-type type=\"application/x-velmora-tasks\">"));
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.kbe\"/>"));
    EXPECT_TRUE(mime.contains("<mime-type type=\"application/x-velmora-settings\">"));
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.kbxe\"/>"));
}

TEST_F(FileClassesTest, UnchangedFilesAreLeftAloneAndRemovalWorks) {
    ASSERT_TRUE(vd::registerFileClasses("/usr/bin/velmora-dazivedi", false));
    const QDateTime written = QFileInfo(data.filePath(kDesktop)).lastModified();
    // Lets the clock move on, so that a rewrite would give the entry a different modification
    // time.
    QThread::msleep(20);
    // The result says whether anything was written, not whether the program is registered.
    EXPECT_FALSE(vd::registerFileClasses("/usr/bin/velmora-dazivedi", false));
    EXPECT_EQ(QFileInfo(data.filePath(kDesktop)).lastModified(), written);
    // Another executable path rewrites the entry.
    EXPECT_TRUE(vd::registerFileClasses("/opt/vd/velmora-dazivedi", false));
    EXPECT_TRUE(read(kDesktop).contains("Exec=\"/opt/vd/velmora-dazivedi\" %f"));

    EXPECT_TRUE(vd::removeFileClasses(false));
    EXPECT_FALSE(QFile::exists(data.filePath(kMime)));
    EXPECT_FALSE(QFile::exists(data.filePath(kDesktop)));
    // A second removal finds nothing and reports that with false.
    EXPECT_FALSE(vd::removeFileClasses(false));

    // An entry an earlier version wrote, without TryExec, is still known as ours.
    ASSERT_TRUE(vd::registerFileClasses("/usr/bin/velmora-dazivedi", false));
    QByteArray older = read(kDesktop);
    older.replace("TryExec=/usr/bin/velmora-dazivedi\n", "");
    {
        // The block closes the file, and so flushes it, before the removal below reads it.
        QFile f(data.filePath(kDesktop));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(older);
    }
    EXPECT_TRUE(vd::removeFileClasses(false));
    EXPECT_FALSE(QFile::exists(data.filePath(kDesktop)));
}

TEST_F(FileClassesTest, RefreshBuildsTheMimeDatabase) {
    // The tool comes from the system and may be missing, which is no failure of the code under
    // test.
    if (QStandardPaths::findExecutable("update-mime-database").isEmpty())
        GTEST_SKIP() << "update-mime-database not installed";
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(vd::registerFileClasses("/usr/bin/velmora-dazivedi", true));
    EXPECT_LT(t.elapsed(), 500); // the refresh runs detached
    // The database is rebuilt from the package in the background.
    QByteArray globs;
    // The waiting time counts from before the registration. The loop ends early once the last
    // pattern and the version file are there; after a timeout the expectations below report what
    // is missing.
    while (t.elapsed() < 20000) {
        globs = read("mime/globs2");
        if (globs.contains("application/x-velmora-settings:*.kbxe") && read("mime/version") != "")
            break;
        QThread::msleep(50);
    }
    EXPECT_TRUE(globs.contains("application/x-velmora-tasks:*.kbe"));
    EXPECT_TRUE(globs.contains("application/x-velmora-settings:*.kbxe"));
}

TEST_F(FileClassesTest, AnInstalledEntryIsNeverShadowed) {
    const QString systemEntry = system.filePath(kDesktop);
    // A build-tree run wrote its entry before the package was installed.
    ASSERT_TRUE(vd::registerFileClasses("/home/ann/src/vd/build/bin/velmora-dazivedi", false));
    // Both files are captured before the system entry exists, because from then on registering
    // writes nothing that could be copied.
    const QByteArray buildTreeEntry = read(kDesktop);
    const QByteArray ownMime = read(kMime);
    write(systemEntry, "[Desktop Entry]\nType=Application\nName=Velmora Dazivedi\n"
                       "Exec=velmora-dazivedi %f\n");
    EXPECT_EQ(vd::systemDesktopEntry(), systemEntry);

    // Files that are exactly what the program wrote are removed once a system entry exists. A
    // single added line makes them the user's own, and then they must stay.
    const struct {
        const char* what;
        QByteArray userEntry, userMime;
        bool entryStays, mimeStays;
    } cases[] = {
        {"written by an earlier run", buildTreeEntry, ownMime, false, false},
        {"the user's own", buildTreeEntry + "NoDisplay=true\n", ownMime + "<!-- mine -->\n", true,
         true},
        {"none", QByteArray(), QByteArray(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, so that the last case really starts with no user
        // files.
        QFile::remove(data.filePath(kDesktop));
        QFile::remove(data.filePath(kMime));
        if (!c.userEntry.isEmpty())
            write(data.filePath(kDesktop), c.userEntry);
        if (!c.userMime.isEmpty())
            write(data.filePath(kMime), c.userMime);
        // Whichever program runs, installed or from a build tree, it writes nothing.
        for (const char* exe : {"/usr/lib/velmora-dazivedi/velmora-dazivedi",
                                "/home/ann/src/vd/build/bin/velmora-dazivedi"})
            EXPECT_FALSE(vd::registerFileClasses(exe, false)) << exe;
        EXPECT_EQ(QFile::exists(data.filePath(kDesktop)), c.entryStays);
        EXPECT_EQ(QFile::exists(data.filePath(kMime)), c.mimeStays);
        if (c.entryStays) {
            // Staying is not enough: the user's entry must keep its bytes unchanged.
            EXPECT_EQ(read(kDesktop), c.userEntry);
        }
    }

    // Removing the package gives the per-user registration back.
    QFile::remove(systemEntry);
    // Clears the user's own files that the second case may have left, so the registration starts
    // from nothing.
    QFile::remove(data.filePath(kDesktop));
    QFile::remove(data.filePath(kMime));
    EXPECT_TRUE(vd::registerFileClasses("/opt/vd/velmora-dazivedi", false));
    EXPECT_TRUE(read(kDesktop).contains("Exec=\"/opt/vd/velmora-dazivedi\" %f"));
}

TEST_F(FileClassesTest, SystemEntryIsLookedUpInTheDataFolders) {
    QTemporaryDir second;
    const QString rel = kDesktop;
    write(second.filePath(rel), "[Desktop Entry]\n");
    // Each row sets XDG_DATA_DIRS and names the entry that must be found, with an empty string for
    // none.
    const struct {
        const char* what;
        QString dirs;
        QString found;
    } cases[] = {
        {"later folder", system.path() + "::" + second.path(), second.filePath(rel)},
        {"relative folders are ignored", "share:" + second.path() + "/", second.filePath(rel)},
        {"the user's own folder is not the system's", data.path(), ""},
        {"no entry", system.path(), ""},
    };
    // Gives the user's folder an entry as well. Without it, the third case would find nothing for
    // the wrong reason.
    write(data.filePath(rel), "[Desktop Entry]\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qputenv("XDG_DATA_DIRS", c.dirs.toUtf8());
        EXPECT_EQ(vd::systemDesktopEntry(), c.found);
    }
    // Unset means /usr/local/share and /usr/share.
    qunsetenv("XDG_DATA_DIRS");
    const QString standard = vd::systemDesktopEntry();
    // What is installed on the machine is not known here, so no entry at all is accepted as well
    // as one below /usr.
    EXPECT_TRUE(standard.isEmpty() || standard.startsWith("/usr/")) << standard.toStdString();
}

// Builds several small install trees under one root and asks for the launcher of the program in
// each. The launcher is the link in the bin folder beside lib, and it counts only if it leads to
// that very program.
TEST(ProgramLauncher, InstalledProgramsStartThroughTheirLauncher) {
    QTemporaryDir root;
    // An empty file is enough, since the program is never started.
    auto make = [&](const QString& rel) {
        QDir().mkpath(QFileInfo(root.filePath(rel)).absolutePath());
        QFile f(root.filePath(rel));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    };
    // The target is stored as given, so a relative one is resolved from the folder of the link:
    // from usr/bin, "../lib/..." leads to usr/lib.
    auto link = [&](const QString& target, const QString& rel) {
        QDir().mkpath(QFileInfo(root.filePath(rel)).absolutePath());
        EXPECT_TRUE(QFile::link(target, root.filePath(rel)));
    };
    make("usr/lib/velmora-dazivedi/velmora-dazivedi");
    link("../lib/velmora-dazivedi/velmora-dazivedi", "usr/bin/velmora-dazivedi");
    make("opt/lib/velmora-dazivedi/velmora-dazivedi");
    make("opt/bin/velmora-dazivedi"); // another program of the same name
    // Has no bin folder beside it at all.
    make("lone/lib/velmora-dazivedi/velmora-dazivedi");
    // Lies directly in a bin folder, as in a build tree, without the lib folder of an
    // installation.
    make("build/bin/velmora-dazivedi");
    make("other/lib/velmora-dazivedi/velmora-dazivedi");
    // A link that leads nowhere must not be offered as a launcher.
    link("/nonexistent/velmora-dazivedi", "other/bin/velmora-dazivedi");

    const struct {
        const char* exe;
        const char* expected; // "" when the program itself
    } cases[] = {
        {"usr/lib/velmora-dazivedi/velmora-dazivedi", "usr/bin/velmora-dazivedi"},
        {"opt/lib/velmora-dazivedi/velmora-dazivedi", ""},
        {"lone/lib/velmora-dazivedi/velmora-dazivedi", ""},
        {"build/bin/velmora-dazivedi", ""},
        {"other/lib/velmora-dazivedi/velmora-dazivedi", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exe);
        const QString exe = root.filePath(c.exe);
        // An empty expectation means that the path passed in comes back unchanged.
        EXPECT_EQ(vd::programLauncher(exe), *c.expected ? root.filePath(c.expected) : exe);
    }
}

TEST_F(RegistryConfigTest, FastDecodeChoiceIsOnUnlessStoredOff) {
    EXPECT_TRUE(vd::fastDecodeChoice(store));
    EXPECT_FALSE(store.keyExists(kProgramKey)); // reading creates nothing
    // Only "no" turns the choice off, so an empty value counts as on, like a missing one.
    struct Row {
        const char* stored;
        bool on;
    } rows[] = {{"no", false}, {"yes", true}, {"", true}};
    for (const Row& r : rows) {
        store.writeString(kProgramKey, vd::kFastDecodeName, r.stored);
        EXPECT_EQ(vd::fastDecodeChoice(store), r.on) << r.stored;
    }
    vd::storeFastDecodeChoice(store, false);
    // Reads by the literal name, which pins the stored name itself and not only that writing and
    // reading agree on it.
    EXPECT_EQ(store.readString(kProgramKey, "FastDecode"), "no");
    EXPECT_FALSE(vd::fastDecodeChoice(store));
    vd::storeFastDecodeChoice(store, true);
    EXPECT_EQ(store.readString(kProgramKey, "FastDecode"), "yes");
}

// Values planted in the store (by a damaged file or an older program) that a restore or the
// start would pass on fall back to their defaults.
TEST_F(RegistryConfigTest, PlantedStoredValuesFallBackToTheirDefaults) {
    // Begins with a known orientation, but the whole text must match, so nothing after the first
    // word can be carried along.
    ASSERT_TRUE(store.writeString(kProgramKey, "Orientation", "Gauche -vf rotate=1 > x"));
    // The nearest values on both sides of the screens 0 to 2 that other tests restore, and one far
    // away.
    for (const int screen : {3, -1, 1000000}) {
        ASSERT_TRUE(store.writeInt(kProgramKey, "ArchosScreen", screen));
        const OptionValues v = vd::RestoreConfig(store, OptionValues());
        EXPECT_EQ(v.archosScreen, 0) << screen;
        EXPECT_EQ(v.orientation, "Normal");
    }
    // A language file name from outside the carried languages is not taken.
    ASSERT_TRUE(store.writeString(kProgramKey, "Version", "1.0"));
    // Paths that climb out of a folder, an empty name and an unknown code all give the language of
    // the system's locale, as if nothing were stored.
    for (const char* locale : {"../../../etc/passwd", "fr/../x", "", "xx"}) {
        ASSERT_TRUE(store.writeString(kProgramKey, "Locale", locale));
        EXPECT_EQ(vd::startupLanguage(store), vd::languageFromLocale()) << locale;
    }
    // A language the program carries is taken, which shows that the fallback above came from the
    // bad names and not from the store being ignored.
    ASSERT_TRUE(store.writeString(kProgramKey, "Locale", "pt_br"));
    EXPECT_EQ(vd::startupLanguage(store), "pt_br");
}
