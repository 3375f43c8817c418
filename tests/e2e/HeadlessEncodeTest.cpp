// Real encodes: generated clips go through the headless run of the program, which uses
// the script builder, the launcher, the script interpreter, the encoder front and the
// system's MEncoder, exactly as the window does. Outputs are checked with the player.

#include "jobs/EncodingScript.h"
#include "jobs/TaskLine.h"
#include "platform/ProcessScan.h"
#include "platform/Store.h"
#include "support/Media.h"
#include "support/TestEnv.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <sys/resource.h>

using namespace vd;
using vdtest::ClipSpec;

namespace {

struct Expect {
    int width, height;
    QString fourCC = "DX50";
    bool audio = true;
    double seconds = 3.0;    // expected video length
    double audioSlack = 0.2; // allowed difference between audio and video length
};

struct Case {
    const char* name;
    ClipSpec clip;
    TaskChoices (*choices)(TaskChoices);
    Expect expect;
};

QString app() {
    return vdtest::binDir() + "/velmora-dazivedi";
}

class HeadlessEncode : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // Each test starts from an empty program key: no orientation left by another test.
    void SetUp() override { Store().deleteKey(kProgramKey); }

    QString writeList(const QStringList& lines) {
        const QString kbe = dir.filePath("tasks.kbe");
        writeTaskListFile(lines, kbe);
        return kbe;
    }

    vdtest::RunResult runBatch(const QString& kbe, int timeoutMs = 600000) {
        return vdtest::run(app(), {"--batch", kbe}, dir.path(), timeoutMs);
    }

    // Our hidden partial files left in the test's folder.
    QStringList partialFiles() const {
        return QDir(dir.path()).entryList({"*.partial.avi"}, QDir::Files | QDir::Hidden);
    }

    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    static void checkOutput(const QString& path, const Expect& e, const std::string& label) {
        SCOPED_TRACE(label);
        ASSERT_TRUE(QFileInfo(path).size() > 0) << path.toStdString();
        const vdtest::Identity id = vdtest::identify(path);
        ASSERT_TRUE(id.ok);
        EXPECT_EQ(id.width, e.width);
        EXPECT_EQ(id.height, e.height);
        EXPECT_EQ(id.videoFormat, e.fourCC);
        EXPECT_NEAR(id.videoSeconds, e.seconds, 0.35);
        if (e.audio) {
            EXPECT_EQ(id.audioFormat, "85")
                << "MP3 audio expected, got " << id.audioCodec.toStdString();
            EXPECT_NEAR(id.audioSeconds, id.videoSeconds, e.audioSlack)
                << "audio must last as long as the video";
        } else {
            EXPECT_TRUE(id.audioCodec.isEmpty());
        }
    }
};

TaskChoices base(TaskChoices c) {
    return c;
}

const Case kCases[] = {
    {"mp3_4x3_single_pass", {}, base, {160, 120}},
    {"aac_16x9_two_pass",
     {.width = 426, .height = 240, .videoCodec = "mpeg4", .audioCodec = "aac", .container = "mp4"},
     [](TaskChoices c) {
         c.options.twoPass = true;
         c.crop1 = 160, c.crop2 = 90, c.vidL = 160, c.vidH = 90;
         return c;
     },
     {160, 90}},
    {"vorbis_xvid_bframes",
     {.audioCodec = "libvorbis", .container = "mkv"},
     [](TaskChoices c) {
         c.options.xvid = c.options.bFrames = c.options.vhq = true;
         c.sampleRate = "22050";
         c.channels = "Mono";
         return c;
     },
     {160, 120, "XVID"}},
    {"pcm_cut_and_crop",
     {.seconds = 5.0, .audioCodec = "pcm_s16le"},
     [](TaskChoices c) {
         c.cutStart = "1", c.cutLength = "2";
         c.crop1 = 176, c.crop2 = 132; // scaled, then the centre cut to 160x120
         c.options.volume = 40;
         c.options.brightness = 20, c.options.saturation = 42, c.options.contrast = 5;
         return c;
     },
     {160, 120, "DX50", true, 2.0}},
    {"mp2_forced_framerate_deinterlaced",
     {.audioCodec = "mp2"},
     [](TaskChoices c) {
         c.options.forceFramerate = true;
         c.options.fps = "15";
         c.options.deinterlace = c.options.ivtc = false;
         c.options.deinterlace = true;
         c.options.liveEffect = true;
         c.sampleRate = "Original";
         return c;
     },
     {160, 120}},
    {"no_audio",
     {},
     [](TaskChoices c) {
         c.options.noAudio = true;
         return c;
     },
     {160, 120, "DX50", false}},
};

} // namespace

// Every kind of task in one batch: one launcher chain after another, each output checked.
TEST_F(HeadlessEncode, BatchOfEveryKindProducesPlayableFiles) {
    QStringList lines;
    QStringList outputs;
    for (const Case& c : kCases) {
        const QString src = dir.filePath(QString(c.name) + "." + c.clip.container);
        vdtest::makeClip(src, c.clip);
        TaskChoices t;
        t.source = src;
        t.destination = dir.filePath(QString(c.name) + "_Vorlin.avi");
        t.durationMs = qint64(c.clip.seconds * 1000);
        t = c.choices(t);
        lines << buildNormalTaskLine(t);
        outputs << t.destination;
    }
    const auto r = runBatch(writeList(lines));
    const std::string log = r.out.toStdString() + r.err.toStdString();
    ASSERT_EQ(r.exitCode, 0) << log;
    EXPECT_TRUE(r.out.contains("Total : 100%")) << log;
    for (int i = 0; i < int(std::size(kCases)); ++i) {
        EXPECT_TRUE(r.out.contains(("OK      " + outputs[i]).toUtf8())) << log;
        checkOutput(outputs[i], kCases[i].expect, kCases[i].name);
    }
    // The forced frame rate reached the file.
    vdtest::RunResult id = vdtest::run(
        "mplayer", {"-frames", "0", "-vo", "null", "-ao", "null", "-identify", outputs[4]});
    EXPECT_TRUE(id.out.contains("ID_VIDEO_FPS=15.000")) << id.out.toStdString();

    // The batch ended: no resume file, no step state left behind.
    Store store;
    const QString work =
        QString::fromStdString(store.readString(kProgramKey, "TempRep").value_or(""));
    EXPECT_FALSE(QFile::exists(work + "/korbTaches.txt"));
    EXPECT_FALSE(store.valueExists(kProgramKey, "Etat"));
    EXPECT_FALSE(store.valueExists(kProgramKey, "NumEtape"));
    EXPECT_FALSE(QFile::exists(work + "/divx2pass.log"));
}

// The stored orientation turns the picture for the device.
TEST_F(HeadlessEncode, StoredOrientationRotates) {
    Store().writeString(kProgramKey, "Orientation", "Droite");
    const QString src = dir.filePath("turn.avi");
    vdtest::makeClip(src, {.seconds = 2.0});
    TaskChoices t;
    t.source = src;
    t.destination = dir.filePath("turn_Vorlin.avi");
    t.durationMs = 2000;
    const auto r = runBatch(writeList({buildNormalTaskLine(t)}));
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    checkOutput(t.destination, {120, 160, "DX50", true, 2.0}, "rotated");
    EXPECT_TRUE(r.out.contains("1 of 1 task produced its output")) << r.out.toStdString();
}

// Names with every character a shell would act on encode as they are and run nothing.
TEST_F(HeadlessEncode, HostileNamesEncodeAndRunNothing) {
    const QString sub = dir.filePath(vdtest::hostileName("dir ", ""));
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString src = sub + "/" + vdtest::hostileName("src ", ".avi");
    const QString dst = sub + "/" + vdtest::hostileName("out ", ".avi");
    vdtest::makeClip(src, {.seconds = 2.0});
    TaskChoices t;
    t.source = src;
    t.destination = dst;
    t.durationMs = 2000;
    t.options.twoPass = true;
    const auto r = runBatch(writeList({buildNormalTaskLine(t)}));
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    checkOutput(dst, {160, 120, "DX50", true, 2.0}, "hostile");
    // No command hidden in a name ran anywhere in the test's folders.
    const QString root = QDir(qEnvironmentVariable("HOME") + "/..").absolutePath();
    QDirIterator it(root, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        EXPECT_FALSE(it.fileName() == "PWNED" || it.fileName() == "PWNED2") << f.toStdString();
    }
}

// A DVD title made with dvdauthor, its VOB split in two parts that cat joins again.
TEST_F(HeadlessEncode, DvdTaskJoinsVobParts) {
    const QString mpg = dir.filePath("title.mpg");
    vdtest::RunResult ff = vdtest::run(
        "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=720x576:rate=25", "-f",
                   "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", "4", "-target",
                   "pal-dvd", "-b:v", "1500k", mpg});
    ASSERT_EQ(ff.exitCode, 0) << ff.err.toStdString();
    const QString dvd = dir.filePath("dvd");
    qputenv("VIDEO_FORMAT", "PAL"); // dvdauthor's menu table needs it
    vdtest::RunResult da = vdtest::run("dvdauthor", {"-o", dvd, "-t", mpg}, {}, 120000);
    ASSERT_EQ(da.exitCode, 0) << da.err.toStdString();
    ASSERT_EQ(vdtest::run("dvdauthor", {"-o", dvd, "-T"}).exitCode, 0);
    const QString vts = dvd + "/VIDEO_TS";
    QFile whole(vts + "/VTS_01_1.VOB");
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    // Split at a 2048-byte pack boundary, as a disc's VOB files are.
    const qsizetype cut = (bytes.size() / 2 / 2048) * 2048;
    // The second part is numbered 3, as a disc with a gap has it: it is read where it is.
    QFile a(vts + "/VTS_01_1.VOB"), b(vts + "/VTS_01_3.VOB");
    ASSERT_TRUE(a.open(QIODevice::WriteOnly | QIODevice::Truncate));
    a.write(bytes.left(cut));
    a.close();
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write(bytes.mid(cut));
    b.close();

    TaskChoices t;
    t.nbVobs = 2;
    t.vobBase = vts + "/VTS_01"; // the line names "_1.vob", the disc has "_1.VOB"
    t.destination = dir.filePath("dvd_Vorlin.avi");
    t.durationMs = 4000;
    const QString line = buildDvdTaskLine(t);
    ASSERT_TRUE(isDvdTaskLine(line));
    const auto r = runBatch(writeList({line}));
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // On an MPEG program stream MEncoder's start-up sync drops the first four video frames
    // (bare MEncoder on the unsplit VOB does the same), so the video is 0.16 s short.
    checkOutput(t.destination, {160, 120, "DX50", true, 3.84, 0.3}, "dvd");
    EXPECT_EQ(QDir(vts).entryList({"*.VOB", "*.vob"}, QDir::Files),
              (QStringList{"VTS_01_1.VOB", "VTS_01_3.VOB"}));
}

// Subtitle files that are gone, binary or empty, and a font that is no font: each task
// encodes (without the subtitles) or fails with the encoder's words; the batch goes on.
TEST_F(HeadlessEncode, BadSubtitleInputLosesNothingElse) {
    const QString src = dir.filePath("clip.avi");
    vdtest::makeClip(src, {.seconds = 2.0});
    const QString good = dir.filePath("good.srt");
    QFile g(good), bin(dir.filePath("binary.srt")), empty(dir.filePath("empty.srt"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly) && bin.open(QIODevice::WriteOnly) &&
                empty.open(QIODevice::WriteOnly));
    g.write("1\n00:00:00,500 --> 00:00:01,500\nHello\n\n");
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 256);
    bin.write(noise);
    g.close();
    bin.close();
    empty.close();

    struct Task {
        QString sub, name;
    };
    const QList<Task> tasks{
        {" -sub \"" + dir.filePath("gone.srt") + "\" ", "gone"},
        {" -sub \"" + bin.fileName() + "\" ", "binary"},
        {" -sub \"" + empty.fileName() + "\" ", "empty"},
        {" -sub \"" + good + "\" ", "good"},
    };
    auto runTasks = [&](const QList<Task>& list) {
        QStringList lines;
        for (const Task& k : list) {
            TaskChoices t;
            t.source = src;
            t.destination = dir.filePath(k.name + "_Vorlin.avi");
            t.durationMs = 2000;
            t.subtitleOptions = escapeSubtitleOptions(k.sub);
            lines << buildNormalTaskLine(t);
        }
        return runBatch(writeList(lines));
    };
    const auto r = runTasks(tasks);
    const std::string log = r.out.toStdString() + r.err.toStdString();
    ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 1 || r.exitCode == 3) << log;
    for (const Task& k : tasks) {
        const QString out = dir.filePath(k.name + "_Vorlin.avi");
        const bool ok = r.out.contains(("OK      " + out).toUtf8());
        EXPECT_TRUE(ok || r.out.contains(("FAILED  " + out).toUtf8())) << log;
        if (ok)
            checkOutput(out, {160, 120, "DX50", true, 2.0}, k.name.toStdString());
    }
    EXPECT_TRUE(r.out.contains(("OK      " + dir.filePath("good_Vorlin.avi")).toUtf8())) << log;

    // A font file that is no font.
    const QString notFont = dir.filePath("font.ttf");
    QFile f(notFont);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a font\n");
    f.close();
    Store().writeString(kProgramKey, "FontFile2", notFont.toStdString());
    const auto r2 = runTasks({{" -sub \"" + good + "\" ", "badfont"}, {" ", "nosub"}});
    const std::string log2 = r2.out.toStdString() + r2.err.toStdString();
    ASSERT_TRUE(r2.exitCode == 0 || r2.exitCode == 1 || r2.exitCode == 3) << log2;
    EXPECT_TRUE(r2.out.contains(("OK      " + dir.filePath("nosub_Vorlin.avi")).toUtf8())) << log2;
    EXPECT_TRUE(r2.out.contains(("OK      " + dir.filePath("badfont_Vorlin.avi")).toUtf8()) ||
                r2.out.contains(("FAILED  " + dir.filePath("badfont_Vorlin.avi")).toUtf8()))
        << log2;
}

// The step protocol as another process sees it: values change during the run and the
// step values are gone at the end.
TEST_F(HeadlessEncode, StepValuesChangeDuringTheRun) {
    const QString src = dir.filePath("long.avi");
    vdtest::makeClip(src, {.width = 640, .height = 480, .seconds = 20.0});
    QStringList lines;
    for (const char* n : {"a", "b"}) {
        TaskChoices t;
        t.source = src;
        t.destination = dir.filePath(QString("long_%1.avi").arg(n));
        t.durationMs = 20000;
        t.options.twoPass = true;
        lines << buildNormalTaskLine(t);
    }
    QProcess p;
    p.setWorkingDirectory(dir.path());
    // Started with a lower priority, as a user may start it: its encoders keep that one.
    p.start("nice", {"-n", "4", app(), "--batch", writeList(lines)});
    ASSERT_TRUE(p.waitForStarted());
    QSet<QString> etats, steps, captions;
    QSet<int> positions, encoderNice;
    Store store;
    while (!p.waitForFinished(15)) {
        if (auto folder = store.readString(kProgramKey, "TempRep"))
            for (pid_t pid : vd::findProcesses(
                     "mencoder",
                     QDir(QString::fromStdString(*folder)).absolutePath().toStdString())) {
                errno = 0;
                const int nice = ::getpriority(PRIO_PROCESS, id_t(pid));
                if (errno == 0)
                    encoderNice << nice;
            }
        if (auto v = store.readString(kProgramKey, "Etat"))
            etats << QString::fromStdString(*v);
        if (auto v = store.readString(kProgramKey, "NumEtape"))
            steps << QString::fromStdString(*v);
        if (auto v = store.readString(kProgramKey, "EtapeEnCours"))
            captions << QString::fromStdString(*v);
        if (auto v = store.readInt("", "MencoderPos"))
            positions << *v;
    }
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    // Two tasks of equal length: marks 50 and 100, first passes at 20 and 40.
    EXPECT_TRUE(etats.contains("20") && etats.contains("50") && etats.contains("100"))
        << QStringList(etats.values()).join(",").toStdString();
    EXPECT_TRUE(steps.contains("1"));
    EXPECT_TRUE(captions.contains("Encoding PASS 1") || captions.contains("Encoding PASS 2"));
    EXPECT_GE(positions.size(), 3) << "the encoder position must move during the run";
    EXPECT_EQ(encoderNice, QSet<int>{4});
    EXPECT_FALSE(store.valueExists(kProgramKey, "Etat"));
    EXPECT_FALSE(store.valueExists(kProgramKey, "NumEtape"));
}

// SIGTERM in the middle of the first task: our encoders end, the run says where the
// unfinished tasks wait, and they are all still there for the next start.
TEST_F(HeadlessEncode, InterruptKeepsTheTasksForResumption) {
    // The first source plays in real time through a named pipe, so the first task is
    // surely still encoding when the signal comes.
    const vdtest::LiveSource liveSource(dir.filePath("live.mpg"), 60);
    const QString live = liveSource.path;
    const QString src = dir.filePath("short.avi");
    vdtest::makeClip(src, {.seconds = 2.0});
    QStringList lines;
    for (const QString& source : {live, src}) {
        TaskChoices t;
        t.source = source;
        t.destination = dir.filePath(QFileInfo(source).baseName() + "_cut.avi");
        t.durationMs = source == live ? 60000 : 2000;
        lines << buildNormalTaskLine(t);
    }
    // An earlier output of the stopped task's name is kept whole.
    const QString earlier = dir.filePath("live_cut.avi");
    vdtest::makeClip(earlier, {.seconds = 1.0});
    const QByteArray earlierBytes = bytesOf(earlier);
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(app(), {"--batch", writeList(lines)});
    ASSERT_TRUE(p.waitForStarted());
    QByteArray out;
    while (!out.contains("  Step: ") && p.state() == QProcess::Running) {
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("  Step: ")) << out.toStdString();
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitCode(), 130);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    const QString prefix = "Stopped. The unfinished tasks stay in ";
    const qsizetype at = err.indexOf(prefix);
    ASSERT_GE(at, 0) << err.toStdString();
    const QString resume = err.mid(at + prefix.size()).section('\n', 0, 0).trimmed();
    ASSERT_TRUE(resume.endsWith("/korbTaches.txt")) << resume.toStdString();
    EXPECT_EQ(readTaskListFile(resume), withProgressMarks(lines)) << out.toStdString();
    EXPECT_EQ(Store().readString(kProgramKey, "Stopper"), "oui");
    const std::string work = QFileInfo(resume).absolutePath().toStdString();
    // Killed processes may linger a moment before they are gone from the list.
    for (int i = 0; i < 50 && !findProcesses("mencoder", work).empty(); ++i)
        QThread::msleep(100);
    EXPECT_TRUE(findProcesses("mencoder", work).empty()) << "an encoder outlived the run";
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("short_cut.avi")));
    EXPECT_EQ(bytesOf(earlier), earlierBytes);
    EXPECT_EQ(partialFiles(), QStringList{});
    // The stopped task is said to be stopped, never OK.
    out += p.readAllStandardOutput();
    EXPECT_TRUE(out.contains(("STOPPED " + earlier).toUtf8())) << out.toStdString();
    EXPECT_FALSE(out.contains("OK      ")) << out.toStdString();
}

// The user's own files are never the program's to delete: a source named like a temporary
// file, another beside it, and an earlier output that a failing task must leave whole.
TEST_F(HeadlessEncode, UserFilesSurviveTheirNeighboursTasks) {
    const QString tempAvi = dir.filePath("Temp.avi"); // a real source of the user's
    vdtest::makeClip(tempAvi, {.seconds = 2.0});
    const QString demux = dir.filePath("demux.MP3");
    {
        QFile f(demux);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own sound");
    }
    const QString notVideo = dir.filePath("notes.avi");
    {
        QFile f(notVideo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no video in here\n");
    }
    // A complete earlier output of the failing task's name.
    const QString earlier = dir.filePath("notes_Vorlin.avi");
    vdtest::makeClip(earlier, {.seconds = 1.0});
    const QByteArray tempBytes = bytesOf(tempAvi), demuxBytes = bytesOf(demux),
                     earlierBytes = bytesOf(earlier);

    TaskChoices good;
    good.source = tempAvi;
    good.destination = dir.filePath("Temp_final.avi"); // named like a temporary file too
    good.durationMs = 2000;
    good.options.twoPass = true;
    TaskChoices bad = good;
    bad.source = notVideo;
    bad.destination = earlier;
    bad.options.twoPass = false;
    const auto r = runBatch(writeList({buildNormalTaskLine(good), buildNormalTaskLine(bad)}));
    const std::string log = r.out.toStdString() + r.err.toStdString();
    EXPECT_EQ(r.exitCode, 1) << log;
    EXPECT_TRUE(r.out.contains(("OK      " + good.destination).toUtf8())) << log;
    EXPECT_TRUE(r.out.contains(("FAILED  " + earlier).toUtf8())) << log;
    checkOutput(good.destination, {160, 120, "DX50", true, 2.0}, "good");
    EXPECT_EQ(bytesOf(tempAvi), tempBytes);
    EXPECT_EQ(bytesOf(demux), demuxBytes);
    EXPECT_EQ(bytesOf(earlier), earlierBytes);
    EXPECT_EQ(partialFiles(), QStringList{});
}

TEST_F(HeadlessEncode, MissingSourceFailsClearly) {
    TaskChoices t;
    t.source = dir.filePath("missing.avi");
    t.destination = dir.filePath("missing_Vorlin.avi");
    t.durationMs = 1000;
    const auto r = runBatch(writeList({buildNormalTaskLine(t)}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(("FAILED  " + t.destination).toUtf8())) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("(the source does not exist)")) << r.out.toStdString();

    const auto none = vdtest::run(app(), {"--batch", dir.filePath("nothing.kbe")});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.err.contains("Cannot read the task list")) << none.err.toStdString();
}

// Each fault ends as FAILED with its cause in words, never as OK: a killed encoder pass
// (a later step still reports the end), a folder as destination, an output that does not
// last what the task asked (every step succeeded: status 3), a line that cannot be read.
TEST_F(HeadlessEncode, FaultsAreReportedWithTheirCause) {
    const QString src = dir.filePath("clip.avi");
    vdtest::makeClip(src, {.seconds = 2.0});
    // MEncoder killed outright in the middle of its second pass: a cut-short file is left.
    const QString longer = dir.filePath("longer.avi");
    vdtest::makeClip(longer, {.width = 640, .height = 480, .seconds = 20.0});
    const QString killer = dir.filePath("killer.sh");
    {
        QFile f(killer);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n"
                "case \"$*\" in *vpass=2*)\n"
                "  /usr/bin/mencoder \"$@\" & sleep 0.5; kill -9 $!; kill -9 $$ ;;\n"
                "esac\n"
                "exec /usr/bin/mencoder \"$@\"\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    struct Fault {
        const char* name;
        void (*edit)(TaskChoices&);
        bool killPass2;
        int exitCode;
        const char* reason;
    };
    const Fault faults[] = {
        {"killed",
         [](TaskChoices& c) {
             c.options.twoPass = true;
             c.durationMs = 20000;
         },
         true, 1, "the encoder was killed (signal 9)"},
        {"folder", [](TaskChoices&) {}, false, 1, "(the destination is not a file"},
        {"length", [](TaskChoices& c) { c.durationMs = 9000; }, false, 3, "s instead of 9.00 s)"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        TaskChoices t;
        t.source = f.killPass2 ? longer : src;
        t.destination = dir.filePath(QString(f.name) + "_Vorlin.avi");
        t.durationMs = 2000;
        f.edit(t);
        if (QString(f.name) == "folder") {
            ASSERT_TRUE(QDir().mkpath(t.destination));
        }
        if (f.killPass2)
            qputenv("VD_REAL_MENCODER", killer.toUtf8());
        const auto r = runBatch(writeList({buildNormalTaskLine(t)}));
        qunsetenv("VD_REAL_MENCODER");
        const std::string log = r.out.toStdString() + r.err.toStdString();
        EXPECT_EQ(r.exitCode, f.exitCode) << log;
        EXPECT_TRUE(r.out.contains(("FAILED  " + t.destination).toUtf8())) << log;
        EXPECT_TRUE(r.out.contains(f.reason)) << log;
        if (f.killPass2) { // the cut-short file never takes the destination's name
            EXPECT_FALSE(QFileInfo::exists(t.destination));
        }
        EXPECT_EQ(partialFiles(), QStringList{}) << log;
    }

    // A line that cannot be read names itself, and the list is refused whole: the good task
    // after it does not run either.
    TaskChoices good;
    good.source = src;
    good.destination = dir.filePath("good_Vorlin.avi");
    good.durationMs = 2000;
    QString bad = buildNormalTaskLine(good);
    bad.replace(bad.indexOf("-44100-") - 2, 2, "zz");
    const auto r = runBatch(writeList({bad, buildNormalTaskLine(good)}));
    const std::string log = r.out.toStdString() + r.err.toStdString();
    EXPECT_EQ(r.exitCode, 2) << log;
    EXPECT_TRUE(r.err.contains("line 1, field F3.1:")) << log;
    EXPECT_FALSE(QFileInfo::exists(good.destination)) << log;
}

// The store is checked at start: a damaged one is moved aside and said so, and the run goes
// on; one that cannot be used at all stops the run before anything starts.
TEST_F(HeadlessEncode, StoreCheckedAtStart) {
    const QString kbe = writeList({});
    const QString damaged = dir.filePath("damaged.sqlite3");
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray saved = qgetenv("VD_STORE");
    qputenv("VD_STORE", damaged.toUtf8());
    const auto replaced = runBatch(kbe);
    qputenv("VD_STORE", dir.filePath("blocker/sub/registry.sqlite3").toUtf8());
    const auto unusable = runBatch(kbe);
    qputenv("VD_STORE", saved);

    EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    EXPECT_TRUE(replaced.err.contains("was damaged")) << replaced.err.toStdString();
    EXPECT_TRUE(replaced.err.contains("It was moved to " + damaged.toUtf8() + ".damaged-"))
        << replaced.err.toStdString();
    EXPECT_EQ(unusable.exitCode, 2);
    EXPECT_TRUE(unusable.err.contains("cannot be used")) << unusable.err.toStdString();
    EXPECT_TRUE(unusable.out.isEmpty()) << unusable.out.toStdString();
}

namespace {} // namespace

// One batch at a time: a second run refuses while the first works. A run killed outright
// leaves its encoders behind; the next run ends them, and its results are its own.
TEST_F(HeadlessEncode, SecondRunRefusedAndAKilledRunLeavesNothingBehind) {
    const vdtest::LiveSource live(dir.filePath("live.mpg"), 60, false);
    TaskChoices longTask;
    longTask.source = live.path;
    longTask.destination = dir.filePath("live_Vorlin.avi");
    longTask.durationMs = 60000;
    longTask.options.noAudio = true;
    QProcess first;
    first.setWorkingDirectory(dir.path());
    first.start(app(), {"--batch", writeList({buildNormalTaskLine(longTask)})});
    ASSERT_TRUE(first.waitForStarted());
    QByteArray out;
    while (!out.contains("  Step: ") && first.state() == QProcess::Running) {
        first.waitForReadyRead(100);
        out += first.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("  Step: ")) << out.toStdString();
    const QString work =
        QString::fromStdString(Store().readString(kProgramKey, "TempRep").value_or(""));
    ASSERT_FALSE(work.isEmpty());

    const QString src = dir.filePath("short.avi");
    vdtest::makeClip(src, {.seconds = 2.0});
    TaskChoices shortTask;
    shortTask.source = src;
    shortTask.destination = dir.filePath("short_Vorlin.avi");
    shortTask.durationMs = 2000;
    const QString shortList = dir.filePath("short.kbe");
    writeTaskListFile({buildNormalTaskLine(shortTask)}, shortList);
    const auto refused = runBatch(shortList);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains("Another batch is running in " + work.toUtf8()))
        << refused.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(shortTask.destination));
    EXPECT_FALSE(findProcesses("mencoder", work.toStdString()).empty())
        << "the first run's encoder was ended";

    // kill -9 in the middle, and at once a new run.
    first.kill();
    first.waitForFinished();
    const auto next = runBatch(shortList);
    const std::string log = next.out.toStdString() + next.err.toStdString();
    EXPECT_EQ(next.exitCode, 0) << log;
    EXPECT_TRUE(next.out.contains(("OK      " + shortTask.destination).toUtf8())) << log;
    EXPECT_FALSE(next.out.contains("live_Vorlin")) << log;
    for (const char* name : {"mencoder", "LauMin", "mplayer"})
        EXPECT_TRUE(findProcesses(name, QDir(work).absolutePath().toStdString()).empty())
            << name << " of the killed run still runs";
}

// A list the window did not write carries no source words: each task reads its source's
// facts when it starts, so these sources come out as the window's lines would have them.
TEST_F(HeadlessEncode, PlainLinesEncodeAsTheWindowsWould) {
    const QStringList h264 = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
    const auto picture = [](const QString& size, const QString& rate) {
        return QStringList{"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=" + rate,
                           "-t", "3"};
    };
    const QStringList tone = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
                              "-t", "3"};
    const struct {
        const char* name;
        QStringList ffmpeg;  // before the output name
        QStringList reshape; // a second run on the first's output, when set
        int width, height;   // the scaled size a script fitted to the coded picture
        Expect expect;
    } cases[] = {
        {"ts2997.ts",
         picture("320x240", "30000/1001") + tone + h264 +
             QStringList{"-c:a", "mp2", "-f", "mpegts"},
         {},
         160,
         120,
         {160, 120}},
        {"ts50.m2ts",
         picture("320x180", "50") + tone + h264 + QStringList{"-c:a", "aac", "-f", "mpegts"},
         {},
         160,
         90,
         {160, 90}},
        // 30 frames a second for 2 s, then 10: 3 s in all.
        {"vfr.mp4",
         picture("320x240", "30") + tone +
             QStringList{"-vf", "select='lt(n\\,60)+not(mod(n\\,3))'", "-fps_mode", "vfr"} + h264 +
             QStringList{"-c:a", "aac"},
         {},
         160,
         120,
         {160, 120}},
        // A phone held upright: the picture turns, and the size fitted to the lying picture
        // becomes the upright one's.
        {"phone.mp4",
         picture("320x180", "30") + tone + h264 + QStringList{"-c:a", "aac"},
         {"-c", "copy", "-metadata:s:v:0", "rotate=270"},
         160,
         90,
         {72, 128}},
        // No sound to encode, with "No audio" unticked: an output without sound is right.
        {"silent.mkv",
         picture("320x240", "25") + h264 + QStringList{"-an"},
         {},
         160,
         120,
         {160, 120, "DX50", false}},
    };
    QStringList lines, outputs;
    for (const auto& c : cases) {
        const QString src = dir.filePath(c.name);
        if (!c.reshape.isEmpty()) {
            vdtest::ffmpeg(c.ffmpeg + QStringList{src + ".first.mp4"});
            vdtest::ffmpeg(QStringList{"-i", src + ".first.mp4"} + c.reshape + QStringList{src});
        } else {
            vdtest::ffmpeg(c.ffmpeg + QStringList{src});
        }
        TaskChoices t;
        t.source = src;
        t.destination = dir.filePath(QString(c.name) + "_Vorlin.avi");
        t.durationMs = 3000;
        t.crop1 = t.vidL = c.width;
        t.crop2 = t.vidH = c.height;
        lines << buildNormalTaskLine(t);
        EXPECT_FALSE(lines.last().contains("demuxer") || lines.last().contains("vf-pre"));
        outputs << t.destination;
    }
    const auto r = runBatch(writeList(lines));
    const std::string log = r.out.toStdString() + r.err.toStdString();
    ASSERT_EQ(r.exitCode, 0) << log;
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        EXPECT_TRUE(r.out.contains(("OK      " + outputs[i]).toUtf8())) << log;
        checkOutput(outputs[i], cases[i].expect, cases[i].name);
    }
}
