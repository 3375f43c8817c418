// The rules of the preview excerpt, of playback in the player's own window and of the
// synchronisation repair, by table; and the player's end with the program that started it.
#include "excerpt/Playback.h"
#include "jobs/EncoderOptions.h"
#include "jobs/TaskLine.h"
#include "support/TestEnv.h"
#include "syncrepair/SyncRepair.h"

#include <csignal>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

// The two stored turns give opposite rotations. Any other word, wrong case and empty text
// included, behaves like "Normal" and adds no option.
TEST(Playback, UprightOptionUndoesTheEncodedTurn) {
    const struct {
        const char* orientation;
        QStringList option;
    } cases[] = {
        {"Normal", {}}, {"Droite", {"-vf", "rotate=1"}}, {"Gauche", {"-vf", "rotate=2"}},
        {"gauche", {}}, // the stored words are exact
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vd::uprightOption(c.orientation), c.option) << c.orientation;
}

// The arguments are compared as a list, so a difficult file name must arrive as one unchanged
// element, with no shell quoting. Rotation goes between the output options and the file.
TEST(Playback, PlayerCommandIsAnArgumentListEndingInTheFile) {
    const QString file = "/v/" + vdtest::hostileName("clip", ".avi");
    const QStringList outputs = {"-vo", "xv,x11,", "-ao", "pulse,alsa,null"};
    EXPECT_EQ(vd::playerCommand("/w", "Gauche", file),
              (vd::PlayerCommand{"/w/mplayer", outputs + QStringList{"-vf", "rotate=2", file}}));
    EXPECT_EQ(vd::playerCommand("/w", "Normal", file),
              (vd::PlayerCommand{"/w/mplayer", outputs + QStringList{file}}));
    // A relative name that starts with a dash cannot pass for an option.
    const QString last = vd::playerCommand("/w", "Normal", "-x.avi").args.last();
    EXPECT_TRUE(last.startsWith('/')) << last.toStdString();
}

// The three names are candidates in order of preference: the name as given, with the device
// suffix, and with a bare underscore. Each ".avi" is replaced, whatever its case, so "a.avi.avi"
// gets the suffix twice, while a name without ".avi" gives the same path three times.
TEST(Playback, PreviewOutputNames) {
    const struct {
        const char* D;
        QStringList names;
    } cases[] = {
        {"/Out/clip.avi", {"/Out/clip.avi", "/Out/clip_Vorlin.avi", "/Out/clip_.avi"}},
        // Already carrying the suffix: removed, then put back once.
        {"/Out/clip_Vorlin.avi",
         {"/Out/clip_Vorlin.avi", "/Out/clip_Vorlin.avi", "/Out/clip_Vorlin_.avi"}},
        {"/Out/CLIP_VORLIN.AVI",
         {"/Out/CLIP_VORLIN.AVI", "/Out/CLIP_Vorlin.avi", "/Out/CLIP_VORLIN_.avi"}},
        {"/Out/a.avi.avi", {"/Out/a.avi.avi", "/Out/a_Vorlin.avi_Vorlin.avi", "/Out/a_.avi_.avi"}},
        {"/Out/clip.mp4", {"/Out/clip.mp4", "/Out/clip.mp4", "/Out/clip.mp4"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vd::previewOutputNames(c.D, "Vorlin"), c.names) << c.D;
}

// The files are created from the least preferred name to the most preferred, so each new one must
// take over from the one before. With none there the answer is empty.
TEST(Playback, TheFirstExistingNameIsPlayed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString D = dir.filePath("clip.avi");
    EXPECT_EQ(vd::previewOutputToPlay(D, "Vorlin"), "");
    QFile third(dir.filePath("clip_.avi"));
    ASSERT_TRUE(third.open(QIODevice::WriteOnly));
    EXPECT_EQ(vd::previewOutputToPlay(D, "Vorlin"), dir.filePath("clip_.avi"));
    QFile second(dir.filePath("clip_Vorlin.avi"));
    ASSERT_TRUE(second.open(QIODevice::WriteOnly));
    EXPECT_EQ(vd::previewOutputToPlay(D, "Vorlin"), dir.filePath("clip_Vorlin.avi"));
    // A folder of that name is not a file to play.
    ASSERT_TRUE(QDir(dir.path()).mkdir("clip.avi"));
    EXPECT_EQ(vd::previewOutputToPlay(D, "Vorlin"), dir.filePath("clip_Vorlin.avi"));
}

// The rows agree with a tenth of the length plus five eighths of r, or half of r for a DVD, each
// part rounded down: 100 seconds with r 99 give 10 + 61 = 71, or 10 + 49 = 59.
TEST(Playback, PreviewCutStart) {
    const struct {
        qint32 seconds, r;
        bool dvd;
        qint32 start;
    } cases[] = {
        {100, 0, false, 10}, {100, 99, false, 71}, {100, 99, true, 59},       {100, 15, false, 19},
        {0, 0, false, 0},    {9, 8, false, 5},     {7200, 7199, false, 5219},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vd::previewCutStart(c.seconds, c.r, c.dvd), c.start)
            << c.seconds << " " << c.r << " " << c.dvd;
}

// The cut of 100 and 20 set here must give way to the start passed in, 37, and a length of 10. The
// source name holds a comma and a semicolon, which come out as words in the line.
TEST(Playback, PreviewTaskLineIsANormalTenSecondTask) {
    vd::TaskChoices c;
    c.source = "/v/a,b;c.avi";
    c.destination = "/v/out.avi";
    c.durationMs = 5400000;
    c.cutStart = "100";
    c.cutLength = "20";
    c.fourCC = "DX50";
    const QString line = vd::previewTaskLine(c, 37, false);
    EXPECT_EQ(vd::taskField(line, 1), "/v/a_comma_b_ptvirg_c.avi");
    EXPECT_EQ(vd::taskSubField(line, 3, 6), "1000");
    EXPECT_EQ(vd::taskSubField(line, 3, 8), "DX50");
    EXPECT_EQ(vd::taskSubField(line, 3, 13), "37");
    EXPECT_EQ(vd::taskSubField(line, 3, 14), "10");
    // Everything else as the add-task command writes it.
    c.durationMs = 1000000;
    // With the duration, start and length set to what the preview uses, the ordinary builder must
    // produce the identical line, so the two cannot drift apart.
    c.cutStart = "37";
    c.cutLength = "10";
    EXPECT_EQ(line, vd::buildNormalTaskLine(c));

    c.source = "/dvd/VTS_01_1.vob";
    const QString dvd = vd::previewTaskLine(c, 12, true);
    // Even with the DVD flag the preview must not count as a DVD task; the flag shows in the code
    // "VOB", which replaces the chosen DX50.
    EXPECT_FALSE(vd::isDvdTaskLine(dvd));
    EXPECT_EQ(vd::taskSubField(dvd, 3, 8), "VOB");
    EXPECT_EQ(vd::taskSubField(dvd, 3, 13), "12");
}

// A path without ".avi" comes back unchanged, and the refusal test below relies on that to detect
// a repair onto its own source.
TEST(SyncRepair, RepairedName) {
    const struct {
        const char* chosen;
        const char* repaired;
    } cases[] = {
        {"/films/clip_Vorlin.avi", "/films/clip_Vorlin_resynched.avi"},
        {"/films/CLIP.AVI", "/films/CLIP_resynched.avi"},
        {"/x.avi/clip.avi", "/x_resynched.avi/clip_resynched.avi"},
        {"/films/clip.mp4", "/films/clip.mp4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vd::resynchedPath(c.chosen), c.repaired) << c.chosen;
}

TEST(SyncRepair, RefusedChoices) {
    using R = vd::RepairRefusal;
    // Names without ".avi" would be repaired onto themselves. The temporary names, compared
    // without regard to case, are ones the launcher deletes at step 5. Only the whole pattern
    // counts, so "temporary.avi" and "my temp.avi" pass.
    const struct {
        const char* chosen;
        R why;
    } cases[] = {
        {"/films/clip.avi", R::None},
        {"/films/clip.mp4", R::OntoItself},
        {"/films/avi", R::OntoItself},
        {"/films/Temp.avi", R::TemporaryName},
        {"/f/temp_vts_3.AVI", R::TemporaryName},
        {"/f/TEMP_FINAL.avi", R::TemporaryName},
        {"/f/temporary.avi", R::None},
        {"/f/my temp.avi", R::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vd::repairRefusal(c.chosen), c.why) << c.chosen;

    // The repaired name already links to the source: the encoder would write over it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile source(dir.filePath("clip.avi"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    // The two paths differ as text here, so comparing names alone would miss that they lead to the
    // same file.
    ASSERT_TRUE(QFile::link(dir.filePath("clip.avi"), dir.filePath("clip_resynched.avi")));
    EXPECT_EQ(vd::repairRefusal(dir.filePath("clip.avi")), R::OntoItself);
}

// The first line reports step 1 with a caption. The last reports step 5 with an absolute path,
// which is what makes the launcher delete the temporary files, so it has to come after the
// encoder.
TEST(SyncRepair, ScriptAndLauncher) {
    const QString F = "/v/" + vdtest::hostileName("clip", ".avi");
    const QString R = vd::resynchedPath(F);
    const QString tildes(55, '~');
    const QStringList expected = {
        "./LauMin 100 1 \"AVI resynchronization\"",
        "./mencoder " + vd::quoteArg(F) +
            " -noodml -audio-preload 1.0 -delay 0.2 -ovc copy -oac copy -ffourcc XVID -o " +
            vd::quoteArg(R) + " >> 1.txt 2>> 2.txt",
        "echo RIEN >> 1.txt 2>> 2.txt",
        "echo RIEN >> 1.txt 2>> 2.txt",
        "echo " + tildes + " >> 1.txt",
        "echo " + tildes + " >> 2.txt",
        "echo RIEN >> 1.txt 2>> 2.txt",
        "echo RIEN >> 1.txt 2>> 2.txt",
        "./LauMin 100 5 " + vd::quoteArg(F),
    };
    EXPECT_EQ(vd::repairScriptLines(F, R), expected);
    // "-e" selects the launcher's run mode; the last argument is the folder of the chosen file,
    // without its name.
    EXPECT_EQ(vd::repairLauncherArgs("/films/clip_Vorlin.avi"),
              (QStringList{"-e", "100", "/films"}));
}

// Tells from /proc whether a process has ended.
bool gone(qint64 pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // An ended child that nobody has reaped yet.
    const QByteArray s = stat.readAll();
    // The process name stands in parentheses and may itself contain spaces or ")", so the search
    // starts from the last one. Two characters further is the state: in "12 (sleep) Z 1" that is
    // "Z", an ended process.
    return s.mid(s.lastIndexOf(')') + 2, 1) == "Z";
}

// A player started by a program that is then killed outright ends with it.
TEST(Playback, PlayerEndsWhenItsProgramIsKilled) {
    QProcess spawner;
    spawner.start(vdtest::binDir() + "/vd-player-spawner", {"/bin/sleep", "60"});
    ASSERT_TRUE(spawner.waitForStarted());
    ASSERT_TRUE(spawner.waitForReadyRead(10000));
    // The helper program prints the player's process number as its first line; it is needed to
    // follow the player after the helper is gone.
    const qint64 player = spawner.readLine().trimmed().toLongLong();
    ASSERT_GT(player, 0);
    // The player must be seen running first, or its absence later would prove nothing.
    EXPECT_FALSE(gone(player));
    ::kill(static_cast<pid_t>(spawner.processId()), SIGKILL);
    spawner.waitForFinished();
    // Waits up to 50 * 100 ms, about five seconds; the player sleeps for 60, so it cannot pass by
    // ending on its own.
    for (int i = 0; i < 50 && !gone(player); ++i)
        QThread::msleep(100);
    EXPECT_TRUE(gone(player));
    // When the expectation fails, the leftover player is ended here so that it does not outlive
    // the test.
    if (!gone(player))
        ::kill(static_cast<pid_t>(player), SIGKILL);
}

} // namespace
