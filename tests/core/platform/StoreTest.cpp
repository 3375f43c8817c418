/*
 * Checks a store of integers and strings, kept under backslash-separated keys in one file. Tests
 * write through a Store and read back through the same one, or through a new one on the same path
 * to prove that the data reached the file. Key and value names are matched without regard to case.
 * Opening a Store uses the file as it is, while checkStore decides beforehand whether the place is
 * fine, has to be replaced or cannot be used.
 */
#include "platform/Store.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/wait.h>
#include <unistd.h>

using vd::checkStore;
using vd::kProgramKey;
using vd::Store;
using vd::StoreCheck;

namespace {

// Each test gets its own fixture and so its own empty folder, which is deleted with it.
struct StoreTest : ::testing::Test {
    QTemporaryDir dir;
    // Nothing here creates the "reg" folder, so opening the store has to do it.
    std::string path() const { return dir.filePath("reg/registry.sqlite3").toStdString(); }
};

} // namespace

TEST_F(StoreTest, KeysValuesAndCase) {
    Store s(path());
    ASSERT_TRUE(s.isOpen());
    EXPECT_TRUE(s.keyExists(""));
    EXPECT_FALSE(s.keyExists(vd::kProgramKey));
    // Reading does not create the key.
    EXPECT_FALSE(s.readString(vd::kProgramKey, "Etat"));
    EXPECT_FALSE(s.keyExists(vd::kProgramKey));

    ASSERT_TRUE(s.writeString(vd::kProgramKey, "Subsize", "3"));
    // Writing one value created its key and the keys above it.
    EXPECT_TRUE(s.keyExists("software\\FREEWARE"));
    EXPECT_EQ(s.readString("SOFTWARE\\freeware\\korbexencoder", "SubSize").value(), "3");
    // A value read as the other type is absent.
    EXPECT_FALSE(s.readInt(vd::kProgramKey, "Subsize"));

    ASSERT_TRUE(s.writeInt("", "MencoderPos", -7));
    ASSERT_TRUE(s.writeInt("", "mencoderpos", 2500)); // same value, other case
    // The second write replaced the first instead of adding a value: 2500 is read, not -7, and one
    // name is listed.
    EXPECT_EQ(s.readInt("", "MencoderPos").value(), 2500);
    EXPECT_EQ(s.valueNames("").size(), 1u);

    // Strings keep bytes exactly, accents and quotes included.
    const std::string odd = "/home/ann/Vid\xc3\xa9os/it's \"q\" $(x) 50%";
    ASSERT_TRUE(s.writeString(vd::kProgramKey, "TempRep", odd));
    EXPECT_EQ(s.readString(vd::kProgramKey, "TempRep").value(), odd);

    EXPECT_TRUE(s.deleteValue(vd::kProgramKey, "SUBSIZE"));
    EXPECT_FALSE(s.valueExists(vd::kProgramKey, "Subsize"));
    // Deleting reports whether there was something to remove, so a second try gives false.
    EXPECT_FALSE(s.deleteValue(vd::kProgramKey, "Subsize"));
}

TEST_F(StoreTest, DeleteKeyTakesEverythingBelow) {
    Store s(path());
    s.writeString("Software\\Freeware\\KorbexEncoder", "A", "1");
    s.writeString("Software\\Freeware\\KorbexEncoder\\Sub", "B", "2");
    s.writeString("Software\\FreewareOther", "C", "3");
    s.createKey("Software\\Freeware\\Empty");
    // The key is given in another case and takes its subkeys along, with or without values; the
    // parent "Software" stays.
    ASSERT_TRUE(s.deleteKey("software\\freeware"));
    EXPECT_FALSE(s.keyExists("Software\\Freeware"));
    EXPECT_FALSE(s.keyExists("Software\\Freeware\\Empty"));
    EXPECT_FALSE(s.readString("Software\\Freeware\\KorbexEncoder\\Sub", "B"));
    // A sibling whose name only starts the same stays.
    EXPECT_EQ(s.readString("Software\\FreewareOther", "C").value(), "3");
    EXPECT_TRUE(s.keyExists("Software"));
}

TEST_F(StoreTest, ValuesPersistAcrossOpens) {
    {
        // This store is closed at the end of the block, so the next one can only get the value
        // from the file.
        Store s(path());
        s.writeString(vd::kProgramKey, "Orientation", "Gauche");
    }
    Store again(path());
    EXPECT_EQ(again.readString(vd::kProgramKey, "Orientation").value(), "Gauche");
}

// Several processes write at once, as the app, the launchers and the encoder front do:
// every value must arrive.
TEST_F(StoreTest, ConcurrentProcessesLoseNoValue) {
    constexpr int kProcs = 6, kWrites = 150;
    std::vector<pid_t> kids;
    for (int p = 0; p < kProcs; ++p) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Opened after the fork, so each process has a store of its own and none is shared
            // with the parent.
            Store s(path());
            bool ok = s.isOpen();
            for (int i = 0; i < kWrites && ok; ++i) {
                const std::string name = "v" + std::to_string(p) + "_" + std::to_string(i);
                // Odd processes write two integers per call, and three of them compete for
                // "Shared"; even ones write strings under the program key.
                ok = (p % 2 ? s.writeInts("", {{name, i}, {"Shared", i}})
                            : s.writeString(vd::kProgramKey, name, std::to_string(i)));
                if (ok && (i % 10) == 0)
                    ok = s.readString(vd::kProgramKey, "anything").has_value() || true;
            }
            // Leaves without destructors or exit handlers; otherwise the child would carry on as a
            // second test run and delete the shared folder. The store is not closed either, so a
            // value must be in the file when its write returns.
            _exit(ok ? 0 : 1);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child exits with 0 only if its store opened and all its writes reported success.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Opened once all children have ended. It must find 900 names, 150 from each of the 6
    // processes; the fallbacks -1 and "?" are never written, so a lost value cannot pass.
    Store s(path());
    for (int p = 0; p < kProcs; ++p)
        for (int i = 0; i < kWrites; ++i) {
            const std::string name = "v" + std::to_string(p) + "_" + std::to_string(i);
            if (p % 2)
                EXPECT_EQ(s.readInt("", name).value_or(-1), i) << name;
            else
                EXPECT_EQ(s.readString(vd::kProgramKey, name).value_or("?"), std::to_string(i))
                    << name;
        }
}

TEST(StorePath, FollowsXdgConfigHome) {
    const std::string p = Store::defaultPath();
    const char* xdg = getenv("XDG_CONFIG_HOME");
    // Stops here if the variable is unset, because building a std::string from a null pointer
    // below is undefined.
    ASSERT_NE(xdg, nullptr);
    EXPECT_EQ(p, std::string(xdg) + "/velmora-dazivedi/registry.sqlite3");
}

// A store that cannot be read is moved aside and replaced; one that cannot be made at all
// is reported, never taken for a working one.
TEST(StoreCheckTest, DamagedFileMovedAsideAndUnusablePlaceReported) {
    QTemporaryDir dir;
    const std::string good = dir.filePath("good.sqlite3").toStdString();
    // The temporary store is closed at the end of this statement, before the check opens the file.
    Store(good).writeString(kProgramKey, "Langue", "fr");
    EXPECT_EQ(checkStore(good).state, StoreCheck::State::Fine);
    EXPECT_EQ(Store(good).readString(kProgramKey, "Langue"), "fr");

    const QString bad = dir.filePath("bad.sqlite3");
    {
        // The inner block closes the file, so all 8192 bytes are written before the check reads
        // them.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, '\x5a'));
    }
    const StoreCheck replaced = checkStore(bad.toStdString());
    EXPECT_EQ(replaced.state, StoreCheck::State::Replaced);
    EXPECT_FALSE(replaced.reason.empty());
    // The full size shows that the damaged file was kept under its new name, not emptied.
    EXPECT_EQ(QFileInfo(QString::fromStdString(replaced.movedTo)).size(), 8192);
    // The old path must now hold a store that works.
    Store fresh(bad.toStdString());
    ASSERT_TRUE(fresh.isOpen());
    EXPECT_TRUE(fresh.writeString(kProgramKey, "Langue", "de"));

    // A file where the folder should be: nothing can be created below it.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const StoreCheck unusable = checkStore(dir.filePath("blocker/sub/r.sqlite3").toStdString());
    EXPECT_EQ(unusable.state, StoreCheck::State::Unusable);
    EXPECT_NE(unusable.reason.find("cannot be created"), std::string::npos);
}
