// The file-information window offscreen, opened from a real main window: its fields from a
// clip described by the deployed player and from set descriptions, its pictures, and the
// play button run through the player with null outputs.
#include "gui/media/FileInfoWindow.h"
#include "gui/app/MainWindow.h"
#include "gui/app/Windows.h"
#include "support/Media.h"
#include "support/QtApplicationEnv.h"
#include "support/TestEnv.h"
#include "support/WindowAccess.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Readable texts in failure messages.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using vdtest::control;

// The video and audio fields in the order of the panels.
constexpr int kFields[] = {2, 9, 5, 6, 7, 4, 12, 14, 16, 17, 23, 10, 15, 13, 8, 11};

class InfoWindow : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString media;
    std::unique_ptr<Windows> windows;
    TForm1* w = nullptr;
    TForm7* info = nullptr;
    QStringList nextSources;

    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        media = root.filePath("media");
        QDir().mkpath(media);
        qputenv("VD_STORE", root.filePath("registry.sqlite3").toUtf8());
        qputenv("XDG_CACHE_HOME", root.filePath("cache").toUtf8());
        qputenv("VD_HELPER_DIR", vdtest::binDir().toUtf8());
        ASSERT_TRUE(QFileInfo::exists(vdtest::binDir() + "/mencodersh")) << "not built";

        open();
    }
    // The windows as the program makes them, the main one shown and activated.
    void open() {
        close();
        windows = std::make_unique<Windows>(makeWindows(vd::StartRequest{}));
        w = windows->main.get();
        info = windows->fileInfo.get();
        vdtest::editPrompts(*w, [this](TForm1::Prompts& p) {
            p.showMessage = [](const QString& t, const QString& m) {
                ADD_FAILURE() << (t + ": " + m).toStdString();
            };
            p.askYesNo = [](const QString&, const QString&) { return false; };
            p.askOpenFiles = [this](const QString&, const QString&, const QString&) {
                return std::exchange(nextSources, {});
            };
            p.chooseAudioStream = [](const QStringList& entries) { return entries.value(0); };
        });
        w->show();
        w->FormActivate();
        ASSERT_TRUE(QFileInfo::exists(w->session().TempRep + "/mplayer"));
    }
    void close() {
        if (!windows)
            return;
        info->runPlayer = TForm7::startPlayer;
        info->close();
        w->cz();
        w = nullptr;
        info = nullptr;
        windows.reset();
    }
    void TearDown() override { close(); }

    // The user picks the clip in the source dialog; the main window describes it.
    QString chooseClip(const QString& name, vdtest::ClipSpec spec = {}) {
        const QString path = media + "/" + name;
        vdtest::makeClip(path, spec);
        nextSources = {path};
        QTest::mouseClick(control<QPushButton>(*w, "Button1"), Qt::LeftButton);
        // The identification runs without blocking; the fields are filled at its end.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !w->identifying(); }, 120000));
        return path;
    }

    QStringList fieldTexts() const {
        QStringList texts;
        for (int n : kFields)
            texts << info->edit(n)->text();
        return texts;
    }
};

TEST_F(InfoWindow, DescribesARealClipAndClosesBackToTheMainWindow) {
    chooseClip(vdtest::hostileName("clip", ".avi"),
               {.width = 320, .height = 240, .seconds = 3.0, .videoCodec = "libxvid"});
    ASSERT_TRUE(control<QPushButton>(*w, "dxButton17")->isEnabled());
    QTest::mouseClick(control<QPushButton>(*w, "dxButton17"), Qt::LeftButton);
    ASSERT_TRUE(info->isVisible());
    EXPECT_FALSE(w->isEnabled());

    const QStringList shown = fieldTexts();
    bool bitrateIsNumber = false;
    EXPECT_GT(shown[7].toInt(&bitrateIsNumber), 0) << shown[7].toStdString();
    EXPECT_TRUE(bitrateIsNumber);
    QStringList expected{"Video",     "XviD MPEG4", "xvid",    "320",    "240",   "00:03",
                         "25.000",    shown[7],     "1920000", "1.3333", "Audio", "MPG123",
                         "128 (CBR)", "Stereo",     "1",       "44100"};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(info->videoTitle->text(), "Vidéo");
    EXPECT_EQ(info->audioTitle->text(), "Audio");
    EXPECT_EQ(info->systemTitle->text(), "Système");
    EXPECT_FALSE(info->edit(1)->text().isEmpty());
    EXPECT_TRUE(info->edit(3)->text().contains(QSysInfo::kernelVersion()))
        << info->edit(3)->text().toStdString();

    QTest::mouseClick(info->closeButton, Qt::LeftButton);
    EXPECT_FALSE(info->isVisible());
    EXPECT_TRUE(w->isEnabled());
}

// Descriptions set on the main window, shown field by field with the clean-up rules.
TEST_F(InfoWindow, ShowsEachFieldOfTheDescriptionCleanedUp) {
    vd::EnumVid full;
    full.dsMediaVideoComp = "XviD MPEG4";
    full.dsMediaVideoFourCC = "XVID";
    full.dsMediaVideoWidth = "640";
    full.dsMediaVideoHeight = "272";
    full.dsMediaDuration = 5423;
    full.FPS = 23.976;
    full.dsMediaBitrate = 1234;
    full.dsMediaVideoAspect = 2.35294;
    full.dsMediaAudioFormatTag = "MPEGLAYER3";
    full.dsMediaAudioBitrate = 96;
    full.dsMediaAudioVBR = false;
    full.dsMediaAudioChannels = "1";
    full.dsMediaAudioStreams = 3;
    full.dsMediaAudioHertz = "22050";

    vd::EnumVid empty;
    empty.dsMediaVideoComp = "unknown";
    empty.dsMediaVideoWidth = "0";
    empty.dsMediaVideoHeight = "";
    empty.dsMediaBitrate = 0;
    empty.dsMediaAudioFormatTag = "";
    empty.dsMediaAudioChannels = "0";
    empty.dsMediaAudioHertz = "";

    const struct {
        const char* name;
        vd::EnumVid description;
        QStringList expected;
    } rows[] = {
        {"no audio stream: the defaults",
         vd::EnumVid{},
         {"Video", "Unknown", "UNKNOWN", "720", "576", "01:00", "25.000", "9999", "10368000",
          "0.0000", "Audio", "Unknown", "320 (VBR)", "Stereo", "0", "48000"}},
        {"every field its own value",
         full,
         {"Video", "XviD MPEG4", "XVID", "640", "272", "01:30:23", "23.976", "1234", "4173742",
          "2.3529", "Audio", "MP3", "96 (CBR)", "Mono", "3", "22050"}},
        // Without an audio format the audio bit rate keeps the text shown before.
        {"missing values",
         empty,
         {"Video", "Unknown", "UNKNOWN", "0", "0", "01:00", "25.000", "0", "0", "0.0000", "Audio",
          "Unknown", "96 (CBR)", "0", "0", "0"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        w->session().VidInfo = row.description;
        w->showFileInfo();
        EXPECT_EQ(fieldTexts(), row.expected);
        info->close();
    }
}

// The fields are those of the last activation: a change of description or of the panel
// captions shows when the user comes back to the window.
TEST_F(InfoWindow, FillsAtEachActivation) {
    w->session().VidInfo.dsMediaVideoWidth = "320";
    w->showFileInfo();
    ASSERT_TRUE(QTest::qWaitForWindowActive(info));
    ASSERT_EQ(info->edit(6)->text(), "320");

    w->session().VidInfo.dsMediaVideoWidth = "800";
    info->videoGroup->setTitle("Video");
    QWidget elsewhere;
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    EXPECT_EQ(info->edit(6)->text(), "320");
    EXPECT_EQ(info->videoTitle->text(), "Vidéo");

    info->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(info));
    EXPECT_EQ(info->edit(6)->text(), "800");
    EXPECT_EQ(info->videoTitle->text(), "Video");
}

TEST_F(InfoWindow, PanelPicturesOnlyWithTheGraphicalInterface) {
    for (const bool graphics : {true, false}) {
        SCOPED_TRACE(graphics ? "graphics on" : "graphics off");
        // A new set: the pictures are loaded once per window.
        open();
        w->session().showPictures = graphics;
        w->showFileInfo();
        for (QLabel* picture :
             {info->backgroundPicture, info->videoPanel, info->audioPanel, info->systemPanel})
            EXPECT_EQ(!picture->pixmap().isNull(), graphics) << picture->objectName().toStdString();
        info->close();
    }
}

// The source plays in the player's own window; the window waits for it without freezing,
// not on top and taking no input, then comes back as it was.
TEST_F(InfoWindow, PlaysTheSourceAndWaitsForThePlayer) {
    const QString clip = chooseClip(vdtest::hostileName("play", ".avi"), {.seconds = 2.0});
    w->showFileInfo();
    ASSERT_TRUE(info->isVisible());
    ASSERT_TRUE(info->windowFlags() & Qt::WindowStaysOnTopHint);

    QString program;
    QStringList args;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    info->runPlayer = [&](const QString& p, const QStringList& a, std::function<void()> ended) {
        program = p;
        args = a;
        EXPECT_FALSE(info->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(info->isEnabled());
        info->close(); // refused while the player runs
        ticker.start(50);
        // No display here: the same command with null outputs.
        QStringList headless = a;
        headless.replace(headless.indexOf("xv,x11,"), "null");
        TForm7::startPlayer(p, QStringList{"-ao", "null"} + headless, [&ticker, ended] {
            ticker.stop();
            ended();
        });
    };
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(info->playButton, Qt::LeftButton);
    // The click returns at once; the window comes back when the player ends.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !info->playing(); }, 60000));
    const qint64 elapsed = clock.elapsed();

    EXPECT_EQ(program, w->session().TempRep + "/mplayer");
    EXPECT_EQ(args, (QStringList{"-vo", "xv,x11,", "-nokeepaspect", clip}));
    EXPECT_GE(elapsed, 1500) << "did not wait for the whole clip";
    EXPECT_GE(ticks, 10) << "the event loop stood still";
    EXPECT_TRUE(info->isVisible());
    EXPECT_TRUE(info->isEnabled());
    EXPECT_TRUE(info->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(InfoWindow, PlayerThatCannotStartReturnsAtOnce) {
    const QString working = w->session().TempRep;
    w->session().TempRep = root.filePath("no-tools");
    w->showFileInfo();
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(info->playButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !info->playing(); }, 5000));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(info->isVisible());
    EXPECT_TRUE(info->isEnabled());
    EXPECT_TRUE(info->windowFlags() & Qt::WindowStaysOnTopHint);
    w->session().TempRep = working;
}

} // namespace
