/*
 * Holds the path, number and line-break helpers to tables of inputs and exact results. The file
 * name tests work on real entries in temporary folders, because look-up in any case and file
 * identity depend on what is on the disk. Several of them need a file system that tells upper from
 * lower case. The number and line tests are pure text in, value out.
 */
#include "platform/FileNames.h"
#include "platform/Numbers.h"
#include "platform/TextLines.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

using namespace vd;

// The last dot after the last slash starts the extension, so the dot in "/home/a.b/clip" does not
// count. A leading dot does, which leaves "/v/" of "/v/.hidden". In each row the two results
// joined give the path back.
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
    // The result carries the spelling found on disk, not the one asked for.
    EXPECT_EQ(fileInAnyCase(dir.path(), "vts_01_1.vob"), dir.filePath("VTS_01_1.VOB"));
    EXPECT_EQ(fileInAnyCase(dir.path(), "VTS_01_2.VOB"), QString());
    // A folder that does not exist gives the same empty answer as a name not found.
    EXPECT_EQ(fileInAnyCase(dir.filePath("missing"), "x"), QString());
    removeAnyCase(dir.path(), "Vts_01_1.Vob");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"other.vob"});
}

TEST(FileNames, AnyCaseLookUpTakesFilesInNameOrder) {
    QTemporaryDir dir;
    // "FOND.JPG.bak" sorts before the others, so a match on the beginning of the name alone would
    // return it.
    for (const char* name : {"fond.jpg", "Fond.jpg", "FOND.JPG.bak"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir("Bleu.jpg"));
    // This folder sorts before the file "glassy.JPG": the search has to pass over it and go on.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Glassy.jpg"));
    QFile glassy(dir.filePath("glassy.JPG"));
    ASSERT_TRUE(glassy.open(QIODevice::WriteOnly));
    // The first spelling in name order, as a sorted listing gives it; folders never.
    EXPECT_EQ(fileInAnyCase(dir.path(), "FOND.jpg"), dir.filePath("Fond.jpg"));
    EXPECT_EQ(fileInAnyCase(dir.path(), "bleu.jpg"), QString());
    EXPECT_EQ(fileInAnyCase(dir.path(), "glassy.jpg"), dir.filePath("glassy.JPG"));
}

TEST(FileNames, SameFileUnderAnotherSpelling) {
    QTemporaryDir dir;
    const QString src = dir.filePath("sub/clip.avi");
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
    QFile f(src);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(QFile::link(src, dir.filePath("link.avi")));
    ASSERT_TRUE(QFile::link(dir.filePath("sub"), dir.filePath("subLink")));
    // A hard link has a path of its own that resolves to nothing else, so comparing resolved paths
    // would miss it.
    ASSERT_EQ(::link(QFile::encodeName(src), QFile::encodeName(dir.filePath("hard.avi"))), 0);
    ASSERT_TRUE(QFile::copy(src, dir.filePath("copy.avi")));
    const QString here = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const struct {
        QString other;
        bool same;
    } cases[] = {
        {src, true},
        {"sub/clip.avi", true},
        {dir.filePath("sub/../sub/./clip.avi"), true},
        {dir.filePath("link.avi"), true},
        {dir.filePath("subLink/clip.avi"), true},
        {dir.filePath("hard.avi"), true},
        {dir.filePath("copy.avi"), false},
        {dir.filePath("sub/clip.AVI"), false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSameFile(src, c.other), c.same) << c.other.toStdString();
    // Neither exists: the spellings decide.
    EXPECT_TRUE(isSameFile(dir.filePath("a/../new.avi"), "new.avi"));
    EXPECT_FALSE(isSameFile(dir.filePath("new.avi"), "old.avi"));
    // The current folder belongs to the whole process. The checks above use EXPECT, which carries
    // on after a failure, so it is put back even then.
    QDir::setCurrent(here);
}

// The whole text must be the number, with at most a sign in front. 2147483647 is the largest int;
// one more gives no value instead of wrapping round.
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

// A carriage return with its line feed is one break. A break at the very end opens no further
// line, but a blank line in between is kept.
TEST(TextLines, EveryLineBreakKindEndsALine) {
    const struct {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"Pos: 1s\rPos: 2s\rdone\n", {"Pos: 1s", "Pos: 2s", "done"}}, // encoder status lines
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\n", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vd::textLines(c.text), c.lines) << c.text;
}
