// The main window offscreen. Each test has its own store and working folder; message
// boxes, file dialogs and the launcher go through the window's seams.
#include "gui/app/MainWindow.h"
#include "gui/app/OptionControls.h"
#include "gui/app/Windows.h"
#include "gui/help/HelpWindow.h"
#include "gui/media/FileInfoWindow.h"
#include "gui/subtitles/StreamWindow.h"
#include "jobs/EncodingScript.h"
#include "jobs/TaskLine.h"
#include "platform/Store.h"
#include "run/BatchLock.h"
#include "run/BatchRunner.h"
#include "settings/DialogFolders.h"
#include "support/Media.h"
#include "support/QtApplicationEnv.h"
#include "support/WindowAccess.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using vd::StartRequest;

namespace {

using vdtest::control;

// One application for the whole run, ended before the program's statics are destroyed.
void writeFile(const QString& path, const QByteArray& text) {
    // A gtest fatal assertion needs a function that returns void, and it leaves just that
    // function: when the open fails, the calling test goes on with the failure recorded and no
    // file written.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    // Opening with WriteOnly empties an existing file first, so a second write under the same name
    // replaces the content. The bytes are on disk when f is destroyed at the end of this function,
    // so a caller may hand the path on at once.
    f.write(text);
}

// The marker text returned on failure keeps a file that cannot be opened apart from an empty one,
// so that two comparisons of "nothing" do not pass by accident.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Ticks a timer's handler until the timer stops; returns the number of ticks.
template <class Tick> int ticksUntilStopped(QTimer* timer, Tick tick) {
    // The handler is called directly and no event loop runs here, so the timer adds no ticks of
    // its own to the count. A handler that does not stop its timer ends the loop at 200, which
    // matches none of the counts the tests expect (1 or 10) and so fails them instead of hanging.
    int n = 0;
    while (timer->isActive() && n < 200) {
        tick();
        ++n;
    }
    return n;
}

// The source is made (empty): a task starts only from a source that is there.
QString taskLine(const QString& folder, const QString& name, bool xvid = false) {
    vd::TaskChoices c;
    c.source = folder + "/" + name + ".avi";
    // A source that is already there keeps its content, so a test can build lines for a folder it
    // has filled itself.
    if (!QFile::exists(c.source))
        writeFile(c.source, {});
    c.destination = folder + "/" + name + "_Vorlin.avi";
    // The source is empty and has no length to be read from it, so a fixed one of 100000 ms, 100
    // s, is given.
    c.durationMs = 100000;
    c.options.xvid = xvid;
    // One flag sets both the codec and the forced frame rate, so a line made with xvid differs
    // from a plain one in several options. The script builder test counts on this when it looks
    // for the boxes and the rate of the first task in the window.
    c.options.forceFramerate = xvid;
    // The rate is given with a comma on purpose: once the task has been taken into the window,
    // "23.976" with a point is expected there. Without xvid the rate is set all the same but not
    // forced.
    c.options.fps = "23,976";
    return vd::buildNormalTaskLine(c);
}

// The fixture of the tests below. It gives each test a private store, cache and picked folder,
// makes the windows on demand and stands in for the user and the launcher. A test may call make()
// or open() several times: the store file stays between the calls, the windows do not.
struct WindowTest : ::testing::Test {
    // Declared before the windows, so it is destroyed after them: the folder with the store is
    // still there while they close, even if TearDown() did not run.
    QTemporaryDir root;
    std::unique_ptr<Windows> windows;
    // A plain pointer into windows->main, which owns the window. It is null before make() and
    // after close().
    TForm1* w = nullptr;
    // Collects what the window says as "title: text", one entry for each message. open() does not
    // empty it, so a test that counts the messages of a later step clears it first.
    QStringList messages;

    // The environment has to be set before any window is made, since the tests rely on the windows
    // using this store from the start. The variables belong to the whole process, but gtest makes
    // a new fixture for each test, and its SetUp() sets them again.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        qputenv("VD_STORE", storePath().toUtf8());
        qputenv("XDG_CACHE_HOME", root.filePath("cache").toUtf8());
        QDir().mkpath(root.filePath("picked"));
        // The picker is set on the class, not on a window, because it must be in place before
        // makeWindows() runs. Its lambda holds this fixture, which is why TearDown() takes it away
        // again.
        TForm1::setStartFolderPicker([this](const QString&) { return root.filePath("picked"); });
    }
    void TearDown() override {
        // The windows go first, while the picker and the folder they were made with still exist.
        close();
        TForm1::setStartFolderPicker(nullptr);
    }
    QString storePath() const { return root.filePath("registry.sqlite3"); }

    // The windows as the program makes them, not shown yet.
    TForm1& make(const StartRequest& request = {}) {
        // Two sets of windows never stand side by side: the old one is destroyed before the new
        // one is made. A reference returned by an earlier make() or open() is therefore dead after
        // this line, and a test must read everything it needs from a window before it opens the
        // next.
        close();
        windows = std::make_unique<Windows>(makeWindows(request));
        w = windows->main.get();
        return *w;
    }
    void close() {
        // The plain pointer is cleared before its owner lets go, so it never points at a destroyed
        // window. On a fixture without windows both lines do nothing, which lets make() and
        // TearDown() call this freely.
        w = nullptr;
        windows.reset();
    }

    // Creates, shows and activates the window as the start does.
    TForm1& open(const StartRequest& request = {},
                 const std::function<void(TForm1&)>& beforeActivation = {}) {
        // The order matters. The prompts are replaced before the window is shown, so that what it
        // says or asks on activation lands in the fixture and no real dialog blocks the run. The
        // test's own hook comes after these defaults and can override them, and still before
        // activation, so it can also lay files in the working folder.
        make(request);
        vdtest::editPrompts(*w, [this](TForm1::Prompts& p) {
            p.showMessage = [this](const QString& t, const QString& m) {
                messages << t + ": " + m;
            };
            // Unless a test says otherwise each question is answered with no, so an offer to
            // resume old tasks is declined.
            p.askYesNo = [](const QString&, const QString&) { return false; };
        });
        // No process is started: the replacement returns 0 and ignores its arguments. Tests that
        // need to see the launch or need a process number set their own function.
        w->setLauncherStart([](const QString&, const QStringList&) { return qint64(0); });
        if (beforeActivation)
            beforeActivation(*w);
        w->show();
        // Called by hand so that the activation step has run by the time open() returns, without
        // waiting for an activation event from the platform. One of the resume tests checks that a
        // further call does not ask the user again.
        w->FormActivate();
        return *w;
    }

    std::optional<std::string> stored(const char* name, const char* key = vd::kProgramKey) {
        // A new Store is opened on the file at each call, so the answer is what has really been
        // written and not what a window holds in memory. A value that does not exist gives an
        // empty optional, which the closing test uses to see that values were removed. It reads
        // storePath(), even if a test has pointed VD_STORE elsewhere.
        vd::Store s(storePath().toStdString());
        return s.readString(key, name);
    }
};

} // namespace

TEST_F(WindowTest, GuardUntilShownAndFirstRunTimer) {
    // make() and not open(): the start guard is expected to stand at 1 until the window is shown
    // and to drop to 0 with show(), so the test needs a window in between.
    make();
    EXPECT_EQ(w->size(), QSize(810, 578));
    EXPECT_EQ(w->windowTitle(), "Velmora Dazivedi");
    EXPECT_EQ(w->startGuard(), 1);
    control<QScrollBar>(*w, "ScrollBar1")->setValue(3); // guarded: the label keeps its design value
    EXPECT_EQ(control<QLabel>(*w, "Label5")->text(), "12");

    // No SeenDeviceWarning stored: the one-shot first-run timer runs.
    ASSERT_TRUE(control<QTimer>(*w, "Timer5")->isActive());
    EXPECT_EQ(control<QTimer>(*w, "Timer5")->interval(), 360);
    // Another device is put in first so that the reset to "Vorlin" can be seen. The handler is
    // then called directly instead of waiting out the 360 ms, and has to stop the timer itself,
    // because it is meant to run once.
    w->session().device = "PDA";
    w->firstRunDeviceWarning();
    EXPECT_FALSE(control<QTimer>(*w, "Timer5")->isActive());
    EXPECT_EQ(w->session().device, "Vorlin");

    w->show();
    EXPECT_EQ(w->startGuard(), 0);
}

TEST_F(WindowTest, DeviceProfileFitsTheSizeAndKeepsTheQualityChoices) {
    TForm1& f = open();
    // The order of the sliders counts: the audio preset at position 2 sets 32 kbps and Mono, then
    // ScrollBar8 at 50 changes the rate alone to 56. Finding "56" and "Mono" after MAJDevice()
    // shows that the preset was not applied a second time over the user's rate.
    control<QScrollBar>(f, "ScrollBar1")->setValue(3);
    control<QScrollBar>(f, "ScrollBar4")->setValue(2);
    control<QScrollBar>(f, "ScrollBar8")->setValue(50); // the bit rate moved by hand
    // A worked case for the fit: 1024x575 brought to a width of 160 would be 160 * 575 / 1024 =
    // 89.8 lines high, and the height expected is 88. The crop values, the label and the status
    // bar must all follow the same result.
    f.session().VidL = "1024";
    f.session().VidH = "575";
    f.MAJDevice(false);
    EXPECT_EQ(f.session().VidL, "160");
    EXPECT_EQ(f.session().VidH, "88");
    EXPECT_EQ(f.session().Crop1, 160);
    EXPECT_EQ(f.session().Crop2, 88);
    EXPECT_EQ(control<QLabel>(f, "Label7")->text(), "Output dimensions : 160x88");
    EXPECT_EQ(control<vd::StatusPanels>(f, "StatusBar1")->panelText(1), "Size :  160x88");
    // The profile is applied again before every source browse: what the user chose stays.
    EXPECT_EQ(control<QScrollBar>(f, "ScrollBar1")->value(), 3);
    EXPECT_EQ(control<QScrollBar>(f, "ScrollBar4")->value(), 2);
    EXPECT_EQ(control<QLabel>(f, "StaticText2")->text(), "56");
    EXPECT_EQ(control<QLabel>(f, "StaticText3")->text(), "Mono");
}

TEST_F(WindowTest, SlidersShowTheirValuesAndFeedTheEstimate) {
    TForm1& f = open();
    EXPECT_EQ(control<QScrollBar>(f, "ScrollBar1")->maximum(), 16);
    // Over the 16 steps the rate goes from 80 to 304, which is 14 for each step: (304 - 80) / 16.
    // The tool tip and the status panel are checked against the same figure, so they cannot drift
    // apart.
    control<QScrollBar>(f, "ScrollBar1")->setValue(0);
    EXPECT_EQ(control<QLabel>(f, "Label5")->text(), "0");
    EXPECT_EQ(control<QScrollBar>(f, "ScrollBar1")->toolTip(), "Bitrate : 80");
    EXPECT_EQ(control<vd::StatusPanels>(f, "StatusBar1")->panelText(2), "Bitrate : 80");
    control<QScrollBar>(f, "ScrollBar1")->setValue(99); // clamped to the profile's range
    EXPECT_EQ(control<QScrollBar>(f, "ScrollBar1")->value(), 16);
    EXPECT_EQ(control<vd::StatusPanels>(f, "StatusBar1")->panelText(2), "Bitrate : 304");

    // This slider runs against its rate, as 256 - 4 * position: 60 shows 16, 50 shows 56 in the
    // profile test above, and 40 stands for the 96 kbit/s used in the estimate below.
    control<QScrollBar>(f, "ScrollBar8")->setValue(60);
    EXPECT_EQ(control<QLabel>(f, "StaticText2")->text(), "16");
    // The lowest position stands for no change, so a word takes the place of the number and
    // Label32 is emptied.
    control<QScrollBar>(f, "ScrollBar9")->setValue(0);
    EXPECT_EQ(control<QLabel>(f, "StaticText1")->text(), "Original");
    EXPECT_EQ(control<QLabel>(f, "Label32")->text(), "");
    // The value shown counts from the middle of the slider, 36: position 30 is 30 - 36 = -6, shown
    // as "6" with the sign in a label of its own.
    control<QScrollBar>(f, "ScrollBar6")->setValue(30);
    EXPECT_EQ(control<QLabel>(f, "Label21")->text(), "6");
    EXPECT_EQ(control<QLabel>(f, "Label29")->text(), "-");

    // The position is read before the move because just the shift is checked: Label19 goes 8
    // pixels to the left when the value reaches three digits at 100, and back again at 99.
    const int x = control<QLabel>(f, "Label19")->x();
    control<QScrollBar>(f, "ScrollBar5")->setValue(100);
    EXPECT_EQ(control<QLabel>(f, "Label18")->text(), "100");
    EXPECT_EQ(control<QLabel>(f, "Label19")->x(), x - 8);
    control<QScrollBar>(f, "ScrollBar5")->setValue(99);
    EXPECT_EQ(control<QLabel>(f, "Label19")->x(), x);

    // A 90-minute source at quality 12 and 96 kbit/s.
    f.session().Vidsize = 5400000;
    f.session().VidL = "160";
    // The sliders are moved after the duration is set, because their handlers refresh the
    // estimate. Both moves change the value (16 to 12 and 60 to 40); a scroll bar set to the value
    // it already has sends no signal.
    control<QScrollBar>(f, "ScrollBar1")->setValue(12);
    control<QScrollBar>(f, "ScrollBar8")->setValue(40);
    EXPECT_EQ(control<QLabel>(f, "Label8")->text(), ">Final size : 235.9 MB");
    // The label rounds to one decimal while the session keeps the full figure, hence a tolerance
    // of 1e-9 here and not the text's 235.9.
    EXPECT_NEAR(f.session().estimatedSizeMB, 235.872, 1e-9);
    // An unknown duration keeps the last estimate.
    f.session().Vidsize = 1;
    // A duration of 1 stands for an unknown one. The slider goes from 12 to 0 so that its handler
    // runs again; the label is emptied, yet the number in the session must stay.
    control<QScrollBar>(f, "ScrollBar1")->setValue(0);
    EXPECT_EQ(control<QLabel>(f, "Label8")->text(), "");
    EXPECT_NEAR(f.session().estimatedSizeMB, 235.872, 1e-9);
}

TEST_F(WindowTest, AudioPresetsAndTheChannelToggle) {
    TForm1& f = open();
    // Each row gives a preset position with the sample rate, bit rate and channels it must set.
    // The slider opens at 6, so going through 1 to 7 changes its value at each row and the handler
    // runs each time, also for row 6.
    const struct {
        int pos;
        const char *rate, *kbps, *channels;
    } rows[] = {{1, "22050", "24", "Mono"},   {2, "32000", "32", "Mono"},
                {3, "44100", "48", "Mono"},   {4, "44100", "64", "Stereo"},
                {5, "44100", "80", "Stereo"}, {6, "44100", "96", "Stereo"},
                {7, "44100", "128", "Stereo"}};
    for (const auto& r : rows) {
        control<QScrollBar>(f, "ScrollBar4")->setValue(r.pos);
        EXPECT_EQ(control<QLabel>(f, "Label13")->text(), QString::number(r.pos));
        EXPECT_EQ(control<QLabel>(f, "StaticText1")->text(), r.rate) << r.pos;
        EXPECT_EQ(control<QLabel>(f, "StaticText2")->text(), r.kbps) << r.pos;
        EXPECT_EQ(control<QLabel>(f, "StaticText3")->text(), r.channels) << r.pos;
        EXPECT_TRUE(
            control<QLabel>(f, "Label12")->toolTip().endsWith(QString("(%1 kbps)").arg(r.kbps)))
            << r.pos;
        EXPECT_EQ(control<vd::StatusPanels>(f, "StatusBar1")->panelText(8),
                  QString(r.kbps) + " kbps");
    }

    // Either arrow of the channel slider swaps the choice.
    control<QScrollBar>(f, "ScrollBar4")->setValue(1);
    // A fatal check, since the swaps that follow make sense only from a known start.
    ASSERT_EQ(control<QLabel>(f, "StaticText3")->text(), "Mono");
    // triggerAction() moves the slider as a click on an arrow does. The direction carries no
    // meaning here: one step up swaps Mono to Stereo, one step down swaps it back, and both steps
    // count as the same toggle. The slider opens at 100 of 10000, so neither step meets an end of
    // the range.
    control<QScrollBar>(f, "ScrollBar3")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(control<QLabel>(f, "StaticText3")->text(), "Stereo");
    control<QScrollBar>(f, "ScrollBar3")->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(control<QLabel>(f, "StaticText3")->text(), "Mono");
    EXPECT_EQ(control<vd::StatusPanels>(f, "StatusBar1")->panelText(7), "Mono");
}

TEST_F(WindowTest, NoAudioAndAudioCopyLockTheAudioControls) {
    TForm1& f = open();
    // The panel is brought in first, so that finding it at -346 after the click proves that
    // locking the audio controls pushed it out, without any tick of the sliding timer.
    f.audioPanelIn();
    // click() and not setChecked(): the rules that lock the other controls hang on the click, and
    // a box set from code leaves them alone.
    control<QCheckBox>(f, "dxCheckbox3")->click();
    EXPECT_TRUE(control<QCheckBox>(f, "dxCheckbox3")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(f, "dxCheckbox6")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(f, "dxCheckbox6")->isEnabled());
    for (QWidget* c : std::initializer_list<QWidget*>{
             control<QScrollBar>(f, "ScrollBar4"), control<QScrollBar>(f, "ScrollBar5"),
             control<vd::ClickLabel>(f, "Label30"), control<QCheckBox>(f, "sCheckBox2"),
             control<QCheckBox>(f, "sCheckBox3")})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_EQ(control<QFrame>(f, "Panel8")->x(), -346); // pushed out at once
    EXPECT_EQ(control<vd::ClickLabel>(f, "Label30")->text(), ">");
    EXPECT_EQ(control<vd::StatusPanels>(f, "StatusBar1")->panelText(6),
              control<QCheckBox>(f, "dxCheckbox3")->text());
    // With no audio there is one thing to say, so panel 6 takes the width and panel 7 shrinks to
    // 0. When the box is cleared, panel 6 has to return to 136.
    EXPECT_EQ(control<vd::StatusPanels>(f, "StatusBar1")->panelWidth(6), 1024);
    EXPECT_EQ(control<vd::StatusPanels>(f, "StatusBar1")->panelWidth(7), 0);
    EXPECT_EQ(stored("noaudio"), "yes"); // every click stores the choices

    control<QCheckBox>(f, "dxCheckbox3")->click();
    EXPECT_TRUE(control<QCheckBox>(f, "dxCheckbox6")->isEnabled());
    EXPECT_TRUE(control<QScrollBar>(f, "ScrollBar4")->isEnabled());
    EXPECT_EQ(control<vd::StatusPanels>(f, "StatusBar1")->panelWidth(6), 136);

    // Now the other way round: while the sound is copied, the "No Audio" box is the locked one. At
    // most one of the two can thus be checked by clicking.
    control<QCheckBox>(f, "dxCheckbox6")->click();
    EXPECT_FALSE(control<QCheckBox>(f, "dxCheckbox3")->isEnabled());
    EXPECT_FALSE(control<QScrollBar>(f, "ScrollBar5")->isEnabled());
    EXPECT_EQ(control<vd::StatusPanels>(f, "StatusBar1")->panelText(6),
              control<QCheckBox>(f, "dxCheckbox6")->text());
    EXPECT_EQ(stored("audiodirectstreamcopy"), "yes");

    // Both set from code (a hand-made settings file): "No Audio" wins.
    control<QCheckBox>(f, "dxCheckbox3")->setChecked(true);
    // dxCheckbox6 is still checked from the click above and setChecked() ran no rules, so both
    // boxes stand checked, a state that clicks cannot reach. MAJCheckboxes() has to settle it and
    // leave the winner enabled, or the user could not clear it again.
    f.MAJCheckboxes();
    EXPECT_TRUE(control<QCheckBox>(f, "dxCheckbox3")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(f, "dxCheckbox6")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(f, "dxCheckbox3")->isEnabled());
}

TEST_F(WindowTest, VideoCopyShowsTheSourceSizeAndLocksTheVideoControls) {
    TForm1& f = open();
    // The label must show these 700 and not an estimate from the sliders, although a known
    // duration is set as well: a copied picture is as large as it was.
    f.session().sourceSizeMiB = 700;
    f.session().Vidsize = 5400000;
    control<QCheckBox>(f, "sCheckBox1")->click();
    EXPECT_EQ(control<QLabel>(f, "Label8")->text(), ">Final size : 700 MB");
    for (QWidget* c : std::initializer_list<QWidget*>{
             control<QScrollBar>(f, "ScrollBar1"), control<QScrollBar>(f, "ScrollBar2"),
             control<QScrollBar>(f, "ScrollBar6"), control<QScrollBar>(f, "ScrollBar7"),
             control<QCheckBox>(f, "dxCheckbox2"), control<QLineEdit>(f, "Edit3"),
             control<QPushButton>(f, "dxButton6"), control<QPushButton>(f, "dxButton21")})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    // Compared with the text of the box itself, so the check does not depend on the wording.
    EXPECT_EQ(control<vd::StatusPanels>(f, "StatusBar1")->panelText(1),
              control<QCheckBox>(f, "sCheckBox1")->text());
    EXPECT_EQ(control<vd::StatusPanels>(f, "StatusBar1")->panelWidth(1), 324);
    EXPECT_EQ(control<vd::StatusPanels>(f, "StatusBar1")->panelWidth(2), 0);

    // Without a source the subtitles button stays as it was.
    control<QCheckBox>(f, "sCheckBox1")->click();
    EXPECT_TRUE(control<QPushButton>(f, "dxButton6")->isEnabled());
    // Clearing the box gives dxButton6 back but not this button: it needs a source, and none has
    // been chosen in this window.
    EXPECT_FALSE(control<QPushButton>(f, "dxButton21")->isEnabled());

    // The unit follows the language at the moment the label is written, so the box is clicked once
    // more to have it written again: "MB" becomes "Mo".
    f.session().language = "fr";
    control<QCheckBox>(f, "sCheckBox1")->click();
    EXPECT_TRUE(control<QLabel>(f, "Label8")->text().endsWith("700 Mo"));
}

TEST_F(WindowTest, FrameRateFieldFiltersKeysAndRefusesLongTexts) {
    TForm1& f = open();
    EXPECT_FALSE(control<QLineEdit>(f, "Edit3")->isVisible());
    control<QCheckBox>(f, "dxCheckbox2")->click();
    EXPECT_TRUE(control<QLineEdit>(f, "Edit3")->isVisible());

    control<QLineEdit>(f, "Edit3")->clear();
    // Traced by key: "23.9" is taken, "a" is no digit, "7" is taken, the second "." and the ","
    // are refused since there is a point already, and "6" is taken. That leaves "23.976".
    QTest::keyClicks(control<QLineEdit>(f, "Edit3"), "23.9a7.,6");
    EXPECT_EQ(control<QLineEdit>(f, "Edit3")->text(), "23.976");
    EXPECT_EQ(f.session().Framerate, "23.976");
    EXPECT_EQ(control<vd::StatusPanels>(f, "StatusBar1")->panelText(3), "Framerate : 23.976");
    // The field holds six characters, so the two zeros fill it to eight and the "1" is the one
    // refused. The session must follow the field and not the keys that were typed.
    QTest::keyClicks(control<QLineEdit>(f, "Edit3"), "001"); // the ninth character is undone
    EXPECT_EQ(control<QLineEdit>(f, "Edit3")->text(), "23.97600");
    EXPECT_EQ(f.session().Framerate, "23.97600");

    control<QLineEdit>(f, "Edit3")
        ->setText("12,5"); // a comma from a task line or a file becomes "."
    EXPECT_EQ(f.session().Framerate, "12.5");

    control<QCheckBox>(f, "dxCheckbox2")->click();
    EXPECT_FALSE(control<QLineEdit>(f, "Edit3")->isVisible());
    EXPECT_EQ(control<vd::StatusPanels>(f, "StatusBar1")->panelText(3), "Framerate : original");
}

TEST_F(WindowTest, TaskPanelFoldsAndUnfoldsInExactSteps) {
    TForm1& f = open();
    // An orientation the program does not know is planted here. It matters at the end of the fold,
    // when a picture has to be chosen for it and the session is put right to "Normal".
    f.session().orientation = "Upside";
    ASSERT_EQ(control<QScrollArea>(f, "Panel10")->geometry(), QRect(392, 88, 401, 316));
    auto fold = [&] { f.foldTaskPanelStep(); };
    auto unfold = [&] { f.unfoldTaskPanelStep(); };

    f.foldOrUnfoldTaskPanel();
    ASSERT_TRUE(control<QTimer>(f, "Timer1")->isActive());
    // Folding goes 16 pixels a tick. The height shrinks first: 18 ticks take 288 off 316 and leave
    // 28 with the top still at 88. The next 6 ticks move the top by 96 to -8, with the height down
    // to 2.
    for (int i = 0; i < 18; ++i)
        fold();
    EXPECT_EQ(control<QScrollArea>(f, "Panel10")->geometry(), QRect(392, 88, 401, 28));
    for (int i = 0; i < 6; ++i)
        fold();
    EXPECT_EQ(control<QScrollArea>(f, "Panel10")->geometry(), QRect(392, -8, 401, 2));
    // One more tick reaches the end: it sets the exact final geometry, stops the timer and swaps
    // the controls of the open panel for those shown when it is folded.
    EXPECT_EQ(ticksUntilStopped(control<QTimer>(f, "Timer1"), fold), 1);
    EXPECT_EQ(control<QScrollArea>(f, "Panel10")->geometry(), QRect(392, 0, 401, 0));
    EXPECT_TRUE(control<QLabel>(f, "Label27")->isVisible());
    EXPECT_FALSE(control<QLabel>(f, "Label17")->isVisible());
    EXPECT_FALSE(control<QPushButton>(f, "dxButton7")->isVisible());
    EXPECT_TRUE(control<QLabel>(f, "Label28")->isVisible());
    EXPECT_TRUE(control<vd::RollOverPicture>(f, "futureImage5")
                    ->isVisible()); // an unknown orientation shows upright
    EXPECT_FALSE(control<vd::RollOverPicture>(f, "futureImage4")->isVisible());
    EXPECT_EQ(f.session().orientation, "Normal");

    f.foldOrUnfoldTaskPanel();
    ASSERT_TRUE(control<QTimer>(f, "Timer2")->isActive());
    // Unfolding goes 24 pixels a tick and in the opposite order: 3 ticks bring the top from 0 to
    // 72, then 12 ticks add 288 to the height of 2, giving 290, while the top comes to rest at 88.
    // The last tick sets the design height of 316 instead of adding a full step.
    for (int i = 0; i < 3; ++i)
        unfold();
    EXPECT_EQ(control<QScrollArea>(f, "Panel10")->geometry(), QRect(392, 72, 401, 2));
    for (int i = 0; i < 12; ++i)
        unfold();
    EXPECT_EQ(control<QScrollArea>(f, "Panel10")->geometry(), QRect(392, 88, 401, 290));
    EXPECT_EQ(ticksUntilStopped(control<QTimer>(f, "Timer2"), unfold), 1);
    EXPECT_EQ(control<QScrollArea>(f, "Panel10")->geometry(), QRect(392, 88, 401, 316));
    EXPECT_TRUE(control<QPushButton>(f, "dxButton7")->isVisible());
    EXPECT_TRUE(control<QLabel>(f, "Label17")->isVisible());
    EXPECT_FALSE(control<QLabel>(f, "Label27")->isVisible());
    EXPECT_FALSE(control<vd::RollOverPicture>(f, "futureImage5")->isVisible());
}

TEST_F(WindowTest, UnfoldingWinsOverAFoldRequest) {
    TForm1& f = open();
    f.foldOrUnfoldTaskPanel();
    ticksUntilStopped(control<QTimer>(f, "Timer1"), [&] { f.foldTaskPanelStep(); });
    f.foldOrUnfoldTaskPanel();
    // The button decides by the height: above 200 pixels it folds. In steps of 24 from 2 the
    // heights run 194, 218, so the loop ends at 218 with the unfolding timer still active. The
    // next request therefore leaves both timers running, which is the case this test is about.
    while (control<QScrollArea>(f, "Panel10")->height() <= 200)
        f.unfoldTaskPanelStep();
    f.foldOrUnfoldTaskPanel(); // above 200 pixels: starts folding ...
    ASSERT_TRUE(control<QTimer>(f, "Timer1")->isActive());
    f.unfoldTaskPanelStep(); // ... which the next unfolding tick stops
    EXPECT_FALSE(control<QTimer>(f, "Timer1")->isActive());
    ticksUntilStopped(control<QTimer>(f, "Timer2"), [&] { f.unfoldTaskPanelStep(); });
    EXPECT_EQ(control<QScrollArea>(f, "Panel10")->height(), 316);
}

TEST_F(WindowTest, AudioPanelSlidesInAndOut) {
    TForm1& f = open();
    // The panel is 357 wide and sits at -346, so a strip of 11 pixels stays in sight when it is
    // out.
    ASSERT_EQ(control<QFrame>(f, "Panel8")->geometry(), QRect(-346, 207, 357, 100));
    EXPECT_EQ(control<QLabel>(f, "Label8")->y(), 198);
    f.slideAudioPanel();
    // The 346 pixels do not divide evenly by 10 ticks, so the exact 0 reached here also shows that
    // the last step lands on the end position and does not run past it.
    EXPECT_EQ(ticksUntilStopped(control<QTimer>(f, "Timer3"), [&] { f.audioPanelInStep(); }), 10);
    EXPECT_EQ(control<QFrame>(f, "Panel8")->x(), 0);
    // The label moves against the panel: its x and the panel's add up to 0 both when the panel is
    // in (0 + 0) and when it is out (346 - 346). Changing one end position means changing the
    // other.
    EXPECT_EQ(control<vd::ClickLabel>(f, "Label30")->x(), 0);
    EXPECT_EQ(control<vd::ClickLabel>(f, "Label30")->text(), "<");
    EXPECT_EQ(control<QLabel>(f, "Label8")->y(), 186);

    f.slideAudioPanel();
    EXPECT_EQ(ticksUntilStopped(control<QTimer>(f, "Timer4"), [&] { f.audioPanelOutStep(); }), 10);
    EXPECT_EQ(control<QFrame>(f, "Panel8")->x(), -346);
    EXPECT_EQ(control<vd::ClickLabel>(f, "Label30")->x(), 346);
    EXPECT_EQ(control<vd::ClickLabel>(f, "Label30")->text(), ">");
    EXPECT_EQ(control<QLabel>(f, "Label8")->y(), 198);
}

TEST_F(WindowTest, OrientationCyclesThroughItsPicturesAndIsStored) {
    TForm1& f = open();
    // Unfolded task panel: the choice still changes, no picture shows.
    f.turnOrientation();
    EXPECT_EQ(f.session().orientation, "Droite");
    EXPECT_EQ(stored("Orientation"), "Droite");
    EXPECT_FALSE(control<vd::RollOverPicture>(f, "futureImage6")->isVisible());

    // The pictures show only while the task panel is folded, so it is folded before any of them
    // can be clicked.
    f.foldOrUnfoldTaskPanel();
    ticksUntilStopped(control<QTimer>(f, "Timer1"), [&] { f.foldTaskPanelStep(); });
    // The rows depend on each other: each one clicks the picture the row before made visible,
    // starting from "Droite" as set by turnOrientation() above. The cycle is Normal, Droite,
    // Gauche and back to Normal.
    const struct {
        vd::RollOverPicture* click;
        const char* next;
        vd::RollOverPicture* shown;
    } steps[] = {{control<vd::RollOverPicture>(f, "futureImage6"), "Gauche",
                  control<vd::RollOverPicture>(f, "futureImage4")},
                 {control<vd::RollOverPicture>(f, "futureImage4"), "Normal",
                  control<vd::RollOverPicture>(f, "futureImage5")},
                 {control<vd::RollOverPicture>(f, "futureImage5"), "Droite",
                  control<vd::RollOverPicture>(f, "futureImage6")}};
    for (const auto& s : steps) {
        ASSERT_TRUE(s.click->isVisible()) << s.next;
        s.click->click();
        EXPECT_EQ(f.session().orientation, s.next);
        EXPECT_EQ(stored("Orientation"), s.next);
        // Exactly one of the three pictures may be visible, so the two others are checked as well
        // as the new one.
        for (vd::RollOverPicture* p : {control<vd::RollOverPicture>(f, "futureImage4"),
                                       control<vd::RollOverPicture>(f, "futureImage5"),
                                       control<vd::RollOverPicture>(f, "futureImage6")})
            EXPECT_EQ(p->isVisible(), p == s.shown) << s.next;
    }
}

TEST_F(WindowTest, ResumeOfferAtFirstActivation) {
    QTemporaryDir videos;
    const QStringList lines =
        vd::withProgressMarks({taskLine(videos.path(), "one"), taskLine(videos.path(), "two")});
    // Both answers are tried with new windows each time. The resume file is written again in each
    // round, so the second does not depend on what the first left behind.
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        QString asked;
        TForm1& f = open({}, [&](TForm1& f) {
            // The file has to be written from this hook: the working folder is known only once the
            // window exists, and the offer is made at activation, right after the hook.
            vd::writeTaskListFile(lines, f.session().TempRep + "/korbTaches.txt");
            vdtest::editPrompts(f, [&](TForm1::Prompts& p) {
                p.askYesNo = [&](const QString& title, const QString& text) {
                    asked = title + "|" + text;
                    return yes;
                };
            });
        });
        EXPECT_EQ(asked, "Velmora Dazivedi|Last time, a task didn't reach its end. "
                         "Do you want to reload it ?");
        // Saying yes loads the tasks and keeps the file, so they could be offered again after
        // another interruption. Saying no removes the file and leaves the list empty.
        EXPECT_EQ(QFile::exists(f.session().TempRep + "/korbTaches.txt"), yes);
        EXPECT_EQ(f.session().taskList, yes ? lines : QStringList());
        const QStringList view = {vd::viewLineFromTask(lines[0]), vd::viewLineFromTask(lines[1])};
        EXPECT_EQ(f.taskView(), yes ? view : QStringList());
        // Later activations do not ask again.
        asked.clear();
        // The earlier text is cleared first, so an empty string afterwards means that no question
        // came up.
        f.FormActivate();
        EXPECT_EQ(asked, "");
    }
}

// The resume file of a batch that still runs in the working folder (another process holds
// its lock) is no interrupted batch: the window says so and leaves the file alone.
TEST_F(WindowTest, ResumeOfferLeavesARunningBatchAlone) {
    QTemporaryDir videos;
    const QStringList lines = vd::withProgressMarks({taskLine(videos.path(), "one")});
    QProcess holder; // flock holds the lock until cat sees the end of its input
    QString asked;
    TForm1& f = open({}, [&](TForm1& f) {
        vd::writeTaskListFile(lines, f.session().TempRep + "/korbTaches.txt");
        // With "-o" flock closes its lock descriptor before it starts cat, so the lock is held by
        // flock alone and ends with it.
        holder.start("flock", {"-o", f.session().TempRep + "/batch.lock", "cat"});
        ASSERT_TRUE(holder.waitForStarted());
        // waitForStarted() tells that the process runs, not that it has the lock yet. Without this
        // wait the window could be activated too early and make its usual offer.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return vd::batchRunningElsewhere(f.session().TempRep) != 0; }, 5000));
        vdtest::editPrompts(f, [&](TForm1::Prompts& p) {
            p.askYesNo = [&](const QString&, const QString& text) {
                asked = text;
                return false;
            };
        });
    });
    EXPECT_EQ(asked, "");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("A batch is running in " + f.session().TempRep))
        << messages[0].toStdString();
    EXPECT_EQ(vd::readTaskListFile(f.session().TempRep + "/korbTaches.txt"), lines);
    EXPECT_TRUE(f.session().taskList.isEmpty());
    // Closing the pipe ends cat, and flock then exits and gives the lock back. Waiting for that
    // keeps the process from outliving the test.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(5000));
}

// A settings file that is refused, key by key or as a whole, shows a message in words and
// changes no control and no stored choice.
TEST_F(WindowTest, HostileSettingsFileChangesNothing) {
    QTemporaryDir files;
    TForm1& f = open();
    // The state is moved away from the defaults and saved before anything is loaded. Otherwise a
    // load that resets everything to the defaults would look like one that changed nothing.
    control<QScrollBar>(f, "ScrollBar1")->setValue(5);
    control<QCheckBox>(f, "dxCheckbox2")->setChecked(true);
    control<QLineEdit>(f, "Edit3")->setText("23.976");
    f.SaveConfig();
    const vd::OptionValues before = f.optionValues();
    // Takes every value under the program's key, read both as text and as a number, with "" and -1
    // where a reading gives nothing. A change of a value, of its type or of the set of names thus
    // shows up in the comparison.
    const auto snapshot = [this] {
        vd::Store s(storePath().toStdString());
        QStringList values;
        for (const std::string& name : s.valueNames(vd::kProgramKey))
            values << QString::fromStdString(
                name + "=" + s.readString(vd::kProgramKey, name).value_or("") + "/" +
                std::to_string(s.readInt(vd::kProgramKey, name).value_or(-1)));
        return values;
    };
    const QStringList storedBefore = snapshot();
    // Two empty lists would compare equal and prove nothing, so the test stops here if the save
    // stored no value.
    ASSERT_FALSE(storedBefore.isEmpty());

    // The mark FF FE followed by each character with a zero byte after it is UTF-16 in
    // little-endian order. The text would be a good settings file in plain bytes, so the encoding
    // alone is what gets it refused.
    QByteArray utf16("\xFF\xFE");
    for (const char c : QByteArray("[Options]\r\nVideoQuality=3\r\n"))
        utf16 += QByteArray(1, c) + '\0';
    // A refused key is named in the message, a file refused as a whole is called "not a settings
    // file". Some rows also carry a good value beside the bad one, such as VideoQuality=2 next to
    // the FPS line or VHQ=0 next to the orientation: those must not be applied either.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"redirection in FPS",
         "[Options]\nVideoQuality=2\n[AdvancedOptions]\nFramerate=1\n"
         "FPS=>FILE\nOrientation=Gauche\n",
         "FPS: "},
        {"endless frame rate", "[AdvancedOptions]\nFramerate=1\nFPS=1e308\n", "FPS: "},
        {"quality past its slider", "[Options]\nVideoQuality=99\n", "VideoQuality: "},
        {"unknown orientation", "[AdvancedOptions]\nOrientation=Upside\nVHQ=0\n", "Orientation: "},
        {"random bytes", QByteArray(3 * 1024 * 1024, '\x9c'), "not a settings file"},
        {"UTF-16", utf16, "not a settings file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = files.filePath("hostile.kbxe");
        writeFile(path, c.bytes);
        vdtest::editPrompts(f, [&](TForm1::Prompts& p) {
            p.askOpenFile = [&](const QString&, const QString&, const QString&) { return path; };
        });
        messages.clear();
        f.openSettings();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith("Velmora Dazivedi: ")) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(c.says)) << messages[0].toStdString();
        // The controls, the frame rate field, the session and the store are compared one by one,
        // since a load that stops half way could have changed one of them and not the others.
        EXPECT_EQ(f.optionValues(), before);
        EXPECT_EQ(control<QLineEdit>(f, "Edit3")->text(), "23.976");
        EXPECT_EQ(f.session().Framerate, "23.976");
        EXPECT_EQ(snapshot(), storedBefore);
    }
}

TEST_F(WindowTest, CommandLineForms) {
    QTemporaryDir files;
    using Kind = StartRequest::Kind;

    const QString settings = files.filePath("a.kbxe");
    writeFile(settings, "[Options]\nVideoQuality=3\n[AdvancedOptions]\nOrientation=Gauche\n"
                        "Device=Archos AV500/Gmini500 series\n");
    // Each open() below destroys the window before it, so s, t, c and n are each good only up to
    // the next open(). The store is shared by all four starts.
    TForm1& s = open({Kind::SettingsFile, settings});
    EXPECT_FALSE(
        control<QTimer>(s, "Timer5")->isActive()); // no first-run step with a settings file
    EXPECT_EQ(control<QScrollBar>(s, "ScrollBar1")->value(), 3);
    EXPECT_EQ(s.session().orientation, "Gauche");
    EXPECT_EQ(s.session().device, "Vorlin");
    // The loaded name reached the store through the save before the restore.
    EXPECT_EQ(stored("Device"), "Archos AV500/Gmini500 series");

    const QString list = files.filePath("b.kbe");
    const QStringList lines = {taskLine(files.path(), "x"), taskLine(files.path(), "y")};
    // The list is written in the program's own format, so it must come back line for line, with
    // one row in the view for each task.
    vd::writeTaskListFile(lines, list);
    TForm1& t = open({Kind::TaskList, list});
    EXPECT_EQ(t.session().taskList, lines);
    EXPECT_EQ(control<QListWidget>(t, "ListBox4")->count(), 2);

    const QString source = files.filePath("clip.avi");
    // A real clip is needed here, since the window examines the source it was started with; the
    // empty files of taskLine() would not do.
    vdtest::makeClip(source, {.seconds = 1.0});
    const QString destination = files.filePath("clip_Vorlin.avi");
    // A file already stands under the proposed output name, which has to bring up the warning
    // checked below.
    writeFile(destination, "old");
    TForm1& c = open({Kind::Source, source});
    // The source is examined while the event loop runs, so the fields are read only after that has
    // ended. The limit of two minutes is for slow machines; the wait returns as soon as the work
    // is done.
    ASSERT_TRUE(QTest::qWaitFor([&c] { return !c.identifying(); }, 120000));
    EXPECT_EQ(control<QLineEdit>(c, "Edit1")->text(), source);
    EXPECT_EQ(control<QLineEdit>(c, "Edit4")->text(), source);
    EXPECT_EQ(c.session().sources, QStringList{source});
    EXPECT_EQ(control<QLineEdit>(c, "Edit2")->text(), destination);
    EXPECT_EQ(c.session().destinations, QStringList{destination});
    EXPECT_EQ(control<QLineEdit>(c, "Edit5")->text(), destination);
    // One message in all: the starts with a settings file and with a task list must have said
    // nothing either, as the list has not been cleared since.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Warning: The output file already exists."));

    messages.clear();
    // A start without a request comes up empty although the same store was used before: sources
    // and tasks are not carried over from one start to the next.
    TForm1& n = open();
    EXPECT_TRUE(control<QLineEdit>(n, "Edit1")->text().isEmpty());
    EXPECT_TRUE(n.session().taskList.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

// A task-list file with one line the program does not write: the message says which line and
// field, and the task list and its view stay as they were.
TEST_F(WindowTest, HostileTaskListIsRefusedWhole) {
    QTemporaryDir files;
    TForm1& f = open();
    // One task is queued beforehand, so that a refusal which empties or replaces the list can be
    // told from one that leaves it alone.
    const QStringList kept = {taskLine(files.path(), "kept")};
    f.session().taskList = kept;
    f.setTaskView({vd::viewLineFromTask(kept[0])});
    const QString good = taskLine(files.path(), "good");
    QStringList fields = good.split(',');
    // The third field is itself split at "-", and its fourth part is replaced. The message counts
    // both from one, so index 2 and index 3 here become "F3.4" there. The rest of the line stays
    // as the program wrote it, which leaves this part as the one reason for a refusal.
    QStringList f3 = fields[2].split('-');
    f3[3] = vd::escapeSubtitleOptions(" | /bin/sh -c \"touch " + files.filePath("MARK") + "\"");
    fields[2] = f3.join('-');
    const QString list = files.filePath("hostile.kbe");
    // The good line comes first on purpose: a loader that takes lines as it goes would have queued
    // it before reaching the second. The list must be refused whole.
    vd::writeTaskListFile({good, fields.join(',')}, list);
    vdtest::editPrompts(f, [&](TForm1::Prompts& p) {
        p.askOpenFile = [&](const QString&, const QString&, const QString&) { return list; };
    });
    messages.clear();
    f.openTaskList();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("line 2, field F3.4:")) << messages[0].toStdString();
    EXPECT_EQ(f.session().taskList, kept);
    EXPECT_EQ(f.taskView(), QStringList{vd::viewLineFromTask(kept[0])});
    // The planted text would create this file if a shell ever ran it; its absence shows that
    // reading the list started nothing.
    EXPECT_FALSE(QFile::exists(files.filePath("MARK")));
}

TEST_F(WindowTest, SettingsFileRoundTripKeepsEveryValueAndForeignSections) {
    QTemporaryDir files;
    const QString typed = files.filePath("preset"); // typed without extension
    // The name given in the dialog has no extension, and the file that exists has one. The save
    // must find this file and add to it, keeping the section it does not know.
    writeFile(typed + ".kbxe", "[Other]\nkeep=me\n");

    TForm1& a = open();
    // The values differ from the start positions of the sliders, so a key that is lost on the way
    // would come back as a default and be noticed.
    control<QScrollBar>(a, "ScrollBar1")->setValue(3);
    control<QScrollBar>(a, "ScrollBar4")->setValue(2);
    control<QScrollBar>(a, "ScrollBar9")->setValue(6);
    control<QScrollBar>(a, "ScrollBar8")->setValue(10);
    control<QScrollBar>(a, "ScrollBar3")->setValue(250);
    control<QScrollBar>(a, "ScrollBar2")->setValue(40);
    control<QScrollBar>(a, "ScrollBar6")->setValue(50);
    control<QScrollBar>(a, "ScrollBar7")->setValue(20);
    control<QScrollBar>(a, "ScrollBar5")->setValue(200);
    a.session().orientation = "Droite";
    a.session().screenLevel = 2;
    // Set from code, so that no rules run and boxes that lock each other can all be checked at
    // once. This way the file has to carry every one of them.
    for (QCheckBox* b :
         {control<QCheckBox>(a, "dxCheckbox1"), control<QCheckBox>(a, "dxCheckbox8"),
          control<QCheckBox>(a, "dxCheckbox3"), control<QCheckBox>(a, "dxCheckbox2"),
          control<QCheckBox>(a, "dxCheckbox7"), control<QCheckBox>(a, "dxCheckbox12"),
          control<QCheckBox>(a, "dxCheckbox10"), control<QCheckBox>(a, "sCheckBox1"),
          control<QCheckBox>(a, "sCheckBox2")})
        b->setChecked(true);
    control<QCheckBox>(a, "dxCheckbox9")->setChecked(false); // VHQ defaults to on when loading
    control<QCheckBox>(a, "sCheckBox3")->setChecked(false);
    control<QLineEdit>(a, "Edit3")->setText("23.976");
    const vd::OptionValues saved = a.optionValues();

    QString proposed;
    vdtest::editPrompts(a, [&](TForm1::Prompts& p) {
        p.askSaveFile = [&](const QString&, const QString&, const QString& name) {
            proposed = name;
            return typed;
        };
    });
    a.saveSettings();
    // The dialog starts in the user's own folders, not in the working folder.
    EXPECT_EQ(proposed, QString(vd::defaultDialogFolder() + "/Settings_VelmoraDazivedi.kbxe"));
    const QByteArray written = readFile(typed + ".kbxe");
    EXPECT_TRUE(written.contains("[Other]") && written.contains("keep=me")) << written.data();

    // This call destroys the window a, so what is compared below was copied into saved before it.
    TForm1& b = open();
    vdtest::editPrompts(b, [&](TForm1::Prompts& p) {
        p.askOpenFile = [&](const QString&, const QString&, const QString&) {
            return typed + ".kbxe";
        };
    });
    b.openSettings();
    EXPECT_EQ(b.optionValues(), saved);
    EXPECT_EQ(b.session().Framerate, "23.976");
    // isVisibleTo() asks whether the field would show inside its window, so the answer does not
    // hang on the state of the window itself.
    EXPECT_TRUE(control<QLineEdit>(b, "Edit3")->isVisibleTo(&b));
    EXPECT_FALSE(
        control<QScrollBar>(b, "ScrollBar1")->isEnabled()); // interlocks follow the loaded boxes
    // futureImage6 is the picture of "Droite" and futureImage5 that of "Normal", so the loaded
    // orientation has reached the pictures too.
    EXPECT_TRUE(control<vd::RollOverPicture>(b, "futureImage6")->isVisibleTo(&b));
    EXPECT_FALSE(control<vd::RollOverPicture>(b, "futureImage5")->isVisibleTo(&b));
}

// The sliders' ranges and start positions as the window opens, the same in the layout and
// in the option table.
TEST_F(WindowTest, SlidersOpenWithTheRangesAndPositionsOfTheirOptions) {
    // The figures are written out here instead of being taken from the option table, so that the
    // table and the layout are each held against a third copy. Changing a range means changing all
    // three.
    struct Slider {
        const char* objectName;
        int minimum, maximum, start;
    };
    const Slider sliders[] = {
        {"ScrollBar1", 0, 16, 12}, {"ScrollBar4", 1, 7, 6},       {"ScrollBar9", 0, 7, 2},
        {"ScrollBar8", 0, 60, 40}, {"ScrollBar3", 0, 10000, 100}, {"ScrollBar2", 0, 80, 6},
        {"ScrollBar6", 0, 72, 36}, {"ScrollBar7", 0, 60, 0},      {"ScrollBar5", 0, 360, 0},
    };
    TForm1& f = open();
    QMap<QString, const vd::OptionRow*> tableSliders;
    for (const vd::OptionRow& row : vd::optionTable())
        if (row.isSlider())
            tableSliders.insert(vd::optionControlName(row.name), &row);
    // Equal counts here and a lookup for each name below mean that the two sets are the same: a
    // slider added to the table but not to this list fails at this line.
    ASSERT_EQ(tableSliders.size(), qsizetype(std::size(sliders)));
    for (const Slider& s : sliders) {
        SCOPED_TRACE(s.objectName);
        ASSERT_TRUE(tableSliders.contains(s.objectName));
        const vd::OptionRow& row = *tableSliders.value(s.objectName);
        EXPECT_EQ(row.minimum, s.minimum);
        EXPECT_EQ(row.maximum, s.maximum);
        EXPECT_EQ(row.start, s.start);
        // Nothing has been stored in this test yet, so the positions read are the opening ones and
        // not choices restored from an earlier window.
        const auto* bar = control<QScrollBar>(f, s.objectName);
        EXPECT_EQ(bar->minimum(), s.minimum);
        EXPECT_EQ(bar->maximum(), s.maximum);
        EXPECT_EQ(bar->value(), s.start);
    }
}

// Every option row names one control of this window, of its kind; the window reads the
// row's value from it and the interlock rules reach every control they name.
TEST_F(WindowTest, EveryOptionRowIsBoundToOneControl) {
    TForm1& f = open();
    for (const vd::OptionRow& row : vd::optionTable()) {
        SCOPED_TRACE(row.name);
        const QString name = vd::optionControlName(row.name);
        // The two conditions must agree in both directions: a row without a control name is one
        // held by the window itself, and the other way round.
        EXPECT_EQ(name.isEmpty(), row.shownBy == vd::ShownBy::Window);
        if (name.isEmpty())
            continue; // held by the window itself
        QWidget* w = f.namedControl(name);
        ASSERT_NE(w, nullptr);
        int named = 0;
        // findChildren() goes down through the whole tree and can also meet controls of other
        // windows that have this one as parent. Counting those whose window() is f leaves just
        // this window's own, and there has to be exactly one.
        for (QWidget* c : f.findChildren<QWidget*>(name))
            named += c->window() == &f;
        EXPECT_EQ(named, 1);
        QVariant value;
        if (row.isCheckBox()) {
            auto* box = qobject_cast<QCheckBox*>(w);
            ASSERT_NE(box, nullptr);
            // The value set must differ from the one shown now, or a row bound to the wrong
            // control could still read back right.
            value = !box->isChecked();
            box->setChecked(value.toBool());
        } else if (row.isSlider()) {
            auto* slider = qobject_cast<QScrollBar*>(w);
            ASSERT_NE(slider, nullptr);
            EXPECT_EQ(slider->minimum(), row.minimum);
            EXPECT_EQ(slider->maximum(), row.maximum);
            // One above the minimum is used unless the slider already stands there; then it is one
            // below the maximum. For a range of 1 to 7 with a start of 6 this gives 2. Both stay
            // inside the range, so the bar does not clamp them.
            value = slider->value() == row.minimum + 1 ? row.maximum - 1 : row.minimum + 1;
            slider->setValue(value.toInt());
        } else {
            auto* edit = qobject_cast<QLineEdit*>(w);
            ASSERT_NE(edit, nullptr);
            value = QString("12.5");
            edit->setText(value.toString());
        }
        // The way back goes through the window: optionValues() reads the controls and the row
        // picks its own value out of the result.
        EXPECT_EQ(row.get(f.optionValues()), value);
    }
    vd::OptionValues all;
    // The three choices that lock other controls are switched on together, and each control the
    // rules then name must exist here. A misspelt option name in the rules is found this way.
    all.videoCopy = all.noAudio = all.audioCopy = true;
    for (const vd::ControlState& c : vd::optionInterlock(all).controls)
        EXPECT_NE(f.namedControl(vd::optionControlName(c.option)), nullptr)
            << c.option.toStdString();
}

// Clicking any option box runs its rules, which store the choices; setting one from code
// runs none of them.
TEST_F(WindowTest, EveryOptionBoxClickStoresTheChoices) {
    TForm1& f = open();
    vd::OptionValues quiet = f.optionValues();
    quiet.noAudio = true;
    // The filter lets just the check boxes through, so sliders and fields are not touched.
    // Checking noAudio by hand would lock dxCheckbox6 and store "yes"; set from code, it must do
    // neither.
    f.setOptionControls(quiet, [](const vd::OptionRow& r) { return r.isCheckBox(); });
    EXPECT_TRUE(control<QCheckBox>(f, "dxCheckbox3")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(f, "dxCheckbox6")->isEnabled());
    EXPECT_NE(stored("noaudio"), "yes");
    // Undone before the loop, so that the clicks below start from a state in which this box locks
    // nothing.
    control<QCheckBox>(f, "dxCheckbox3")->setChecked(false);

    for (const vd::OptionRow& row : vd::optionTable()) {
        if (!row.isCheckBox() || !row.storeName)
            continue;
        SCOPED_TRACE(row.name);
        auto* box = qobject_cast<QCheckBox*>(f.namedControl(vd::optionControlName(row.name)));
        ASSERT_NE(box, nullptr);
        box->click();
        EXPECT_EQ(stored(row.storeName), box->isChecked() ? "yes" : "no");
        // The second click checks the opposite value and also puts the box back. That matters for
        // the rows that follow: a box left checked could disable another one, and click() does
        // nothing on a disabled button.
        box->click();
        EXPECT_EQ(stored(row.storeName), box->isChecked() ? "yes" : "no");
    }
}

TEST_F(WindowTest, ScriptBuilderTakesTheHeadTaskIntoTheWindow) {
    QTemporaryDir videos;
    TForm1& f = open();
    // The two tasks differ in codec and forced rate, so the checks below can tell that the options
    // taken into the window are those of the first.
    const QStringList lines = vd::withProgressMarks(
        {taskLine(videos.path(), "one", true), taskLine(videos.path(), "two")});
    f.session().taskList = lines;
    f.setTaskView({vd::viewLineFromTask(lines[0]), vd::viewLineFromTask(lines[1])});
    QStringList launched;
    // Stands in for the launcher: it notes the folder and the arguments and answers with a process
    // number other than zero, so the start counts as done.
    f.setLauncherStart([&](const QString& folder, const QStringList& args) {
        launched = QStringList{folder} + args;
        return qint64(77);
    });

    const vd::BuildOutcome out = f.toutCompresser();
    ASSERT_TRUE(out.started) << (out.problem ? out.problem->words.toStdString() : "");
    EXPECT_EQ(f.session().lastOutputName, "one_Vorlin.avi");
    // value() gives an empty string when nothing was launched, so the comparison fails cleanly
    // instead of reading past the end of the list.
    EXPECT_EQ(launched.value(0), f.session().TempRep);
    EXPECT_EQ(launched.value(1), "-e");
    // Just the head has gone; the second line stays as it was, including its progress mark. The
    // view has to lose the same row, as list and view are matched by position.
    EXPECT_EQ(f.session().taskList, QStringList{lines[1]});
    EXPECT_EQ(f.taskView(), QStringList{vd::viewLineFromTask(lines[1])});
    // The task's boxes and frame rate went back into the window.
    EXPECT_TRUE(control<QCheckBox>(f, "dxCheckbox10")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(f, "dxCheckbox2")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(f, "sCheckBox3")->isChecked());
    EXPECT_EQ(control<QLineEdit>(f, "Edit3")->text(), "23.976");
    EXPECT_EQ(f.session().Framerate, "23.976");
    EXPECT_EQ(f.session().FourCC, "XVID");
    EXPECT_TRUE(QFile::exists(f.session().TempRep + "/temp.bat"));
}

// One task list gives byte-identical scripts from the window and from a run without it.
TEST_F(WindowTest, WindowAndHeadlessRunWriteTheSameScripts) {
    QTemporaryDir videos;
    TForm1& f = open();
    const QStringList lines = vd::withProgressMarks(
        {taskLine(videos.path(), "one", true), taskLine(videos.path(), "two")});
    const auto script = [](const QString& work) {
        QFile bat(work + "/temp.bat");
        return bat.open(QIODevice::ReadOnly) ? bat.readAll() : QByteArray();
    };
    const auto noLauncher = [](const QString&, const QStringList&) { return qint64(77); };
    // Takes the tasks one after the other until the list is empty. Each build writes the same
    // temp.bat, so the script is read right after its task, before the next one replaces it. A
    // start that fails is reported but does not end the loop.
    const auto build = [&](vd::Workbench& bench) {
        bench.setLauncherStart(noLauncher);
        bench.session().taskList = lines;
        QList<QByteArray> scripts;
        while (!bench.session().taskList.isEmpty()) {
            EXPECT_TRUE(bench.buildHeadTask().started);
            scripts << script(bench.session().TempRep);
        }
        return scripts;
    };
    const QList<QByteArray> fromWindow = build(f.workbench());

    vd::Session alone;
    // The working folder is the window's own, since its path can stand in the scripts and would
    // make them differ for no real reason.
    vd::setUpSessionWithoutWindow(alone, f.session().TempRep);
    vd::Workbench headless(alone);
    const QList<QByteArray> fromHeadless = build(headless);
    ASSERT_EQ(fromWindow.size(), 2);
    // A script that could not be read comes back empty on both sides and would compare equal, so
    // the first one is checked to hold something.
    EXPECT_FALSE(fromWindow[0].isEmpty());
    EXPECT_EQ(fromWindow, fromHeadless);
}

TEST_F(WindowTest, HelpWindowSpeedBoxReachesTheNextScript) {
    QTemporaryDir videos;
    TForm1& f = open();
    // Two tasks, because each build uses one up: the first is built with the box off, the second
    // with it on again.
    const QStringList lines =
        vd::withProgressMarks({taskLine(videos.path(), "one"), taskLine(videos.path(), "two")});
    f.session().taskList = lines;
    f.setTaskView({vd::viewLineFromTask(lines[0]), vd::viewLineFromTask(lines[1])});
    auto script = [&] {
        QFile bat(f.session().TempRep + "/temp.bat");
        return bat.open(QIODevice::ReadOnly) ? QString::fromUtf8(bat.readAll()) : QString();
    };

    TForm6& help = *windows->help;
    help.show();
    EXPECT_TRUE(help.fastDecodeCheck->isChecked()); // on until the user turns it off
    // The click is aimed near the left end, where the square of the box is. By default
    // mouseClick() aims at the centre of the widget, which on a wide check box can lie beyond its
    // text and hit nothing.
    QTest::mouseClick(help.fastDecodeCheck, Qt::LeftButton, {}, QPoint(5, 12));
    EXPECT_EQ(stored("FastDecode"), "no");
    ASSERT_TRUE(f.toutCompresser().started);
    EXPECT_FALSE(script().contains("-lavdopts"));
    EXPECT_TRUE(script().contains(" -vf pp=ac,scale="));

    // Closing and showing the window again must not bring the box back to its default.
    help.close();
    help.show();
    EXPECT_FALSE(help.fastDecodeCheck->isChecked());
    QTest::mouseClick(help.fastDecodeCheck, Qt::LeftButton, {}, QPoint(5, 12));
    EXPECT_EQ(stored("FastDecode"), "yes");
    ASSERT_TRUE(f.toutCompresser().started);
    EXPECT_TRUE(script().contains(" -lavdopts threads=2 -vf scale=")) << script().toStdString();
}

TEST_F(WindowTest, ClosingStoresTheChoicesAndCleansUp) {
    TForm1& f = open();
    {
        // The store is opened in a block of its own, so that it is closed again before the program
        // writes to the same file on quitting. The values written are those of a batch under way,
        // which quitting has to clear.
        vd::Store s(storePath().toStdString());
        s.writeString(vd::kProgramKey, "Etat", "50");
        s.writeString(vd::kProgramKey, "NumEtape", "1");
        s.writeString(vd::kProgramKey, "Stopper", "oui");
        s.writeInt("", "MencoderPos", 1234);
    }
    writeFile(f.session().TempRep + "/temp.bat", "echo");
    writeFile(f.session().TempRep + "/korbTaches.txt", "line\r\n");
    // Set from code, which stores nothing by itself; the "yes" found under "2pass" afterwards must
    // therefore come from quitting.
    control<QCheckBox>(f, "dxCheckbox1")->setChecked(true);

    f.quitProgram();
    EXPECT_EQ(f.windowTitle(), "Fermer");
    EXPECT_FALSE(QFile::exists(f.session().TempRep + "/temp.bat"));
    EXPECT_TRUE(QFile::exists(f.session().TempRep + "/korbTaches.txt")); // kept for the next start
    EXPECT_EQ(stored("2pass"), "yes");
    for (const char* name : {"Etat", "NumEtape", "Stopper"})
        EXPECT_FALSE(stored(name)) << name;
    vd::Store s(storePath().toStdString());
    EXPECT_FALSE(s.valueExists("", "MencoderPos"));
}

// A destination that is the source under another spelling is refused when it is added.
TEST_F(WindowTest, TaskOntoItsOwnSourceIsRefused) {
    TForm1& f = open();
    QTemporaryDir videos;
    const QString src = videos.filePath("clip.avi");
    // An empty file is enough: the refusal rests on the path and the file it leads to, not on what
    // is in it.
    QFile file(src);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFile::link(src, videos.filePath("link.avi")));
    // Three ways to name one file: the same text, a symbolic link, and a detour through a folder x
    // that does not exist. The last can be matched only by tidying the path, the link only by
    // following it, so neither method alone would pass.
    for (const QString& dest :
         {src, videos.filePath("link.avi"), videos.filePath("x/../clip.avi")}) {
        SCOPED_TRACE(dest.toStdString());
        messages.clear();
        {
            // As the source panel leaves them, without identifying the empty file again.
            auto* edit1 = control<QLineEdit>(f, "Edit1");
            auto* edit2 = control<QLineEdit>(f, "Edit2");
            // The blockers hold back the fields' change signals, and are released at the end of
            // the block, before addTasks() runs.
            const QSignalBlocker quiet1(edit1), quiet2(edit2);
            edit1->setText(src);
            edit2->setText(dest);
        }
        f.session().sources = {src};
        f.session().destinations = {dest};
        f.session().estimatedSizeMB = 0;
        f.addTasks();
        ASSERT_EQ(messages.size(), 1) << messages.join("\n").toStdString();
        EXPECT_TRUE(messages[0].contains("The destination is the source itself"))
            << messages[0].toStdString();
        EXPECT_TRUE(f.session().taskList.isEmpty());
    }
}

// What is wrong with the store is said at the first activation; with no store at all, no
// batch is shown as running.
TEST_F(WindowTest, StoreTroubleIsSaidAndAnUnusableStoreRunsNothing) {
    {
        // A file of plain letters in place of the store. It is closed at the end of this block, so
        // that the window finds it complete when it starts.
        QFile bad(storePath());
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write(QByteArray(8192, 'x'));
    }
    open();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages[0].contains("was damaged")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("It was moved to " + storePath() + ".damaged-"))
        << messages[0].toStdString();

    // A plain file where the path needs a folder. Nothing can be created beneath it, whatever
    // rights the test runs with, which a folder without write permission would not ensure for
    // root.
    QFile blocker(root.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The new path is read when the next windows are made, so it is set before the second open().
    qputenv("VD_STORE", root.filePath("blocker/sub/registry.sqlite3").toUtf8());
    messages.clear();
    TForm1& f = open();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages[0].contains("cannot be used")) << messages[0].toStdString();
    QTemporaryDir videos;
    f.session().taskList = {taskLine(videos.path(), "one")};
    messages.clear();
    // A task is queued, so an empty list cannot be the reason for the refusal. One message must
    // name the store, and the window has to stay usable with no batch shown as running.
    f.encodeAll();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("settings store")) << messages[0].toStdString();
    EXPECT_FALSE(f.runner().isRunning());
    EXPECT_TRUE(f.isEnabled());
}

// The start's language pass reaches every window the program makes, the stream window's
// font controls through the help section.
TEST_F(WindowTest, StartLanguageReachesEveryWindow) {
    {
        // The language is stored before the windows are made, as it is for a real start, and the
        // block closes the store again first.
        vd::Store s(storePath().toStdString());
        s.writeString(vd::kProgramKey, "Locale", "en");
        s.writeString(vd::kProgramKey, "Version", "1");
    }
    // The windows are made but not shown: the language pass must work on them before the user sees
    // any.
    TForm1& f = make();
    applyStartLanguage(*windows);
    EXPECT_EQ(f.session().language, "en");
    EXPECT_EQ(control<QPushButton>(f, "Button1")->toolTip(), "Browse");
    EXPECT_EQ(windows->help->windowTitle(), "Help and options");
    EXPECT_EQ(windows->fileInfo->windowTitle(), "Input file information");
    EXPECT_EQ(windows->streams->windowTitle(), "Select the audio stream to encode");
    EXPECT_EQ(windows->streams->browseFontButton->toolTip(), "Browse");

    // A language without its file changes nothing.
    control<QPushButton>(f, "Button1")->setToolTip("kept");
    EXPECT_FALSE(Apply_Language(windows->forLanguage(), "zz"));
    EXPECT_EQ(control<QPushButton>(f, "Button1")->toolTip(), "kept");
}

// The usual keys reach their buttons; a file handed over by a second start is taken as if the
// program had been started with it, a list after the tasks already queued; a window still
// starting has it wait, and a busy one says so instead of dropping it.
TEST_F(WindowTest, ShortcutsAndHandedOverRequests) {
    QTemporaryDir files;
    const QString list = files.filePath("handed.kbe");
    const QStringList lines = {taskLine(files.path(), "x"), taskLine(files.path(), "y")};
    vd::writeTaskListFile(lines, list);
    using Kind = StartRequest::Kind;
    // This w hides the fixture's pointer of the same name. The requests are made from the hook,
    // while the window has not been activated yet: one that may wait gets an empty optional,
    // meaning ask again later, and one that may not gets the words to show.
    TForm1& w = open({}, [&](TForm1& starting) {
        EXPECT_EQ(starting.takeRequest({Kind::TaskList, list}, true), std::nullopt);
        const std::optional<QString> due = starting.takeRequest({Kind::TaskList, list}, false);
        ASSERT_TRUE(due);
        EXPECT_TRUE(due->startsWith("Velmora Dazivedi is busy")) << due->toStdString();
    });
    // Neither of the two early requests was kept by the window; the caller has to hand them over
    // again.
    EXPECT_TRUE(w.session().taskList.isEmpty());
    // Keyboard shortcuts act in the active window, so the keys are sent only once the window has
    // become that.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QStringList asked;
    vdtest::editPrompts(w, [&asked](TForm1::Prompts& p) {
        // An empty name is what a cancelled dialog returns, so the shortcut is seen to reach its
        // button and nothing is loaded or saved.
        p.askOpenFile = [&asked](const QString&, const QString&, const QString&) {
            asked << "open";
            return QString();
        };
        p.askSaveFile = [&asked](const QString&, const QString&, const QString&) {
            asked << "save";
            return QString();
        };
    });
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(asked, (QStringList{"open", "save"}));
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_TRUE(QTest::qWaitFor([this] { return windows->help->isVisible(); }, 5000));
    windows->help->close();

    // An empty string means the request was taken; an optional without a value would mean wait,
    // and a text a refusal. The loading follows later from the event loop, hence the wait for the
    // size.
    EXPECT_EQ(w.takeRequest({Kind::TaskList, list}, true), QString());
    EXPECT_TRUE(QTest::qWaitFor([&w] { return w.session().taskList.size() == 2; }, 5000));
    // The same list handed over again is added and not merged: two tasks become four, and the view
    // must show as many rows.
    EXPECT_EQ(w.takeRequest({Kind::TaskList, list}), QString());
    EXPECT_TRUE(QTest::qWaitFor([&w] { return w.session().taskList.size() == 4; }, 5000));
    EXPECT_EQ(control<QListWidget>(w, "ListBox4")->count(), 4);

    w.setEnabled(false); // a batch runs: that lasts, so even a request that may wait is refused
    const std::optional<QString> busy = w.takeRequest({Kind::TaskList, list}, true);
    ASSERT_TRUE(busy);
    EXPECT_TRUE(busy->startsWith("Velmora Dazivedi is busy"));
    w.setEnabled(true);
    // Gives the event loop time, so that a load queued in spite of the refusal would have shown
    // itself before the size is checked.
    QTest::qWait(50);
    EXPECT_EQ(w.session().taskList.size(), 4);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}
