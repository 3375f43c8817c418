// The progress and report windows offscreen, following real encodes: generated clips,
// task lines in the main window, the encode-all steps, then the real launcher, script
// interpreter and encoder front until the report window shows.
#include "gui/run/ProgressWindow.h"
#include "gui/app/MainWindow.h"
#include "gui/app/Windows.h"
#include "gui/run/ReportWindow.h"
#include "jobs/EncodingScript.h"
#include "jobs/TaskLine.h"
#include "platform/ProcessScan.h"
#include "platform/Store.h"
#include "platform/SystemUtils.h"
#include "run/BatchRunner.h"
#include "run/StepState.h"
#include "support/Media.h"
#include "support/QtApplicationEnv.h"
#include "support/WindowAccess.h"

#include <array>
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Readable values in failure messages.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// What the window showed while it ran, sampled by a timer of the test's own: the samples
// only come while the event loop runs, so their gaps show any wait inside a handler.
struct Sample {
    QString caption, label2;
    std::array<QString, 4> panels;
    int gauge = 0;
    bool operator==(const Sample&) const = default;
};
struct Watch {
    QList<Sample> seen; // each change once
    qint64 longestGapMs = 0;
    int samples = 0;
    qint64 elapsedMs = 0; // of the whole run

    QString dump() const {
        QStringList out;
        for (const Sample& s : seen)
            out << QString("%1 [%2] {%3|%4|%5|%6} %7")
                       .arg(s.caption, s.label2, s.panels[0], s.panels[1], s.panels[2], s.panels[3])
                       .arg(s.gauge);
        return out.join("\n");
    }
    bool any(const std::function<bool(const Sample&)>& pred) const {
        return std::any_of(seen.begin(), seen.end(), pred);
    }
};

struct ProgressTest : ::testing::Test {
    QTemporaryDir root;
    QTemporaryDir videos;
    std::unique_ptr<Windows> windows;
    TForm1* main = nullptr;
    TForm2* progress = nullptr;
    TForm8* report = nullptr;
    QStringList messages;

    void SetUp() override {
        ASSERT_TRUE(root.isValid() && videos.isValid());
        qputenv("VD_STORE", root.filePath("registry.sqlite3").toUtf8());
        qputenv("XDG_CACHE_HOME", root.filePath("cache").toUtf8());
        QDir().mkpath(root.filePath("picked"));
        TForm1::setStartFolderPicker([this](const QString&) { return root.filePath("picked"); });
        // Made and wired as the program's start does.
        windows = std::make_unique<Windows>(makeWindows(vd::StartRequest{}));
        main = windows->main.get();
        progress = windows->progress.get();
        report = windows->report.get();
        vdtest::editPrompts(*main, [this](TForm1::Prompts& p) {
            p.showMessage = [this](const QString& t, const QString& m) {
                messages << t + ": " + m;
            };
            p.askYesNo = [](const QString&, const QString&) { return false; };
        });
        main->show();
        main->FormActivate();
    }
    void TearDown() override {
        // Nothing of a failed run may go on encoding after the test.
        if (main && !main->session().TempRep.isEmpty())
            for (int i = 0; i < 3; ++i)
                vd::KillProcess("mencoder", main->session().TempRep);
        feeders.clear();
        main = nullptr;
        progress = nullptr;
        report = nullptr;
        windows.reset();
        TForm1::setStartFolderPicker(nullptr);
    }

    vd::Store store() const { return vd::Store(root.filePath("registry.sqlite3").toStdString()); }
    QString work(const char* name) const { return main->session().TempRep + "/" + name; }

    QString taskLine(const QString& name, double seconds, int width = 320, int height = 240) {
        const QString source = videos.filePath(name + ".avi");
        vdtest::makeClip(source, {.width = width, .height = height, .seconds = seconds});
        vd::TaskChoices c;
        c.source = source;
        c.destination = videos.filePath(name + "_Vorlin.avi");
        c.durationMs = static_cast<qint64>(seconds * 1000);
        return vd::buildNormalTaskLine(c);
    }

    vd::BatchRunner& runner() const { return main->runner(); }
    QTimer* Timer1() const { return runner().pollTimer(); }
    QTimer* Timer3() const { return runner().remainingTimer(); }

    // The encode-all command on these lines; returns them as prepared for the batch.
    QStringList encodeAll(const QStringList& lines) {
        main->session().taskList = lines;
        QStringList view;
        for (const QString& l : lines)
            view << vd::viewLineFromTask(l);
        main->setTaskView(view);
        main->encodeAll();
        // A source without readable headers (a growing stream) has its facts read first.
        EXPECT_TRUE(QTest::qWaitFor([&] { return runner().isRunning(); }, 20000))
            << messages.join(" | ").toStdString();
        EXPECT_FALSE(main->isEnabled());
        EXPECT_EQ(runner().state().fichier, main->session().lastOutputName);
        return vd::withProgressMarks(lines);
    }

    // Pumps the event loop until `done`, sampling the window every 50 ms.
    bool runUntil(const std::function<bool()>& done, Watch& w, int timeoutMs) {
        QElapsedTimer since;
        since.start();
        QTimer sampler;
        sampler.setInterval(50);
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            w.longestGapMs = std::max(w.longestGapMs, since.restart());
            ++w.samples;
            Sample now;
            now.caption = progress->windowTitle();
            now.label2 = progress->stepLabel->text();
            for (int i = 0; i < TForm2::kPanelCount; ++i)
                now.panels[static_cast<size_t>(i)] = progress->statusPanel(i)->text();
            now.gauge = progress->progressGauge->value();
            if (w.seen.isEmpty() || !(w.seen.last() == now))
                w.seen << now;
        });
        sampler.start();
        QElapsedTimer whole;
        whole.start();
        const bool ok = QTest::qWaitFor(done, timeoutMs);
        w.elapsedMs = whole.elapsed();
        return ok;
    }

    // A source that plays in real time: an MPEG stream that ffmpeg writes into a named
    // pipe at its own pace, so the encode lasts as long as the clip.
    QString liveTaskLine(const QString& name, double seconds) {
        const QString source = videos.filePath(name + ".mpg");
        feeders.push_back(std::make_unique<vdtest::LiveSource>(source, seconds));
        vd::TaskChoices c;
        c.source = source;
        c.destination = videos.filePath(name + "_Vorlin.avi");
        c.durationMs = static_cast<qint64>(seconds * 1000);
        return vd::buildNormalTaskLine(c);
    }
    std::vector<std::unique_ptr<vdtest::LiveSource>> feeders;

    QStringList reportLines() const { return report->logText->toPlainText().split('\n'); }
};

bool anyStartsWith(const QStringList& list, const QString& prefix) {
    return std::any_of(list.begin(), list.end(),
                       [&](const QString& s) { return s.startsWith(prefix); });
}

} // namespace

TEST_F(ProgressTest, TwoTasksChainToTheReport) {
    // Large and long enough pictures that each task lasts several polling ticks.
    const QStringList lines = {taskLine("one", 30, 1920, 1080), taskLine("two", 30, 1920, 1080)};
    encodeAll(lines);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->priorityCombo->count(), 3);
    EXPECT_EQ(progress->priorityCombo->currentText(), "Normal");
    EXPECT_TRUE(Timer3()->isActive());

    Watch w;
    ASSERT_TRUE(runUntil([&] { return report->isVisible(); }, w, 180000))
        << "messages: " << messages.join(" | ").toStdString();

    // Both tasks ran, one after the other, under their own names.
    for (const char* out : {"one_Vorlin.avi", "two_Vorlin.avi"})
        EXPECT_GT(QFileInfo(videos.filePath(out)).size(), 0) << out;
    SCOPED_TRACE(w.dump().toStdString());
    auto running = [](const Sample& s, const char* name) {
        static const QRegularExpression caption("^(\\d+)% - Encoding in progress - (.*)$");
        const auto m = caption.match(s.caption);
        return m.hasMatch() && m.captured(2) == name &&
               s.panels[3] == "Total : " + m.captured(1) + "%" && m.captured(1).toInt() == s.gauge;
    };
    const auto firstTwo = std::find_if(w.seen.begin(), w.seen.end(), [&](const Sample& s) {
        return running(s, "two_Vorlin.avi");
    });
    ASSERT_NE(firstTwo, w.seen.end());
    EXPECT_TRUE(std::any_of(w.seen.begin(), firstTwo,
                            [&](const Sample& s) { return running(s, "one_Vorlin.avi"); }));
    EXPECT_FALSE(std::any_of(firstTwo, w.seen.end(),
                             [&](const Sample& s) { return running(s, "one_Vorlin.avi"); }));
    EXPECT_TRUE(w.any([](const Sample& s) {
        return s.label2 == "Currently encoding : two_Vorlin.avi" &&
               s.panels[1].startsWith("Speed: ") && s.panels[1].endsWith(" fps");
    }));
    EXPECT_EQ(progress->stepLabel->toolTip(), "Currently encoding :two_Vorlin.avi");
    const QRegularExpression step("^Encoding [A-Za-z0-9 ]+ \\(\\d+\\.\\d\\d%\\)$");
    EXPECT_TRUE(w.any([&](const Sample& s) { return step.match(s.panels[0]).hasMatch(); }));
    // The projected size is shown for the last task of the batch only.
    EXPECT_TRUE(std::all_of(w.seen.begin(), firstTwo,
                            [](const Sample& s) { return s.panels[2].isEmpty(); }));
    const QRegularExpression size("^Estimated filesize: \\d+ Mo$");
    EXPECT_TRUE(std::any_of(firstTwo, w.seen.end(),
                            [&](const Sample& s) { return size.match(s.panels[2]).hasMatch(); }));
    // The second task carries the gauge on from the first one's mark; it rests at 0 at the end.
    EXPECT_TRUE(std::all_of(firstTwo, w.seen.end(), [&](const Sample& s) {
        return !running(s, "two_Vorlin.avi") || s.gauge >= 50;
    }));
    EXPECT_EQ(progress->progressGauge->value(), 0);
    EXPECT_FALSE(progress->isVisible());
    EXPECT_FALSE(Timer1()->isActive());
    EXPECT_FALSE(Timer3()->isActive());
    // No handler held the event loop while the encoder ran: at least half the samples of a
    // free loop came. The run lasts long enough to tell (a fast machine encodes both tasks
    // in well under a second).
    EXPECT_GT(w.elapsedMs, 400);
    EXPECT_GT(w.samples, w.elapsedMs / 100);
    EXPECT_LT(w.longestGapMs, 1500);

    // The step values are gone, the batch is no longer offered for resumption.
    vd::Store s = store();
    for (const char* name : {"Etat", "NumEtape", "EtapeEnCours"})
        EXPECT_FALSE(s.valueExists(vd::kProgramKey, name)) << name;
    EXPECT_FALSE(QFile::exists(work("korbTaches.txt")));

    // Compact report over the main window, not in the screen's corner; the main window
    // waits for it. The verdict on each task leads, the buttons follow in a row.
    EXPECT_LE((report->frameGeometry().center() - main->frameGeometry().center()).manhattanLength(),
              2);
    EXPECT_EQ(report->summaryLabel->text(), "2 tasks have been encoded");
    EXPECT_EQ(report->verdictLabel->text(), "one_Vorlin.avi: OK\ntwo_Vorlin.avi: OK");
    EXPECT_FALSE(report->logText->isVisible());
    for (QPushButton* b : {report->folderButton, report->playButton, report->logButton}) {
        EXPECT_TRUE(b->isVisible() && b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(b->y(), report->closeButton->y());
        EXPECT_LT(b->x(), report->closeButton->x());
    }
    EXPECT_GT(report->logButton->y(), report->verdictLabel->geometry().bottom());
    EXPECT_LE(report->closeButton->geometry().bottom(), report->height());
    EXPECT_FALSE(main->isEnabled());

    // The log: caption, device, the last task's script, both logs, no "stopped" line.
    const QStringList log = reportLines();
    ASSERT_GT(log.size(), 8);
    EXPECT_EQ(log[0], main->windowTitle());
    EXPECT_EQ(log[2], "    Template selected : Vorlin");
    EXPECT_TRUE(anyStartsWith(log, ">  ./mencoder \"" + videos.filePath("two.avi") + "\""))
        << log.join("\n").toStdString();
    for (const QString& l : log) {
        EXPECT_FALSE(l.contains("LauMin") || l.contains("echo") || l.contains(">> 1.txt"))
            << l.toStdString();
        EXPECT_FALSE(l.contains("stopped before the end"));
    }
    EXPECT_GE(log.count(QString(55, '~')), 4); // the separators, and the logs' own
    // Each output passed its check, and the log ends with the verdicts.
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{"one_Vorlin.avi: OK", "two_Vorlin.avi: OK"}));
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& l) {
        return l.startsWith("MEncoder");
    })) << "the encoder's own output belongs in the log";

    // Full log, then closing gives the main window back with its title.
    const QString title = main->windowTitle();
    QTest::mouseClick(report->logButton, Qt::LeftButton);
    EXPECT_EQ(report->size(), QSize(512, 469));
    EXPECT_TRUE(report->logText->isVisible());
    EXPECT_FALSE(report->summaryLabel->isVisible());
    EXPECT_FALSE(report->logButton->isVisible());
    EXPECT_EQ(report->closeButton->pos(), QPoint(368, 384));
    QTest::mouseClick(report->closeButton, Qt::LeftButton);
    EXPECT_FALSE(report->isVisible());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(main->windowTitle(), title);
}

TEST_F(ProgressTest, StopInTheMiddleEndsTheEncoderAndKeepsTheRest) {
    // The first task plays in real time, so it is surely stopped while it encodes.
    const QStringList lines = {liveTaskLine("long1", 60), taskLine("long2", 3)};
    // A complete earlier output of the stopped task's name stays whole.
    const QString earlier = videos.filePath("long1_Vorlin.avi");
    QFile::copy(videos.filePath("long2.avi"), earlier);
    QFile earlierFile(earlier);
    ASSERT_TRUE(earlierFile.open(QIODevice::ReadOnly));
    const QByteArray earlierBytes = earlierFile.readAll();
    earlierFile.close();
    const QStringList prepared = encodeAll(lines);
    const std::string folder = QDir(main->session().TempRep).absolutePath().toStdString();

    Watch w;
    ASSERT_TRUE(runUntil(
        [&] {
            return progress->statusPanel(0)->text().startsWith("Encoding ") &&
                   !vd::findProcesses("mencoder", folder).empty();
        },
        w, 60000))
        << "the first task never got going";
    QTest::qWait(1000); // well into the encode
    EXPECT_EQ(progress->stepLabel->text(), "Currently encoding : long1_Vorlin.avi");
    QTest::keyClick(progress, Qt::Key_Escape); // no way to stop by accident
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(Timer1()->isActive());
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(progress->stopButton, Qt::LeftButton);
    EXPECT_LT(clock.elapsed(), 3000) << "the stop must not hang the window";

    // Killed processes may linger a moment before they are gone from the list.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return vd::findProcesses("mencoder", folder).empty(); }, 5000));
    EXPECT_FALSE(progress->isVisible());
    EXPECT_FALSE(Timer1()->isActive());
    EXPECT_FALSE(Timer3()->isActive());
    ASSERT_TRUE(report->isVisible());
    // The stopped task is not counted as encoded, and the log names it.
    EXPECT_EQ(report->summaryLabel->text(), "0 tasks have been encoded, 1 stopped");
    EXPECT_EQ(report->verdictLabel->text(), "long1_Vorlin.avi: stopped");
    const QStringList log = reportLines();
    EXPECT_EQ(log.mid(log.size() - 3),
              (QStringList{"The encoding process was stopped before the end...", "",
                           "long1_Vorlin.avi: STOPPED: stopped before the end"}));
    EXPECT_EQ(store().readString(vd::kProgramKey, "Stopper"), "oui");

    // The interrupted task and the one after it wait for the next start.
    EXPECT_EQ(vd::readTaskListFile(work("korbTaches.txt")), prepared);
    EXPECT_EQ(main->session().taskList, QStringList{prepared[1]});
    EXPECT_FALSE(QFile::exists(videos.filePath("long2_Vorlin.avi")));
    ASSERT_TRUE(earlierFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlierFile.readAll(), earlierBytes);
    EXPECT_EQ(QDir(videos.path()).entryList({"*.partial.avi"}, QDir::Files | QDir::Hidden),
              QStringList{});

    // Closing the report leaves the progress window's stop alone.
    QTest::mouseClick(report->closeButton, Qt::LeftButton);
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(ProgressTest, PowerOffAtTheEndKeepsTheWindowTicking) {
    // The command only touches a file here; the second one is refused by the system.
    const QString marker = root.filePath("powered-off");
    const struct {
        const char* name;
        QString command;
    } cases[] = {
        {"accepted", "touch " + marker},
        {"refused", "sh -c \"touch '" + marker + "'; false\""},
    };
    const QByteArray saved = qgetenv("VD_POWEROFF_COMMAND");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(marker);
        qputenv("VD_POWEROFF_COMMAND", c.command.toUtf8());
        progress->powerOffCheck->setChecked(true);
        encodeAll({taskLine(QString("off_") + c.name, 2)});
        Watch w;
        ASSERT_TRUE(runUntil([&] { return QFile::exists(marker); }, w, 120000));
        EXPECT_FALSE(QFile::exists(work("korbTaches.txt")));
        // No report: the window stays with its last texts and goes on polling.
        QTest::qWait(1500);
        EXPECT_FALSE(report->isVisible());
        EXPECT_TRUE(progress->isVisible());
        EXPECT_TRUE(Timer1()->isActive());
        EXPECT_TRUE(progress->windowTitle().endsWith("off_" + QString(c.name) + "_Vorlin.avi"))
            << progress->windowTitle().toStdString();
        Timer1()->stop();
        progress->hide();
    }
    qputenv("VD_POWEROFF_COMMAND", saved);
}

TEST_F(ProgressTest, PreviewMarkShowsTheReportUnchanged) {
    report->summaryLabel->setText("kept");
    report->logText->setPlainText("earlier log");
    main->workbench().setPreviewMark(true);
    EXPECT_FALSE(progress->powerOffCheck->isEnabled());
    main->setEnabled(false);
    progress->show();
    progress->close();
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->summaryLabel->text(), "kept");
    EXPECT_EQ(report->logText->toPlainText(), "earlier log");
    EXPECT_FALSE(main->isEnabled());
    // The report window ends the preview mark when it closes.
    report->close();
    EXPECT_TRUE(progress->powerOffCheck->isEnabled());
    EXPECT_TRUE(main->isEnabled());
    // A closing program closes the progress window without a report or a stop mark.
    vd::Store s = store();
    s.deleteValue(vd::kProgramKey, "Stopper");
    main->setWindowTitle("Fermer");
    progress->show();
    progress->close();
    EXPECT_FALSE(report->isVisible());
    EXPECT_FALSE(s.valueExists(vd::kProgramKey, "Stopper"));
}
