/*
 * Checks that the working folder and the store's folder stay private to the user, and that the
 * program goes without one rather than share it. The first test runs in the environment of the
 * test run, while the later environment cases go through a helper that swaps variables and
 * restores them on leaving scope. The folder tests build directories with chosen modes and owners,
 * then open a store in them and look at what is left on disk. Checks that need a file owned by
 * someone else run only as root.
 */
#include "workfolder/WorkFolder.h"
#include "platform/Store.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <unistd.h>
#include <vector>

using namespace vd;

TEST(WorkFolder, PrivateDefaultAndNeverTmp) {
    QTemporaryDir dir;
    Store store(dir.filePath("r.sqlite3").toStdString());
    const QString def = defaultWorkFolder();
    EXPECT_EQ(def, qEnvironmentVariable("XDG_CACHE_HOME") + "/velmora-dazivedi");

    // With no TempRep stored the default is chosen and also written back, which the next line
    // reads from the store.
    EXPECT_EQ(chooseWorkFolder(store), def);
    EXPECT_EQ(store.readString(kProgramKey, "TempRep").value(), def.toStdString());
    EXPECT_EQ(QFileInfo(def).permissions() &
                  (QFile::ReadOther | QFile::WriteOther | QFile::WriteGroup | QFile::ReadGroup),
              QFile::Permissions());

    // Each pass stores a shared folder again, so the second spelling is tested from scratch. The
    // choice must fall back to the default and also replace the stored value.
    for (const char* shared : {"/tmp", "/tmp/"}) {
        store.writeString(kProgramKey, "TempRep", shared);
        EXPECT_EQ(chooseWorkFolder(store), def) << shared;
        EXPECT_EQ(store.readString(kProgramKey, "TempRep").value(), def.toStdString());
    }
    const QString mine = dir.filePath("work");
    // The value is stored with a trailing slash and must come back without it. Nothing here
    // creates the folder beforehand, so its existence afterwards is the work of chooseWorkFolder.
    store.writeString(kProgramKey, "TempRep", (mine + "/").toStdString());
    EXPECT_EQ(chooseWorkFolder(store), mine);
    EXPECT_TRUE(QFileInfo(mine).isDir());
}

namespace {

// Sets the variables for one case and puts the test's own back afterwards.
class EnvironmentCase {
public:
    using Values = std::vector<std::pair<const char*, const char*>>;
    explicit EnvironmentCase(const Values& values) {
        // A case may set just these four names: a variable outside this list would be neither
        // cleared first nor restored afterwards.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "VD_STORE"}) {
            // The value has to be read before the variable is removed on the next line.
            saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qunsetenv(name);
        }
        for (const auto& [name, value] : values)
            qputenv(name, value);
    }
    ~EnvironmentCase() {
        for (const Saved& s : saved_)
            s.set ? qputenv(s.name, s.value) : qunsetenv(s.name);
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        // Kept apart from the value because an unset variable and an empty one both read as an
        // empty array, yet they must be restored differently.
        bool set;
    };
    std::vector<Saved> saved_;
};

} // namespace

// Without a home of the user's own no folder is offered at all: never "/tmp/...", never a
// folder at the file-system root ("/.cache/..." for root started without HOME).
TEST(PrivateFolders, NoHomeGivesNoFolder) {
    QTemporaryDir dir;
    // The table below keeps bare pointers into these two arrays, so they must outlive it and stay
    // unmodified.
    const QByteArray config = QFile::encodeName(dir.filePath("config"));
    const QByteArray cache = QFile::encodeName(dir.filePath("cache"));
    const struct {
        const char* name;
        EnvironmentCase::Values env;
        const char* says;
    } refused[] = {
        {"HOME unset", {}, "HOME is not set"},
        {"HOME empty", {{"HOME", ""}}, "HOME is not set"},
        {"HOME the root", {{"HOME", "/"}}, "root folder"},
        {"HOME the root twice", {{"HOME", "//"}}, "root folder"},
        {"HOME relative", {{"HOME", "home/ann"}}, "not an absolute path"},
        {"XDG folders the root", {{"XDG_CONFIG_HOME", "/"}, {"XDG_CACHE_HOME", "/"}}, "HOME"},
        {"only the config folder", {{"XDG_CONFIG_HOME", config.constData()}}, "HOME"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const EnvironmentCase env(c.env);
        // One missing folder is enough. With only XDG_CONFIG_HOME set, the store has a base but
        // the cache folder has none.
        EXPECT_TRUE(Store::defaultPath().empty() || defaultWorkFolder().isEmpty());
        const std::optional<Problem> problem = privateFoldersProblem();
        // Guards the dereferences below. A failure here leaves the whole test, and the destructor
        // of env still restores the variables.
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->kind, ProblemKind::NoPrivateFolder);
        EXPECT_TRUE(problem->words.contains(c.says)) << problem->words.toStdString();
        if (Store::defaultPath().empty()) {
            EXPECT_FALSE(Store().isOpen());
        }
        // A store holding no TempRep gets no working folder either.
        if (defaultWorkFolder().isEmpty()) {
            // An explicit path keeps this store independent of the variables under test.
            Store store(dir.filePath("r.sqlite3").toStdString());
            EXPECT_EQ(chooseWorkFolder(store), "");
        }
    }
    // These look at the real file system, so a folder left there by anything else fails the test
    // too.
    EXPECT_FALSE(QFileInfo::exists("/tmp/velmora-dazivedi"));
    EXPECT_FALSE(QFileInfo::exists("/.cache/velmora-dazivedi"));

    {
        // HOME stays unset here: it is not needed once both XDG folders are given.
        const EnvironmentCase env(EnvironmentCase::Values{{"XDG_CONFIG_HOME", config.constData()},
                                                          {"XDG_CACHE_HOME", cache.constData()}});
        EXPECT_FALSE(privateFoldersProblem());
        EXPECT_EQ(defaultWorkFolder(), dir.filePath("cache/velmora-dazivedi"));
    }
    {
        // Trailing slashes are dropped before the subfolder is added, so "/home/ann//" does not
        // give "/home/ann///.cache".
        const EnvironmentCase env(EnvironmentCase::Values{{"HOME", "/home/ann//"}});
        EXPECT_EQ(Store::defaultPath(), "/home/ann/.config/velmora-dazivedi/registry.sqlite3");
        EXPECT_EQ(defaultWorkFolder(), "/home/ann/.cache/velmora-dazivedi");
    }
}

// A store folder that another user owns or may write is not used: they could plant choices
// (an orientation, a power-off command). The folders the store makes are 0700.
TEST(PrivateFolders, StoreFolderMustBeTheUsers) {
    QTemporaryDir dir;
    // The mode is set in a second step because the umask cuts the one mkdir applies. EXPECT is
    // used since ASSERT returns nothing and cannot stand in a lambda that returns a value.
    const auto place = [&](const char* name, QFile::Permissions mode) {
        const QString folder = dir.filePath(name);
        EXPECT_TRUE(QDir().mkdir(folder));
        EXPECT_TRUE(QFile::setPermissions(folder, mode));
        return folder;
    };
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Mode 0707 here and 0730 for the group folder below.
    const QString open =
        place("open", owner | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    const QString group = place("group", owner | QFile::WriteGroup | QFile::ExeGroup);
    const QString link = dir.filePath("link");
    // The target itself is a private folder of the user, so the link is the only ground for
    // refusal.
    ASSERT_TRUE(QFile::link(place("target", owner), link));
    std::vector<std::pair<QString, const char*>> refused = {
        {link, "is not a folder"},
    };
    // Only root may give a folder away. Its mode stays 0700, leaving the owner as the only thing
    // wrong.
    if (::getuid() == 0) {
        const QString theirs = place("theirs", owner);
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        refused.push_back({theirs, "belongs to another user"});
    }
    for (const auto& [folder, says] : refused) {
        SCOPED_TRACE(folder.toStdString());
        const std::string path = (folder + "/registry.sqlite3").toStdString();
        EXPECT_FALSE(Store(path).isOpen());
        const StoreCheck check = checkStore(path);
        EXPECT_EQ(check.state, StoreCheck::State::Unusable);
        EXPECT_NE(check.reason.find(says), std::string::npos) << check.reason;
        // Comes after both calls: neither the refused opening nor the check may leave a database
        // file behind.
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
    }

    // The user's own folder left open by a loose umask is closed again, not refused; a file
    // that another user planted in it is still refused.
    for (const QString& folder : {open, group}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_TRUE(Store((folder + "/registry.sqlite3").toStdString()).isOpen());
        // Qt reports the current user's rights as extra flags beside the owner's. They are masked
        // out so that 0700 compares equal to owner.
        EXPECT_EQ(QFileInfo(folder).permissions() &
                      ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  owner);
    }
    // Relies on the loop above, which closed this folder and made its database. The file beside it
    // is SQLite's write-ahead log, so the ownership check must reach past the folder and the
    // database itself.
    if (::getuid() == 0) {
        const QString wal = open + "/registry.sqlite3-wal";
        QFile planted(wal);
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.close();
        ASSERT_EQ(::chown(QFile::encodeName(wal).constData(), 65534, 65534), 0);
        EXPECT_FALSE(Store((open + "/registry.sqlite3").toStdString()).isOpen());
    }

    // Two levels are missing, and the parent must come out as private as the folder that holds the
    // database.
    const QString made = dir.filePath("new/sub");
    Store store((made + "/registry.sqlite3").toStdString());
    ASSERT_TRUE(store.isOpen());
    for (const QString& f : {dir.filePath("new"), made})
        EXPECT_EQ(QFileInfo(f).permissions() &
                      ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  owner)
            << f.toStdString();
}
