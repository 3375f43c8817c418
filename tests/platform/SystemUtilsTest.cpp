/*
 * Checks the application's system helpers against real files, processes and environment variables:
 * time and text helpers, free space, shortcuts, ending processes, power off, image darkening and
 * the choice of working folder. The process test runs copies of /bin/sleep under a fitting name
 * instead of a real encoder. The power-off command and the cache folder come from the environment,
 * so the tests count on the values set for them before the program starts.
 */
#include "app/SystemUtils.h"
#include "app/WorkFolder.h"
#include "platform/Store.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace vd;

// 3725 is 1 * 3600 + 2 * 60 + 5. Hours are not wrapped into days and may take more than two
// digits, as 360000 s shows.
TEST(SystemUtils, FormatSeconds) {
    const std::pair<qint64, const char*> cases[] = {{0, "00:00:00"},
                                                    {59, "00:00:59"},
                                                    {3600, "01:00:00"},
                                                    {3725, "01:02:05"},
                                                    {360000, "100:00:00"}};
    for (auto [secs, text] : cases)
        EXPECT_EQ(FormatSeconds(secs), text) << secs;
}

TEST(SystemUtils, HasSubstringAndFreeSpace) {
    EXPECT_TRUE(HasSubstring("Video: MPEG4", "MPEG4"));
    EXPECT_FALSE(HasSubstring("Video: MPEG4", "mpeg4"));
    // An empty search text counts as not found, unlike in most string searches.
    EXPECT_FALSE(HasSubstring("anything", ""));

    QTemporaryDir dir;
    EXPECT_GT(FreeSpaceMB(dir.path()), 0);
    // A file that does not exist yet is measured on its folder's volume.
    EXPECT_GT(FreeSpaceMB(dir.filePath("not/yet/there.avi")), 0);
    // Only absolute paths are measured; a relative or empty one gives 0.
    EXPECT_EQ(FreeSpaceMB("relative/clip.avi"), 0);
    EXPECT_EQ(FreeSpaceMB(""), 0);
}

TEST(SystemUtils, CreateShortcutAddsTheExtensionOnce) {
    QTemporaryDir dir;
    // The extension is recognised in any case and then kept as written; only a name without it
    // gets ".desktop" added.
    const std::pair<QString, QString> cases[] = {
        {"Velmora", "Velmora.desktop"},
        {"A.desktop", "A.desktop"},
        {"B.DESKTOP", "B.DESKTOP"},
        {"C.DeskTop", "C.DeskTop"},
    };
    for (const auto& [name, expected] : cases) {
        CreateShortcut("/opt/app/velmora dazivedi", "", dir.filePath(name), "Converter", dir.path(),
                       "", 0);
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(expected))) << expected.toStdString();
    }
    QFile f(dir.filePath("Velmora.desktop"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The program's path contains a space, so it must stand in quotes to be read as one word. The
    // icon was given as an empty string, and then the whole Icon line is left out.
    EXPECT_TRUE(text.contains("Exec=\"/opt/app/velmora dazivedi\"")) << text.toStdString();
    EXPECT_FALSE(text.contains("Icon="));
}

// Only our own processes running in the working folder end, never a namesake elsewhere.
TEST(SystemUtils, KillProcessEndsOnlyRunsInTheWorkingFolder) {
    // Both copies have the same file name and differ only in their folders, so the name alone
    // cannot decide which one ends.
    QTemporaryDir work, other;
    const QString fake = work.filePath("mencoder-test");
    ASSERT_TRUE(QFile::copy("/bin/sleep", fake));
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::ExeOwner);
    const QString fake2 = other.filePath("mencoder-test");
    ASSERT_TRUE(QFile::copy("/bin/sleep", fake2));
    QFile::setPermissions(fake2, QFile::ReadOwner | QFile::ExeOwner);

    // With nothing running yet there is nothing to end, and the result is false.
    EXPECT_FALSE(KillProcess("mencoder", work.path()));

    QProcess inWork, elsewhere;
    inWork.setWorkingDirectory(work.path());
    elsewhere.setWorkingDirectory(other.path());
    inWork.start(fake, {"30"});
    elsewhere.start(fake2, {"30"});
    ASSERT_TRUE(inWork.waitForStarted());
    ASSERT_TRUE(elsewhere.waitForStarted());

    EXPECT_TRUE(KillProcess("mencoder", work.path()));
    EXPECT_TRUE(inWork.waitForFinished(5000));
    EXPECT_EQ(elsewhere.state(), QProcess::Running);
    // A matching process still runs in this folder, so only the capital M can make the call return
    // false.
    EXPECT_FALSE(KillProcess("Mencoder", other.path())); // the name is compared with case
    elsewhere.kill();
    elsewhere.waitForFinished();
}

TEST(SystemUtils, PowerOffRunsTheConfiguredCommandOnly) {
    // Tests never run the real command: isolate.sh sets it to "true".
    EXPECT_EQ(powerOffCommand(), "true");
    EXPECT_TRUE(MyExitWindows());
    // The result follows the command's exit status: "false" fails, so the call returns false. The
    // variable is set back to "true" afterwards because it is shared by the whole process.
    qputenv("VD_POWEROFF_COMMAND", "false");
    EXPECT_FALSE(MyExitWindows());
    qputenv("VD_POWEROFF_COMMAND", "true");
}

TEST(SystemUtils, SemitransDarkens) {
    QImage img(2, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 128, 0));
    img.setPixel(1, 0, qRgb(10, 20, 30));
    const QImage d = semitrans(img, 160);
    EXPECT_EQ(d.format(), QImage::Format_RGB888);
    // With 160 each channel is scaled by (255 - 160) / 256 in whole numbers: 255 becomes 94, 128
    // becomes 47 and 0 stays 0. In the second pixel 10, 20 and 30 become 3, 7 and 11.
    EXPECT_EQ(d.pixel(0, 0), qRgb(255 * 95 / 256, 128 * 95 / 256, 0));
    EXPECT_EQ(d.pixel(1, 0), qRgb(10 * 95 / 256, 20 * 95 / 256, 30 * 95 / 256));
}

TEST(WorkFolder, PrivateDefaultAndNeverTmp) {
    QTemporaryDir dir;
    // A store of its own keeps the changes to TempRep away from the one the application uses.
    Store store(dir.filePath("r.sqlite3").toStdString());
    const QString def = defaultWorkFolder();
    EXPECT_EQ(def, qEnvironmentVariable("XDG_CACHE_HOME") + "/velmora-dazivedi");

    // With nothing stored the default is chosen, created and written back, so later readers of
    // TempRep find the same folder.
    EXPECT_EQ(chooseWorkFolder(store), def);
    EXPECT_EQ(store.readString(kProgramKey, "TempRep").value(), def.toStdString());
    // None of these group or other permissions may be set, so the masked value must be empty.
    EXPECT_EQ(QFileInfo(def).permissions() &
                  (QFile::ReadOther | QFile::WriteOther | QFile::WriteGroup | QFile::ReadGroup),
              QFile::Permissions());

    // The shared folder is refused with and without its final slash, and the stored value is
    // replaced as well, not just ignored.
    for (const char* shared : {"/tmp", "/tmp/"}) {
        store.writeString(kProgramKey, "TempRep", shared);
        EXPECT_EQ(chooseWorkFolder(store), def) << shared;
        EXPECT_EQ(store.readString(kProgramKey, "TempRep").value(), def.toStdString());
    }
    const QString mine = dir.filePath("work");
    // A folder of the user's own is accepted: it is returned without the final slash and created
    // if it does not exist.
    store.writeString(kProgramKey, "TempRep", (mine + "/").toStdString());
    EXPECT_EQ(chooseWorkFolder(store), mine);
    EXPECT_TRUE(QFileInfo(mine).isDir());
}
