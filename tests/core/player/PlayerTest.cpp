// The player process control with stand-in players (shell scripts in the test's folder):
// start, lines, commands, the polite and the forced stop, and a player that cannot start.
#include "player/Player.h"
#include "support/CoreApplicationEnv.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vd;

namespace {

// Writes the stand-in "mplayer" into `folder`. It records its arguments and every command
// it reads, says "Starting playback...", answers the percent query with an answer cut in
// two writes, and quits on "quit" unless it is stubborn.
void writePlayer(const QString& folder, bool stubborn) {
    QFile f(folder + "/mplayer");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray quit = stubborn ? "" : "    [ \"$c\" = quit ] && exit 0\n";
    f.write("#!/bin/sh\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\n"
            "echo 'Starting playback...'\n"
            "while :; do\n"
            "  if read -r c; then\n"
            "    echo \"$c\" >> commands.txt\n" +
            quit +
            "    if [ \"$c\" = get_percent_pos ]; then\n"
            "      printf 'ANS_PERC'; sleep 0.2; printf 'ENT_POSITION=42\\r\\n'\n"
            "    fi\n"
            "  else sleep 1; fi\n"
            "done\n");
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
}

QStringList readLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList l = QString::fromUtf8(f.readAll()).split('\n');
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

class PlayerControl : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Player player;
    QStringList lines;
    int starts = 0, stops = 0;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QObject::connect(&player, &Player::lineReceived, [this](const QString& l) { lines << l; });
        QObject::connect(&player, &Player::started, [this] { ++starts; });
        QObject::connect(&player, &Player::stopped, [this] { ++stops; });
    }
    PlayerStart request(const QStringList& media = {"clip.avi"}) {
        PlayerStart s;
        s.workFolder = dir.path();
        s.windowId = 77;
        s.media = media;
        return s;
    }
    bool waitForLine(const QString& line) {
        return QTest::qWaitFor([&] { return lines.contains(line); }, 10000);
    }
};

} // namespace

TEST_F(PlayerControl, StartsOnceAndHandsLinesOverWhole) {
    writePlayer(dir.path(), false);
    const QString hostile = "-vo \"x\" $(touch pwned) `touch pwned2`.avi";
    ASSERT_TRUE(player.start(request({hostile})));
    EXPECT_TRUE(player.running());
    EXPECT_EQ(starts, 1);
    // A second start while one runs, or one with nothing to play, does nothing.
    const qint64 pid = player.processId();
    EXPECT_FALSE(player.start(request()));
    EXPECT_FALSE(player.start(request({})));
    EXPECT_EQ(player.processId(), pid);
    EXPECT_EQ(starts, 1);

    ASSERT_TRUE(waitForLine("Starting playback..."));
    player.sendCommand("get_percent_pos");
    // The answer came in two writes; it is handed over once, carriage return and all.
    ASSERT_TRUE(waitForLine("ANS_PERCENT_POSITION=42\r"));
    EXPECT_EQ(lines.filter("ANS_").size(), 1);

    // The name is one argument after the end of the options, and ran nothing.
    const QStringList args = readLines(dir.filePath("args.txt"));
    ASSERT_GE(args.size(), 2);
    EXPECT_EQ(args.mid(args.size() - 2), (QStringList{"--", hostile}));
    EXPECT_TRUE(args.contains("77"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("pwned")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("pwned2")));

    // Asked to quit, it quits: no forced end, well within the second.
    QElapsedTimer t;
    t.start();
    player.forceStop();
    EXPECT_LT(t.elapsed(), 900);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stops == 1; }, 5000));
    EXPECT_FALSE(player.running());
    EXPECT_FALSE(vdtest::processAlive(pid));
    EXPECT_EQ(readLines(dir.filePath("commands.txt")), (QStringList{"get_percent_pos", "quit"}));

    // Nothing reaches a player that has ended.
    player.sendCommand("pause");
    QTest::qWait(300);
    EXPECT_EQ(readLines(dir.filePath("commands.txt")).size(), 2);
}

TEST_F(PlayerControl, StubbornPlayerIsEndedAfterOneSecond) {
    writePlayer(dir.path(), true);
    ASSERT_TRUE(player.start(request()));
    const qint64 pid = player.processId();
    ASSERT_TRUE(waitForLine("Starting playback..."));
    QElapsedTimer t;
    t.start();
    player.forceStop();
    EXPECT_GE(t.elapsed(), 1000);
    EXPECT_LT(t.elapsed(), 2000);
    // Its end is not handled yet; a second stop ends it at once, without asking again.
    t.restart();
    player.forceStop();
    EXPECT_LT(t.elapsed(), 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stops == 1; }, 5000));
    EXPECT_FALSE(vdtest::processAlive(pid));
    EXPECT_EQ(readLines(dir.filePath("commands.txt")), QStringList{"quit"});
    // With no player left a stop has nothing to ask and nothing to end.
    t.restart();
    player.forceStop();
    EXPECT_LT(t.elapsed(), 200);
}

TEST_F(PlayerControl, PlayerThatCannotStartIsStoppedAtOnce) {
    // No "mplayer" in the folder.
    ASSERT_TRUE(player.start(request()));
    EXPECT_FALSE(player.running());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
    player.sendCommand("pause"); // dropped silently
    // A garbage player that ends by itself comes back to the stopped state too.
    QFile f(dir.filePath("mplayer"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\necho 'Failed to open clip.avi.'\nexit 1\n");
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
    ASSERT_TRUE(player.start(request()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stops == 2; }, 5000));
    EXPECT_FALSE(player.running());
    EXPECT_TRUE(waitForLine("Failed to open clip.avi."));
}

TEST_F(PlayerControl, DestroyingThePlayerEndsItsProcess) {
    writePlayer(dir.path(), true);
    qint64 pid = 0;
    {
        Player p;
        ASSERT_TRUE(p.start(request()));
        pid = p.processId();
        ASSERT_TRUE(vdtest::processAlive(pid));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !vdtest::processAlive(pid); }, 3000));
}
