// What a desktop user expects of the windows: files dropped on them, file dialogs that
// start in the user's folders, a report that leads with its verdicts in the user's
// language, and a keyboard walk through every window. Offscreen, each test with its own store and
// working folder.
#include "gui/app/InterfaceLanguage.h"
#include "gui/app/MainWindow.h"
#include "gui/app/Windows.h"
#include "gui/help/HelpWindow.h"
#include "gui/media/FileInfoWindow.h"
#include "gui/picture/PictureWindow.h"
#include "gui/run/ProgressWindow.h"
#include "gui/run/ReportWindow.h"
#include "gui/subtitles/StreamWindow.h"
#include "gui/widgets/KeyboardReach.h"
#include "jobs/TaskLine.h"
#include "settings/DialogFolders.h"
#include "support/Media.h"
#include "support/WindowAccess.h"
#include "text/LineFiles.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

using vdtest::control;

// The ASSERT ends this helper alone: the calling test is marked failed but runs on. An existing
// file is overwritten, and the content is on disk at return because the QFile closes as it leaves
// scope.
void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text);
}

// Where the screenshots go when asked for (VD_SCREENSHOT_DIR); none otherwise.
void shoot(QWidget* window, const char* name) {
    // An unset and an empty variable count the same: no shot is taken.
    const QString dir = qEnvironmentVariable("VD_SCREENSHOT_DIR");
    // mkpath also succeeds for a folder that is already there, so many shots can share one. The
    // result of save is not looked at, so a failed shot does not fail the test.
    if (!dir.isEmpty() && QDir().mkpath(dir))
        window->grab().save(dir + "/" + name + ".png");
}

// Gives each test an empty folder, and through open() a full set of windows with its prompts
// replaced by recorders. A test calls open() itself, so it can first prepare files and can call it
// again to act out a restart.
struct DesktopHabits : ::testing::Test {
    QTemporaryDir root;
    std::unique_ptr<Windows> windows;
    // Points into windows->main without owning it, so it is set to null before the windows are
    // destroyed.
    TForm1* w = nullptr;
    // Each message the program shows, as "title: text", in order. Tests read it to prove that
    // something was reported, or that nothing was.
    QStringList messages;

    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // Both variables must be set before open() builds the windows. They stay in the process
        // after the test, and the next SetUp points them at its own folder.
        qputenv("VD_STORE", root.filePath("registry.sqlite3").toUtf8());
        qputenv("XDG_CACHE_HOME", root.filePath("cache").toUtf8());
        QDir().mkpath(root.filePath("picked"));
        // The picker is static and outlives this fixture, while the function captures `this`;
        // TearDown has to take it out again.
        TForm1::setStartFolderPicker([this](const QString&) { return root.filePath("picked"); });
    }
    void TearDown() override {
        w = nullptr;
        // The windows go while the folder with their store still exists; `root` is removed later,
        // with the fixture.
        windows.reset();
        TForm1::setStartFolderPicker(nullptr);
    }
    // The old windows are destroyed before new ones are made, so two sets never share the store.
    // The store's path stays the same between calls, which makes a second call a restart with the
    // settings kept. References to windows from an earlier call are dangling afterwards.
    TForm1& open() {
        w = nullptr;
        windows.reset();
        windows = std::make_unique<Windows>(makeWindows({}));
        w = windows->main.get();
        // Prompts belong to the window just made, so they are replaced on each open(). Messages
        // are recorded and questions get "no" at once, so neither waits for a user.
        vdtest::editPrompts(*w, [this](TForm1::Prompts& p) {
            p.showMessage = [this](const QString& t, const QString& m) {
                messages << t + ": " + m;
            };
            p.askYesNo = [](const QString&, const QString&) { return false; };
        });
        // Starts no process and answers 0 in place of a process number.
        w->setLauncherStart([](const QString&, const QStringList&) { return qint64(0); });
        w->show();
        w->FormActivate();
        return *w;
    }

    // Needs open() first, since `w` is null until then. The result tells whether the drop was
    // taken.
    bool drop(QWidget* over, const QList<QUrl>& urls) { return vdtest::dropFiles(w, over, urls); }
};

// Builds a line from names alone; the files need not exist. For folder /tmp/a and name x the
// source is /tmp/a/x.avi and the destination /tmp/a/x_Vorlin.avi, with a length of 100000 ms, or
// 100 s.
QString taskLine(const QString& folder, const QString& name) {
    vd::TaskChoices c;
    c.source = folder + "/" + name + ".avi";
    c.destination = folder + "/" + name + "_Vorlin.avi";
    c.durationMs = 100000;
    return vd::buildNormalTaskLine(c);
}

} // namespace

// The steps build on each other: settings, task list and video are dropped in turn on one window,
// and the refused drops at the end are checked against the state those three left.
TEST_F(DesktopHabits, DropsOnTheWindowDoWhatTheirButtonsDo) {
    QTemporaryDir files;
    TForm1& f = open();
    const QString clip = files.filePath("my clip.avi");
    // A real clip of one second, because the dropped source is identified; a file with arbitrary
    // bytes would not do here.
    vdtest::makeClip(clip, {.seconds = 1.0});
    const QString list = files.filePath("tasks.kbe");
    // Kept in a variable because the same two lines are what the session must hold after the list
    // has been through the file and back.
    const QStringList lines = {taskLine(files.path(), "x"), taskLine(files.path(), "y")};
    vd::writeTaskListFile(lines, list);
    const QString settings = files.filePath("preset.kbxe");
    writeFile(settings, "[Options]\nVideoQuality=3\n");

    auto* sourceField = control<QLineEdit>(f, "Edit4");
    auto* tasks = control<QListWidget>(f, "ListBox4");
    QWidget* elsewhere = control<QPushButton>(f, "dxButton1"); // a button takes no drop itself

    // A settings file anywhere on the window, as the settings button loads it.
    ASSERT_TRUE(drop(elsewhere, {QUrl::fromLocalFile(settings)}));
    // The 3 comes from the VideoQuality line written into the preset above.
    EXPECT_EQ(control<QScrollBar>(f, "ScrollBar1")->value(), 3);
    // A task list on the list, as Ctrl+O opens it.
    ASSERT_TRUE(drop(tasks->viewport(), {QUrl::fromLocalFile(list)}));
    EXPECT_EQ(f.session().taskList, lines);
    EXPECT_EQ(tasks->count(), 2);
    // A video on the source field, as the source button adds it: identified, destination
    // proposed beside it.
    ASSERT_TRUE(drop(sourceField, {QUrl::fromLocalFile(clip)}));
    // Identifying goes on after the drop has returned, so the session is read only once it has
    // ended. The limit is two minutes, and waiting ends as soon as it is done.
    ASSERT_TRUE(QTest::qWaitFor([&f] { return !f.identifying(); }, 120000));
    EXPECT_EQ(f.session().sources, QStringList{clip});
    EXPECT_EQ(sourceField->text(), clip);
    // The proposal keeps the folder and the space in the name: "my clip.avi" becomes "my
    // clip_Vorlin.avi".
    EXPECT_EQ(f.session().destinations, QStringList{files.filePath("my clip_Vorlin.avi")});
    // Covers all three drops above: one that was taken with a complaint would show up here with
    // its text.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    shoot(&f, "main-after-drop");

    // What the program cannot take is named, and nothing of the choice changes.
    const QString notes = files.filePath("notes.txt");
    // The file exists, so it is refused for its kind and not for being absent.
    writeFile(notes, "x");
    ASSERT_TRUE(
        drop(elsewhere, {QUrl("https://example.org/film.avi"), QUrl::fromLocalFile(notes)}));
    // One drop with two unusable items gives one message that names both. This is an ASSERT
    // because messages[0] is read next.
    ASSERT_EQ(messages.size(), 1);
    for (const char* said : {"Only files of this computer", "https://example.org/film.avi",
                             "not videos, task lists", "notes.txt"})
        EXPECT_TRUE(messages[0].contains(QLatin1String(said))) << messages[0].toStdString();
    // Source and task list are still those of the earlier drops, so a refused drop neither clears
    // nor adds anything.
    EXPECT_EQ(f.session().sources, QStringList{clip});
    EXPECT_EQ(f.session().taskList, lines);

    // Text without a file is no drop of ours.
    QMimeData text;
    text.setText("just words");
    // Sent straight to the native window, since what counts is whether this event object ends up
    // accepted. The position is therefore in window coordinates, 5 pixels into the source field,
    // where a file would be taken.
    QDragEnterEvent enter(sourceField->mapTo(&f, QPoint(5, 5)), Qt::CopyAction, &text,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.windowHandle(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    // The source field shows the choice and takes no typing.
    EXPECT_TRUE(sourceField->isReadOnly());
    // The text must still be the clip's path afterwards, which shows that the read-only state
    // really stops the keys.
    QTest::keyClicks(sourceField, "typed");
    EXPECT_EQ(sourceField->text(), clip);
}

// Replaces the file prompts with recorders that note the start folder they are given, then calls
// each command and compares what was noted.
TEST_F(DesktopHabits, DialogsStartInTheFolderLastUsedForTheirKind) {
    QTemporaryDir files;
    ASSERT_TRUE(QDir().mkpath(files.filePath("lists")));
    const QString list = files.filePath("lists/t.kbe");
    vd::writeTaskListFile({taskLine(files.path(), "x")}, list);
    TForm1& f = open();
    // The working folder, taken from the session, to prove below that no dialog starts in it.
    const QString work = f.session().TempRep;
    QStringList starts;
    QString answer;
    // `answer` is captured by reference, so the test can change later what the same prompt
    // returns. An empty answer stands for a cancelled dialog.
    vdtest::editPrompts(f, [&](TForm1::Prompts& p) {
        p.askOpenFile = [&](const QString&, const QString&, const QString& start) {
            starts << start;
            return answer;
        };
        // Opening and saving share one recorder: both get the start as third argument and return
        // one path.
        p.askSaveFile = p.askOpenFile;
        // Choosing several files returns a list, so it needs a recorder of its own; this one
        // always cancels.
        p.askOpenFiles = [&](const QString&, const QString&, const QString& start) {
            starts << start;
            return QStringList{};
        };
    });

    // Nothing used yet: every dialog starts in the user's folders, never the working one.
    const struct {
        // Names the row in a failure message; nothing else depends on it.
        const char* name;
        std::function<void()> run;
    } dialogs[] = {
        {"sources", [&] { f.browseSources(); }},
        {"destination", [&] { f.browseDestination(); }},
        {"open task list", [&] { f.openTaskList(); }},
        {"save task list", [&] { f.saveTaskList(); }},
        {"open settings", [&] { f.openSettings(); }},
        {"save settings", [&] { f.saveSettings(); }},
        {"repair", [&] { f.repairSync(); }},
        {"upright", [&] { f.playUpright(); }},
        {"subtitles", [&] { f.chooseSubtitles(); }},
    };
    // Asked from the program's own helper, so the test holds on machines with different user
    // folders.
    const QString home = vd::defaultDialogFolder();
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        starts.clear();
        d.run();
        // Exactly one dialog per command: none would leave starts[0] unreadable, and two would
        // mean a second question after a cancelled one.
        ASSERT_EQ(starts.size(), 1);
        // The slash matters: with home /home/ann, /home/ann/Videos passes while the neighbour
        // /home/annex does not.
        EXPECT_TRUE(starts[0] == home || starts[0].startsWith(home + "/"))
            << starts[0].toStdString();
        EXPECT_FALSE(starts[0].startsWith(work)) << starts[0].toStdString();
    }

    // A task list opened from a folder: the task-list dialogs start there next time, also
    // after a restart; the other kinds keep their own.
    answer = list;
    // The one dialog in this test that is answered with a file; it is what makes the program
    // remember the "lists" folder.
    f.openTaskList();
    // From here on the dialogs are cancelled again. The folder has to survive that too, as the
    // second round still expects it.
    answer.clear();
    // Round 0 uses the window already open, round 1 a restarted one. After open() the reference
    // `f` is dangling, so the second round works through `g` alone.
    for (int restart = 0; restart < 2; ++restart) {
        TForm1& g = restart ? open() : f;
        if (restart)
            vdtest::editPrompts(g, [&](TForm1::Prompts& p) {
                // open() has put the default prompts back, so the recorder is installed anew. The
                // prompt for several files is left out because no source is browsed in this loop.
                p.askOpenFile = [&](const QString&, const QString&, const QString& start) {
                    starts << start;
                    return QString();
                };
                p.askSaveFile = p.askOpenFile;
            });
        starts.clear();
        g.openTaskList();
        g.saveTaskList();
        g.openSettings();
        // In call order: opening starts in the remembered folder, saving in the same folder with a
        // proposed file name added, and settings still at home because no settings file was ever
        // chosen.
        EXPECT_EQ(starts, (QStringList{files.filePath("lists"),
                                       files.filePath("lists/Taches Velmora Dazivedi.kbe"), home}));
    }
}

// One run with a good, a failed and a stopped task is shown in two languages, so that summary,
// verdicts, buttons and log can be compared as whole texts.
TEST_F(DesktopHabits, ReportLeadsWithTheVerdictsInTheInterfaceLanguage) {
    QTemporaryDir files;
    TForm1& f = open();
    TForm8* report = windows->report.get();
    const QString good = files.filePath("good_Vorlin.avi");
    // Of the three outputs this one alone exists as a file at first; the failed task's file is
    // added at the end of the test.
    writeFile(good, "encoded");
    vd::TaskResult ok{good, true, {}};
    // The message has two parts: the program's own words, which the German report translates, and
    // the encoder's "Cannot open file", which stays as it was said in both languages.
    vd::TaskResult failed{files.filePath("bad_Vorlin.avi"), false,
                          "the source does not exist; the encoder said: Cannot open file"};
    vd::TaskResult stopped{files.filePath("cut_Vorlin.avi"), false, "stopped before the end"};
    // Set apart from the failure flag: both tasks count as not done, but the summary must say 1
    // failed and 1 stopped, not 2 failed.
    stopped.stopped = true;
    // Progress lines stand on both sides of "Skipping frame!", so the check on the log shows that
    // the lines are filtered singly and what lies between them is kept.
    const QStringList log = {"MEncoder 1.5", "Pos:   1.0s     25f ( 4%)", "Skipping frame!",
                             "Pos:   2.0s     50f ( 8%)", "Video stream: 25 fps"};
    QStringList played, opened;
    // The report hands playing and opening to these functions, so the clicks below are recorded
    // and no player or file manager starts.
    report->onPlayOutput = [&](const QString& file) { played << file; };
    report->openFolder = [&](const QString& folder) { opened << folder; };

    const struct {
        const char* code;
        QString summary;
        QStringList verdicts;
        const char *folder, *play, *lastLogLine;
    } languages[] = {
        {"de",
         "1 Auftrag wurde kodiert, 1 fehlgeschlagen, 1 angehalten",
         {"good_Vorlin.avi: OK",
          "bad_Vorlin.avi: FEHLGESCHLAGEN: die Quelle existiert nicht; der Kodierer meldete: "
          "Cannot open file",
          "cut_Vorlin.avi: angehalten"},
         "Ordner öffnen",
         "Abspielen",
         "cut_Vorlin.avi: ANGEHALTEN: vor dem Ende angehalten"},
        {"en",
         "1 task has been encoded, 1 failed, 1 stopped",
         {"good_Vorlin.avi: OK",
          "bad_Vorlin.avi: FAILED: the source does not exist; the encoder said: Cannot open file",
          "cut_Vorlin.avi: stopped"},
         "Open the folder",
         "Play",
         "cut_Vorlin.avi: STOPPED: stopped before the end"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.code);
        // The language is switched before the report is filled; the results themselves are the
        // same English ones in both rounds.
        ASSERT_TRUE(Apply_Language(windows->forLanguage(), l.code));
        // The state in which the report finds the main window. Closing the report has to undo it,
        // which the end of the loop checks.
        f.setEnabled(false); // as a batch leaves it
        report->showRunReport(3, log, {ok, failed, stopped}, true);
        EXPECT_EQ(report->summaryLabel->text(), l.summary);
        // One line per task, in the order in which the results were passed.
        EXPECT_EQ(report->verdictLabel->text(), l.verdicts.join('\n'));
        EXPECT_EQ(report->folderButton->text(), QString::fromUtf8(l.folder));
        EXPECT_EQ(report->playButton->text(), QString::fromUtf8(l.play));
        // The verdicts lead; every button is below them and inside the window.
        for (QPushButton* b :
             {report->folderButton, report->playButton, report->logButton, report->closeButton}) {
            EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
            // y() and geometry() are relative to the parent widget, so this comparison holds as
            // long as the buttons and the label share one.
            EXPECT_GT(b->y(), report->verdictLabel->geometry().bottom());
            EXPECT_TRUE(report->rect().contains(b->geometry()));
            // Either is enough: a visible text or an accessible name.
            EXPECT_FALSE(b->accessibleName().isEmpty() && b->text().isEmpty());
        }
        shoot(report, (std::string("report-") + l.code).c_str());

        // Emptied per language, so the lists below hold exactly the clicks of this round.
        played.clear();
        opened.clear();
        QTest::mouseClick(report->playButton, Qt::LeftButton);
        QTest::mouseClick(report->folderButton, Qt::LeftButton);
        // Three results, yet one file is played: the output that was really encoded.
        EXPECT_EQ(played, QStringList{good});
        // The folder is opened once, although all three outputs lie in it.
        EXPECT_EQ(opened, QStringList{files.path()});

        // The log, one click away: no progress lines, the verdicts at its end.
        QTest::mouseClick(report->logButton, Qt::LeftButton);
        const QString text = report->logText->toPlainText();
        EXPECT_FALSE(text.contains("Pos:")) << text.toStdString();
        EXPECT_TRUE(text.contains("Skipping frame!"));
        // The stopped task came last in the results, so its verdict closes the log. Unlike the
        // short line in the report, it carries the reason.
        EXPECT_TRUE(text.endsWith(QString::fromUtf8(l.lastLogLine))) << text.toStdString();
        report->close();
        EXPECT_TRUE(f.isEnabled());
    }

    // Nothing encoded this run: no play of an earlier file under a failed task's name.
    writeFile(failed.output, "earlier");
    report->showRunReport(1, log, {failed}, false);
    EXPECT_FALSE(report->playButton->isEnabled());
    EXPECT_TRUE(report->folderButton->isEnabled());
    report->close();
}

namespace {

// Tab (Shift+Tab when `back`) from the first control of the chain (the last) until the
// focus comes back to it: the names on the way. Each focused control is visible and
// enabled, and the ring is drawn around it.
QStringList tabWalk(QWidget* window, vd::KeyboardReach* reach, bool back = false) {
    // Refreshing comes first because the chain depends on what is visible and enabled at this
    // moment. An empty chain gives an empty list, which a caller comparing names will notice.
    QStringList seen;
    reach->refresh();
    const QList<QWidget*> chain = reach->chain();
    if (chain.isEmpty())
        return seen;
    QWidget* start = back ? chain.last() : chain.first();
    // Focus is given with the reason a Tab key would have, since the ring is checked from the
    // first control on.
    start->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    // With controls A, B and C the steps see A, B, C and then A again, where the loop ends with
    // three names. The 200 is a stop for a focus that circles without coming back to the start.
    for (int i = 0; i < 200; ++i) {
        QWidget* now = QApplication::focusWidget();
        // In the first step the focus is at the start by design, hence i > 0. No focus at all also
        // ends the walk, and the names then come out too few.
        if (!now || (i > 0 && now == start))
            break;
        seen << now->objectName();
        EXPECT_TRUE(now->isVisible() && now->isEnabled()) << now->objectName().toStdString();
        // Brought into window coordinates, because the ring's geometry is compared with it and
        // controls may sit in nested panels.
        const QRect at(now->mapTo(window, QPoint(0, 0)), now->size());
        QWidget* ring = reach->focusRing();
        EXPECT_TRUE(ring->isVisible() && ring->geometry().contains(at))
            << now->objectName().toStdString();
        // Sent to the focused control itself. Qt reads Tab with Shift as a step backwards.
        QTest::keyClick(now, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    }
    return seen;
}

// For the main window, walked forwards.
QStringList tabWalk(TForm1& f) {
    return tabWalk(&f, f.keyboardReach());
}

// Names of the controls (focusable, or a gauge read out) that assistive tools find without
// a name.
void unnamed(QAccessibleInterface* node, QStringList& out) {
    // Ends the recursion: the query for a window and the one for a child may both yield no
    // interface.
    if (!node)
        return;
    const QAccessible::State state = node->state();
    // A progress bar takes no focus but its value is read out, so it needs a name as well.
    const bool control = state.focusable || node->role() == QAccessible::ProgressBar;
    // A name of blanks counts as none. Invisible controls are not reported, but their children are
    // still visited below.
    if (control && !state.invisible && node->text(QAccessible::Name).trimmed().isEmpty())
        out << (node->object() ? node->object()->objectName() : QString("?"));
    for (int i = 0; i < node->childCount(); ++i)
        unnamed(node->child(i), out);
}

} // namespace

// Three states of one window are walked in turn: as opened, with the audio panel slid in, and with
// the task panel folded away. Each state starts from the one before.
TEST_F(DesktopHabits, TabGoesThroughWhatIsSeenInReadingOrder) {
    TForm1& f = open();
    f.activateWindow();
    // Without an active window Qt reports no focus widget, and each walk would end at its first
    // step.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // The left column top to bottom, then the right one; the task panel covers the
    // advanced options, the audio panel is out of sight.
    const QStringList reading = {
        "Edit4",      "Button1",    "dxButton21", "dxButton17", "Edit5",      "dxButton2",
        "ScrollBar1", "ScrollBar4", "dxButton6",  "ScrollBar2", "ScrollBar5", "Label30",
        "ScrollBar6", "ScrollBar7", "dxButton11", "dxButton16", "dxButton3",  "dxButton1",
        "dxButton12", "dxButton13", "dxButton15", "dxButton5",  "dxButton7",  "dxButton10",
        "dxButton8",  "dxButton9",  "dxButton4",  "dxButton14", "Label37"};
    QStringList expected;
    // Controls that are off at the start are taken out, since the walk skips them. Each name must
    // exist in the window, as the result of findChild is used unchecked.
    for (const QString& name : reading)
        if (f.findChild<QWidget*>(name)->isEnabled())
            expected << name;
    // The whole sequence is compared, so one control too many fails as surely as one missing or
    // out of place.
    EXPECT_EQ(tabWalk(f), expected);
    control<QScrollBar>(f, "ScrollBar1")->setFocus(Qt::TabFocusReason);
    shoot(&f, "main-focus-on-a-slider");

    // The audio panel slid in by keyboard: its sliders are reached, those it covers not.
    auto* handle = control<QLabel>(f, "Label30");
    handle->setFocus(Qt::TabFocusReason);
    QTest::keyClick(handle, Qt::Key_Space);
    // The panel moves while this timer runs; a walk started earlier would see a half-open panel.
    // It fails if the timer has not stopped within Qt's default wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control<QTimer>(f, "Timer3")->isActive(); }));
    // Lets events still queued from the slide take effect before the walk reads what is visible.
    QCoreApplication::processEvents();
    QStringList walk = tabWalk(f);
    for (const char* name : {"ScrollBar9", "ScrollBar8", "ScrollBar3"})
        EXPECT_TRUE(walk.contains(name)) << name;
    // Both were in the reading list at the start; the panel now lies over them.
    for (const char* name : {"ScrollBar2", "ScrollBar5"})
        EXPECT_FALSE(walk.contains(name)) << name;

    // The task panel folded away: the advanced options it covered are reached, in rows.
    QTest::mouseClick(control<QPushButton>(f, "dxButton14"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control<QTimer>(f, "Timer1")->isActive(); }));
    QCoreApplication::processEvents();
    walk = tabWalk(f);
    const QStringList options = {"sCheckBox1",  "dxCheckbox12", "dxCheckbox1",
                                 "dxCheckbox8", "dxButton20",   "dxButton19"};
    // Positions must rise from one option to the next, with other controls allowed between them.
    // Starting at -1 also catches an absent first option: indexOf gives -1, which is not greater
    // than -1.
    qsizetype last = -1;
    for (const QString& name : options) {
        const qsizetype at = walk.indexOf(name);
        EXPECT_GT(at, last) << name.toStdString() << " in " << walk.join(' ').toStdString();
        last = at;
    }
}

// Goes through the tree that assistive tools see, not through the Tab chain, so it also finds what
// the keyboard cannot reach.
TEST_F(DesktopHabits, EveryFocusableControlHasAName) {
    TForm1& f = open();
    const struct { const char* code; } languages[] = {{"en"}, {"de"}, {"he"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.code);
        ASSERT_TRUE(Apply_Language(windows->forLanguage(), l.code));
        // Brings the keyboard order up to date after the texts have changed, before the tree is
        // read.
        f.keyboardReach()->refresh();
        QStringList missing;
        unnamed(QAccessible::queryAccessibleInterface(&f), missing);
        EXPECT_EQ(missing, QStringList{});
        // The report with all its buttons.
        TForm8* report = windows->report.get();
        QTemporaryDir files;
        writeFile(files.filePath("a.avi"), "x");
        // One good task whose file exists, so that the report comes up with its buttons in use.
        report->showRunReport(1, {}, {vd::TaskResult{files.filePath("a.avi"), true, {}}});
        missing.clear();
        unnamed(QAccessible::queryAccessibleInterface(report), missing);
        EXPECT_EQ(missing, QStringList{});
        report->close();
    }
    // A name follows the language of its caption.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(control<QScrollBar>(f, "ScrollBar1"))
                  ->text(QAccessible::Name),
              control<QLabel>(f, "Label4")->text());
}

TEST_F(DesktopHabits, EnterAndEscapeInTheDialogs) {
    open();
    TForm5* streams = windows->streams.get();
    const QStringList entries = {"0: English (mp3)", "1: Deutsch (ac3)"};
    // Enter takes the current entry; Escape closes without a choice.
    const struct {
        // Qt has two codes for this key: Key_Return on the main block and Key_Enter on the number
        // pad. Both must work.
        int key;
        QString chosen;
    } keys[] = {{Qt::Key_Return, entries[1]}, {Qt::Key_Enter, entries[1]}, {Qt::Key_Escape, ""}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        // chooseAudio returns only when the window closes, so the key press is queued beforehand
        // and runs in the dialog's own event loop. A key that did not close the window would leave
        // the test waiting.
        QTimer::singleShot(0, streams, [&] {
            // The second row, so that the result shows the current entry was taken and not simply
            // the first.
            streams->audioStreamList->setCurrentRow(1);
            streams->audioStreamList->setFocus();
            QTest::keyClick(streams->audioStreamList, Qt::Key(k.key));
        });
        // For Return and Enter this is "1: Deutsch (ac3)", for Escape the empty string, although
        // the same row was selected.
        EXPECT_EQ(streams->chooseAudio(entries), k.chosen);
        EXPECT_FALSE(streams->isVisible());
    }

    // The help and file-information windows: Enter and Escape close them.
    for (QDialog* window : {static_cast<QDialog*>(windows->help.get()),
                            static_cast<QDialog*>(windows->fileInfo.get())})
        for (const int key : {Qt::Key_Escape, Qt::Key_Return}) {
            SCOPED_TRACE(window->objectName().toStdString());
            // Shown without waiting for a result, so the key can be sent directly in the next
            // line.
            window->show();
            QTest::keyClick(window, Qt::Key(key));
            EXPECT_FALSE(window->isVisible()) << key;
        }

    // The report: Escape closes, Enter closes unless a button has the focus.
    TForm8* report = windows->report.get();
    QStringList played;
    report->onPlayOutput = [&](const QString& file) { played << file; };
    QTemporaryDir files;
    writeFile(files.filePath("a.avi"), "x");
    for (const int key : {Qt::Key_Escape, Qt::Key_Return}) {
        report->showRunReport(1, {}, {vd::TaskResult{files.filePath("a.avi"), true, {}}});
        ASSERT_TRUE(report->isVisible());
        // Takes the focus off the buttons. With the play button focused, as the report opens,
        // Return would not test the closing.
        report->summaryLabel->setFocus();
        QTest::keyClick(report, Qt::Key(key));
        EXPECT_FALSE(report->isVisible()) << key;
    }
    // The report was closed twice, once with Return, and nothing was played: the key did not reach
    // the play button.
    EXPECT_TRUE(played.isEmpty());
    // The report opens with the play button focused: Space plays.
    report->showRunReport(1, {}, {vd::TaskResult{files.filePath("a.avi"), true, {}}});
    // Checked first because the Space below is sent to that button directly and would press it
    // wherever the focus was.
    ASSERT_EQ(report->focusWidget(), report->playButton);
    QTest::keyClick(report->playButton, Qt::Key_Space);
    EXPECT_EQ(played, QStringList{files.filePath("a.avi")});
    report->close();
}

// Each row opens one window in one state, and one loop applies the same checks to all: the set of
// controls, their order, the way back, the direction along a row and the names.
TEST_F(DesktopHabits, EveryWindowWalksInReadingOrderWithNamedControls) {
    TForm1& f = open();
    QTemporaryDir files;
    writeFile(files.filePath("a.avi"), "x");
    // The file exists and the task is good, so the play button is on and belongs to the walk.
    const QList<vd::TaskResult> done = {vd::TaskResult{files.filePath("a.avi"), true, {}}};
    TForm5* streams = windows->streams.get();
    TForm8* report = windows->report.get();
    TForm12* picture = windows->picture.get();
    report->onPlayOutput = [](const QString&) {};
    PictureHost host;
    host.session = &f.session();
    picture->setHost(host);

    // A null list means a layout without a choice to make.
    const auto showStreams = [&](vd::StreamLayout layout, QListWidget* list) {
        streams->applyLayout(layout);
        if (list) { // a choice made, so that its apply button is on
            // Filled once: the same window is opened again for each language, and the entries
            // would otherwise pile up.
            if (list->count() == 0)
                list->addItems({"0: English", "1: Deutsch"});
            list->setCurrentRow(0);
        }
        // Comes after the selection, which decides whether an apply button is on, and so whether
        // the walk meets it.
        streams->updateApplyButtons();
        streams->show();
        return streams;
    };
    const auto showPicture = [&](PictureMode mode) {
        // As the main window opens it: no maximising of a cut.
        picture->maximiseButton->setVisible(mode == PictureMode::Resize);
        // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(picture->setupForm(mode));
        picture->show();
        return picture;
    };
    // The buttons that both modes of the picture window share, joined into two of the rows below.
    const QStringList seekRow = {"futureImage1", "futureImage7", "futureImage6", "futureImage12"};
    const struct {
        const char* name;
        std::function<SecondaryWindow*()> open;
        QStringList reading; // in English
    } cases[] = {
        {"progress",
         [&] {
             windows->progress->show();
             return windows->progress.get();
         },
         {"dxCheckbox3", "ComboBox1", "Button1", "futureImage16"}},
        {"audio stream",
         [&] { return showStreams(vd::StreamLayout::Audio, streams->audioStreamList); },
         {"ListBox1", "dxButton1"}},
        {"disc subtitles",
         [&] { return showStreams(vd::StreamLayout::DvdSubtitles, streams->dvdSubtitleList); },
         {"ListBox2", "dxButton2"}},
        {"file subtitles",
         [&] { return showStreams(vd::StreamLayout::FileSubtitles, streams->subtitleStreamList); },
         {"ListBox3", "Edit1", "dxButton5", "ComboBox3", "ComboBox2", "dxButton2"}},
        {"subtitle font",
         [&] { return showStreams(vd::StreamLayout::ExternalFile, nullptr); },
         {"Edit1", "dxButton5", "ComboBox3", "ComboBox2", "dxButton3"}},
        {"help",
         [&] {
             windows->help->show();
             return windows->help.get();
         },
         {"Memo1", "ComboBox1", "dxButton4", "dxButton3", "dxButton5", "dxButton6", "dxButton15",
          "dxCheckbox1", "dxButton1"}},
        // A panel at a time, then the buttons under the panels.
        {"file information",
         [&] {
             windows->fileInfo->show();
             return windows->fileInfo.get();
         },
         {"Edit2",  "Edit9",  "Edit5",  "Edit6",  "Edit7",      "Edit4",    "Edit12",
          "Edit14", "Edit16", "Edit17", "Edit23", "Edit10",     "Edit15",   "Edit13",
          "Edit8",  "Edit11", "Edit1",  "Edit3",  "dxButton13", "dxButton5"}},
        {"report",
         [&] {
             report->showRunReport(1, {"MEncoder"}, done);
             return report;
         },
         {"dxButton20", "dxButton21", "dxButton17", "dxButton5"}},
        {"report log",
         [&] {
             report->showRunReport(1, {"MEncoder"}, done);
             // Swaps the verdict view for the log: the walk then has the text and the close
             // button, and the other three buttons are gone.
             report->showLog();
             return report;
         },
         {"Memo1", "dxButton5"}},
        {"resize", [&] { return showPicture(PictureMode::Resize); },
         QStringList{"futureImage4", "futureImage5", "futureImage2", "futureImage3", "TrackBar1",
                     "TrackBar2", "dxCheckbox1", "dxButton4", "dxButton1"} +
             seekRow + QStringList{"dxButton3"}},
        {"cut", [&] { return showPicture(PictureMode::Cut); },
         seekRow + QStringList{"dxButton2", "dxButton3"}},
    };

    // English last: the application's direction follows the language.
    for (const char* code : {"he", "de", "en"}) {
        // Switched once per round with the windows hidden; each case then opens its window in the
        // new language.
        ASSERT_TRUE(Apply_Language(windows->forLanguage(), code));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(code) + " " + c.name);
            SecondaryWindow* w = c.open();
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            const QStringList walk = tabWalk(w, w->keyboardReach());
            // Every control a user sees, once a round, whatever the language.
            QStringList sorted = walk, expected = c.reading;
            // Sorted copies are compared first, so a control that is missing or met twice is
            // reported apart from a wrong order. `walk` keeps its order for the checks below.
            sorted.sort();
            expected.sort();
            EXPECT_EQ(sorted.join(' ').toStdString(), expected.join(' ').toStdString());
            // The exact order is laid down for English. The other languages are held to the same
            // set and to the rule about rows further down.
            if (QString(code) == "en") {
                EXPECT_EQ(walk.join(' ').toStdString(), c.reading.join(' ').toStdString());
            }
            // Shift+Tab goes the same way back.
            QStringList back = tabWalk(w, w->keyboardReach(), true);
            // For a walk A B C the way back is C B A; reversed, it must equal the first walk.
            std::reverse(back.begin(), back.end());
            EXPECT_EQ(back.join(' ').toStdString(), walk.join(' ').toStdString());
            // Along a row, in the reading direction.
            const bool rtl = w->layoutDirection() == Qt::RightToLeft;
            EXPECT_EQ(rtl, QString(code) == "he");
            // Compares each control with the one before it, so a walk of one control has no pair
            // to check. The lookup goes by name, which requires names to be unique within a
            // window.
            for (qsizetype i = 1; i < walk.size(); ++i) {
                const QWidget* a = w->findChild<QWidget*>(walk[i - 1]);
                const QWidget* b = w->findChild<QWidget*>(walk[i]);
                const QPoint am = a->mapTo(w, a->rect().center());
                const QPoint bm = b->mapTo(w, b->rect().center());
                // Two neighbours form a row if they share a parent and their centres differ by at
                // most 4 pixels in height. Centres at (40,100) and (90,102) are one row: fine from
                // left to right since 40 < 90, wrong in Hebrew. Steps to another row or panel are
                // left alone.
                if (a->parentWidget() == b->parentWidget() && std::abs(am.y() - bm.y()) <= 4) {
                    EXPECT_TRUE(rtl ? am.x() > bm.x() : am.x() < bm.x())
                        << walk[i - 1].toStdString() << " before " << walk[i].toStdString();
                }
            }
            QStringList missing;
            unnamed(QAccessible::queryAccessibleInterface(w), missing);
            EXPECT_EQ(missing.join(' ').toStdString(), "");

            const QList<QWidget*> chain = w->keyboardReach()->chain();
            // For the picture only: a control in the middle of the chain gets the focus, so that
            // the shot shows the ring.
            if (!chain.isEmpty())
                chain[chain.size() / 2]->setFocus(Qt::TabFocusReason);
            // The ring has to be moved and drawn before the window is grabbed.
            QCoreApplication::processEvents();
            // The case "audio stream" in German gives the name "audio-stream-de".
            shoot(w, (QString("%1-%2").arg(c.name, code).replace(' ', '-')).toUtf8().constData());
            w->hide();
            // The next case's window comes to the front from the main window, as a user
            // opens it.
            f.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        }
        // The names are in the interface language.
        if (QString(code) == "de") {
            // Read after all cases of the round, on the window that is reused in each language.
            EXPECT_EQ(picture->seekBackButton->accessibleName(), "8 Sekunden zurück");
        }
    }
}

// Each row opens a window, presses one key on one control, and says whether the window stays and
// what must have happened. The rows share the session and the recording lists, so their order
// matters.
TEST_F(DesktopHabits, EnterDoesTheDialogsActionAndEscapeLeavesIt) {
    TForm1& f = open();
    vd::Session& session = f.session();
    QTemporaryDir files;
    writeFile(files.filePath("a.avi"), "x");
    TForm2* progress = windows->progress.get();
    TForm5* streams = windows->streams.get();
    TForm6* help = windows->help.get();
    TForm8* report = windows->report.get();
    TForm12* picture = windows->picture.get();
    // Not emptied between the rows: a later check counts what earlier rows have added.
    QStringList applied, cuts, opened, played;
    PictureHost host;
    host.session = &session;
    host.sizeApplied = [&](const QString& label) { applied << label; };
    host.cutChanged = [&](qint64) { cuts << "changed"; };
    picture->setHost(host);
    help->openDocument = [&](const QString& path) { opened << path; };
    report->onPlayOutput = [&](const QString& file) { played << file; };

    // Shows the disc subtitles with the second entry selected and returns the list as the control
    // to focus. The IFO file is not created in this test, so the list is filled by hand if it is
    // empty.
    const auto discSubtitles = [&]() -> QWidget* {
        streams->showSubtitles(vd::StreamLayout::DvdSubtitles, files.filePath("VTS_01_0.IFO"));
        if (streams->dvdSubtitleList->count() == 0)
            streams->dvdSubtitleList->addItems({"0: English", "1: Deutsch"});
        streams->dvdSubtitleList->setCurrentRow(1);
        return streams->dvdSubtitleList;
    };
    const auto pictureIn = [&](PictureMode mode, QWidget* focus) {
        // `mode` and `focus` are copied because they are parameters that end with the outer call,
        // while this function runs later. The rest is captured by reference and lives as long as
        // the test.
        return [&, mode, focus]() -> QWidget* {
            // Set before each opening, since the row that marks a cut may change them and the row
            // after it expects 5 and 10.
            session.Coup1 = "5";
            session.Coup2 = "10";
            EXPECT_TRUE(picture->setupForm(mode));
            picture->show();
            // Without a control, the window itself receives the key.
            return focus ? focus : picture;
        };
    };
    const struct {
        const char* name;
        SecondaryWindow* window;
        // Shows the window; the control to give the focus, none for the window's own.
        std::function<QWidget*()> open;
        int key;
        // Compared with the window's visibility right after the key.
        bool staysOpen;
        std::function<void()> check;
    } cases[] = {
        // A choice made in a list: Enter applies it, Escape leaves the earlier one.
        {"disc subtitle applied", streams, discSubtitles, Qt::Key_Return, false,
         [&] { EXPECT_NE(session.sub, "kept"); }},
        {"disc subtitle left", streams,
         [&] {
             QWidget* list = discSubtitles();
             // Written after the window is shown, so that opening cannot replace it. Escape has to
             // leave exactly this value although another entry is selected.
             session.sub = "kept";
             return list;
         },
         Qt::Key_Escape, false, [&] { EXPECT_EQ(session.sub, "kept"); }},
        {"subtitle font kept", streams,
         [&]() -> QWidget* {
             streams->showSubtitles(vd::StreamLayout::ExternalFile, files.filePath("a.srt"));
             return streams->fontSizeCombo;
         },
         Qt::Key_Enter, false, [] {}},
        // The picture window: Enter applies the size or sets the next cut mark; Escape
        // closes as the close box does, with the earlier size and cut kept.
        {"size applied", picture, pictureIn(PictureMode::Resize, picture->widthSlider),
         Qt::Key_Return, false, [&] { EXPECT_EQ(applied.size(), 1); }},
        {"size left", picture, pictureIn(PictureMode::Resize, picture->widthSlider), Qt::Key_Escape,
         false, [&] { EXPECT_EQ(applied.size(), 1); }},
        {"cut marked", picture, pictureIn(PictureMode::Cut, nullptr), Qt::Key_Return, true,
         [&] {
             // The button's caption tells which mark comes next, so this text means that Enter has
             // set the beginning.
             EXPECT_EQ(picture->cutMarkButton->text(), "Mark the end");
             // Puts the caption back, because the next row opens the same window.
             picture->cutMarkButton->setText("Mark the beginning");
         }},
        {"cut left", picture, pictureIn(PictureMode::Cut, nullptr), Qt::Key_Escape, false,
         [&] {
             EXPECT_EQ(session.Coup1, "5");
             EXPECT_EQ(session.Coup2, "10");
             // Holds for this row and the one before: setting the beginning alone does not report
             // a changed cut either.
             EXPECT_TRUE(cuts.isEmpty());
         }},
        // A stray key never stops an encode nor arms the power-off: the window opens with
        // the focus away from its stop button, also where an earlier batch left it there.
        {"progress Enter", progress,
         [&]() -> QWidget* {
             // Leaves the focus on the stop button and opens the window again, as after an earlier
             // batch. Returning none lets the loop use whatever control the window chose itself.
             progress->show();
             progress->stopButton->setFocus();
             progress->hide();
             progress->show();
             return nullptr;
         },
         Qt::Key_Return, true,
         [&] {
             EXPECT_FALSE(progress->powerOffCheck->isChecked());
             // A visible report would mean that the key had ended the run.
             EXPECT_FALSE(report->isVisible());
         }},
        {"progress Escape", progress,
         [&]() -> QWidget* {
             progress->show();
             // The harder case on purpose: even with the stop button focused, Escape must do
             // nothing.
             return progress->stopButton;
         },
         Qt::Key_Escape, true, [&] { EXPECT_FALSE(report->isVisible()); }},
        // Enter on a focused button presses that button, not the window's default.
        {"help guide", help,
         [&]() -> QWidget* {
             help->show();
             return help->guideButton;
         },
         Qt::Key_Return, true, [&] { EXPECT_EQ(opened.size(), 1); }},
        {"report play", report,
         [&]() -> QWidget* {
             report->showRunReport(1, {}, {vd::TaskResult{files.filePath("a.avi"), true, {}}});
             return report->playButton;
         },
         Qt::Key_Enter, true, [&] { EXPECT_EQ(played, QStringList{files.filePath("a.avi")}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs the row's preparation too, so it comes before the window is activated and the focus
        // is read.
        QWidget* focus = c.open();
        c.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.window));
        if (focus)
            focus->setFocus();
        else
            focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, Qt::Key(c.key));
        // Checked before the hide below, which would make every window look closed.
        EXPECT_EQ(c.window->isVisible(), c.staysOpen);
        c.check();
        c.window->hide();
        // The main window comes to the front between rows, so that the next wait is for a fresh
        // activation.
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
}
