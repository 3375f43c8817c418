// `--convert` for real: generated sources of the kinds users bring are identified, proposed
// a size and a destination, and encoded by the same chain as `--batch`; the same sources
// given to `--batch` in lines a script wrote must come out the same. Outputs are checked with
// the player: size, codecs, lengths, sound, and a picture that stands upright.

#include "jobs/EncodingScript.h"
#include "jobs/TaskLine.h"
#include "jobs/TaskSpec.h"
#include "platform/Store.h"
#include "settings/OptionValues.h"
#include "settings/SettingsFile.h"
#include "support/Media.h"
#include "support/TestEnv.h"
#include "text/LineFiles.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace vd;

namespace {

QString app() {
    return vdtest::binDir() + "/velmora-dazivedi";
}

struct Expect {
    int width, height;
    bool sound = true;
    double seconds = 3.0;
    double slack = 0.35;
    bool upright = false; // the picture must stand as the source's shows upright
};

struct Source {
    const char* name;
    QStringList ffmpeg;  // before the output name; empty for the DVD title
    QStringList reshape; // a second run on the first's output, when set
    int width, height;   // the scaled size a script fitted to the coded picture
    Expect expect;
};

const QStringList kH264 = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};

QStringList picture(const QString& size, const QString& rate) {
    return {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=" + rate, "-t", "3"};
}

QStringList tone() {
    return {"-f", "lavfi",
            "-i", "sine=frequency=440:sample_rate=48000,aformat=channel_layouts=stereo",
            "-t", "3"};
}

// The kinds of source of the table. The phone's picture is bright on its left half and held
// upright (turned a quarter): the bright half must come out where a player that honours the
// turn shows it.
const Source kSources[] = {
    {"ts2997.ts",
     picture("320x240", "30000/1001") + tone() + kH264 + QStringList{"-c:a", "mp2", "-f", "mpegts"},
     {},
     160,
     120,
     {160, 120}},
    {"ts50.m2ts",
     picture("320x180", "50") + tone() + kH264 + QStringList{"-c:a", "aac", "-f", "mpegts"},
     {},
     160,
     90,
     {160, 90}},
    // 30 frames a second for 2 s, then 10: 3 s in all.
    {"vfr phone.mp4",
     picture("320x240", "30") + tone() +
         QStringList{"-vf", "select='lt(n\\,60)+not(mod(n\\,3))'", "-fps_mode", "vfr"} + kH264 +
         QStringList{"-c:a", "aac"},
     {},
     160,
     120,
     {160, 120}},
    {"upright phone.mp4",
     QStringList{"-f", "lavfi", "-i", "color=c=white:size=160x180:rate=30,pad=320:180:0:0:black",
                 "-t", "3"} +
         tone() + kH264 + QStringList{"-c:a", "aac"},
     {"-c", "copy", "-metadata:s:v:0", "rotate=90"},
     160,
     90,
     {72, 128, true, 3.0, 0.35, true}},
    {"two sounds.mkv", {}, {}, 160, 90, {160, 90, true, 2.0}},
    {"silent.mkv",
     picture("320x240", "25") + kH264 + QStringList{"-an"},
     {},
     160,
     120,
     {160, 120, false}},
    // On an MPEG program stream MEncoder's start-up sync drops the first frames.
    {"dvd", {}, {}, 0, 0, {160, 90, true, 3.84, 0.35}},
};

class Convert : public ::testing::Test {
protected:
    QTemporaryDir dir;

    void SetUp() override { Store().deleteKey(kProgramKey); }

    vdtest::RunResult run(const QStringList& args, int timeoutMs = 600000) {
        return vdtest::run(app(), args, dir.path(), timeoutMs);
    }

    // Makes each source of the table; the DVD title is given by a later VOB of it.
    QStringList makeSources() {
        QStringList paths;
        QDir().mkpath(dir.filePath("in"));
        for (const Source& s : kSources) {
            QString path = dir.filePath("in/") + s.name;
            if (QString(s.name) == "dvd") {
                path = vdtest::makeDvdTitle(dir.filePath("in")) + "/VTS_01_2.VOB";
            } else if (QString(s.name) == "two sounds.mkv") {
                vdtest::makeTwoAudioMatroska(path);
            } else if (!s.reshape.isEmpty()) {
                vdtest::ffmpeg(s.ffmpeg + QStringList{path + ".first.mp4"});
                vdtest::ffmpeg(QStringList{"-i", path + ".first.mp4"} + s.reshape +
                               QStringList{path});
            } else {
                vdtest::ffmpeg(s.ffmpeg + QStringList{path});
            }
            paths << path;
        }
        return paths;
    }

    // Checks the output and gives its row of the table.
    static QString checkOutput(const QString& path, const Expect& e, const QString& label,
                               const QString& source) {
        SCOPED_TRACE(label.toStdString());
        EXPECT_GT(QFileInfo(path).size(), 0) << path.toStdString();
        const vdtest::Identity id = vdtest::identify(path);
        EXPECT_TRUE(id.ok);
        EXPECT_EQ(id.width, e.width);
        EXPECT_EQ(id.height, e.height);
        EXPECT_EQ(id.videoFormat, "DX50");
        EXPECT_NEAR(id.videoSeconds, e.seconds, e.slack);
        if (e.sound) {
            EXPECT_EQ(id.audioFormat, "85") << "MP3 expected, got " << id.audioCodec.toStdString();
            // The program stream's first frames are dropped at the start, its sound is not.
            EXPECT_NEAR(id.audioSeconds, id.videoSeconds, label == "dvd" ? 0.3 : 0.2);
        } else {
            EXPECT_TRUE(id.audioCodec.isEmpty());
        }
        QString upright = "-";
        if (e.upright) {
            // ffmpeg shows the source turned as its header asks.
            const vdtest::GreyFrame want = vdtest::greyFrame(source, 1.0);
            const vdtest::GreyFrame got = vdtest::greyFrame(path, 1.0);
            EXPECT_TRUE(want.valid() && got.valid());
            if (want.valid() && got.valid()) {
                const auto brightOnTop = [](const vdtest::GreyFrame& f) {
                    return f.at(f.width / 2, f.height / 8) > f.at(f.width / 2, f.height * 7 / 8);
                };
                EXPECT_EQ(brightOnTop(got), brightOnTop(want)) << "the picture is upside down";
                EXPECT_GT(std::abs(got.at(got.width / 2, got.height / 8) -
                                   got.at(got.width / 2, got.height * 7 / 8)),
                          150)
                    << "the halves must lie above each other";
                upright = brightOnTop(got) == brightOnTop(want) ? "upright" : "UPSIDE DOWN";
            }
        }
        return QString("%1 | %2x%3 | %4 %5 | video %6 s | sound %7 s | %8")
            .arg(label, -24)
            .arg(id.width)
            .arg(id.height)
            .arg(id.videoFormat, id.audioCodec.isEmpty() ? "no sound" : id.audioCodec)
            .arg(id.videoSeconds, 0, 'f', 2)
            .arg(id.audioSeconds, 0, 'f', 2)
            .arg(upright);
    }
};

// Every kind through --convert, then the same sources through --batch in lines that carry
// nothing of how to read them; both give the expected outputs.
TEST_F(Convert, EveryKindOfSourceThroughConvertAndBatch) {
    const QStringList sources = makeSources();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const QString converted = dir.filePath("converted"), list = dir.filePath("saved.kbe");
    QDir().mkpath(converted);

    const auto c = run(QStringList{"--convert", "--to", converted, "--save-list", list} + sources);
    const std::string log = c.out.toStdString() + c.err.toStdString();
    ASSERT_EQ(c.exitCode, 0) << log;
    EXPECT_FALSE(c.out.contains('\r')) << "piped output is plain lines";
    const QStringList outputs = QDir(converted).entryList({"*.avi"}, QDir::Files, QDir::Name);
    ASSERT_EQ(outputs.size(), std::size(kSources)) << log;

    // The saved list holds the task lines that ran, one per source, in their order.
    const Checked<QStringList> saved = readCheckedTaskList(list);
    ASSERT_TRUE(saved) << saved.problem->words.toStdString();
    ASSERT_EQ(saved.value.size(), std::size(kSources));

    QStringList table, batchLines, batchOutputs;
    QDir().mkpath(dir.filePath("batch"));
    for (size_t i = 0; i < std::size(kSources); ++i) {
        const Source& s = kSources[i];
        const QString line = saved.value[qsizetype(i)];
        const QString output = unescapePath(taskField(line, 2));
        EXPECT_TRUE(c.out.contains(("OK      " + output).toUtf8())) << log;
        table << "convert | " + checkOutput(output, s.expect, s.name, sources[qsizetype(i)]);

        // A script's line: its own output, no words that read the source.
        const QString batchOut = dir.filePath("batch/") + QFileInfo(output).fileName();
        if (isDvdTaskLine(line)) {
            batchLines << vdtest::withSubField(line, 2, 0, escapePath(batchOut));
        } else {
            TaskChoices t;
            t.source = sources[qsizetype(i)];
            t.destination = batchOut;
            t.durationMs = qint64(s.expect.seconds * 1000);
            t.crop1 = t.vidL = s.width;
            t.crop2 = t.vidH = s.height;
            batchLines << buildNormalTaskLine(t);
        }
        batchOutputs << batchOut;
    }
    writeTaskListFile(batchLines, dir.filePath("script.kbe"));
    const auto b = run({"--batch", dir.filePath("script.kbe")});
    ASSERT_EQ(b.exitCode, 0) << b.out.toStdString() << b.err.toStdString();
    for (size_t i = 0; i < std::size(kSources); ++i)
        table << "batch   | " + checkOutput(batchOutputs[qsizetype(i)], kSources[i].expect,
                                            kSources[i].name, sources[qsizetype(i)]);
    std::cout << table.join('\n').toStdString() << std::endl;
}

// A source that cannot be identified is a failed line with its reason; the others go on,
// whatever their names hold.
TEST_F(Convert, UnusableSourcesAreFailedLinesNotCrashes) {
    const QString sub = dir.filePath(vdtest::hostileName("dir ", ""));
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString good = sub + "/" + vdtest::hostileName("src ", ".avi");
    vdtest::makeClip(good, {.seconds = 1.0});
    // The same name with another extension would get the same output: refused, not replaced.
    const QString twin = sub + "/" + vdtest::hostileName("src ", ".mkv");
    QFile::copy(good, twin);
    const QString junk = dir.filePath("junk.avi"), empty = dir.filePath("empty.mkv"),
                  gone = dir.filePath("gone.mp4");
    QFile j(junk);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write(QByteArray(4096, '\x5a'));
    j.close();
    QFile e(empty);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.close();

    const auto r =
        run({"--convert", "--save-list", dir.filePath("l.kbe"), junk, good, empty, gone, twin});
    const std::string log = r.out.toStdString() + r.err.toStdString();
    EXPECT_EQ(r.exitCode, 1) << log;
    for (const QString& bad : {junk, empty, gone, twin})
        EXPECT_TRUE(r.out.contains(("FAILED  " + bad + "  (").toUtf8())) << log;
    EXPECT_TRUE(r.out.contains("is the output of an earlier source of this run")) << log;
    const QString out = sub + "/" + vdtest::hostileName("src ", "_Vorlin.avi");
    EXPECT_TRUE(r.out.contains(("OK      " + out).toUtf8())) << log;
    EXPECT_TRUE(r.out.contains("1 of 5 tasks produced their output")) << log;
    const Checked<QStringList> saved = readCheckedTaskList(dir.filePath("l.kbe"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved.value.size(), 1);
    // No command hidden in a name ran anywhere in the test's folders.
    QDirIterator it(QDir(qEnvironmentVariable("HOME") + "/..").absolutePath(),
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        EXPECT_FALSE(it.fileName().startsWith("PWNED")) << f.toStdString();
    }
}

// Words the command cannot use end it at once with status 2 and say why; nothing is encoded.
TEST_F(Convert, WordsItCannotUseAreRefused) {
    const QString clip = dir.filePath("a.avi");
    vdtest::makeClip(clip, {.seconds = 1.0});
    QFile bad(dir.filePath("bad.kbxe"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a settings file\n");
    bad.close();
    const struct {
        QStringList args;
        const char* said;
    } rows[] = {
        {{"--convert"}, "needs at least one source"},
        {{"--convert", "--bogus", clip}, "Unknown option --bogus"},
        {{"--convert", clip, "--to"}, "--to needs a value"},
        {{"--convert", "--to", dir.filePath("nowhere"), clip}, "does not exist"},
        {{"--convert", "--settings", dir.filePath("bad.kbxe"), clip}, "Cannot use the settings"},
        {{"--frobnicate"}, "Unknown option --frobnicate"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args.join(' ').toStdString());
        const auto r = run(row.args, 60000);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(row.said)) << r.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a_Vorlin.avi")));
    const auto help = run({"--help"}, 60000);
    EXPECT_EQ(help.exitCode, 0);
    for (const char* word : {"--convert", "--settings", "--to", "--save-list", "--batch"})
        EXPECT_TRUE(help.out.contains(word)) << word;
}

// The settings file's choices replace the stored ones: its orientation turns the picture.
// On a terminal the progress is one line that rewrites itself.
TEST_F(Convert, SettingsFileChoicesAndTheLiveLine) {
    const QString clip = dir.filePath("a.avi");
    vdtest::makeClip(clip, {.seconds = 2.0});
    OptionValues v;
    v.orientation = "Droite";
    writeSettingsFile(dir.filePath("turned.kbxe"), v);
    const QString script = QStandardPaths::findExecutable("script");
    if (script.isEmpty())
        GTEST_SKIP() << "no script(1) to give the run a terminal";
    // script(1) runs the command line through a shell: the names here are the test's own.
    const QString command = QString("'%1' --convert --settings '%2' '%3'")
                                .arg(app(), dir.filePath("turned.kbxe"), clip);
    const auto r = vdtest::run(script, {"-qec", command, "/dev/null"}, dir.path(), 300000);
    const std::string log = r.out.toStdString() + r.err.toStdString();
    ASSERT_EQ(r.exitCode, 0) << log;
    EXPECT_TRUE(r.out.contains("\rTask 1/1 ")) << log;
    EXPECT_FALSE(r.out.contains("  Step: ")) << log;
    EXPECT_TRUE(r.out.contains("OK      " + dir.filePath("a_Vorlin.avi").toUtf8())) << log;
    const vdtest::Identity id = vdtest::identify(dir.filePath("a_Vorlin.avi"));
    EXPECT_LT(id.width, id.height) << "turned for the device held sideways";
}

} // namespace
