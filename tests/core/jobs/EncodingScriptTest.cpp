// Encoding script: script lines, VOB list, Script.vcf, the script and
// task-list file writers.
#include "jobs/EncodingScript.h"
#include "JobsTestUtil.h"
#include "platform/CodePage.h"
#include "text/QWords.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace jobstest;

namespace {

const QString kFiller = "echo RIEN >> 1.txt 2>> 2.txt";
const QString kSeparator = "echo " + QString(55, '=') + " >> 1.txt 2>> 2.txt";
// These eight lines follow the last encoder call in the expected single-pass and DVD scripts.
// kFiller is copied in at start-up, so it must be defined above this list.
const QStringList kTail = {
    kFiller,
    kFiller,
    kFiller,
    kFiller,
    "echo " + QString(55, '~') + " >> 1.txt",
    "echo " + QString(55, '~') + " >> 2.txt",
    kFiller,
    kFiller,
};

// Sub-field 4 of field 5 is the two-pass switch, with -1 for on; the appended 100 is the sixth
// field, the progress mark.
QString twoPassLine() {
    return withSubField(kExampleLine, 5, 4, "-1") + ",100";
}

// Without a resolver the VOB names pass through unchanged, which keeps the result independent of
// the disk. j is the number handed to the LauMin calls.
QStringList scriptOf(const QString& line, int j, const vd::VobResolver& resolve = {}) {
    const vd::EncoderOptions o = vd::buildEncoderOptions(line, exampleContext());
    const vd::VobResolver same = [](const QString& p) { return p; };
    return vd::buildScriptLines(line, o, j, resolve ? resolve : same);
}

// ASSERT_TRUE needs a function without a return value, so a failed open is only recorded here and
// the test goes on with empty bytes.
QByteArray fileBytes(const QString& name) {
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

TEST(EncodingScript, TwoPassExampleOfTheText) {
    EXPECT_EQ(scriptOf(twoPassLine(), 100), referenceLines("script_two_pass.bat"));
}

// o.singlePass is pasted into the expected line, so this test fixes what stands around the
// options, not the options themselves.
TEST(EncodingScript, SinglePass) {
    const QString line = kExampleLine + ",100";
    const vd::EncoderOptions o = vd::buildEncoderOptions(line, exampleContext());
    QStringList expected = {"./LauMin 100 1 \"Encoding streams\"", "./mencoder \"" + kSource +
                                                                       "\" " + o.singlePass +
                                                                       " >> 1.txt 2>> 2.txt"};
    expected << kTail << "./LauMin 100 5 \"" + kOutput + "\"";
    EXPECT_EQ(scriptOf(line, 100), expected);
}

// Pass 1 gets J * 100 div 250, so 60 gives 24, 3 gives 300 div 250 = 1, and 0 stays 0. Pass 2 and
// the last line carry J itself.
TEST(EncodingScript, TwoPassesWithJ60) {
    const QStringList s = scriptOf(twoPassLine(), 60);
    ASSERT_EQ(s.size(), 19);
    EXPECT_EQ(s[0], "./LauMin 24 1 \"Encoding PASS 1\"");
    EXPECT_EQ(s[8], "./LauMin 60 1 \"Encoding PASS 2\"");
    EXPECT_EQ(s[18], "./LauMin 60 5 \"" + kOutput + "\"");
    // P1 = J * 100 div 250.
    EXPECT_EQ(scriptOf(twoPassLine(), 3)[0], "./LauMin 1 1 \"Encoding PASS 1\"");
    EXPECT_EQ(scriptOf(twoPassLine(), 0)[0], "./LauMin 0 1 \"Encoding PASS 1\"");
}

// The blank before the redirection stands in pass 1 and is absent in pass 2, so the two lines need
// different endings. Entry 7 hands the output name to LauMin between the passes.
TEST(EncodingScript, PassTwoLineHasNoBlankBeforeRedirection) {
    const QStringList s = scriptOf(twoPassLine(), 100);
    EXPECT_TRUE(s[9].endsWith("-o \"" + kOutput + "\">> 1.txt 2>> 2.txt"));
    EXPECT_TRUE(s[1].endsWith("-o \"" + kOutput + "\" >> 1.txt 2>> 2.txt"));
    EXPECT_EQ(s[7], "./LauMin VDub \"" + kOutput + "\"");
}

// Sub-field 2 of field 5 asks for video copy and wins over the two-pass switch: with both at -1
// the script shrinks from 19 lines to the 11 of a single pass.
TEST(EncodingScript, TwoPassesWithVideoCopyIsSinglePass) {
    const QString line = withSubField(twoPassLine(), 5, 2, "-1");
    const QStringList s = scriptOf(line, 100);
    ASSERT_EQ(s.size(), 11);
    EXPECT_EQ(s[0], "./LauMin 100 1 \"Encoding streams\"");
    EXPECT_TRUE(s[1].endsWith(" -ovc copy -o \"" + kOutput + "\" >> 1.txt 2>> 2.txt"));
}

// The first field of a DVD task is itself split at semicolons: sub-field 1 is the number of VOB
// files, sub-field 3 the base path to which _1.vob, _2.vob and so on are added. The two-pass
// switch is 0 here.
const QString kDvdLine = "3;0;/media/dvd/VIDEO_TS/VTS_01,/home/ann/Videos/film.avi,"
                         "12-44100-96- -Stereo-5400-0-36- -0,160x120,"
                         "6;0;0;0;0;0;0;0;0;0;0;0;-1;20.00000,100";

TEST(EncodingScript, VobListOfThreeFiles) {
    EXPECT_EQ(vd::vobList(kDvdLine, [](const QString& p) { return p; }),
              "./cat \"/media/dvd/VIDEO_TS/VTS_01_1.vob\" \"/media/dvd/VIDEO_TS/VTS_01_2.vob\" "
              "\"/media/dvd/VIDEO_TS/VTS_01_3.vob\"");
    // Files that do not exist keep their names.
    EXPECT_EQ(vd::vobList(kDvdLine), vd::vobList(kDvdLine, [](const QString& p) { return p; }));
}

// The path stands escaped in the task line, because a raw semicolon or comma would split the
// field. vobList turns _ptvirg_ back into a semicolon and _comma_ into a comma before it quotes
// the name.
TEST(EncodingScript, VobBaseWithSemicolonAndComma) {
    const QString line = withSubField(kDvdLine, 1, 3, "/media/a_ptvirg_b_comma_c/VTS_01");
    EXPECT_EQ(vd::vobList(withSubField(line, 1, 1, "1"), [](const QString& p) { return p; }),
              "./cat \"/media/a;b,c/VTS_01_1.vob\"");
}

TEST(EncodingScript, VobListFindsUpperCaseNames) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + "/a;b VIDEO_TS";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"VTS_01_1.VOB", "VTS_01_2.VOB", "vts_01_3.Vob", "VTS_01_0.IFO"}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile exact(folder + "/VTS_01_4.vob");
    ASSERT_TRUE(exact.open(QIODevice::WriteOnly));
    exact.close();

    // The folder name holds a semicolon, hence escapePath. Five parts are asked for and four
    // exist: the first three come back in their disk spelling, the fourth matches as it is, and
    // the fifth keeps the name built for it.
    const QString line =
        withSubField(withSubField(kDvdLine, 1, 1, "5"), 1, 3, vd::escapePath(folder + "/VTS_01"));
    EXPECT_EQ(vd::vobList(line), "./cat \"" + folder + "/VTS_01_1.VOB\" \"" + folder +
                                     "/VTS_01_2.VOB\" \"" + folder + "/vts_01_3.Vob\" \"" + folder +
                                     "/VTS_01_4.vob\" \"" + folder + "/VTS_01_5.vob\"");

    // The lookup ignores case in both directions, leaves an exact match alone, and returns the
    // path unchanged when the file or its folder is missing.
    struct Row {
        QString path, expected;
    } rows[] = {
        {folder + "/VTS_01_1.vob", folder + "/VTS_01_1.VOB"},
        {folder + "/vts_01_0.ifo", folder + "/VTS_01_0.IFO"},
        {folder + "/VTS_01_4.vob", folder + "/VTS_01_4.vob"},
        {folder + "/missing.vob", folder + "/missing.vob"},
        {dir.path() + "/no such folder/x.vob", dir.path() + "/no such folder/x.vob"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(vd::resolveCaseInsensitive(r.path), r.expected);
}

// A title whose parts have a gap is read as it lies on the disc: the missing number is
// skipped, nothing is renamed.
TEST(EncodingScript, VobListSkipsGapsWithoutRenaming) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    for (const char* name : {"VTS_01_1.VOB", "vts_01_2.vob", "VTS_01_4.VOB"}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The count is the number of files wanted, not the highest part number: 3 with parts 1, 2 and
    // 4 on disk takes all three.
    const QString line =
        withSubField(withSubField(kDvdLine, 1, 1, "3"), 1, 3, vd::escapePath(folder + "/VTS_01"));
    EXPECT_EQ(vd::vobList(line), "./cat \"" + folder + "/VTS_01_1.VOB\" \"" + folder +
                                     "/vts_01_2.vob\" \"" + folder + "/VTS_01_4.VOB\"");
    // A part that is nowhere gets the next name, and the joiner says it is missing.
    EXPECT_TRUE(vd::vobList(withSubField(line, 1, 1, "4"))
                    .endsWith("/VTS_01_4.VOB\" \"" + folder + "/VTS_01_5.vob\""));
    // QDir sorts by name without regard to case by default, so the lower-case entry stays between
    // the other two.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList{"VTS_01_1.VOB", "vts_01_2.vob", "VTS_01_4.VOB"}));
}

// The encoder writes a hidden name beside the destination, and the two-pass script deletes
// that file between its passes, never the destination.
TEST(EncodingScript, EncoderWritesThePartialName) {
    // The name gets a leading dot and only the last extension is cut off, so "a.b c.avi" becomes
    // ".a.b c.partial.avi". An upper-case .AVI comes out in lower case.
    struct Row {
        QString output, partial;
    } rows[] = {
        {"/home/ann/Videos/clip_Vorlin.avi", "/home/ann/Videos/.clip_Vorlin.partial.avi"},
        {"/home/ann/Videos/CLIP.AVI", "/home/ann/Videos/.CLIP.partial.avi"},
        {"/clip.avi", "/.clip.partial.avi"},
        {"/v/a.b c.avi", "/v/.a.b c.partial.avi"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(vd::partialOutputPath(r.output), r.partial) << r.output.toStdString();

    const QString partial = vd::partialOutputPath(kOutput);
    // The partial name has to be given twice: writePath puts it behind -o in the encoder options,
    // and the last argument of buildScriptLines puts it in the line between the passes. If they
    // differed, that line would name another file than pass 1 wrote.
    vd::EncoderContext ctx = exampleContext();
    ctx.writePath = partial;
    const vd::EncoderOptions o = vd::buildEncoderOptions(twoPassLine(), ctx);
    const QStringList s = vd::buildScriptLines(
        twoPassLine(), o, 100, [](const QString& p) { return p; }, partial);
    EXPECT_TRUE(s[1].endsWith("-o \"" + partial + "\" >> 1.txt 2>> 2.txt"));
    EXPECT_EQ(s[7], "./LauMin VDub \"" + partial + "\"");
    EXPECT_TRUE(s[9].endsWith("-o \"" + partial + "\">> 1.txt 2>> 2.txt"));
    EXPECT_EQ(s[18], "./LauMin 100 5 \"" + kOutput + "\""); // the clean-up's and check's name
    // Apart from the name, the script is the one written to the destination itself.
    QStringList direct = scriptOf(twoPassLine(), 100);
    // The closing quote is part of the search text, so only a path that ends its quoted word is
    // replaced. The last line is changed too and has to be put back afterwards.
    direct.replaceInStrings(kOutput + "\"", partial + "\"");
    direct[18] = s[18];
    EXPECT_EQ(s, direct);
}

// The joined VOB files are piped into the encoder, whose input is then a single dash for standard
// input. Two passes give 18 lines, one fewer than for a file, as no LauMin VDub line stands
// between them.
TEST(EncodingScript, DvdScripts) {
    const vd::VobResolver same = [](const QString& p) { return p; };
    const QString vobs = vd::vobList(kDvdLine, same);
    vd::EncoderOptions o = vd::buildEncoderOptions(kDvdLine, exampleContext());
    QStringList single = {"./LauMin 60 1 \"Encoding streams\"",
                          vobs + " | ./mencoder " + o.singlePass + " - >> 1.txt 2>> 2.txt"};
    single << kTail << "./LauMin 60 5 \"/home/ann/Videos/film.avi\"";
    EXPECT_EQ(vd::buildScriptLines(kDvdLine, o, 60, same), single);

    const QString twoPass = withSubField(kDvdLine, 5, 4, "-1");
    o = vd::buildEncoderOptions(twoPass, exampleContext());
    QStringList two = {"./LauMin 24 1 \"Encoding PASS 1\"",
                       vobs + " | ./mencoder " + o.pass1 + " - >> 1.txt 2>> 2.txt",
                       kFiller,
                       kFiller,
                       kSeparator,
                       kFiller,
                       kFiller,
                       "./LauMin 60 1 \"Encoding PASS 2\"",
                       vobs + " | ./mencoder " + o.pass2 + " - >> 1.txt 2>> 2.txt"};
    two << kTail << "./LauMin 60 5 \"/home/ann/Videos/film.avi\"";
    EXPECT_EQ(vd::buildScriptLines(twoPass, o, 60, same), two);
}

// Besides text, both 0 and 100 are refused, so the count has a limit at either end.
TEST(EncodingScript, NonNumericOrHugeVobCountThrows) {
    // A huge count once made the VOB list loop for ever.
    for (const char* count : {"three", "0", "100", "99999999"})
        EXPECT_THROW(vd::vobList(withSubField(kDvdLine, 1, 1, count)), vd::TaskLineError) << count;
}

// Each % is doubled without regard to its neighbours, so a%%b becomes a%%%%b, and callers must
// hand over undoubled text. Each line ends in CR LF, an empty one included.
TEST(EncodingScript, SaveToOemFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("temp.bat");
    {
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older, longer script that must disappear entirely\r\n");
    }
    const QString accented = QString::fromUtf8("echo é");
    vd::SaveToOEMFile({"echo 50%", "a%%b", accented, ""}, name);
    const QByteArray expected = QByteArray("echo 50%%\r\na%%%%b\r\n") +
                                QByteArray::fromStdString(vd::ANSI2ASCII(accented.toStdString())) +
                                "\r\n\r\n";
    EXPECT_EQ(fileBytes(name), expected);

    // An empty list still truncates the file and leaves no line break behind.
    vd::SaveToOEMFile({}, name);
    EXPECT_EQ(fileBytes(name), QByteArray());
}

TEST(EncodingScript, PercentInPathIsDoubledInScript) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    vd::TaskChoices c = exampleChoices();
    c.source = "/home/ann/100% clip.avi";
    const QString line = vd::buildNormalTaskLine(c) + ",100";
    // The script line itself holds a single %; the doubling happens in the writer.
    vd::SaveToOEMFile(scriptOf(line, 100), dir.filePath("temp.bat"));
    const QList<QByteArray> lines = fileBytes(dir.filePath("temp.bat")).split('\n');
    EXPECT_TRUE(lines[1].startsWith("./mencoder \"/home/ann/100%% clip.avi\"  -audio-preload"));
}

TEST(EncodingScript, WritersThrowWhenTheFileCannotBeWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("no such folder/temp.bat");
    EXPECT_THROW(vd::SaveToOEMFile({"x"}, name), std::runtime_error);
    EXPECT_THROW(vd::writeTaskListFile({"x"}, name), std::runtime_error);
    EXPECT_THROW(vd::readTaskListFile(name), std::runtime_error);
    try {
        vd::SaveToOEMFile({"x"}, name);
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("temp.bat"), std::string::npos) << e.what();
    }
}

TEST(EncodingScript, ScriptVcf) {
    // SaveAVI gets the opened path with an underscore before the extension, so reading and writing
    // use different files.
    const QStringList lines = vd::buildVcfLines(kOutput);
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines[0], "VirtualDub.Open(\"" + kOutput + "\",\"\",0);");
    EXPECT_EQ(lines[1], "VirtualDub.audio.SetSource(1);");
    EXPECT_EQ(lines[3], "VirtualDub.audio.SetInterleave(1,500,1,0,0);");
    EXPECT_EQ(lines[10], "VirtualDub.video.SetIVTC(0,0,-1,0);");
    EXPECT_EQ(lines[14], "VirtualDub.subset.Delete();");
    EXPECT_EQ(lines[15], "VirtualDub.SaveAVI(\"/home/ann/Videos/clip_Vorlin_.avi\");");
    EXPECT_EQ(lines[16], "VirtualDub.Close();");

    // Each backslash is doubled, and each accented letter becomes its UTF-8 bytes spelled as \x
    // text. Accented capitals are lowered first, so É is written \xc3\xa9 and not \xc3\x89, while
    // the ASCII letters of .AVI keep their case in Open. The saved name ends in .avi.
    struct Row {
        QString path, open, save;
    } rows[] = {
        {QString::fromUtf8("C:\\Vidéos\\a.avi"), "C:\\\\Vid\\xc3\\xa9os\\\\a.avi",
         "C:\\\\Vid\\xc3\\xa9os\\\\a_.avi"},
        {QString::fromUtf8("/home/ann/Vidéos/a.avi"), "/home/ann/Vid\\xc3\\xa9os/a.avi",
         "/home/ann/Vid\\xc3\\xa9os/a_.avi"},
        {QString::fromUtf8("/ÉÈÊËÀÎÏÙÛÜÔÖÕÑÇ/b.AVI"),
         "/\\xc3\\xa9\\xc3\\xa8\\xc3\\xaa\\xc3\\xab\\xc3\\xa0\\xc3\\xae\\xc3\\xaf\\xc3\\xb9"
         "\\xc3\\xbb\\xc3\\xbc\\xc3\\xb4\\xc3\\xb6\\xc3\\xb5\\xc3\\xb1\\xc3\\xa7/b.AVI",
         "/\\xc3\\xa9\\xc3\\xa8\\xc3\\xaa\\xc3\\xab\\xc3\\xa0\\xc3\\xae\\xc3\\xaf\\xc3\\xb9"
         "\\xc3\\xbb\\xc3\\xbc\\xc3\\xb4\\xc3\\xb6\\xc3\\xb5\\xc3\\xb1\\xc3\\xa7/b_.avi"},
    };
    for (const Row& r : rows) {
        const QStringList l = vd::buildVcfLines(r.path);
        EXPECT_EQ(l[0], "VirtualDub.Open(\"" + r.open + "\",\"\",0);");
        EXPECT_EQ(l[15], "VirtualDub.SaveAVI(\"" + r.save + "\");");
    }
}

TEST(TaskListFile, RoundTrip) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("list.kbe");
    vd::TaskChoices c = exampleChoices();
    c.source = QString::fromUtf8("/home/ann/Vidéos/a,b;c.avi");
    const QStringList lines = vd::withProgressMarks(
        {kExampleLine, vd::buildNormalTaskLine(c), withSubField(kExampleLine, 5, 4, "-1")});
    vd::writeTaskListFile(lines, name);
    // The list is stored as UTF-8, unlike the script with its code page, and the last line has its
    // CR LF too.
    EXPECT_EQ(fileBytes(name), (lines.join("\r\n") + "\r\n").toUtf8());
    EXPECT_EQ(vd::readTaskListFile(name), lines);
    vd::writeTaskListFile({"x"}, name); // replaces the longer file
    EXPECT_EQ(vd::readTaskListFile(name), QStringList{"x"});
}

TEST(TaskListFile, LineEndsAndZeroByte) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // CR LF counts as one break but LF CR as two, which gives the empty line in the middle. A
    // break at the end opens no further line, so a lone CR LF is one empty line and an empty file
    // has none. A zero byte ends the text; its row passes the length 9, since the constructor
    // would otherwise stop at the zero.
    struct Row {
        QByteArray bytes;
        QStringList lines;
    } rows[] = {
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}}, // last line without a line break
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},     // empty lines are lines
        {"a\n\rb", {"a", "", "b"}},
        {QByteArray("a\r\nb\0c\r\nd", 9), {"a", "b"}},
        {"", {}},
        {"\r\n", {""}},
    };
    const QString name = dir.filePath("list.kbe");
    for (const Row& r : rows) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(r.bytes);
        // Closing flushes the bytes, which the reader might otherwise not find in the file yet.
        f.close();
        EXPECT_EQ(vd::readTaskListFile(name), r.lines) << r.bytes.toStdString();
    }
}

} // namespace
