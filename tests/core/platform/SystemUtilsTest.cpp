#include "platform/SystemUtils.h"
#include "platform/Store.h"

#include <gtest/gtest.h>
#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace vd;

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
    EXPECT_FALSE(HasSubstring("anything", ""));

    QTemporaryDir dir;
    EXPECT_GT(FreeSpaceMB(dir.path()), 0);
    // A file that does not exist yet is measured on its folder's volume.
    EXPECT_GT(FreeSpaceMB(dir.filePath("not/yet/there.avi")), 0);
    EXPECT_EQ(FreeSpaceMB("relative/clip.avi"), 0);
    EXPECT_EQ(FreeSpaceMB(""), 0);
}

// Only our own processes running in the working folder end, never a namesake elsewhere.
TEST(SystemUtils, KillProcessEndsOnlyRunsInTheWorkingFolder) {
    QTemporaryDir work, other;
    const QString fake = work.filePath("mencoder-test");
    ASSERT_TRUE(QFile::copy("/bin/sleep", fake));
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::ExeOwner);
    const QString fake2 = other.filePath("mencoder-test");
    ASSERT_TRUE(QFile::copy("/bin/sleep", fake2));
    QFile::setPermissions(fake2, QFile::ReadOwner | QFile::ExeOwner);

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
    EXPECT_FALSE(KillProcess("Mencoder", other.path())); // the name is compared with case
    elsewhere.kill();
    elsewhere.waitForFinished();
}

TEST(SystemUtils, PowerOffRunsTheConfiguredCommandOnly) {
    // Tests never run the real command: isolate.sh sets it to "true".
    EXPECT_EQ(powerOffCommand(), "true");
    EXPECT_TRUE(MyExitWindows());
    qputenv("VD_POWEROFF_COMMAND", "false");
    EXPECT_FALSE(MyExitWindows());
    qputenv("VD_POWEROFF_COMMAND", "true");
}

// A command planted in the store is not run: only the known ways to power off are taken.
// (Only the text is compared here; nothing is run.)
TEST(SystemUtils, StoredPowerOffCommandIsAKnownOne) {
    const QByteArray saved = qgetenv("VD_POWEROFF_COMMAND");
    qunsetenv("VD_POWEROFF_COMMAND");
    const std::pair<const char*, const char*> rows[] = {
        {"loginctl poweroff", "loginctl poweroff"},
        {"shutdown -h now", "shutdown -h now"},
        {"/bin/sh -c 'id > x'", "systemctl poweroff"},
        {"systemctl poweroff; rm -rf x", "systemctl poweroff"},
        {"", "systemctl poweroff"},
    };
    for (const auto& [stored, expected] : rows) {
        Store().writeString(kProgramKey, "PowerOffCommand", stored);
        EXPECT_EQ(powerOffCommand(), expected) << stored;
    }
    Store().deleteValue(kProgramKey, "PowerOffCommand");
    qputenv("VD_POWEROFF_COMMAND", saved);
}

// The window's way: the answer comes from the event loop, the command never through a shell.
TEST(SystemUtils, PowerOffWithoutWaiting) {
    QTemporaryDir dir;
    const QString marker = dir.filePath("ran");
    struct Row {
        QString command;
        bool accepted;
    } rows[] = {{"true", true},
                {"false", false},
                {"/no/such/command", false},
                {"true $(touch " + marker + ")", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.command.toStdString());
        qputenv("VD_POWEROFF_COMMAND", r.command.toUtf8());
        std::optional<bool> answer;
        QObject context;
        startPowerOff(&context, [&](bool accepted) { answer = accepted; });
        EXPECT_FALSE(answer.has_value());
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
        EXPECT_EQ(*answer, r.accepted);
    }
    EXPECT_FALSE(QFile::exists(marker));
    qputenv("VD_POWEROFF_COMMAND", "true");
}
