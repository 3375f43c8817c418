#include "gui/platform/Desktop.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace vd;

TEST(Desktop, CreateShortcutAddsTheExtensionOnce) {
    QTemporaryDir dir;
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
    EXPECT_EQ(d.pixel(0, 0), qRgb(255 * 95 / 256, 128 * 95 / 256, 0));
    EXPECT_EQ(d.pixel(1, 0), qRgb(10 * 95 / 256, 20 * 95 / 256, 30 * 95 / 256));
}
