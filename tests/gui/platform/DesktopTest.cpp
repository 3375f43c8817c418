/*
 * Checks the shortcut writer and the image darkening helper by their results alone. The shortcut
 * tests write launchers into a temporary directory that vanishes with the test, then read the file
 * text back and compare single keys. The darkening test works purely in memory on a two-pixel
 * image.
 */
#include "gui/platform/Desktop.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace vd;

TEST(Desktop, CreateShortcutAddsTheExtensionOnce) {
    QTemporaryDir dir;
    // An ending that already reads .desktop in any letter case is kept as it is, so B.DESKTOP
    // gains no second extension.
    const std::pair<QString, QString> cases[] = {
        {"Velmora", "Velmora.desktop"},
        {"A.desktop", "A.desktop"},
        {"B.DESKTOP", "B.DESKTOP"},
        {"C.DeskTop", "C.DeskTop"},
    };
    for (const auto& [name, expected] : cases) {
        CreateShortcut("/opt/app/velmora dazivedi", "", dir.filePath(name), "Converter", dir.path(),
                       "", 0);
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(expected))) << expected.toStdString();
    }
    QFile f(dir.filePath("Velmora.desktop"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("Exec=\"/opt/app/velmora dazivedi\"")) << text.toStdString();
    EXPECT_FALSE(text.contains("Icon="));
}

TEST(Desktop, SemitransDarkens) {
    QImage img(2, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 128, 0));
    img.setPixel(1, 0, qRgb(10, 20, 30));
    const QImage d = semitrans(img, 160);
    EXPECT_EQ(d.format(), QImage::Format_RGB888);
    // The factor is 255 - 160 = 95 over 256 in integer division, so 255 becomes 94 and 128 becomes
    // 47.
    EXPECT_EQ(d.pixel(0, 0), qRgb(255 * 95 / 256, 128 * 95 / 256, 0));
    EXPECT_EQ(d.pixel(1, 0), qRgb(10 * 95 / 256, 20 * 95 / 256, 30 * 95 / 256));
}

// The help window's shortcut: named after the program, executable, and a valid entry for
// the desktop's own checker when it is installed.
TEST(Desktop, ShortcutIsAValidLauncher) {
    QTemporaryDir dir;
    const QString program = "/opt/Velmora $Dazivedi/velmora-dazivedi";
    CreateShortcut(program, "", dir.filePath("Velmora Dazivedi"), "Velmora Dazivedi", "", "", 0);
    const QString path = dir.filePath("Velmora Dazivedi.desktop");
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo(path).isExecutable());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("\nName=Velmora Dazivedi\n"));
    EXPECT_FALSE(text.contains("Comment="));
    // The file holds two backslashes before the dollar sign: quoting in Exec needs one, and string
    // escaping doubles it. TryExec is a plain path, so it has neither.
    EXPECT_TRUE(text.contains("Exec=\"/opt/Velmora \\\\$Dazivedi/velmora-dazivedi\"\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("\nTryExec=/opt/Velmora $Dazivedi/velmora-dazivedi\n"))
        << text.toStdString();
    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    if (validate.isEmpty())
        return;
    QProcess p;
    p.start(validate, {path});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
    // The message above is evaluated only on failure, so after exit code 0 the output is still
    // unread and a mere warning fails here.
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
}
