#include "startup/CommandLine.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

using Kind = vd::StartRequest::Kind;

TEST(CommandLineTest, FirstArgumentDecides) {
    // Other tests of this program move into folders that are gone by now.
    QTemporaryDir here;
    ASSERT_TRUE(QDir::setCurrent(here.path()));
    struct Case {
        QStringList args;
        Kind kind;
        QString path;
    };
    const Case cases[] = {
        {{}, Kind::Normal, ""},
        {{""}, Kind::Normal, ""},
        {{"/home/a/a.kbxe"}, Kind::SettingsFile, "/home/a/a.kbxe"},
        {{"/home/a/a.kb~"}, Kind::SettingsFile, "/home/a/a.kb~"},
        {{"/home/a/a.kbe"}, Kind::TaskList, "/home/a/a.kbe"},
        // "Containing" means anywhere in the path.
        {{"/home/a.kbe/list.txt"}, Kind::TaskList, "/home/a.kbe/list.txt"},
        {{"/home/a/a.kbxe.bak"}, Kind::SettingsFile, "/home/a/a.kbxe.bak"},
        {{"/home/a/a.avi", "/home/a/b.kbe"}, Kind::Source, "/home/a/a.avi"},
        {{"-play", "/home/a/my clip.avi"}, Kind::Play, "/home/a/my clip.avi"},
        {{"-play"}, Kind::Play, ""},
        {{"/home/a/a.avi", "-play"}, Kind::Source, "/home/a/a.avi"},
        // Names relative to the folder the program was started from.
        {{"clip $(x) été.mp4"}, Kind::Source, QDir::currentPath() + "/clip $(x) été.mp4"},
        {{"../lists/a.kbe"},
         Kind::TaskList,
         QDir::cleanPath(QDir::currentPath() + "/../lists/a.kbe")},
        {{"-play", "./out.avi"}, Kind::Play, QDir::currentPath() + "/out.avi"},
    };
    for (const Case& c : cases) {
        const vd::StartRequest r = vd::classifyArguments(c.args);
        EXPECT_EQ(r.kind, c.kind) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.path, c.path) << c.args.join(' ').toStdString();
    }
}

TEST(CommandLineTest, DestinationOfASource) {
    EXPECT_EQ(vd::destinationForSource("/home/a/a.avi", ""), "/home/a/a_Vorlin.avi");
    EXPECT_EQ(vd::destinationForSource("/home/a/a.avi", "/out/b.mpg"), "/out/b_Vorlin.avi");
    // Only a dot of the file name starts an extension.
    EXPECT_EQ(vd::destinationForSource("/home/a.b/clip", ""), "/home/a.b/clip_Vorlin.avi");
    EXPECT_EQ(vd::destinationForSource("/home/a/x.tar.gz", ""), "/home/a/x.tar_Vorlin.avi");

    EXPECT_EQ(vd::shownDestinationForSource("/in/a.b/clip.mkv", "/out/x_Vorlin.avi"),
              "/out/clip_Vorlin.avi");
    EXPECT_EQ(vd::shownDestinationForSource("/clip.mkv", "/x.avi"), "/clip_Vorlin.avi");
    EXPECT_EQ(vd::shownDestinationForSource("/in/clip.mkv", "ab"), "");
}
