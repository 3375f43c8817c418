// The preview excerpt, the synchronisation repair and upright playback through the main
// window, offscreen, with real encodes and real players. The players started here show
// nothing ("-vo null -ao null" in place of the desktop's outputs); everything else of their
// command line is the program's own.
#include "gui/app/MainWindow.h"
#include "gui/app/Windows.h"
#include "gui/run/ProgressWindow.h"
#include "gui/run/ReportWindow.h"
#include "jobs/TaskLine.h"
#include "run/BatchRunner.h"
#include "support/Media.h"
#include "support/ProgramWindows.h"
#include "support/QtApplicationEnv.h"
#include "support/TestEnv.h"
#include "support/WindowAccess.h"
#include "text/QWords.h"

#include <csignal>
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

using vdtest::control;

struct Packet {
    double pts = 0;
    QString hash;
};

// The packets of one stream kind ("v" or "a") as ffprobe reads them.
QList<Packet> packets(const QString& path, const char* stream) {
    const vdtest::RunResult r = vdtest::run(
        "ffprobe", {"-v", "error", "-select_streams", stream, "-show_packets", "-show_data_hash",
                    "MD5", "-show_entries", "packet=pts_time,data_hash", "-of", "csv=p=0", path});
    QList<Packet> list;
    for (const QByteArray& line : r.out.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(',');
        if (f.size() == 2)
            list << Packet{f[0].toDouble(), QString::fromLatin1(f[1])};
    }
    return list;
}

QString streamTags(const QString& path) {
    return QString::fromUtf8(vdtest::run("ffprobe", {"-v", "error", "-show_entries",
                                                     "stream=codec_type,codec_tag_string", "-of",
                                                     "csv=p=0", path})
                                 .out)
        .trimmed();
}

// How much earlier the repaired file plays its sound against the picture than the source
// does: its first audio packets are found among the source's, and their times compared.
double audioAdvance(const QString& source, const QString& repaired) {
    const QList<Packet> s = packets(source, "a"), r = packets(repaired, "a");
    if (r.size() < 3)
        return -1;
    for (qsizetype k = 0; k + 2 < s.size(); ++k)
        if (s[k].hash == r[0].hash && s[k + 1].hash == r[1].hash && s[k + 2].hash == r[2].hash)
            return s[k].pts - r[0].pts;
    return -1;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList commandLineOf(qint64 pid) {
    QFile f(QString("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList args;
    for (const QByteArray& a : f.readAll().split('\0'))
        args << QString::fromUtf8(a);
    if (!args.isEmpty() && args.last().isEmpty())
        args.removeLast();
    return args;
}

class Finishing : public vdtest::ProgramWindows {
protected:
    QList<vd::PlayerCommand> played;       // as the program asked for them
    QList<qint64> players;                 // the players started
    QList<QStringList> playerCommandLines; // as the system saw them

    void SetUp() override {
        makeProgramWindows();
        w->setPlayerStart([this](const vd::PlayerCommand& c) {
            played << c;
            vd::PlayerCommand quiet = c;
            quiet.args.replaceInStrings(QRegularExpression("^xv,x11,$|^pulse,alsa,null$"), "null");
            const qint64 pid = vd::startPlayer(quiet, w->session().TempRep);
            players << pid;
            // Read once the player runs its own program.
            QStringList seen;
            (void)QTest::qWaitFor(
                [&] {
                    seen = commandLineOf(pid);
                    return !seen.isEmpty() && seen[0].endsWith("/mplayer");
                },
                5000);
            playerCommandLines << seen;
            return pid;
        });
        showMainWindow();
    }
    void TearDown() override {
        for (qint64 pid : players)
            if (pid > 0)
                ::kill(static_cast<pid_t>(pid), SIGKILL);
        ProgramWindows::TearDown();
    }

    // The batch's end: its report shows, or (a preview) the main window is back.
    void waitForBatchEnd(int timeoutMs = 300000) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs && w->runner().isRunning())
            QTest::qWait(100);
        ASSERT_FALSE(w->runner().isRunning()) << "the batch did not end";
        QTest::qWait(300);
    }

    void setOrientation(const QString& orientation) {
        for (int i = 0; i < 3 && w->session().orientation != orientation; ++i)
            w->turnOrientation();
        ASSERT_EQ(w->session().orientation, orientation);
    }
};

// Ten seconds of a 40 s clip, from where the draw says, encoded through the normal batch and
// played turned upright; the task list and its view are the same afterwards.
TEST_F(Finishing, PreviewEncodesTenSecondsAndPlaysThem) {
    const QString source = media + "/" + vdtest::hostileName("trip", ".avi");
    vdtest::makeClip(source, {.seconds = 40.0});
    chooseSource(source);
    ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    setOrientation("Gauche");
    const QString D = control<QLineEdit>(*w, "Edit2")->text();
    ASSERT_FALSE(D.isEmpty());
    // A finished output of the destination's name is the user's: the excerpt goes elsewhere.
    vdtest::makeClip(D, {.seconds = 3.0});
    const QByteArray finished = fileBytes(D);
    const QString excerpt = w->session().TempRep + "/preview.avi";

    const QStringList queued = {
        "/q/a.avi,/q/a_Vorlin.avi,12-44100-96- -Stereo-100-25.000-DX50-0-0-36- - - "
        "-0,160x120,6;0;0;0;0;0;0;0;0;0;0;0;-1;20.00000",
        "/q/b.avi,/q/b_Vorlin.avi,12-44100-96- -Stereo-100-25.000-DX50-0-0-36- - - "
        "-0,160x120,6;0;0;0;0;0;0;0;0;0;0;0;-1;20.00000",
        "/q/c.avi,/q/c_Vorlin.avi,12-44100-96- -Stereo-200-25.000-DX50-0-0-36- - - "
        "-0,160x120,6;0;0;0;0;0;0;0;0;0;0;0;-1;20.00000"};
    w->session().taskList = queued;
    w->setTaskView(vd::taskViewOf(queued));
    const QStringList view = w->taskView();

    QList<qint32> bounds;
    w->workbench().previewDraw = [&bounds](qint32 bound) {
        bounds << bound;
        return 16;
    };
    QTest::mouseClick(control<QPushButton>(*w, "dxButton16"), Qt::LeftButton);
    EXPECT_EQ(w->spareTaskList(), queued);
    // The run starts once the player told where the excerpt's decoding starts.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !w->isEnabled(); }, 15000));
    EXPECT_EQ(w->taskView(), view); // kept while the preview runs
    waitForBatchEnd();
    ASSERT_TRUE(QTest::qWaitFor([this] { return w->isEnabled(); }, 5000));
    ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    // A draw over the whole length; the cut starts a tenth in plus 10/16 of the draw.
    EXPECT_EQ(bounds, QList<qint32>{40});
    QFile bat(w->session().TempRep + "/temp.bat");
    ASSERT_TRUE(bat.open(QIODevice::ReadOnly));
    const QByteArray script = bat.readAll();
    // The ten seconds from 14 s, read from the intermediate that starts at or before them.
    EXPECT_TRUE(script.contains("Temp_cut.avi\" ")) << script.toStdString();
    EXPECT_TRUE(script.contains(" -endpos 10.5 ")) << script.toStdString();
    EXPECT_EQ(fileBytes(D), finished);
    const vdtest::Identity id = vdtest::identify(excerpt);
    EXPECT_NEAR(id.videoSeconds, 10.0, 0.3);
    EXPECT_NEAR(id.audioSeconds, 10.0, 0.3);

    // Everything put back.
    EXPECT_EQ(w->session().taskList, queued);
    EXPECT_EQ(w->taskView(), view);
    EXPECT_TRUE(progress->powerOffCheck->isEnabled());
    EXPECT_TRUE(progress->stepLabel->isEnabled());
    EXPECT_FALSE(w->session().modeDVD);
    EXPECT_FALSE(report->isVisible());
    EXPECT_FALSE(progress->isVisible());

    // Played, turned upright, by a player of ours.
    ASSERT_EQ(played.size(), 1);
    EXPECT_EQ(played[0], vd::playerCommand(w->session().TempRep, "Gauche", excerpt));
    ASSERT_EQ(playerCommandLines.size(), 1);
    EXPECT_EQ(playerCommandLines[0], (QStringList{w->session().TempRep + "/mplayer", "-vo", "null",
                                                  "-ao", "null", "-vf", "rotate=2", excerpt}));
    EXPECT_FALSE(QFileInfo::exists(media + "/PWNED"));
    EXPECT_FALSE(QFileInfo::exists(w->session().TempRep + "/PWNED"));
}

// "Encode Now" runs the chosen source alone; the queued tasks wait aside and are all there
// again afterwards, in their order.
TEST_F(Finishing, EncodeNowKeepsTheQueue) {
    const QString source = media + "/now.avi";
    vdtest::makeClip(source, {.seconds = 2.0});
    chooseSource(source);
    ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    const QString D = control<QLineEdit>(*w, "Edit2")->text();
    const QStringList queued = {"/q/a.avi,/q/a_Vorlin.avi,12-44100-96- -Stereo-100-25.000-DX50-0-"
                                "0-36- - - -0,160x120,6;0;0;0;0;0;0;0;0;0;0;0;-1;20.00000",
                                "/q/b.avi,/q/b_Vorlin.avi,12-44100-96- -Stereo-100-25.000-DX50-0-"
                                "0-36- - - -0,160x120,6;0;0;0;0;0;0;0;0;0;0;0;-1;20.00000"};
    w->session().taskList = queued;
    w->setTaskView(vd::taskViewOf(queued));

    QTest::mouseClick(control<QPushButton>(*w, "dxButton1"), Qt::LeftButton);
    ASSERT_TRUE(w->runner().isRunning()) << messages.join("\n").toStdString();
    waitForBatchEnd();
    ASSERT_TRUE(report->isVisible());
    EXPECT_EQ(report->summaryLabel->text(), "1 task has been encoded");
    EXPECT_EQ(vdtest::identify(D).width, 160);
    EXPECT_EQ(w->session().taskList, queued);
    EXPECT_EQ(w->taskView(), vd::taskViewOf(queued));
    report->close();
    EXPECT_TRUE(w->isEnabled());
}

// A preview that cannot start gives the list back at once.
TEST_F(Finishing, PreviewThatCannotStartPutsTheListBack) {
    const QString source = media + "/clip.avi";
    vdtest::makeClip(source, {.seconds = 3.0});
    chooseSource(source);
    const QStringList queued = {"/q/a.avi,/q/a_Vorlin.avi,12-44100-96- -Stereo-100-25.000-DX50-0-"
                                "0-36- - - -0,160x120,6;0;0;0;0;0;0;0;0;0;0;0;-1;20.00000"};
    w->session().taskList = queued;
    // The old script cannot be deleted (a folder holds its name): the script builder refuses
    // the task. The destination does not matter, the excerpt has a file of its own.
    const QString bat = w->session().TempRep + "/temp.bat";
    QFile::remove(bat);
    ASSERT_TRUE(QDir().mkpath(bat + "/inside"));
    QTest::mouseClick(control<QPushButton>(*w, "dxButton16"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !messages.isEmpty(); }, 15000));
    QDir(bat).removeRecursively();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.join("").contains("temp.bat")) << messages.join("\n").toStdString();
    EXPECT_EQ(w->session().taskList, queued);
    EXPECT_TRUE(progress->powerOffCheck->isEnabled());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(QFileInfo::exists(source));
    EXPECT_TRUE(played.isEmpty());
}

// A file whose name holds every troublesome character is repaired beside itself, both
// streams copied, the sound moved 0.2 s earlier; the queued task is left alone.
TEST_F(Finishing, SyncRepairCopiesBothStreamsAndShiftsTheSound) {
    const QString raw = media + "/raw.avi";
    vdtest::makeClip(raw, {.seconds = 6.0});
    const QString chosen = media + "/" + vdtest::hostileName("clip", ".avi");
    ASSERT_EQ(vdtest::run("mencoder", {raw, "-ovc", "xvid", "-xvidencopts", "bitrate=300", "-oac",
                                       "mp3lame", "-o", chosen})
                  .exitCode,
              0);
    const QString repaired = media + "/" + vdtest::hostileName("clip", "_resynched.avi");
    const QStringList queued = {"/q/a.avi,/q/a_Vorlin.avi,12-44100-96- -Stereo-100-25.000-DX50-0-"
                                "0-36- - - -0,160x120,6;0;0;0;0;0;0;0;0;0;0;0;-1;20.00000"};
    w->session().taskList = queued;
    w->setTaskView(vd::taskViewOf(queued));

    nextOpen = chosen;
    QTest::mouseClick(control<QPushButton>(*w, "dxButton12"), Qt::LeftButton);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(w->runner().state().fichier, vd::fileNameOf(repaired));
    waitForBatchEnd();
    ASSERT_TRUE(report->isVisible());
    EXPECT_TRUE(report->summaryLabel->text().startsWith("1 "))
        << report->summaryLabel->text().toStdString();
    EXPECT_FALSE(report->summaryLabel->text().contains("failed"));
    report->close();
    EXPECT_TRUE(w->isEnabled());
    ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    EXPECT_EQ(w->session().taskList, queued);
    EXPECT_EQ(w->taskView(), vd::taskViewOf(queued));
    ASSERT_TRUE(QFileInfo::exists(repaired));
    EXPECT_EQ(streamTags(repaired), "video,XVID\naudio,U[0][0][0]");
    // The picture is copied packet for packet.
    const QList<Packet> v1 = packets(chosen, "v"), v2 = packets(repaired, "v");
    ASSERT_EQ(v1.size(), v2.size());
    for (qsizetype i = 0; i < v1.size(); ++i)
        EXPECT_EQ(v1[i].hash, v2[i].hash) << i;
    // The sound plays 0.2 s earlier, to whole MP3 frames (26 ms at 44.1 kHz).
    const double advance = audioAdvance(chosen, repaired);
    EXPECT_NEAR(advance, 0.2, 0.027);
    std::printf("audio moved earlier by %.3f s\n", advance);
    EXPECT_FALSE(QFileInfo::exists(media + "/PWNED"));
    EXPECT_FALSE(QFileInfo::exists(w->session().TempRep + "/PWNED"));
    EXPECT_FALSE(QFileInfo::exists(w->session().TempRep + "/PWNED2"));
}

TEST_F(Finishing, SyncRepairRefusesANameItWouldWriteOver) {
    const QString chosen = media + "/clip.mp4";
    vdtest::makeClip(chosen, {.seconds = 1.0, .container = "mp4"});
    const QByteArray before = [&] {
        QFile f(chosen);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    nextOpen = chosen;
    QTest::mouseClick(control<QPushButton>(*w, "dxButton12"), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(chosen)) << messages[0].toStdString();
    EXPECT_FALSE(w->runner().isRunning());
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(w->isEnabled());
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// The chosen file, its name unchanged, played turned back upright for each orientation.
TEST_F(Finishing, UprightPlayback) {
    const QString file = media + "/" + vdtest::hostileName("clip", "_Vorlin.avi");
    vdtest::makeClip(file, {.seconds = 1.0});
    const struct {
        const char* orientation;
        QStringList option;
    } cases[] = {{"Gauche", {"-vf", "rotate=2"}}, {"Droite", {"-vf", "rotate=1"}}, {"Normal", {}}};
    for (const auto& c : cases) {
        setOrientation(c.orientation);
        nextOpen = file;
        QTest::mouseClick(control<QPushButton>(*w, "dxButton13"), Qt::LeftButton);
        ASSERT_FALSE(playerCommandLines.isEmpty());
        const QStringList expected =
            QStringList{w->session().TempRep + "/mplayer", "-vo", "null", "-ao", "null"} +
            c.option + QStringList{file};
        EXPECT_EQ(playerCommandLines.last(), expected) << c.orientation;
        EXPECT_TRUE(w->isEnabled()); // not waited for
    }
    // A cancelled dialog plays nothing.
    QTest::mouseClick(control<QPushButton>(*w, "dxButton13"), Qt::LeftButton);
    EXPECT_EQ(played.size(), 3);
    // The players end by themselves, having read the file.
    for (qint64 pid : players)
        EXPECT_TRUE(QTest::qWaitFor(
            [pid] {
                return !QFileInfo::exists(QString("/proc/%1/cmdline").arg(pid)) ||
                       commandLineOf(pid).isEmpty();
            },
            20000));
    EXPECT_FALSE(QFileInfo::exists(media + "/PWNED"));
}

} // namespace
