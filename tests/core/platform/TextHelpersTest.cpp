#include "platform/FileNames.h"
#include "platform/Numbers.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vd;

TEST(FileNames, ExtensionsBelongToTheFileNamePart) {
    const struct {
        const char *path, *extension, *without;
    } cases[] = {
        {"/home/a/clip.avi", ".avi", "/home/a/clip"},
        {"/home/a/x.tar.gz", ".gz", "/home/a/x.tar"},
        {"/home/a.b/clip", "", "/home/a.b/clip"},
        {"clip", "", "clip"},
        {"/v/.hidden", ".hidden", "/v/"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(extensionOf(c.path), c.extension) << c.path;
        EXPECT_EQ(withoutExtension(c.path), c.without) << c.path;
    }
}

TEST(FileNames, AnyCaseLookUpAndRemoval) {
    QTemporaryDir dir;
    for (const char* name : {"VTS_01_1.VOB", "other.vob"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(fileInAnyCase(dir.path(), "vts_01_1.vob"), dir.filePath("VTS_01_1.VOB"));
    EXPECT_EQ(fileInAnyCase(dir.path(), "VTS_01_2.VOB"), QString());
    EXPECT_EQ(fileInAnyCase(dir.filePath("missing"), "x"), QString());
    removeAnyCase(dir.path(), "Vts_01_1.Vob");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"other.vob"});
}

TEST(Numbers, OnlyPlainDecimalIntegers) {
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"0", 0},           {"-12", -12}, {"+7", 7},     {"2147483647", 2147483647},
        {"2147483648", {}}, {"", {}},     {" 1", {}},    {"1 ", {}},
        {"1e3", {}},        {"0x10", {}}, {"12abc", {}}, {"99999999", 99999999},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strictInt(c.text), c.value) << c.text;
}
