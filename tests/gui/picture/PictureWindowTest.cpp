// The picture window with the real player on a real X display (a private Xvfb): the live
// picture in the panel, resize and cut through the main window and a real encode, and no
// player left behind whatever ends the window or the program.
#include "gui/picture/PictureWindow.h"
#include "gui/app/MainWindow.h"
#include "gui/app/Windows.h"
#include "gui/run/ProgressWindow.h"
#include "gui/run/ReportWindow.h"
#include "jobs/TaskLine.h"
#include "picture/Artwork.h"
#include "platform/Store.h"
#include "player/Player.h"
#include "run/BatchRunner.h"
#include "support/Media.h"
#include "support/ProgramWindows.h"
#include "support/TestEnv.h"
#include "support/WindowAccess.h"

#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using vdtest::control;

// A private X server for this test program, and the one QApplication on it. Without Xvfb
// the application runs offscreen and every test skips.
struct XvfbEnv : ::testing::Environment {
    int argc = 1;
    char arg0[8] = "vd-test";
    char* argv[2] = {arg0, nullptr};
    std::unique_ptr<QProcess> server;
    std::unique_ptr<QApplication> app;
    QString display;

    void SetUp() override {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (!xvfb.isEmpty()) {
            server = std::make_unique<QProcess>();
            // The server dies with this test program, however it ends.
            server->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
            server->setStandardErrorFile(QProcess::nullDevice());
            server->start(xvfb,
                          {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
            if (server->waitForStarted(5000) && server->waitForReadyRead(10000))
                display = ":" + QString::fromLatin1(server->readLine()).trimmed();
        }
        if (!display.isEmpty()) {
            qputenv("DISPLAY", display.toUtf8());
            qputenv("QT_QPA_PLATFORM", "xcb");
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override {
        app.reset();
        if (server) {
            server->kill();
            server->waitForFinished(5000);
        }
    }
};
XvfbEnv* const xvfbEnv = static_cast<XvfbEnv*>(::testing::AddGlobalTestEnvironment(new XvfbEnv));

#define REQUIRE_X()                                                                                \
    if (xvfbEnv->display.isEmpty())                                                                \
    GTEST_SKIP() << "Xvfb is missing: install it (scripts/install-deps.sh --tests)"

struct PlayerProcess {
    qint64 pid = 0;
    qint64 parent = 0;
    QStringList args;
};

// Our players: processes of this user whose program is the working folder's player.
QList<PlayerProcess> playersOf(const QString& workFolder) {
    const QString program = workFolder + "/mplayer";
    QList<PlayerProcess> found;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        struct stat st {};
        if (!isPid || ::stat(("/proc/" + entry).toLocal8Bit().constData(), &st) != 0 ||
            st.st_uid != ::getuid())
            continue;
        QFile f("/proc/" + entry + "/cmdline");
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QStringList args;
        for (const QByteArray& a : f.readAll().split('\0'))
            args << QString::fromLocal8Bit(a);
        if (args.isEmpty() || args.first() != program)
            continue;
        QFile statFile("/proc/" + entry + "/stat");
        qint64 parent = 0;
        if (statFile.open(QIODevice::ReadOnly)) {
            const QByteArray s = statFile.readAll();
            const QList<QByteArray> rest = s.mid(s.lastIndexOf(')') + 2).split(' ');
            if (rest.size() > 1 && rest[0] != "Z")
                parent = rest[1].toLongLong();
            else
                continue; // a zombie is not running
        }
        found << PlayerProcess{pid, parent, args};
    }
    return found;
}

QImage grab(QWidget* w) {
    return QGuiApplication::primaryScreen()->grabWindow(w->winId()).toImage();
}

bool uniform(const QImage& img) {
    if (img.isNull())
        return true;
    const QRgb first = img.pixel(0, 0);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != first)
                return false;
    return true;
}

class Picture : public vdtest::ProgramWindows {
protected:
    void SetUp() override {
        REQUIRE_X();
        makeProgramWindows();
        // The window's own messages are compared as they are shown, without their title.
        vdtest::editPrompts(*w, [this](TForm1::Prompts& p) {
            p.showMessage = [this](const QString&, const QString& m) { messages << m; };
        });
        showMainWindow();
    }

    QString workFolder() const { return w->session().TempRep; }

    // The player of the open window runs, drawing into the picture panel.
    void expectPlayerInPanel() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return picture->player().running(); }, 10000));
        const QList<PlayerProcess> players = playersOf(workFolder());
        ASSERT_EQ(players.size(), 1);
        EXPECT_EQ(players[0].pid, picture->player().processId());
        EXPECT_EQ(players[0].parent, QCoreApplication::applicationPid());
        const QStringList& args = players[0].args;
        const qsizetype wid = args.indexOf("-wid");
        ASSERT_GE(wid, 0);
        EXPECT_EQ(args.value(wid + 1), QString::number(picture->videoPanel->winId()));
    }

    // Two grabs of the panel a second apart: a picture, and a moving one.
    void expectLivePicture() {
        QImage first;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                first = grab(picture->videoPanel);
                return !uniform(first);
            },
            10000))
            << "the panel stayed uniform";
        QTest::qWait(1000);
        const QImage second = grab(picture->videoPanel);
        EXPECT_FALSE(uniform(second));
        EXPECT_NE(first, second) << "the picture does not move";
    }

    // The background fills the whole window, dark with light texts when pictures are on; the
    // device picture stays clear of the controls and puts its screen under the screen area.
    void expectFinishedLook(bool picturesOn) {
        EXPECT_EQ(picture->backgroundPicture->geometry(), picture->rect());
        EXPECT_EQ(picture->backgroundPicture->isVisible(), picturesOn);
        EXPECT_EQ(picture->backgroundPicture->pixmap().isNull(), !picturesOn);
        EXPECT_EQ(picture->timeLabel->palette().color(QPalette::WindowText) ==
                      QColor(0xf2, 0xf5, 0xfa),
                  picturesOn);
        const QRect device = picture->devicePicture->geometry();
        EXPECT_EQ(device.size(), vd::artwork::kPocketFrameSize);
        EXPECT_LE(device.right(), picture->width() - 8);
        EXPECT_LT(device.bottom(), picture->widthSlider->y());
        EXPECT_EQ(device.topLeft() + vd::artwork::kPocketScreen.topLeft(),
                  picture->screenArea->pos());
    }

    void encodeAll() {
        QTest::mouseClick(control<QPushButton>(*w, "dxButton4"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return report->isVisible(); }, 300000))
            << "the batch did not end";
        report->close();
    }
};

} // namespace

TEST_F(Picture, ResizeShowsTheLiveVideoAndEncodesTheFrameTheLabelsShow) {
    const QString source = media + "/wide.avi";
    vdtest::makeClip(source, {.width = 640, .height = 480, .seconds = 6.0});
    chooseSource(source);
    EXPECT_EQ(w->session().VidL + "x" + w->session().VidH, "160x120");

    QTest::mouseClick(control<QPushButton>(*w, "dxButton6"), Qt::LeftButton);
    ASSERT_TRUE(picture->isVisible());
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(picture->mode(), PictureMode::Resize);
    EXPECT_TRUE(picture->maximiseButton->isVisible());
    EXPECT_EQ(picture->widthSlider->maximum(), 320);
    EXPECT_EQ(picture->heightSlider->maximum(), 240);
    EXPECT_EQ(picture->widthSlider->value(), 80);
    EXPECT_EQ(picture->heightSlider->value(), 60);
    EXPECT_EQ(picture->widthLabel->text(), "160");
    EXPECT_EQ(picture->heightLabel->text(), "120");
    EXPECT_EQ(picture->Coefficient, 21333);
    EXPECT_EQ(picture->videoPanel->size(), QSize(160, 120));
    expectFinishedLook(true);
    expectPlayerInPanel();
    expectLivePicture();

    // Dragging the slider leaves it where it is let go and seeks there.
    QTest::mousePress(picture->seekBarSlider, Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_TRUE(picture->Seeking);
    const int from = picture->sliderLeft();
    QTest::mouseMove(picture->seekBarSlider, QPoint(66, 8));
    EXPECT_EQ(picture->sliderLeft(), from + 60);
    QTest::mouseRelease(picture->seekBarSlider, Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_FALSE(picture->Seeking);

    // The lock keeps the ratio: a wider picture is a taller one.
    picture->widthSlider->setValue(100);
    EXPECT_EQ(picture->heightSlider->value(), 75);
    EXPECT_EQ(picture->widthLabel->text(), "160/200");
    picture->widthSlider->setValue(80);
    EXPECT_EQ(picture->heightSlider->value(), 60);

    // Four steps narrower, and eight lower (the 120 high picture has 8 pixels of frame
    // around it first); one click, one step.
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(picture->narrowerButton, Qt::LeftButton);
    for (int i = 0; i < 8; ++i)
        QTest::mouseClick(picture->lowerButton, Qt::LeftButton);
    EXPECT_EQ(picture->widthLabel->text(), "152/160");
    EXPECT_EQ(picture->heightLabel->text(), "112/120");
    EXPECT_EQ(picture->visibleFrame->geometry(), QRect(4, 8, 152, 112));
    EXPECT_EQ(picture->timerfois, 0);

    const qint64 pid = picture->player().processId();
    QTest::mouseClick(picture->applyButton, Qt::LeftButton);
    EXPECT_FALSE(picture->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->session().Crop1, 160);
    EXPECT_EQ(w->session().Crop2, 120);
    EXPECT_EQ(w->session().VidL + "x" + w->session().VidH, "152x112");
    EXPECT_EQ(control<QLabel>(*w, "Label7")->text(), "Output dimensions : 152x112");
    // The window's player went with it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return playersOf(workFolder()).isEmpty(); }, 3000));
    EXPECT_NE(pid, 0);

    QTest::mouseClick(control<QPushButton>(*w, "dxButton3"), Qt::LeftButton);
    ASSERT_EQ(w->session().taskList.size(), 1);
    EXPECT_EQ(vd::taskField(w->session().taskList[0], 4), "160x120");
    EXPECT_EQ(vd::taskSubField(w->session().taskList[0], 3, 12), "152:112");
    encodeAll();
    const vdtest::Identity out = vdtest::identify(media + "/wide_Vorlin.avi");
    EXPECT_EQ(out.width, 152);
    EXPECT_EQ(out.height, 112);
}

TEST_F(Picture, CutKeepsTheMarkedSeconds) {
    const QString source = media + "/clock.avi";
    vdtest::makeClip(source, {.width = 320, .height = 240, .seconds = 12.0});
    chooseSource(source);
    w->session().showPictures = false;

    QTest::mouseClick(control<QPushButton>(*w, "dxButton11"), Qt::LeftButton);
    ASSERT_TRUE(picture->isVisible());
    EXPECT_EQ(picture->mode(), PictureMode::Cut);
    expectFinishedLook(false);
    EXPECT_FALSE(picture->maximiseButton->isVisible());
    EXPECT_FALSE(picture->widthSlider->isVisible());
    EXPECT_TRUE(picture->cutMarkButton->isVisible());
    EXPECT_EQ(picture->cutMarkButton->text(), "Mark the beginning");
    expectPlayerInPanel();
    picture->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(picture));

    // The seek timer asks for the position while the window is in front.
    ASSERT_TRUE(QTest::qWaitFor([this] { return picture->Position >= 1; }, 10000))
        << picture->timeLabel->text().toStdString();
    // A press on the bar jumps; the slider follows the percent answers.
    const int barW = picture->seekBarWidth();
    QTest::mouseClick(picture->seekBarFrame, Qt::LeftButton, {},
                      QPoint(picture->seekBarFrame->contentsRect().x() + barW * 4 / 10, 10));
    ASSERT_TRUE(QTest::qWaitFor([this] { return picture->Position >= 4; }, 5000))
        << picture->timeLabel->text().toStdString();
    EXPECT_GT(picture->sliderLeft(), 0);

    QTest::mouseClick(picture->cutMarkButton, Qt::LeftButton);
    EXPECT_EQ(picture->cutMarkButton->text(), "Mark the end");
    const int begin = picture->Selection1;
    EXPECT_GE(picture->spanLeft(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture->Position >= begin + 4; }, 10000));
    const int end = picture->Position;
    QTest::mouseClick(picture->cutMarkButton, Qt::LeftButton);
    EXPECT_FALSE(picture->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(w->session().Coup1, QString::number(begin));
    EXPECT_EQ(w->session().Coup2, QString::number(end - begin));
    EXPECT_EQ(control<QLabel>(*w, "Label14")->text(),
              "Duration : 00:00:0" + QString::number(end - begin));

    QTest::mouseClick(control<QPushButton>(*w, "dxButton3"), Qt::LeftButton);
    ASSERT_EQ(w->session().taskList.size(), 1);
    EXPECT_EQ(vd::taskSubField(w->session().taskList[0], 3, 13), QString::number(begin));
    EXPECT_EQ(vd::taskSubField(w->session().taskList[0], 3, 14), QString::number(end - begin));
    encodeAll();
    const vdtest::Identity out = vdtest::identify(media + "/clock_Vorlin.avi");
    ASSERT_TRUE(out.ok);
    EXPECT_NEAR(out.videoSeconds, end - begin, 1.0);
}

TEST_F(Picture, MarksInTheWrongOrderAndCancel) {
    const QString source = media + "/short.avi";
    vdtest::makeClip(source, {.seconds = 4.0});
    chooseSource(source);
    w->session().Coup1 = "1";
    w->session().Coup2 = "2";

    // Both marks in the same second: the window closes, then the message; the cut stays.
    QTest::mouseClick(control<QPushButton>(*w, "dxButton11"), Qt::LeftButton);
    picture->Position = 2;
    QTest::mouseClick(picture->cutMarkButton, Qt::LeftButton);
    QTest::mouseClick(picture->cutMarkButton, Qt::LeftButton);
    EXPECT_FALSE(picture->isVisible());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("The selection failed."));
    EXPECT_EQ(w->session().Coup1 + "|" + w->session().Coup2, "1|2");

    // Cancel in cut mode gives the whole source back; in resize mode it changes nothing.
    QTest::mouseClick(control<QPushButton>(*w, "dxButton11"), Qt::LeftButton);
    EXPECT_EQ(picture->cutMarkButton->text(), "Mark the beginning");
    QTest::mouseClick(picture->cancelButton, Qt::LeftButton);
    EXPECT_EQ(w->session().Coup1 + "|" + w->session().Coup2, " | ");
    EXPECT_EQ(control<QLabel>(*w, "Label14")->text(), "Duration : 00:00:04");
    QTest::mouseClick(control<QPushButton>(*w, "dxButton6"), Qt::LeftButton);
    // Held down, an arrow repeats faster and faster: more than a step per tick.
    QSignalSpy ticks(picture->narrowerRepeat, &QTimer::timeout);
    QTest::mousePress(picture->narrowerButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.size() >= 4; }, 5000));
    QTest::mouseRelease(picture->narrowerButton, Qt::LeftButton);
    const int steps = (160 - picture->visibleFrame->width()) / 2 - 1; // less the release's click
    EXPECT_GT(steps, int(ticks.size())) << ticks.size() << " ticks";
    EXPECT_EQ(picture->timerfois, 0);
    EXPECT_FALSE(picture->narrowerRepeat->isActive());
    QTest::mouseClick(picture->cancelButton, Qt::LeftButton);
    EXPECT_EQ(w->session().VidL + "x" + w->session().VidH, "160x120");
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(playersOf(workFolder()).isEmpty());

    // No source: the message, and no window.
    messages.clear();
    control<QLineEdit>(*w, "Edit1")->clear();
    QTest::mouseClick(control<QPushButton>(*w, "dxButton6"), Qt::LeftButton);
    EXPECT_FALSE(picture->isVisible());
    EXPECT_EQ(messages, QStringList{"A needed field is empty !"});
}

// A DVD title is resized on all its VOB files, played one after another, found whatever the
// case of their names and with a gap in their numbers.
TEST_F(Picture, DvdTitlePlaysEveryVob) {
    const QString vts = vdtest::makeDvdTitle(media);
    ASSERT_FALSE(vts.isEmpty());
    chooseSource(vts + "/VTS_01_1.VOB");
    ASSERT_TRUE(w->session().modeDVD);
    const int vobs = w->session().vobCount;
    ASSERT_GE(vobs, 2);

    QTest::mouseClick(control<QPushButton>(*w, "dxButton6"), Qt::LeftButton);
    expectPlayerInPanel();
    QStringList args = picture->player().lastArguments();
    QStringList files = args.mid(args.indexOf("--") + 1);
    ASSERT_EQ(files.size(), vobs);
    // The title's parts are 1, 2 and 4, read where they are.
    const int parts[] = {1, 2, 4};
    ASSERT_EQ(vobs, 3);
    for (int i = 0; i < vobs; ++i) {
        EXPECT_TRUE(files[i].endsWith("_" + QString::number(parts[i]) + ".VOB"))
            << files[i].toStdString();
        EXPECT_TRUE(QFileInfo::exists(files[i])) << files[i].toStdString();
    }
    QTest::mouseClick(picture->cancelButton, Qt::LeftButton);
}

// A player that fails on its source, or one that cannot start, leaves the picture black,
// with never more than one player of ours; a player that is not running is tried again
// each second.
TEST_F(Picture, BrokenPlayerOrSourceKeepsThePictureBlack) {
    const QString source = media + "/fine.avi";
    vdtest::makeClip(source, {.seconds = 3.0});
    chooseSource(source);
    const QString garbage = media + "/garbage.avi";
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(200000, '\x5a'));
    }
    QTest::mouseClick(control<QPushButton>(*w, "dxButton6"), Qt::LeftButton);
    ASSERT_TRUE(picture->isVisible());
    // The window now plays the garbage file (the player keeps trying to open it).
    PictureHost host = picture->host();
    host.source = garbage;
    picture->setHost(host);
    picture->DoOpen({garbage});
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 3000) {
        EXPECT_LE(playersOf(workFolder()).size(), 1);
        QTest::qWait(50);
    }
    EXPECT_TRUE(uniform(grab(picture->videoPanel)));

    // No player at all: nothing runs, and the window tries again every second.
    picture->player().forceStop();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !picture->player().running(); }, 3000));
    ASSERT_TRUE(QFile::remove(workFolder() + "/mplayer"));
    QSignalSpy tries(&picture->player(), &vd::Player::started);
    QTest::qWait(3500);
    EXPECT_GE(tries.size(), 2);
    EXPECT_LE(tries.size(), 4);
    EXPECT_TRUE(playersOf(workFolder()).isEmpty());
    EXPECT_FALSE(picture->player().running());
    EXPECT_FALSE(picture->seekBarSlider->isVisible());
    EXPECT_TRUE(uniform(grab(picture->videoPanel)));
    picture->close();
    EXPECT_FALSE(picture->seekTimer->isActive());
    const qsizetype closedAt = tries.size();
    QTest::qWait(1500);
    EXPECT_EQ(tries.size(), closedAt); // a closed window tries nothing
}

// Closing the program with the window open leaves no player behind.
TEST_F(Picture, ClosingTheProgramEndsThePlayer) {
    const QString source = media + "/open.avi";
    vdtest::makeClip(source, {.seconds = 5.0});
    chooseSource(source);
    QTest::mouseClick(control<QPushButton>(*w, "dxButton6"), Qt::LeftButton);
    expectPlayerInPanel();
    const QString folder = workFolder();
    w->close();
    windows.reset();
    w = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return playersOf(folder).isEmpty(); }, 3000));
}

// The real program, killed outright while its picture window plays: its player dies too.
TEST(PictureProgram, KilledProgramLeavesNoPlayer) {
    REQUIRE_X();
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is missing (scripts/install-deps.sh --tests)";
    QTemporaryDir root;
    const QString source = root.filePath("clip.avi");
    vdtest::makeClip(source, {.seconds = 6.0});
    const QString store = root.filePath("registry.sqlite3");
    {
        vd::Store s(store.toStdString());
        // No first-run device notice over the window.
        s.writeInt(vd::kProgramKey, "SeenDeviceWarning", 1);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VD_STORE", store);
    env.insert("XDG_CACHE_HOME", root.filePath("cache"));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", xvfbEnv->display);
    env.insert("LANG", "en_US.UTF-8");
    env.insert("VD_HELPER_DIR", vdtest::binDir());
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(vdtest::binDir() + "/velmora-dazivedi", {source});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QString folder = root.filePath("cache") + "/velmora-dazivedi";

    // Click "Change" (the resize command) until the picture window's player runs.
    auto xdo = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(xdotool, args);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    QList<PlayerProcess> players;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000 && players.isEmpty()) {
        const QString id = xdo({"search", "--name", "^Velmora Dazivedi$"}).section('\n', 0, 0);
        if (!id.isEmpty())
            xdo({"mousemove", "--window", id, "300", "177", "click", "1"});
        QTest::qWait(1000);
        players = playersOf(folder);
    }
    ASSERT_EQ(players.size(), 1) << "the picture window did not start its player";
    EXPECT_EQ(players[0].parent, program.processId());

    ::kill(pid_t(program.processId()), SIGKILL);
    program.waitForFinished(5000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return playersOf(folder).isEmpty(); }, 3000));
}
