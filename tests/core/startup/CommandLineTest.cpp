/*
 * Checks how the program's arguments are turned into a start request, a convert request and
 * destination file names. The tests are tables of words and expected results, with relative names
 * expected as absolute paths under the current folder. That folder belongs to the whole process,
 * so a test that depends on it first moves into a temporary folder of its own and only then builds
 * its table.
 */
#include "startup/CommandLine.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using Kind = vd::StartRequest::Kind;

TEST(CommandLineTest, FirstArgumentDecides) {
    // Other tests of this program move into folders that are gone by now.
    QTemporaryDir here;
    // This has to come before the table, whose entries call QDir::currentPath() while it is being
    // built. The expected paths use that call and not here.path(), because the two can differ in
    // spelling when the temporary path contains a symbolic link.
    ASSERT_TRUE(QDir::setCurrent(here.path()));
    struct Case {
        QStringList args;
        Kind kind;
        QString path;
    };
    // Both .kbxe and .kb~ mean a settings file and .kbe a task list. The marks cannot be confused,
    // as ".kbxe" does not contain ".kbe". Later arguments do not change the kind: a.avi followed
    // by b.kbe is a source, and -play in second place is ignored.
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
    // With an empty second argument the folder and name come from the source. Otherwise both come
    // from the second argument, so /out/b.mpg gives /out/b_Vorlin.avi and nothing of a.avi
    // remains.
    EXPECT_EQ(vd::destinationForSource("/home/a/a.avi", ""), "/home/a/a_Vorlin.avi");
    EXPECT_EQ(vd::destinationForSource("/home/a/a.avi", "/out/b.mpg"), "/out/b_Vorlin.avi");
    // Only a dot of the file name starts an extension.
    EXPECT_EQ(vd::destinationForSource("/home/a.b/clip", ""), "/home/a.b/clip_Vorlin.avi");
    // The last dot alone is cut at, so x.tar.gz loses .gz and keeps .tar.
    EXPECT_EQ(vd::destinationForSource("/home/a/x.tar.gz", ""), "/home/a/x.tar_Vorlin.avi");

    // Here the folder comes from the second path and the name from the source, unlike
    // destinationForSource, which takes both from one path.
    EXPECT_EQ(vd::shownDestinationForSource("/in/a.b/clip.mkv", "/out/x_Vorlin.avi"),
              "/out/clip_Vorlin.avi");
    // A file directly under the root must not end up with a doubled slash.
    EXPECT_EQ(vd::shownDestinationForSource("/clip.mkv", "/x.avi"), "/clip_Vorlin.avi");
    // Without a slash there is no folder to take, and the result is empty.
    EXPECT_EQ(vd::shownDestinationForSource("/in/clip.mkv", "ab"), "");
}

TEST(CommandLineTest, ConvertWords) {
    QTemporaryDir here;
    ASSERT_TRUE(QDir::setCurrent(here.path()));
    // Read after the move, so that it matches the folder against which the parser resolves
    // relative names.
    const QString cwd = QDir::currentPath();
    // An option's value may follow as the next word or after an equals sign, and an empty value as
    // in "--settings=" counts as missing. Sources keep the order in which they were given.
    const struct {
        QStringList words;
        QString settings, to, saveList;
        QStringList sources;
        QString problem; // a part of it
    } rows[] = {
        {{"a b.mp4", "/v/c.VOB"}, "", "", "", {cwd + "/a b.mp4", "/v/c.VOB"}, ""},
        {{"--settings", "s.kbxe", "--to=/out", "--save-list", "/l.kbe", "x.ts"},
         cwd + "/s.kbxe",
         "/out",
         "/l.kbe",
         {cwd + "/x.ts"},
         ""},
        // After "--" a word that begins with "-" is a source.
        {{"--to", "/o", "--", "-clip.avi", "--to"},
         "",
         "/o",
         "",
         {cwd + "/-clip.avi", cwd + "/--to"},
         ""},
        {{}, "", "", "", {}, "at least one source"},
        {{"--to", "/o"}, "", "/o", "", {}, "at least one source"},
        {{"--bogus", "a.avi"}, "", "", "", {}, "Unknown option --bogus"},
        {{"-x", "a.avi"}, "", "", "", {}, "Unknown option -x"},
        {{"a.avi", "--to"}, "", "", "", {cwd + "/a.avi"}, "--to needs a value"},
        {{"--settings=", "a.avi"}, "", "", "", {}, "--settings needs a value"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.words.join(' ').toStdString());
        const vd::ConvertRequest c = vd::parseConvertArguments(r.words);
        // Rows that expect a problem compare the message alone. Their other columns are not
        // checked, so they say nothing about what the request holds after an error.
        if (r.problem.isEmpty()) {
            EXPECT_TRUE(c.problem.isEmpty()) << c.problem.toStdString();
            EXPECT_EQ(c.settingsFile, r.settings);
            EXPECT_EQ(c.toFolder, r.to);
            EXPECT_EQ(c.saveList, r.saveList);
            EXPECT_EQ(c.sources, r.sources);
        } else {
            EXPECT_TRUE(c.problem.contains(r.problem)) << c.problem.toStdString();
        }
    }

    // Only a first word that reads as an option of ours and names no file is refused.
    QFile file(here.filePath("--odd name.avi"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(vd::isUnknownOption("--frob"));
    EXPECT_FALSE(vd::isUnknownOption("--odd name.avi"));
    for (const char* known : {"--batch", "--convert", "--help", "-play", "clip.avi", ""})
        EXPECT_FALSE(vd::isUnknownOption(known)) << known;
}
