// The progress window hidden in a real notification area (a tray on a private X server) and
// brought back by a click on its icon.
#include "gui/run/ProgressWindow.h"
#include "gui/run/ReportWindow.h"
#include "jobs/EncodingScript.h"
#include "jobs/TaskLine.h"
#include "run/BatchRunner.h"
#include "support/Media.h"
#include "support/ProgramWindows.h"
#include "support/QtApplicationEnv.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWindow>

namespace {

// The toolkit draws the icon in a small window of its own inside the tray.
QWidget* trayIconWidget() {
    for (QWidget* w : QApplication::allWidgets())
        if (qstrcmp(w->metaObject()->className(), "QSystemTrayIconSys") == 0 && w->isVisible())
            return w;
    return nullptr;
}

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(50);
    return done();
}

// The icon's window once the tray shows it. A tray that has only just started can miss the
// icon's request to dock: the icon asks again.
QWidget* embeddedIcon(TForm2* progress) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        QPointer<QWidget> icon;
        if (!waitFor([&] { return (icon = trayIconWidget()) != nullptr; }, 5000))
            continue;
        if (waitFor(
                [&] { return icon && icon->windowHandle() && icon->windowHandle()->isExposed(); },
                5000))
            return icon;
        progress->trayIcon->hide();
        progress->trayIcon->show();
    }
    return nullptr;
}

// One tray for the suite: the toolkit keeps to the notification area it found first.
class Tray : public vdtest::ProgramWindows {
protected:
    static inline QProcess* tray = nullptr;
    static void TearDownTestSuite() {
        if (!tray)
            return;
        tray->kill();
        tray->waitForFinished(3000);
        delete tray;
        tray = nullptr;
    }
    // An encode-all that keeps running: its encoder only waits.
    void startWaitingBatch() {
        const QString slow = root.filePath("slow-encoder.sh");
        {
            QFile f(slow);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\nexec sleep 120\n");
            f.close();
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        }
        qputenv("VD_REAL_MENCODER", slow.toUtf8());
        vd::TaskChoices c;
        c.source = root.filePath("media/clip.avi");
        vdtest::makeClip(c.source);
        c.destination = root.filePath("media/clip_Vorlin.avi");
        c.durationMs = 3000;
        const QStringList lines = {vd::buildNormalTaskLine(c)};
        w->session().taskList = lines;
        w->setTaskView({vd::viewLineFromTask(lines[0])});
        w->encodeAll();
        ASSERT_TRUE(w->runner().isRunning()) << messages.join(" | ").toStdString();
    }
    void TearDown() override {
        qunsetenv("VD_REAL_MENCODER");
        vdtest::ProgramWindows::TearDown();
    }
    void startTray() {
        if (!tray) {
            tray = new QProcess;
            tray->start("trayer", {});
        }
        ASSERT_TRUE(tray->waitForStarted()) << "trayer is needed";
        ASSERT_TRUE(waitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000));
    }
};

// A click brings the windows back; a right click opens the icon's menu, whose first entry
// does the same. The program's own icon is shown, not a generic one.
TEST_F(Tray, ClickOrMenuBringsTheWindowsBack) {
    startTray();
    makeProgramWindows();
    showMainWindow();

    for (Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton}) {
        SCOPED_TRACE(button == Qt::RightButton ? "right" : "left");
        progress->show();
        progress->hideInTray();
        EXPECT_FALSE(progress->isVisible());
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(progress->trayIcon->icon().isNull());
        EXPECT_FALSE(progress->trayIcon->icon().availableSizes().isEmpty())
            << "a drawn icon of ours, not a theme's stand-in";
        // A loaded machine may take a while to embed the icon.
        QWidget* icon = embeddedIcon(progress);
        ASSERT_TRUE(icon);
        QTest::mouseClick(icon, button);
        if (button == Qt::RightButton) {
            ASSERT_TRUE(waitFor([&] { return progress->trayMenu->isVisible(); }, 5000));
            EXPECT_FALSE(progress->isVisible());
            QStringList entries;
            for (QAction* a : progress->trayMenu->actions())
                if (!a->isSeparator())
                    entries << a->text();
            EXPECT_EQ(entries,
                      QStringList({"Show Velmora Dazivedi", progress->stopButton->text(), "Quit"}));
            progress->trayMenu->hide();
            progress->trayShowAction->trigger();
        }
        EXPECT_TRUE(waitFor([&] { return progress->isVisible() && w->isVisible(); }, 5000));
        EXPECT_FALSE(progress->Iconify);
        EXPECT_TRUE(waitFor([] { return trayIconWidget() == nullptr; }, 5000));
    }
}

// Quit from the icon's menu ends the program's run: the encoder stops, the main window closes.
TEST_F(Tray, QuitFromTheMenuEndsTheRun) {
    startTray();
    makeProgramWindows();
    showMainWindow();
    startWaitingBatch();
    progress->hideInTray();
    ASSERT_TRUE(embeddedIcon(progress));
    progress->trayQuitAction->trigger();
    EXPECT_TRUE(waitFor([&] { return !w->runner().isRunning(); }, 10000));
    EXPECT_FALSE(w->isVisible());
}

// The same during an encode-all, clicked as a user does: through the X server, so the
// toolkit sees the press, the release and the context-menu request of a real right click.
TEST_F(Tray, RealClicksDuringABatch) {
    startTray();
    makeProgramWindows();
    showMainWindow();
    startWaitingBatch();

    for (const char* button : {"3", "1", "3"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(w->runner().isRunning()) << report->logText->toPlainText().toStdString();
        progress->hideInTray();
        QPointer<QWidget> icon = embeddedIcon(progress);
        ASSERT_TRUE(icon);
        QTest::qWait(300); // the batch ticks on under the hidden window
        ASSERT_TRUE(icon);
        const QString id = QString::number(icon->winId());
        QProcess xdotool;
        // The pointer rests on the icon first: its tip follows the batch meanwhile.
        xdotool.start("xdotool",
                      {"mousemove", "--window", id, "4", "4", "sleep", "2.5", "click", button});
        ASSERT_TRUE(xdotool.waitForFinished(10000));
        if (qstrcmp(button, "3") == 0) {
            // The menu opens; its first entry is clicked the same way.
            ASSERT_TRUE(waitFor([&] { return progress->trayMenu->isVisible(); }, 5000));
            const QPoint at = progress->trayMenu->mapToGlobal(
                progress->trayMenu->actionGeometry(progress->trayShowAction).center());
            QProcess pick;
            pick.start("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()),
                                   "sleep", "0.3", "click", "1"});
            ASSERT_TRUE(pick.waitForFinished(10000));
        }
        EXPECT_TRUE(waitFor([&] { return progress->isVisible() && w->isVisible(); }, 5000));
        EXPECT_TRUE(waitFor([] { return trayIconWidget() == nullptr; }, 5000));
        QTest::qWait(300);
    }
    // Stop from the menu stops the run and brings the windows back.
    progress->hideInTray();
    ASSERT_TRUE(embeddedIcon(progress));
    progress->trayStopAction->trigger();
    EXPECT_TRUE(waitFor([&] { return !w->runner().isRunning(); }, 10000));
    EXPECT_TRUE(waitFor([&] { return w->isVisible(); }, 5000));
}

} // namespace
