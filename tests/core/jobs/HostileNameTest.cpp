// A file name with quotes, "$(...)", backquotes, "%", ",", ";", accents and blanks goes
// from the task line through the options and the script into "temp.bat" and comes
// back out of the interpreter's word rules unchanged, always inside one quoted word.
#include "jobs/EncodingScript.h"
#include "JobsTestUtil.h"
#include "platform/CodePage.h"
#include "subtitles/StreamChoice.h"
#include "support/TestEnv.h"
#include "text/QWords.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace jobstest;

namespace {

// The script line as the interpreter reads it from the file.
QStringList linesOfFile(const QString& name) {
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QStringList lines;
    for (const QByteArray& l : bytes.split('\n')) {
        if (l.isEmpty())
            continue;
        EXPECT_TRUE(l.endsWith('\r')) << l.toStdString();
        lines << QString::fromStdString(vd::ASCII2ANSI(l.chopped(1).toStdString()));
    }
    return lines;
}

// The form in which a path stands in the written file.
QString inFile(const QString& path) {
    return vd::quoteArg(path).replace("%", "%%");
}

TEST(HostileName, NormalTwoPassTaskEndToEnd) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.path() + "/" + vdtest::hostileName("src", ".avi");
    const QString output = dir.path() + "/" + vdtest::hostileName("out", ".avi");
    ASSERT_TRUE(source.contains('"') && source.contains("$(") && source.contains('`') &&
                source.contains('%') && source.contains(',') && source.contains(';') &&
                source.contains(QString::fromUtf8("é")) && source.contains(' '));

    vd::TaskChoices c = exampleChoices();
    c.source = source;
    c.destination = output;
    c.options.twoPass = true;
    const QStringList marked = vd::withProgressMarks({vd::buildNormalTaskLine(c)});
    ASSERT_EQ(marked.size(), 1);
    const QString line = marked[0];
    EXPECT_EQ(vd::CountWords(line, ','), 6);
    EXPECT_FALSE(vd::isDvdTaskLine(line));

    vd::EncoderContext ctx = exampleContext();
    ctx.fontFile = dir.path() + "/" + vdtest::hostileName("font", ".ttf");
    ctx.encoding = "cp\"1252";
    const vd::EncoderOptions o = vd::buildEncoderOptions(line, ctx);
    EXPECT_EQ(o.source, source);
    EXPECT_EQ(o.output, output);
    ASSERT_TRUE(o.twoPass);

    const QStringList script = vd::buildScriptLines(line, o, 100);
    const QString name = dir.filePath("temp.bat");
    vd::SaveToOEMFile(script, name);
    const QStringList written = linesOfFile(name);
    ASSERT_EQ(written.size(), script.size());

    // The quoted, "%"-doubled words stand in the file.
    EXPECT_TRUE(written[1].startsWith("./mencoder " + inFile(source) + "  -subfont-autoscale 3 "))
        << written[1].toStdString();
    EXPECT_TRUE(written[1].contains(" -subcp \"cp\"\"1252\" -font " + inFile(ctx.fontFile) + " "));
    EXPECT_TRUE(written[1].endsWith(" -o " + inFile(output) + " >> 1.txt 2>> 2.txt"));
    EXPECT_EQ(written[7], "./LauMin VDub " + inFile(output));
    EXPECT_TRUE(written[9].endsWith(" -o " + inFile(output) + ">> 1.txt 2>> 2.txt"));
    EXPECT_EQ(written.last(), "./LauMin 100 5 " + inFile(output));
    EXPECT_TRUE(written[1].contains("50%% a,b;c"));

    // And the interpreter's word rules give the names back whole.
    const QStringList pass1 = interpreterWords(written[1]);
    EXPECT_EQ(pass1[0], "./mencoder");
    EXPECT_EQ(pass1[1], source);
    EXPECT_TRUE(pass1.contains(ctx.fontFile));
    EXPECT_TRUE(pass1.contains("cp\"1252"));
    EXPECT_EQ(pass1.indexOf("-o") + 1, pass1.indexOf(output));
    EXPECT_EQ(pass1.mid(pass1.size() - 4), (QStringList{">>", "1.txt", "2>>", "2.txt"}));
    EXPECT_EQ(interpreterWords(written[7]), (QStringList{"./LauMin", "VDub", output}));
    EXPECT_EQ(interpreterWords(written.last()), (QStringList{"./LauMin", "100", "5", output}));
    // Pass 2: the closing quote is followed directly by ">>".
    EXPECT_EQ(interpreterWords(written[9]).mid(interpreterWords(written[9]).size() - 4),
              (QStringList{output + ">>", "1.txt", "2>>", "2.txt"}));
    for (const QString& l : written)
        EXPECT_EQ(l.count('"') % 2, 0) << l.toStdString();
}

TEST(HostileName, DvdVobListIsQuoted) {
    const QString base = "/media/" + vdtest::hostileName("dvd", "") + "/VTS_01";
    vd::TaskChoices c = exampleChoices();
    c.nbVobs = 2;
    c.vobBase = base;
    const QString line = vd::withProgressMarks({vd::buildDvdTaskLine(c)})[0];
    ASSERT_TRUE(vd::isDvdTaskLine(line));
    EXPECT_EQ(vd::CountWords(vd::taskField(line, 1), ';'), 3);
    const vd::EncoderOptions o = vd::buildEncoderOptions(line, exampleContext());
    EXPECT_EQ(o.source, base + "_1.vob");
    const QStringList script = vd::buildScriptLines(line, o, 100);
    const QStringList words = interpreterWords(QString(script[1]).replace("%", "%%"));
    EXPECT_EQ(words.mid(0, 5),
              (QStringList{"./cat", base + "_1.vob", base + "_2.vob", "|", "./mencoder"}));
}

// Subtitle and information-file paths stand in the subtitle options of the task line: its
// escapes and the script's quoting give them back whole, as one word each.
TEST(HostileName, SubtitlePathsSurviveTaskLineAndScript) {
    const QString srt = "/home/ann/" + vdtest::hostileName("sub-title", ".srt");
    const QString vob = "/media/" + vdtest::hostileName("dvd-1", "") + "/VTS_01_1.VOB";
    const QString ifo = "/media/" + vdtest::hostileName("dvd-1", "") + "/VTS_01_0.ifo";
    struct Row {
        QString sub;
        QStringList words; // expected in a row of the encoder's words
    } rows[] = {
        // The encoder's own list syntax: "\," is a comma of the name.
        {vd::externalSubtitleOption(srt), {"-sub", QString(srt).replace(",", "\\,")}},
        {vd::dvdSubtitleOption(vob, 2), {"-ifo", ifo, "-sid", "2"}},
    };
    for (const Row& r : rows) {
        vd::TaskChoices c = exampleChoices();
        c.subtitleOptions = vd::escapeSubtitleOptions(r.sub);
        const QString line = vd::withProgressMarks({vd::buildNormalTaskLine(c)})[0];
        ASSERT_EQ(vd::CountWords(line, ','), 6) << line.toStdString();
        const vd::EncoderOptions o = vd::buildEncoderOptions(line, exampleContext());
        EXPECT_TRUE(o.extra.contains(r.sub)) << o.extra.toStdString();
        const QStringList script = vd::buildScriptLines(line, o, 100);
        const QStringList words = interpreterWords(QString(script[1]).replace("%", "%%"));
        const qsizetype at = words.indexOf(r.words[0]);
        ASSERT_GE(at, 0) << script[1].toStdString();
        EXPECT_EQ(words.mid(at, r.words.size()), r.words);
    }
}
} // namespace

namespace {

TEST(HostileName, LineBreakInANameIsRefused) {
    // No quoting holds a line break: the rest of the name would be a script line of its own.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    vd::TaskChoices c = exampleChoices();
    c.source = "/home/ann/a\ntouch PWNED\n.avi";
    const QString line = vd::withProgressMarks({vd::buildNormalTaskLine(c)})[0];
    // The line is refused as it is read, and the script writer refuses such a line too.
    EXPECT_THROW(vd::buildEncoderOptions(line, exampleContext()), vd::TaskLineError);
    const QString name = dir.filePath("temp.bat");
    EXPECT_THROW(vd::SaveToOEMFile({"./mencoder " + vd::quoteArg(c.source)}, name),
                 std::runtime_error);
    EXPECT_FALSE(QFile::exists(name));
    EXPECT_THROW(vd::SaveToOEMFile({"echo a\rb"}, name), std::runtime_error);
    EXPECT_THROW(vd::writeTaskListFile({line}, dir.filePath("list.kbe")), std::runtime_error);
    EXPECT_FALSE(QFile::exists(dir.filePath("list.kbe")));
}

} // namespace
