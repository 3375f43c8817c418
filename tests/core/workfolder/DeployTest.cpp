// Start deployment, exit clean-up, subtitle font and working folder choice.

#include "picture/Artwork.h"
#include "platform/Store.h"
#include "run/BatchLock.h"
#include "support/TestEnv.h"
#include "workfolder/Deployment.h"
#include "workfolder/ExitCleanUp.h"
#include "workfolder/ToolDeployer.h"
#include "workfolder/WorkFolder.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>
#include <QThread>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Readable failure messages for names and lists of names.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace vd;

namespace {

// A missing file reads like an empty one. A test that compares two reads should therefore know
// that one side exists, as TwoStartsLeaveTheSameFiles does for the helpers.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A short write counts as a failure. The default single byte serves where only the file's presence
// matters.
bool writeFile(const QString& path, const QByteArray& bytes = "x") {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Hidden and System are included so that leftovers a plain listing would pass over still show up
// in the comparisons.
QStringList entries(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    // The sort goes by character code, so capitals come before small letters: "LauMin" stands
    // before "en.ini". Expected lists must be written in that order.
    names.sort();
    return names;
}

// Name -> content digest, or link target for links.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> out;
    for (const QString& name : entries(folder)) {
        const QFileInfo fi(folder + "/" + name);
        // A link is recorded by its target and not by what it points to, so a link that turned
        // into a copy of the same bytes shows as a change.
        out[name] = fi.isSymLink() ? ("-> " + fi.symLinkTarget()).toUtf8()
                                   : QCryptographicHash::hash(readAll(fi.filePath()),
                                                              QCryptographicHash::Sha1);
    }
    return out;
}

// Keeps the group and other bits only, so 0 means that nobody but the owner has rights, whatever
// the owner's own bits are.
int fileMode(const QString& path) {
    return static_cast<int>(QFileInfo(path).permissions() &
                            (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                             QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
}

// Gives each test its own temporary folder, registry file and cache location, so that stored
// values do not pass from one test to the next. The environment variables and the current folder
// still belong to the whole process.
class Deploy : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        // Set before a test asks for the default working folder, so that what is kept under the
        // user's cache goes to the temporary folder instead.
        qputenv("XDG_CACHE_HOME", tmp.filePath("cache").toUtf8());
        qputenv("VD_HELPER_DIR", vdtest::binDir().toUtf8());
        store = std::make_unique<Store>(tmp.filePath("registry.sqlite3").toStdString());
        ASSERT_TRUE(store->isOpen());
    }
    // Stores the folder under "TempRep", the value that chooseWorkFolder() starts from and may
    // replace.
    void useFolder(const QString& folder) {
        store->writeString(kProgramKey, "TempRep", folder.toStdString());
    }
    // Keeps a value that is absent (nullopt) apart from one that is stored but empty; the tests on
    // fonts and folders depend on the difference.
    std::optional<QString> stored(const char* name) const {
        if (auto s = store->readString(kProgramKey, name))
            return QString::fromStdString(*s);
        return std::nullopt;
    }

    // Declared before the store, so it is destroyed after it: the database is closed before its
    // folder is removed.
    QTemporaryDir tmp;
    std::unique_ptr<Store> store;
};

TEST_F(Deploy, TwoStartsLeaveTheSameFiles) {
    // Checked first because two failed reads would compare equal further down and hide a helper
    // that was not built.
    for (const char* helper : {"LauMin", "mencoder", "mencodersh"})
        ASSERT_TRUE(QFileInfo::exists(vdtest::binDir() + "/" + helper))
            << helper << " is not built; build the helper programs first";
    const QString work = tmp.filePath("work");
    ASSERT_TRUE(QDir().mkpath(work));
    useFolder(work);
    // Leftovers of an earlier run, a read-only file in the way, and a link that would
    // let a write land outside the folder.
    ASSERT_TRUE(writeFile(work + "/KORBETAT.TXT", "stale"));
    ASSERT_TRUE(writeFile(work + "/LauMin", "old launcher"));
    ASSERT_TRUE(writeFile(work + "/Fond.jpg", "junk"));
    // Without write permission the file cannot simply be opened and overwritten by an ordinary
    // user; the deployment has to get past it to put the real picture there.
    QFile::setPermissions(work + "/Fond.jpg", QFile::ReadOwner);
    ASSERT_TRUE(writeFile(tmp.filePath("outside.txt"), "untouched"));
    ASSERT_TRUE(QFile::link(tmp.filePath("outside.txt"), work + "/Guide.html"));

    const DeployResult first = deployAtStart(*store);
    EXPECT_EQ(first.workFolder, work);
    EXPECT_TRUE(first.complete);
    // The start also changes the current folder of the process, and that outlasts this test.
    EXPECT_EQ(QDir::currentPath(), work);
    EXPECT_FALSE(QFileInfo::exists(work + "/KORBETAT.TXT"));
    EXPECT_EQ(readAll(work + "/LauMin"), readAll(vdtest::binDir() + "/LauMin"));
    EXPECT_TRUE(QFileInfo(work + "/LauMin").isExecutable());
    EXPECT_EQ(readAll(tmp.filePath("outside.txt")), "untouched");
    EXPECT_FALSE(QFileInfo(work + "/Guide.html").isSymLink());

    // Every carried data file is there, byte for byte.
    const QStringList data = carriedDataFiles();
    for (const char* name : {"Changelog.txt", "Guide.html", "Fond.jpg", "Fond_PocketPC.jpg",
                             "PDA_Gauche.bmp", "PDA_Gauche_over.bmp", "Projo_over.bmp"})
        EXPECT_TRUE(data.contains(name)) << name;
    // The resource may be stored compressed, so the comparison uses its uncompressed bytes.
    for (const QString& name : data)
        EXPECT_EQ(readAll(work + "/" + name), QResource(":/carried/" + name).uncompressedData())
            << name.toStdString();
    for (const char* name : {"LauMin", "mencoder", "mencodersh"})
        EXPECT_TRUE(QFileInfo(work + "/" + name).isExecutable()) << name;
    EXPECT_TRUE(QFileInfo(work + "/cat").isSymLink());
    // Both sides are resolved to the end, because /usr/bin/cat may itself be a link on some
    // systems.
    EXPECT_EQ(QFileInfo(work + "/cat").canonicalFilePath(),
              QFileInfo("/usr/bin/cat").canonicalFilePath());

    // The pictures decode and have the sizes the windows place them at.
    const struct {
        const char* name;
        QSize size;
    } pictures[] = {
        {"Fond.jpg", artwork::kFondSize},
        {"Form1_glassy.jpg", artwork::kTaskPanelSize},
        {"Form7_glassy3.jpg", artwork::kInfoPanelSize},
        {"Fond_PocketPC.jpg", artwork::kPocketFrameSize},
        {"EcranPDA.jpg", artwork::kScreenSize},
        {"PDA_Droite_over.bmp", artwork::kButtonSize},
        {"ArchosTV.bmp", artwork::kButtonSize},
    };
    // A picture that does not decode gives a null image of size 0 by 0, so it fails the size check
    // and the reader's error is printed.
    for (const auto& p : pictures) {
        QImageReader reader(work + "/" + p.name);
        EXPECT_EQ(reader.read().size(), p.size)
            << p.name << ": " << reader.errorString().toStdString();
    }
    // The help pages' pictures come from our own GIF writer: each one decodes whole.
    int gifs = 0;
    for (const QString& name : data) {
        if (!name.endsWith(".gif"))
            continue;
        ++gifs;
        QImageReader reader(work + "/" + name);
        EXPECT_EQ(reader.format(), "gif") << name.toStdString();
        const QImage gif = reader.read();
        EXPECT_FALSE(gif.isNull())
            << name.toStdString() << ": " << reader.errorString().toStdString();
        // A picture with wrong colours would still decode, so the corner pixel, expected to be
        // white, is checked as well.
        EXPECT_EQ(gif.pixelColor(0, 0), QColor(Qt::white)) << name.toStdString();
    }
    // Guards the loop above, which would pass without checking anything if no GIF were carried.
    // The number changes with the set of help pictures.
    EXPECT_EQ(gifs, 11);
    const QString vera = "/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf";
    // The font comes from the system, so these checks apply only where it is installed.
    if (QFileInfo::exists(vera)) {
        EXPECT_EQ(readAll(work + "/Vera.ttf"), readAll(vera));
        EXPECT_EQ(first.fontFile, work + "/Vera.ttf");
    }
    EXPECT_EQ(first.subSize, "auto");

    // The snapshot compares names, contents and link targets. Time stamps are not part of it, so a
    // file may be rewritten with the same bytes.
    const auto before = snapshot(work);
    const DeployResult second = deployAtStart(*store);
    EXPECT_TRUE(second.complete);
    EXPECT_EQ(snapshot(work), before);
}

TEST_F(Deploy, TimeOfAStart) {
    // Fresh folders: every file written, helpers copied.
    QList<qint64> fresh;
    for (int i = 0; i < 5; ++i) {
        const QString work = tmp.filePath(QString("fresh%1").arg(i));
        useFolder(work);
        QElapsedTimer t;
        t.start();
        const DeployResult r = deployAtStart(*store);
        // Nanoseconds divided by 1000 give microseconds, the unit of the limits below.
        fresh << t.nsecsElapsed() / 1000;
        ASSERT_TRUE(r.complete);
    }
    // A second start in the same folder: data files rewritten, helpers kept when current.
    QElapsedTimer t;
    t.start();
    // The stored folder is still the last fresh one, fresh4, so this start finds everything in
    // place.
    deployAtStart(*store);
    const qint64 again = t.nsecsElapsed() / 1000;
    std::sort(fresh.begin(), fresh.end());
    // With five sorted times the index is 5 / 2 = 2, the third value, so up to two slow runs do
    // not decide the result.
    const qint64 median = fresh[fresh.size() / 2];
    std::printf("deployment: %d files, fresh folder median %lld us (min %lld, max %lld), "
                "second start %lld us\n",
                int(entries(tmp.filePath("fresh0")).size()), median, fresh.first(), fresh.last(),
                again);
    RecordProperty("fresh_median_us", int(median));
    // 100000 microseconds are a tenth of a second.
    EXPECT_LT(median, 100000);
    EXPECT_LT(again, 100000);
}

TEST_F(Deploy, ExitCleanUpRemovesListedFilesInAnyCase) {
    const QString work = tmp.filePath("work");
    useFolder(work);
    ASSERT_TRUE(deployAtStart(*store).complete);
    // The deployed name is changed to capitals to show that the clean-up finds its files whatever
    // their case.
    ASSERT_TRUE(QFile::rename(work + "/Changelog.txt", work + "/CHANGELOG.TXT"));
    // Scratch files of a run, in several spellings, and files that must outlive the exit.
    for (const char* name :
         {"LOG.TXT", "log.txt", "Temp.Bat", "1.txt", "2.txt", "Script.vcf", "xvid-twopass.stats",
          "divx2pass.log", "temp.txt", "preview.avi", "korbTaches.txt", "temppos.txt",
          "00000001.jpg", "00000002.JPG", "0001.jpg", "frame00000.jpg", "00000003.png"})
        ASSERT_TRUE(writeFile(work + "/" + name)) << name;

    // The numbered pictures survive this step and are left to NettoyerJPG() below. The files
    // korbTaches.txt and temppos.txt survive both.
    EXPECT_TRUE(effacerFichiers(work));
    EXPECT_EQ(entries(work),
              QStringList({"00000001.jpg", "00000002.JPG", "00000003.png", "0001.jpg",
                           "frame00000.jpg", "korbTaches.txt", "temppos.txt"}));

    // Only names of eight digits with the ending jpg, in either case, go. "0001.jpg" has four
    // digits, "frame00000.jpg" has letters and "00000003.png" has another ending, so all three
    // stay.
    NettoyerJPG(work);
    EXPECT_EQ(entries(work), QStringList({"00000003.png", "0001.jpg", "frame00000.jpg",
                                          "korbTaches.txt", "temppos.txt"}));
}

TEST_F(Deploy, PlayerSubFolderStopsTheCleanUpWhenNotEmpty) {
    const struct {
        const char* folder;
        const char* config;
        const char* extra; // another file in the sub-folder, or null
        bool done;
    } cases[] = {
        {"mplayer", "config", "keep.txt", false},
        {"MPlayer", "Config", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        QTemporaryDir dir;
        const QString work = dir.path();
        for (const char* name : {"Log.txt", "PDA_Gauche.bmp", "Fond.jpg", "en.ini", "LauMin"})
            ASSERT_TRUE(writeFile(work + "/" + name));
        const QString sub = work + "/" + c.folder;
        ASSERT_TRUE(QDir().mkdir(sub));
        ASSERT_TRUE(writeFile(sub + "/" + c.config));
        // The extra file keeps the sub-folder from being empty after its config file is deleted,
        // and that is what stops the clean-up.
        if (c.extra) {
            ASSERT_TRUE(writeFile(sub + "/" + c.extra));
        }

        EXPECT_EQ(effacerFichiers(work), c.done);
        // The config file goes in both cases, also when the sub-folder then turns out to hold
        // something else.
        EXPECT_FALSE(QFileInfo::exists(sub + "/" + c.config));
        if (c.done) {
            EXPECT_EQ(entries(work), QStringList());
        } else {
            // Files listed before the sub-folder went; those after it stay.
            EXPECT_EQ(entries(work), QStringList({"Fond.jpg", "LauMin", "en.ini", c.folder}));
            // The foreign file itself must not be touched.
            EXPECT_EQ(entries(sub), QStringList({c.extra}));
        }
    }
}

// At exit nothing of ours stays; when the folder cannot be emptied, the step values stay
// for the next start but no encoder of ours may outlive the program.
TEST_F(Deploy, ExitCleanUpLeavesNoToolsValuesOrEncoders) {
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "folder cannot be emptied" : "folder emptied");
        QTemporaryDir dir;
        const QString work = dir.path();
        for (const char* name : {"Log.txt", "LauMin", "00000001.jpg"})
            ASSERT_TRUE(writeFile(work + "/" + name));
        // A file that is not ours in the player's sub-folder stops the clean-up, as in the test
        // before this one.
        if (blocked) {
            ASSERT_TRUE(QDir().mkdir(work + "/mplayer"));
            ASSERT_TRUE(writeFile(work + "/mplayer/keep.txt"));
        }
        // One value lies under the program's key and one under the empty key, so that clearing
        // just one of the two places would be noticed.
        store->writeString(kProgramKey, "NumEtape", "1");
        store->writeInt("", "MencoderPos", 1200);
        // A process named like the encoder, running in the working folder.
        ASSERT_TRUE(QFile::copy("/bin/sleep", work + "/mencoder"));
        QProcess encoder;
        encoder.setWorkingDirectory(work);
        // The copy of sleep runs for 30 seconds, far longer than the waits below, so an early end
        // can only come from outside the process.
        encoder.start(work + "/mencoder", {"30"});
        ASSERT_TRUE(encoder.waitForStarted());

        EXPECT_EQ(cleanUpAtExit(work, *store) == ExitCleanUp::Emptied, !blocked);
        EXPECT_FALSE(QFileInfo::exists(work + "/Log.txt"));
        // The numbered pictures go only when the folder could be emptied; after a blocked clean-up
        // they stay together with the step values.
        EXPECT_EQ(QFileInfo::exists(work + "/00000001.jpg"), blocked);
        EXPECT_EQ(store->readString(kProgramKey, "NumEtape").has_value(), blocked);
        EXPECT_EQ(store->readInt("", "MencoderPos").has_value(), blocked);
        // In the blocked case the process must have ended within 5 seconds. In the other case the
        // wait must run out after 300 milliseconds, with the process still there.
        EXPECT_EQ(encoder.waitForFinished(blocked ? 5000 : 300), blocked);
        // Ends the process where the clean-up left it running, and the wait that follows collects
        // it before the folder is deleted.
        encoder.kill();
        encoder.waitForFinished();
    }
}

// A headless run of the same user holds the batch lock: its tools and values stay.
TEST_F(Deploy, ExitCleanUpLeavesARunningBatchAlone) {
    QTemporaryDir dir;
    const QString work = dir.path();
    ASSERT_TRUE(writeFile(work + "/LauMin"));
    store->writeString(kProgramKey, "NumEtape", "1");
    QProcess holder;
    // flock holds the lock until cat sees the end of its input.
    holder.start("flock", {"-o", work + "/batch.lock", "cat"});
    ASSERT_TRUE(holder.waitForStarted());
    // A started process has not necessarily taken the lock yet, so this polls up to 50 times with
    // 20 milliseconds between, about one second in all.
    for (int i = 0; i < 50 && batchRunningElsewhere(work) == 0; ++i)
        QThread::msleep(20);
    EXPECT_EQ(cleanUpAtExit(work, *store), ExitCleanUp::InUse);
    EXPECT_TRUE(QFileInfo::exists(work + "/LauMin"));
    EXPECT_TRUE(store->readString(kProgramKey, "NumEtape").has_value());
    // Ends the input of cat; cat exits, then flock, and the lock is free.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(5000));
    // The holder gone, the same clean-up empties the folder and the lock goes too.
    EXPECT_EQ(cleanUpAtExit(work, *store), ExitCleanUp::Emptied);
    EXPECT_FALSE(QFileInfo::exists(work + "/LauMin"));
    EXPECT_FALSE(QFileInfo::exists(work + "/batch.lock"));
}

TEST_F(Deploy, SubtitleFontChoice) {
    const QString work = tmp.filePath("work");
    // The slash at the end is needed, since the paths below are built by appending to this string.
    const QString fonts = tmp.filePath("fonts") + "/";
    const QString systemFont = fonts + "truetype/dejavu/DejaVuSans.ttf";
    const struct {
        const char* name;
        const char* storedFont; // null: no value
        bool veraInWork;
        bool systemFontThere;
        const char* storedSize; // null: no value
        QString expected;
        const char* expectedSize;
    } cases[] = {
        {"stored path kept though gone", "/gone/Font.ttf", true, true, nullptr, "/gone/Font.ttf",
         "auto"},
        {"empty stored value searches, working folder first", "", true, true, "24",
         work + "/Vera.ttf", "24"},
        {"then the system fonts", nullptr, false, true, "3.5", systemFont, "3.5"},
        {"none found", nullptr, false, false, nullptr, "", "auto"},
        // Planted values that would reach the encoder's command line are not taken.
        {"relative font path", "Font.ttf", true, true, "1 -include /etc/shadow", work + "/Vera.ttf",
         "auto"},
        {"font path ending its quoting", "/f.ttf\" | id > x \"", true, true, "> x",
         work + "/Vera.ttf", "auto"},
        {"font path with a line end", "/f.ttf\nid", true, true, "9\n", work + "/Vera.ttf", "auto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the choice that the previous case stored; otherwise it would be taken as the
        // user's own value in this one.
        store->deleteKey(kProgramKey);
        QDir(work).removeRecursively();
        QDir(fonts).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(work));
        if (c.veraInWork) {
            ASSERT_TRUE(writeFile(work + "/Vera.ttf"));
        }
        if (c.systemFontThere) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(systemFont).path()));
            ASSERT_TRUE(writeFile(systemFont));
        }
        // A null pointer leaves the value absent, while "" stores an empty one. Both must lead to
        // a search.
        if (c.storedFont)
            store->writeString(kProgramKey, "FontFile2", c.storedFont);
        if (c.storedSize)
            store->writeString(kProgramKey, "Subsize", c.storedSize);

        QString size;
        // The font is the return value and the size comes back through the pointer. They are
        // judged separately: a good size "24" is kept even though the stored font is empty.
        EXPECT_EQ(FntFile(*store, work, fonts, &size), c.expected);
        EXPECT_EQ(size, c.expectedSize);
        // The choice is stored, even an empty one, so the next start searches again.
        EXPECT_EQ(stored("FontFile2"), c.storedFont && isStoredFontPath(c.storedFont)
                                           ? QString(c.storedFont)
                                           : c.expected);
    }
}

TEST_F(Deploy, WorkingFolderRule) {
    const QString def = defaultWorkFolder();
    const QString mine = tmp.filePath("mine");
    const QString open = tmp.filePath("open");
    ASSERT_TRUE(QDir().mkdir(open));
    // The mode is set explicitly because the umask usually takes write permission for others away
    // when a folder is made.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    // The folder used and the value stored can differ: "mine/" is used without its last slash but
    // stays in the registry as written.
    const struct {
        std::optional<QString> storedBefore;
        QString folder;
        QString storedAfter;
    } cases[] = {
        {std::nullopt, def, def},    {"", def, def},
        {"/tmp", def, def},          {"/tmp/", def, def},
        {"relative/work", def, def}, {open, def, def},               // others could swap the tools
        {mine, mine, mine},          {mine + "/", mine, mine + "/"}, // used, and kept as stored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedBefore.value_or("(none)").toStdString());
        store->deleteKey(kProgramKey);
        // Both folders are removed so that chooseWorkFolder() has to create the one it picks; the
        // mode check below is about a folder it made itself.
        QDir(def).removeRecursively();
        QDir(mine).removeRecursively();
        if (c.storedBefore)
            useFolder(*c.storedBefore);
        EXPECT_EQ(chooseWorkFolder(*store), c.folder);
        EXPECT_EQ(stored("TempRep"), c.storedAfter);
        EXPECT_EQ(fileMode(c.folder), 0) << "a folder we make is private";
    }
}

// A default folder that someone else prepared (another owner, open to everyone, or a link)
// may hold a planted encoder: it is never entered, and a fresh private folder is used.
TEST_F(Deploy, PreparedDefaultFolderIsNeverEntered) {
    const QString def = defaultWorkFolder();
    const QString elsewhere = tmp.filePath("elsewhere");
    // The reference for both sides of the test: the fresh folder must receive these bytes, and
    // their number sets the size of the planted file.
    const QByteArray ours = readAll(vdtest::binDir() + "/mencoder");
    // Same size as ours and a newer time stamp: only the content tells it apart.
    const QByteArray planted(ours.size(), 'P');
    const struct {
        const char* name;
        std::function<void()> prepare;
    } cases[] = {
        {"another owner, open to all",
         [&] {
             ASSERT_TRUE(QDir().mkpath(def));
             // Giving a folder to another owner needs root rights, which this case therefore
             // requires.
             ASSERT_EQ(::chown(QFile::encodeName(def).constData(), 65534, 65534), 0);
             ASSERT_EQ(::chmod(QFile::encodeName(def).constData(), 0777), 0);
         }},
        {"ours, open to the group",
         [&] {
             ASSERT_TRUE(QDir().mkpath(def));
             ASSERT_EQ(::chmod(QFile::encodeName(def).constData(), 0770), 0);
         }},
        {"a link to a private folder",
         [&] {
             ASSERT_TRUE(QDir().mkpath(elsewhere));
             ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0700), 0);
             // The target is private and ours, so only the fact that the default path is a link
             // can give it away.
             ASSERT_TRUE(QFile::link(elsewhere, def));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store->deleteKey(kProgramKey);
        // Takes away a link without following it. On a real folder this call fails and changes
        // nothing, and the next line removes the folder.
        QFile::remove(def);
        QDir(def).removeRecursively();
        QDir(elsewhere).removeRecursively();
        c.prepare();
        // In the link case this writes through the link, so the planted file lies in the folder
        // called elsewhere.
        ASSERT_TRUE(writeFile(def + "/mencoder", planted));

        const QString work = chooseWorkFolder(*store);
        // The replacement stands beside the default folder, with the same name followed by a dash
        // and an ending that is not known beforehand, so only the start is compared.
        ASSERT_TRUE(work.startsWith(def + "-")) << work.toStdString();
        EXPECT_EQ(fileMode(work), 0);
        EXPECT_EQ(stored("TempRep"), work);
        EXPECT_EQ(deployTools(work), QStringList());
        EXPECT_EQ(readAll(work + "/mencoder"), ours);
        EXPECT_EQ(readAll(def + "/mencoder"), planted) << "the prepared folder is left alone";
        // The next start keeps the fresh folder.
        EXPECT_EQ(chooseWorkFolder(*store), work);
        // The name is known only within this round, so the removals at the top of the loop could
        // not reach the folder later.
        QDir(work).removeRecursively();
    }
}

TEST_F(Deploy, CarriedToolsAreComparedByContent) {
    const QString work = tmp.filePath("work");
    ASSERT_TRUE(QDir().mkdir(work));
    const QByteArray ours = readAll(vdtest::binDir() + "/mencoder");
    ASSERT_TRUE(writeFile(work + "/mencoder", QByteArray(ours.size(), 'P')));
    QFile planted(work + "/mencoder");
    // ReadWrite keeps the content, whereas opening with WriteOnly would cut the file to nothing.
    // setFileTime() needs the file open.
    ASSERT_TRUE(planted.open(QIODevice::ReadWrite));
    // With the same size and a time stamp one day ahead, a check of size and age would take the
    // file for a current copy.
    ASSERT_TRUE(planted.setFileTime(QDateTime::currentDateTime().addDays(1),
                                    QFileDevice::FileModificationTime));
    planted.close();
    EXPECT_TRUE(deployHelper(work, "mencoder"));
    EXPECT_EQ(readAll(work + "/mencoder"), ours);
}

TEST_F(Deploy, UnwritableFolderIsCaught) {
    const QString ro = tmp.filePath("readonly");
    ASSERT_TRUE(QDir().mkdir(ro));
    // Mode 0500 lets the owner list and enter the folder but not create files in it.
    ASSERT_EQ(::chmod(QFile::encodeName(ro).constData(), 0500), 0);
    // Root is not bound by folder modes, so the failure cannot be produced there and the test
    // skips.
    if (isWritableFolder(ro)) {
        ::chmod(QFile::encodeName(ro).constData(), 0700);
        GTEST_SKIP() << "running with rights that ignore folder modes";
    }
    useFolder(ro);
    // Write permission is given back right after this call, before the checks, so that the
    // temporary folder can be deleted however they turn out.
    const DeployResult r = deployAtStart(*store);
    ::chmod(QFile::encodeName(ro).constData(), 0700);
    // The folder is still reported as the one in use; only the complete flag tells that the files
    // did not get there.
    EXPECT_EQ(r.workFolder, ro);
    EXPECT_FALSE(r.complete);
    EXPECT_FALSE(deploymentComplete(ro));
}

TEST_F(Deploy, FullDiskLeavesNoTruncatedFiles) {
    const QString work = tmp.filePath("work");
    ASSERT_TRUE(QDir().mkdir(work));
    // Files may not grow past 100 bytes: every write of a picture or tool fails midway.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process when a file passes the limit. Ignored, it lets the
    // write fail with an error that the code under test has to handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit holds for every file the process writes, so nothing else happens before it is
    // lifted.
    extraireFichiers(work);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(deploymentComplete(work));
    // Links hold no file data and so are not stopped by the limit; any ordinary file found here
    // would be a leftover of a failed write.
    for (const QString& name : entries(work))
        EXPECT_TRUE(QFileInfo(work + "/" + name).isSymLink())
            << "left behind: " << name.toStdString();
}

TEST_F(Deploy, RelocatedFolder) {
    const QString picked = tmp.filePath("picked");
    ASSERT_TRUE(QDir().mkdir(picked));
    // The slash at the end of the picked folder must not be doubled in the result, which is the
    // picked folder plus "/Temp".
    const QString moved = relocateWorkFolder(*store, picked + "/");
    EXPECT_EQ(moved, picked + "/Temp");
    EXPECT_EQ(stored("TempRep"), picked + "/Temp");
    EXPECT_EQ(fileMode(moved), 0);
    EXPECT_TRUE(deploymentComplete(moved));
    // Moving does the whole work of a start: it makes the folder, stores it, fills it and enters
    // it.
    EXPECT_EQ(QDir::currentPath(), moved);
    // The next start uses it.
    EXPECT_EQ(chooseWorkFolder(*store), moved);

    // A "Temp" that everyone can write is not taken.
    const QString shared = tmp.filePath("shared");
    ASSERT_TRUE(QDir().mkpath(shared + "/Temp"));
    ASSERT_EQ(::chmod(QFile::encodeName(shared + "/Temp").constData(), 0777), 0);
    // An empty string is the refusal. The listing below confirms that no file was put into the
    // folder before the refusal.
    EXPECT_EQ(relocateWorkFolder(*store, shared), QString());
    EXPECT_EQ(entries(shared + "/Temp"), QStringList());
}

TEST_F(Deploy, CarriedFileHoldingTheSameBytesIsNotWrittenAgain) {
    const QString work = tmp.path();
    const QByteArray bytes = QResource(":/carried/PDA_Normal.bmp").uncompressedData();
    // A file replaced by a newly created one normally gets another inode number, so an unchanged
    // number shows that the first file was kept. A failed stat gives 0.
    auto inode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    ASSERT_TRUE(decompresserFichier(work, "PDA_Normal.bmp", "same.bmp"));
    const ino_t kept = inode(work + "/same.bmp");
    EXPECT_TRUE(decompresserFichier(work, "PDA_Normal.bmp", "same.bmp"));
    EXPECT_EQ(inode(work + "/same.bmp"), kept);
    // Same size, other bytes: replaced.
    QByteArray changed = bytes;
    // Flips the lowest bit of the last byte, so the size stays the same and a comparison that
    // stops early would miss the change.
    changed[changed.size() - 1] = char(changed.back() ^ 1);
    ASSERT_TRUE(writeFile(work + "/changed.bmp", changed));
    EXPECT_TRUE(decompresserFichier(work, "PDA_Normal.bmp", "changed.bmp"));
    EXPECT_EQ(readAll(work + "/changed.bmp"), bytes);
}

TEST_F(Deploy, MissingResourceWritesNothing) {
    const QString work = tmp.path();
    ASSERT_TRUE(writeFile(work + "/Nope.bmp", "old"));
    EXPECT_FALSE(decompresserFichier(work, "Nope.bmp", "Nope.bmp"));
    // The old file under that name goes although there is nothing to replace it with, so a stale
    // copy cannot pass for the carried one.
    EXPECT_FALSE(QFileInfo::exists(work + "/Nope.bmp"));
    // The target name may differ from the resource's name.
    EXPECT_TRUE(decompresserFichier(work, "PDA_Normal.bmp", "copy.bmp"));
    EXPECT_EQ(readAll(work + "/copy.bmp"),
              QResource(":/carried/PDA_Normal.bmp").uncompressedData());
}

} // namespace
