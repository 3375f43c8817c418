// Which platform the window starts on, and what is said when it cannot start.

#include "startup/DisplayCheck.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(DisplayCheck, PlatformAndProblemForEachSession) {
    QTemporaryDir withWayland, without;
    QDir().mkpath(withWayland.filePath("platforms"));
    QDir().mkpath(without.filePath("platforms"));
    QFile plugin(withWayland.filePath("platforms/libqwayland-generic.so"));
    ASSERT_TRUE(plugin.open(QIODevice::WriteOnly));
    QFile xcb(without.filePath("platforms/libqxcb.so"));
    ASSERT_TRUE(xcb.open(QIODevice::WriteOnly));

    struct Row {
        const char* wayland;
        const char* x;
        const char* chosen;
        bool plugin;
        const char* platform;
        const char* problem; // a word of it, or "" for none
    } rows[] = {
        {"", ":0", "", false, "", ""},                   // X alone
        {"wayland-0", ":0", "", false, "xcb", ""},       // X inside Wayland
        {"wayland-0", ":0", "wayland", true, "", ""},    // the user's choice
        {"wayland-0", "", "", true, "wayland", ""},      // Wayland alone
        {"wayland-0", "", "", false, "", "qt6-wayland"}, // ... without Qt's support
        {"wayland-0", ":0", "wayland", false, "", "qt6-wayland"},
        {"", "", "", true, "", "no display"}, // nothing to draw on
        {"", "", "offscreen", false, "", ""}, // chosen by the user
    };
    for (const Row& r : rows) {
        const QStringList folders{QDir::rootPath() + "missing",
                                  r.plugin ? withWayland.path() : without.path()};
        const vd::DisplayPlan plan = vd::planDisplay(r.wayland, r.x, r.chosen, folders);
        const QString where = QString("%1|%2|%3").arg(r.wayland, r.x, r.chosen);
        EXPECT_EQ(plan.platform, r.platform) << where.toStdString();
        if (*r.problem)
            EXPECT_TRUE(plan.problem.contains(r.problem)) << plan.problem.toStdString();
        else
            EXPECT_TRUE(plan.problem.isEmpty()) << where.toStdString();
    }
}
