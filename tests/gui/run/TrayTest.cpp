// The progress window hidden in a real notification area (a tray on a private X server) and
// brought back by a click on its icon.
#include "gui/run/ProgressWindow.h"
#include "support/ProgramWindows.h"
#include "support/QtApplicationEnv.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>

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

class Tray : public vdtest::ProgramWindows {
protected:
    QProcess tray;
    void TearDown() override {
        vdtest::ProgramWindows::TearDown();
        tray.kill();
        tray.waitForFinished(3000);
    }
};

// Both buttons bring the windows back; the right one crashed when the icon's own window was
// removed while it still handled the click.
TEST_F(Tray, ClickOnTheIconBringsTheWindowsBack) {
    tray.start("trayer", {});
    ASSERT_TRUE(tray.waitForStarted()) << "trayer is needed";
    ASSERT_TRUE(waitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000));
    makeProgramWindows();
    showMainWindow();

    for (Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton}) {
        SCOPED_TRACE(button == Qt::RightButton ? "right" : "left");
        progress->show();
        progress->hideInTray();
        EXPECT_FALSE(progress->isVisible());
        EXPECT_FALSE(w->isVisible());
        QWidget* icon = nullptr;
        // A loaded machine may take a while to embed the icon.
        ASSERT_TRUE(waitFor([&] { return (icon = trayIconWidget()) != nullptr; }, 20000));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(icon));
        QTest::mouseClick(icon, button);
        EXPECT_TRUE(waitFor([&] { return progress->isVisible() && w->isVisible(); }, 5000));
        EXPECT_FALSE(progress->Iconify);
        EXPECT_TRUE(waitFor([] { return trayIconWidget() == nullptr; }, 5000));
    }
}

} // namespace
