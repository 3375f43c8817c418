// Reading a task line as typed values: hostile lines are refused with the line and the field,
// every line the program's writers produce is read back to the options it always gave, and
// the files a task names are checked when it starts.
#include "jobs/TaskSpec.h"
#include "excerpt/Playback.h"
#include "jobs/EncodingScript.h"
#include "JobsTestUtil.h"
#include "media/MediaInfo.h"
#include "subtitles/StreamChoice.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace jobstest;

namespace {

// Feeds task lines to parseTaskLine and follows the resulting TaskSpec through the steps that use
// it: the encoder options, the check of the files and the filling in of source facts. The lines
// are mostly one good line with a single field replaced, so a refusal can be blamed on that field.
// A refused line throws TaskLineError, while the list readers and the path check return a Problem.
// Reading a line looks at its text only; the files it names are checked later, by taskPathProblem.
const QString kMarked = kExampleLine + ",100";
// F3 has ten parts here against fifteen in kMarked, so positions differ from the seventh on: the
// final size is F3.9 here and F3.12 there.
const QString kDvd = "3;128;/media/dvd/VIDEO_TS/VTS_01,/home/ann/Videos/film.avi,"
                     "12-44100-96- -Stereo-5400-40-42-160:120-5,176x132,"
                     "6;0;0;0;0;0;0;0;0;0;0;0;-1;20.00000,100";

// Positions count from 1, and s = 0 replaces the whole field. The value goes in as given, so
// callers escape it where the separators matter. Passing a result back in as line allows several
// edits.
QString with(int f, int s, const QString& value, const QString& line = kMarked) {
    return withSubField(line, f, s, value);
}

// The words of a problem, "" when there is none.
QString wordsOf(const std::optional<vd::Problem>& problem) {
    return problem ? problem->words : QString();
}

// The message of the refusal, "" when the line is read.
QString refusal(const QString& line, int lineNo = 0) {
    // Only TaskLineError counts as a refusal. Any other exception leaves this helper and fails the
    // test.
    try {
        vd::parseTaskLine(line, lineNo);
        return {};
    } catch (const vd::TaskLineError& e) {
        return QString::fromUtf8(e.what());
    }
}

TEST(TaskSpec, HostileLinesAreRefusedNamingTheField) {
    // Escaping gets the text past the split of F3, so that the check of the options themselves has
    // to refuse it.
    const auto f34 = [](const QString& unescaped) {
        return with(3, 4, vd::escapeSubtitleOptions(unescaped));
    };
    const QString tooMany = kMarked + ",7";
    // The explicit length keeps the zero bytes, which would otherwise end the string early. The
    // text has no comma and so is a single field, and the refusal names the first one lacking, F2.
    const QString utf16 = QString::fromUtf8(QByteArray("\xff\xfe/\0h\0o\0m\0e\0", 12));
    // A wrong number of parts is reported for the whole field, a wrong value for its part. The raw
    // " -include" adds a minus, which makes 16 parts in F3, so it is refused as F3; the same
    // option escaped is refused as F3.4. In the same way a DVD-style F1 in front of a file's
    // 15-part F3 is refused as F3.
    struct Row {
        const char* what;
        QString line;
        const char* field;
    } rows[] = {
        // Commands and redirections in the options text, escaped as the program escapes.
        {"pipe to a shell", f34(" | /bin/sh -c \"id > /tmp/x\""), "F3.4"},
        {"pipe after a subtitle", f34(" -sub \"/a/b.srt\" | /bin/sh"), "F3.4"},
        {"redirection", f34(" > /home/ann/.bashrc"), "F3.4"},
        {"command substitution", f34(" $(touch /tmp/x)"), "F3.4"},
        {"second command", f34(" -sid 1 ; rm -rf ~"), "F3.4"},
        {"unknown option -include", f34(" -include /etc/shadow"), "F3.4"},
        {"-passlogfile", f34(" -passlogfile /home/ann/.profile"), "F3.4"},
        {"ladspa", f34(" -af ladspa=/tmp/lib.so:x"), "F3.4"},
        {"export", f34(" -af export=/home/ann/x"), "F3.4"},
        {"-o in the options", f34(" -o /home/ann/x.avi"), "F3.4"},
        {"unknown demuxer", f34(" -demuxer rawvideo"), "F3.4"},
        {"unknown audio decoder", f34(" -ac ffmp3,"), "F3.4"},
        {"unknown source filter", f34(" -vf-pre scale=1:1"), "F3.4"},
        {"source filter with more", f34(" -vf-pre rotate=1,expand=9999"), "F3.4"},
        {"huge source rate", f34(" -fps 1e308 -mc 0"), "F3.4"},
        {"unclosed quote", f34(" -sub \"/a/b.srt "), "F3.4"},
        {"relative subtitle file", f34(" -sub \"b.srt\" "), "F3.4"},
        {"word after the quote", f34(" -sub \"/a/b.srt\"x "), "F3.4"},
        {"-sid not a number", f34("-sid x "), "F3.4"},
        {"-sid huge", f34("-sid 99999 "), "F3.4"},
        {"raw option with its minus", with(3, 4, " -include /etc/shadow"), "F3"},
        // Numbers and words of their lists, in their ranges.
        {"redirect in the rate", with(3, 2, "> /tmp/x"), "F3.2"},
        {"unknown rate", with(3, 2, "44101"), "F3.2"},
        {"bitrate off the list", with(3, 3, "97"), "F3.3"},
        {"bitrate redirect", with(3, 3, "96 >/tmp/x"), "F3.3"},
        {"bitrate huge", with(3, 3, "99999999999999"), "F3.3"},
        {"channels", with(3, 5, "Surround"), "F3.5"},
        {"duration zero", with(3, 6, "0"), "F3.6"},
        {"duration 1e308", with(3, 6, "1e308"), "F3.6"},
        {"frame-rate text", with(3, 7, "25 > x"), "F3.7"},
        {"FourCC with a control character", with(3, 8, "DX\t50"), "F3.8"},
        {"audio stream redirect", with(3, 9, "1 >> /tmp/x"), "F3.9"},
        {"audio stream huge", with(3, 9, "70000"), "F3.9"},
        {"volume", with(3, 10, "361"), "F3.10"},
        {"saturation", with(3, 11, "1.5"), "F3.11"},
        {"final size redirect", with(3, 12, "160:120 > x"), "F3.12"},
        {"final size zero", with(3, 12, "0:120"), "F3.12"},
        {"final size huge", with(3, 12, "99999:120"), "F3.12"},
        {"cut start redirect", with(3, 13, "> /tmp/x"), "F3.13"},
        {"cut length text", with(3, 14, "ten"), "F3.14"},
        {"contrast empty", with(3, 15, " "), "F3.15"},
        {"scaled size", with(4, 0, "160x120 | sh"), "F4"},
        {"scaled size negative", with(4, 0, "160x0"), "F4"},
        {"brightness", with(5, 1, "81"), "F5.1"},
        {"flag", with(5, 4, "1"), "F5.4"},
        {"flag text", with(5, 9, "true"), "F5.9"},
        {"frame rate 1e308", with(5, 14, "1e308"), "F5.14"},
        {"frame rate redirect", with(5, 14, ">/tmp/x"), "F5.14"},
        {"frame rate zero", with(5, 14, "0"), "F5.14"},
        {"frame rate huge", with(5, 14, "99999"), "F5.14"},
        {"progress mark", with(6, 0, "101"), "F6"},
        {"progress mark negative", with(6, 0, "_1"), "F6"},
        // The files.
        {"home-relative destination", with(2, 0, "~/.bashrc"), "F2"},
        {"destination no AVI", with(2, 0, "/home/ann/.bashrc"), "F2"},
        {"destination named .avi only", with(2, 0, "/home/ann/.avi"), "F2"},
        {"folder named .ogm", with(2, 0, "/home/ann/clips.ogm/"), "F2"},
        {"relative source", with(1, 0, "clip.avi"), "F1"},
        // The shape of the line.
        {"too many fields", tooMany, "F7"},
        {"too few fields", "/a.avi,/b.avi,12-44100", "F4"},
        {"empty field", with(2, 0, ""), "F2"},
        {"empty line", "", "F1"},
        {"F3 one short", with(3, 0, "12-44100-96- -Stereo-5400-25.000-DX50-0-0-36- - -0"), "F3"},
        {"F5 one short", with(5, 0, "6;0;0;0;0;0;0;0;0;0;0;0;-1"), "F5"},
        {"UTF-16 junk", utf16, "F2"},
        // A DVD title.
        {"DVD count", withSubField(kDvd, 1, 1, "100"), "F1.1"},
        {"DVD audio stream", withSubField(kDvd, 1, 2, "1 > /tmp/x"), "F1.2"},
        {"DVD base relative", withSubField(kDvd, 1, 3, "VTS_01"), "F1.3"},
        {"DVD four parts", withSubField(kDvd, 1, 0, "3;0;/a;b"), "F1"},
        {"DVD F3 of a normal line", withSubField(kMarked, 1, 0, "3;0;/media/VTS_01"), "F3"},
        {"DVD options", withSubField(kDvd, 3, 4, " _minus_include /etc/shadow"), "F3.4"},
        {"DVD final size", withSubField(kDvd, 3, 9, "x"), "F3.9"},
    };
    for (const Row& r : rows) {
        // The 7 is passed only to be found again in the message. The colon after the field
        // matters: without it an expected "F3" would also match a refusal of F3.4.
        const QString said = refusal(r.line, 7);
        EXPECT_TRUE(said.startsWith(QString("line 7, field ") + r.field + ":"))
            << r.what << ": " << said.toStdString() << " | " << r.line.toStdString();
        // The options builder must refuse the same text itself, so a caller that skips
        // parseTaskLine gets no options from a bad line.
        EXPECT_THROW(vd::buildEncoderOptions(r.line, exampleContext()), vd::TaskLineError)
            << r.what;
    }
}

// Every writer of task lines: the add-task command's lines (with each subtitle form and the
// source words the identification adds), a DVD title's, the preview's; each is read back, and
// its options text is exactly what the line's own text always gave.
TEST(TaskSpec, EveryWrittenLineIsReadBackUnchanged) {
    QList<vd::TaskChoices> normal;
    // Each edit starts from a fresh example, so the changes of one line never leak into the next.
    const auto add = [&](auto edit) {
        vd::TaskChoices c = exampleChoices();
        edit(c);
        normal << c;
    };
    add([](vd::TaskChoices&) {});
    // Each of these four forms is combined with each of the five source word lists below, which
    // gives 20 lines.
    const QStringList subtitleForms = {
        vd::noSubtitles(),
        vd::externalSubtitleOption("/home/ann/sub-titles, \"one\".srt"),
        vd::dvdSubtitleOption("/media/dvd/VIDEO_TS/VTS_01_1.VOB", 2),
        vd::fileSubtitleOption(1),
    };
    // The second audio decoder name list ends in a comma on purpose: "a52," must survive the
    // comma-separated line.
    const QStringList sourceWords = {"", " -demuxer lavf", " -demuxer mov -vf-pre rotate=1",
                                     " -fps 29.970 -mc 0 -ac a52, -vf-pre flip,mirror",
                                     " -ac a52, -vf-pre rotate=2"};
    for (const QString& sub : subtitleForms)
        for (const QString& words : sourceWords)
            add([&](vd::TaskChoices& c) {
                // As the add-task command does: escaped, then the source words.
                c.subtitleOptions = vd::withSourceOptions(vd::escapeSubtitleOptions(sub), words);
            });
    // Values at the edge of what is accepted: volume 360 and brightness 80 pass here, while 361
    // and 81 are refused above. The destination has a comma, a semicolon, a minus and the
    // extension .OGM in one path.
    add([](vd::TaskChoices& c) {
        c.options.videoQuality = 16;
        c.sampleRate = "Original";
        c.audioBitrate = "256";
        c.channels = "Mono";
        c.durationMs = 0;
        c.framerate = "23.976";
        c.fourCC = "0x10000002";
        c.audioStream = "2";
        c.options.volume = 360, c.options.saturation = 72, c.options.contrast = 60;
        c.options.brightness = 80;
        c.vidL = 160, c.vidH = 90, c.crop1 = 176, c.crop2 = 99;
        c.cutStart = "30", c.cutLength = "600";
        c.options.twoPass = c.options.xvid = c.options.bFrames = c.options.vhq = true;
        c.options.forceFramerate = c.options.deinterlace = c.options.ivtc = true;
        c.options.fps = "23,976";
        c.destination = "/home/ann/Vid,eos;/x-y.OGM";
    });
    // Empty texts for both frame rates and the FourCC must still give a line that can be read.
    add([](vd::TaskChoices& c) {
        c.options.fps = "";
        c.framerate = "";
        c.fourCC = "";
        c.sampleRate = "11025";
        c.audioBitrate = "16";
    });
    QStringList lines;
    for (const vd::TaskChoices& c : normal)
        lines << vd::buildNormalTaskLine(c);
    vd::TaskChoices dvd = exampleChoices();
    dvd.nbVobs = 3;
    dvd.audioStream = "129";
    dvd.vobBase = "/media/dvd;1/VIDEO_TS/VTS_01";
    // The title's folder has a semicolon, which here sits inside the subtitle options of F3 and
    // not only in F1.
    dvd.subtitleOptions = vd::withSourceOptions(
        vd::escapeSubtitleOptions(vd::dvdSubtitleOption("/media/dvd;1/VIDEO_TS/VTS_01_1.VOB", 0)),
        " -ac a52,");
    lines << vd::buildDvdTaskLine(dvd);
    lines << vd::previewTaskLine(exampleChoices(), 123, false);
    vd::TaskChoices dvdPreview = exampleChoices();
    dvdPreview.source = "/media/dvd/VIDEO_TS/VTS_01_1.vob";
    lines << vd::previewTaskLine(dvdPreview, 7, true);

    for (const QString& unmarked : lines) {
        // The mark is optional to the reader: a line of five fields and the same line with its
        // sixth must both pass.
        for (const QString& line : {unmarked, vd::withProgressMarks({unmarked}).first()}) {
            SCOPED_TRACE(line.toStdString());
            // A refusal throws here and fails the test, so this call alone proves that the written
            // line is accepted.
            const vd::TaskSpec t = vd::parseTaskLine(line);
            // The options text comes back exactly as the line held it.
            EXPECT_EQ(vd::extrasText(t.extras), vd::unescapeAll(vd::taskSubField(line, 3, 4)));
            // The video bitrate follows from the quality step: 12 gives 12 * 14 + 80 = 248, and 16
            // gives 304.
            const vd::EncoderOptions o = vd::buildEncoderOptions(line, exampleContext());
            // Holds for the line with the .OGM destination too, because reading replaces that
            // extension.
            EXPECT_EQ(o.output.endsWith(".avi"), true);
            // The numbers as the line wrote them.
            EXPECT_EQ(o.videoBitrate,
                      QString::number(vd::taskSubField(line, 3, 1).toInt() * 14 + 80));
            // The scaled size of F4 goes into the filter chain with a colon: 176x99 becomes
            // scale=176:99.
            EXPECT_TRUE(
                o.filters.contains("scale=" + vd::taskField(line, 4).replace(QChar('x'), QChar(':'),
                                                                             Qt::CaseInsensitive)));
        }
    }
    // Those the checks in the script builder pass too (the frame rate of the edit).
    EXPECT_EQ(vd::checkedFrameRate("20.00000"), "20.00000");
    EXPECT_EQ(vd::checkedFrameRate("23.976"), "23.976");
    // The text is returned as typed and not rebuilt from the number, so the dangling dot stays.
    EXPECT_EQ(vd::checkedFrameRate("25."), "25.");
    // A rate out of range gives no value at all; it is not cut down to the nearest allowed one.
    EXPECT_FALSE(vd::checkedFrameRate("120.00001"));
}

// The pieces built from values equal those the line's text gave before: one table of lines
// with the expected texts in full.
TEST(TaskSpec, OptionsFromTypedValuesKeepTheirText) {
    vd::EncoderContext ctx = exampleContext();
    // Without a font file the expected text is just the line's own options followed by -noodml.
    ctx.fontFile.clear();
    struct Row {
        QString sub;
        // Spaces count: a blank F3.4 gives two in front of -noodml, one from the field and one
        // from the suffix. The last row's -vf-pre does not appear in this text, though extrasText
        // keeps it.
        QString extra;
    } rows[] = {
        {" ", "  -noodml "},
        {vd::escapeSubtitleOptions(" -sub \"/a/b-c\\,d.srt\" "),
         " -sub \"/a/b-c\\,d.srt\"  -noodml "},
        {vd::escapeSubtitleOptions(" -ifo \"/d/VTS_01_0.IFO\" -sid 3"),
         " -ifo \"/d/VTS_01_0.IFO\" -sid 3 -noodml "},
        {vd::escapeSubtitleOptions("-sid 1 "), "-sid 1  -noodml "},
        {vd::escapeSubtitleOptions("-sid 1  -fps 29.970 -mc 0 -ac a52, -vf-pre rotate=2"),
         "-sid 1  -fps 29.970 -mc 0 -ac a52, -noodml "},
    };
    for (const Row& r : rows)
        EXPECT_EQ(vd::buildEncoderOptions(with(3, 4, r.sub), ctx).extra, r.extra)
            << r.sub.toStdString();
    // An old subtitle form with a bare comma is read, and written with the encoder's escape.
    const vd::TaskSpec old =
        vd::parseTaskLine(with(3, 4, vd::escapeSubtitleOptions(" -sub \"/a/b,c.srt\" ")));
    // The stored name has the plain comma; the backslash belongs only to the text written for the
    // encoder.
    EXPECT_EQ(old.extras.subtitleFile, "/a/b,c.srt");
    // A forced frame rate out of range stops the build (a settings file may hold it).
    ctx.framerate = "1e308";
    // F5.7 switches the forced rate on, but the rate itself comes from the context. Reading the
    // line cannot catch it, so buildEncoderOptions has to check it.
    EXPECT_THROW(vd::buildEncoderOptions(with(5, 7, "-1"), ctx), vd::TaskLineError);
}

// A list is read whole or not at all; the message names the line.
TEST(TaskSpec, ListWithOneBadLineIsRefusedWhole) {
    QTemporaryDir dir;
    const QString kbe = dir.filePath("tasks.kbe");
    vd::writeTaskListFile({kMarked, kExampleLine, with(3, 2, "> /tmp/x"), kMarked}, kbe);
    // The outcome holds either a value or a problem, so callers must look at the problem before
    // they use the list.
    const vd::Checked<QStringList> bad = vd::readCheckedTaskList(kbe);
    ASSERT_TRUE(bad.problem) << "a bad list was read";
    EXPECT_EQ(bad.problem->kind, vd::ProblemKind::TaskLineRefused);
    EXPECT_TRUE(bad.problem->words.contains(kbe)) << bad.problem->words.toStdString();
    EXPECT_TRUE(bad.problem->words.contains("line 3, field F3.2:"))
        << bad.problem->words.toStdString();
    // A list that cannot be read says so in the reader's words, with no "line".
    const vd::Checked<QStringList> missing = vd::readCheckedTaskList(dir.filePath("none.kbe"));
    ASSERT_TRUE(missing.problem);
    // The kind tells the two failures apart: an unreadable file is not a refused line.
    EXPECT_EQ(missing.problem->kind, vd::ProblemKind::FileUnreadable);
    EXPECT_TRUE(missing.problem->words.contains(dir.filePath("none.kbe")))
        << missing.problem->words.toStdString();
    // Trailing blank lines make no task; a blank line inside is refused.
    EXPECT_EQ(vd::checkedTaskList({kMarked, "", " "}).value, QStringList{kMarked});
    const vd::Checked<QStringList> blank = vd::checkedTaskList({kMarked, "", kMarked});
    ASSERT_TRUE(blank.problem);
    EXPECT_EQ(blank.problem->kind, vd::ProblemKind::TaskLineRefused);
    // The blank line keeps its own number; skipping it would make the message point at the wrong
    // line.
    EXPECT_TRUE(blank.problem->words.startsWith("line 2, field "))
        << blank.problem->words.toStdString();
    const vd::Checked<QStringList> none = vd::checkedTaskList({});
    // An empty list is a valid list without tasks, not a failure.
    EXPECT_FALSE(none.problem);
    EXPECT_EQ(none.value, QStringList{});
}

// The destination: only the extension changes, and only on the file's name.
TEST(TaskSpec, DestinationExtension) {
    struct Row {
        QString f2, output;
    } rows[] = {
        {"/home/a/x.ogm", "/home/a/x.avi"},
        {"/home/a/x.OGM", "/home/a/x.avi"},
        {"/home/a.Ogm/x_comma_y.ogm", "/home/a.Ogm/x,y.avi"},
        {"/home/clips.ogm/x.AVI", "/home/clips.ogm/x.AVI"},
    };
    // The path is unescaped as well, so x_comma_y comes out as x,y. The folder a.Ogm keeps its
    // name, and an .AVI extension keeps its capitals.
    for (const Row& r : rows)
        EXPECT_EQ(vd::parseTaskLine(with(2, 0, r.f2)).output, r.output);
}

// The files as they are when a task starts.
TEST(TaskSpec, PathsCheckedWhenATaskStarts) {
    QTemporaryDir dir;
    // Returns the full path. The file closes when the lambda ends, so its bytes are on disk before
    // a check looks at them.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString src = write("clip.avi", "data");
    const QString srt = write("a.srt", "1\n");
    // The explicit length is needed because of the zero bytes inside the header; all 16 bytes must
    // reach the file.
    const QString avi = write("old.avi", QByteArray("RIFF\x10\0\0\0AVI LIST", 16));
    // Named like an AVI but with other content, to show that the content decides whether a file
    // may be replaced.
    const QString text = write("notes.avi", "my notes");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder.avi")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("locked")));
    // The folder can be entered and listed but not written to.
    QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner);
    const QString fifo = dir.filePath("fifo.avi");
    // A FIFO exists and has an .avi name, but opening it to read would block until something
    // writes to it. The check must tell it from a regular file without such an open.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    // Puts the three paths into one good line and returns the words of the first problem, or ""
    // when the task may start. The paths are escaped first, so parseTaskLine accepts the line and
    // only the state of the files is judged.
    const auto problem = [&](const QString& source, const QString& dest, const QString& sub = " ") {
        QString line = with(1, 0, vd::escapePath(source));
        line = with(2, 0, vd::escapePath(dest), line);
        line = with(3, 4, vd::escapeSubtitleOptions(sub), line);
        return wordsOf(vd::taskPathProblem(vd::parseTaskLine(line)));
    };
    const QString out = dir.filePath("out.avi");
    // The baseline: the source is there and the destination is not, which is no problem. The cases
    // below change one thing from here.
    EXPECT_EQ(problem(src, out), "");
    EXPECT_EQ(problem(src, avi), ""); // an earlier output is replaced
    // An existing file with no bytes may be replaced too, although it has no AVI header.
    EXPECT_EQ(problem(src, write("empty.avi", "")), "");
    EXPECT_EQ(problem(dir.filePath("gone.avi"), out), "the source does not exist");
    // A device exists and can be read, but it has no end, so existence alone is not enough for a
    // source.
    EXPECT_TRUE(problem("/dev/zero", out).startsWith("the source is not a regular file"));
    EXPECT_TRUE(problem(fifo, out).startsWith("the source is not a regular file"));
    EXPECT_TRUE(problem(dir.path(), out).startsWith("the source is not a regular file"));
    EXPECT_TRUE(problem(src, text).startsWith("the destination exists and is not an AVI file"));
    // The name ends in .avi, so the line itself is accepted; only the look at the disk shows that
    // it is a folder.
    EXPECT_TRUE(problem(src, dir.filePath("folder.avi"))
                    .startsWith("the destination is not a file; it is a folder"));
    // The folder must be there already, as the check does not create it.
    EXPECT_TRUE(problem(src, dir.filePath("none/x.avi"))
                    .startsWith("the destination folder does not exist"));
    // Root can write to the folder whatever its permission bits say, so this case would find no
    // problem there.
    if (::geteuid() != 0) {
        EXPECT_EQ(problem(src, dir.filePath("locked/x.avi")),
                  "the destination folder is not writable");
    }
    EXPECT_EQ(problem(src, out, vd::externalSubtitleOption(srt)), "");
    EXPECT_TRUE(problem(src, out, vd::externalSubtitleOption(dir.filePath("no.srt")))
                    .startsWith("the subtitle file does not exist"));
    EXPECT_TRUE(problem(src, out, vd::externalSubtitleOption("/dev/zero"))
                    .startsWith("the subtitle file is not a regular file"));
    // Gives the owner write access again before the temporary folder is removed with all it holds.
    QFile::setPermissions(dir.filePath("locked"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A DVD title: every VOB, in any letter case.
    const QString vts = dir.filePath("VIDEO_TS");
    ASSERT_TRUE(QDir().mkpath(vts));
    write("VIDEO_TS/VTS_01_1.VOB", "x");
    // The base names the title without the VOB number: with a count of 1, VTS_01 stands for
    // VTS_01_1.VOB.
    QString dvd = withSubField(kDvd, 1, 3, vd::escapePath(vts + "/VTS_01"));
    // The destination must move to the temporary folder too, or its own folder could be reported
    // as absent.
    dvd = withSubField(dvd, 2, 0, vd::escapePath(out));
    dvd = withSubField(dvd, 1, 1, "1");
    EXPECT_FALSE(vd::taskPathProblem(vd::parseTaskLine(dvd)));
    // A count of 2 also asks for a second VOB, which was not written, so the whole title cannot
    // start.
    const std::optional<vd::Problem> noVob =
        vd::taskPathProblem(vd::parseTaskLine(withSubField(dvd, 1, 1, "2")));
    ASSERT_TRUE(noVob);
    EXPECT_EQ(noVob->kind, vd::ProblemKind::TaskCannotStart);
    EXPECT_EQ(noVob->words, "the source does not exist");
}

} // namespace

// A line without the source words, given its source's facts, reads as the window's line for
// that source: the same words, so the same encode.
TEST(TaskSpec, SourceFactsGiveTheWindowsWords) {
    // A field left out of the facts is unknown and adds no words. The first row's plain fps of
    // 29.97 adds none either, while an averageFps does, and sound and length leave the options
    // alone.
    const struct {
        const char* name;
        vd::SourceFacts facts;
        QString demuxer, audioDecoder;
        double averageFps;
        int rotation;
    } cases[] = {
        {"transport stream", {.demuxer = "lavf", .fps = 29.97}, "lavf", "", 0, 0},
        {"phone, variable rate", {.demuxer = "mov", .averageFps = 20.339}, "mov", "", 20.339, 0},
        {"HEVC, variable rate", {.averageFps = 20.3389}, "", "", 20.3389, 0},
        {"DVD-like program stream", {.audioDecoder = "a52,"}, "", "a52,", 0, 0},
        {"quarter turn", {.rotation = 90}, "", "", 0, 90},
        {"other quarter turn", {.rotation = 270}, "", "", 0, 270},
        {"upside down", {.rotation = 180}, "", "", 0, 180},
        {"plain", {.sound = false, .seconds = 3}, "", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same facts as the window would hold them after it identified the source. They take
        // the other route, through option text and an escaped line.
        vd::SourceDescription d;
        d.demuxer = c.demuxer;
        d.averageFps = c.averageFps;
        d.audioDecoder = c.audioDecoder;
        d.rotation = c.rotation;
        vd::TaskSpec plain = vd::parseTaskLine(kMarked);
        // The facts fill in only a line without source words, so this must hold or the comparison
        // below would prove nothing.
        ASSERT_FALSE(vd::hasSourceWords(plain.extras));
        // Changes the spec in place. The last two numbers are the screen box, used when a quarter
        // turn calls for a new scaled size.
        vd::applySourceFacts(plain, c.facts, 160, 128);
        const QString window = with(
            3, 4,
            vd::escapeSubtitleOptions(vd::withSourceOptions(" ", vd::sourceEncoderOptions(d))));
        // Compares the parsed values first, so a difference shows up as a wrong option before it
        // shows in the long command text.
        EXPECT_EQ(plain.extras, vd::parseTaskLine(window).extras);
        // One side is built from the filled-in spec and the other from the line's text, so both
        // ways into buildEncoderOptions must give the same command.
        EXPECT_EQ(vd::buildEncoderOptions(plain, {}).singlePass,
                  vd::buildEncoderOptions(window, {}).singlePass);
    }

    // Words the line has stay its own; a DVD title is read by its own rules.
    vd::TaskSpec own = vd::parseTaskLine(with(3, 4, " _minus_demuxer mov"));
    // The line says nothing of a turn, yet the 90 degrees are not taken over either: a single
    // source word of its own keeps all the facts out.
    vd::applySourceFacts(own, {.demuxer = "lavf", .rotation = 90}, 160, 128);
    EXPECT_EQ(own.extras.demuxer, "mov");
    EXPECT_EQ(own.extras.preFilter, "");
    vd::TaskSpec dvd = vd::parseTaskLine(kDvd);
    vd::applySourceFacts(dvd, {.audioDecoder = "a52,"}, 160, 128);
    // The decoder fact is not applied to a DVD line, so its options stay empty.
    EXPECT_EQ(dvd.extras, vd::TaskExtras{});
}

// A quarter-turned source whose scaled size was fitted to its unturned picture gets the size
// fitted to the upright one; any other size is the user's choice and stays.
TEST(TaskSpec, QuarterTurnRefitsAnUnturnedSize) {
    // The unturned picture is 640x360. Shown upright it is 360x640, and that shape has to be
    // fitted into the 160x128 box.
    const vd::SourceFacts phone{.rotation = 90, .width = 640, .height = 360};
    const struct {
        const char* name;
        // A blank f3_12 means no crop.
        QString f4, f3_12;
        // 640x360 fits the box at a quarter, 160x90, so that size counts as fitted to the unturned
        // picture. Upright, the height is the limit: 128/640 is 0.2, which gives 72x128. 120x90 is
        // no such fit, and a final size of 150:90 shows a crop made by the user, so both keep
        // their size.
        int width, height;
    } cases[] = {
        {"fitted to the unturned picture", "160x90", " ", 72, 128},
        {"another size", "120x90", " ", 120, 90},
        {"cropped", "160x90", "150:90", 160, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The inner call sets F4 and the outer one F3.12, both on the same marked line.
        vd::TaskSpec t = vd::parseTaskLine(with(3, 12, c.f3_12, withSubField(kMarked, 4, 0, c.f4)));
        vd::applySourceFacts(t, phone, 160, 128);
        // The turn is applied in all three cases, even where the size is left as the user chose
        // it.
        EXPECT_EQ(t.extras.preFilter, "rotate=1");
        EXPECT_EQ(t.scaledSize.width, c.width);
        EXPECT_EQ(t.scaledSize.height, c.height);
    }
}
