// Failed tasks name their first cause in words, with the run's exit status: real headless
// runs with the system's MEncoder, each fault made as a user meets it.

#include "jobs/EncodingScript.h"
#include "jobs/TaskLine.h"
#include "platform/Store.h"
#include "support/Media.h"
#include "support/TestEnv.h"

#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

extern char** environ;

using namespace vd;

namespace {

QString app() {
    return vdtest::binDir() + "/velmora-dazivedi";
}

struct Outcome {
    int status = -1;
    QByteArray out, err;
    std::string log() const { return (out + "\n--- stderr ---\n" + err).toStdString(); }
};

Outcome runBatch(const QString& kbe, const QString& folder,
                 const std::function<void()>& childSetup = nullptr) {
    QProcess p;
    p.setWorkingDirectory(folder);
    if (childSetup)
        p.setChildProcessModifier(childSetup);
    p.start(app(), {"--batch", kbe});
    Outcome o;
    if (!p.waitForStarted() || !p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return o;
    }
    o.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.out = p.readAllStandardOutput();
    o.err = p.readAllStandardError();
    return o;
}

// The bytes that an exec counts for the current environment and `extra` arguments.
qsizetype execBytes(qsizetype extra) {
    qsizetype n = extra;
    for (char** e = environ; *e; ++e)
        n += qsizetype(std::strlen(*e)) + 1 + qsizetype(sizeof(char*));
    return n;
}

void writeScript(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

class FailureReason : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString clip;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        clip = dir.filePath("clip.avi");
        vdtest::makeClip(clip, {.width = 640, .height = 480, .seconds = 4.0});
        // The tools are carried to the working folder once, before any limit applies.
        const auto warm = runBatch(list("empty.kbe", {}), dir.path());
        ASSERT_EQ(warm.status, 0) << warm.log();
    }

    QString list(const QString& name, const QStringList& lines) {
        const QString kbe = dir.filePath(name);
        writeTaskListFile(lines, kbe);
        return kbe;
    }

    TaskChoices task(const QString& source, const QString& name) const {
        TaskChoices t;
        t.source = source;
        t.destination = dir.filePath(name + "_Vorlin.avi");
        t.durationMs = 4000;
        return t;
    }

    QStringList partialFiles() const {
        return QDir(dir.path()).entryList({"*.partial.avi"}, QDir::Files | QDir::Hidden);
    }

    static QString workFolder() {
        return QString::fromStdString(Store().readString(kProgramKey, "TempRep").value_or(""));
    }
};

// Each fault fails its task with the first cause in words and the status of a failed step;
// nothing is left under the destination's name or beside it.
TEST_F(FailureReason, FirstCauseInWords) {
    // A source deep in folders makes the encoder's argument list long, every other short.
    QString deep = dir.path();
    for (int i = 0; i < 12; ++i)
        deep += "/" + QString(200, QChar('a' + i));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString deepClip = deep + "/clip.avi";
    ASSERT_TRUE(QFile::copy(clip, deepClip));
    const QString locked = dir.filePath("locked.avi");
    ASSERT_TRUE(QFile::copy(clip, locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    const QString noisy = dir.filePath("noisy.sh");
    writeScript(noisy, "#!/bin/sh\n"
                       "echo 'Invalid pts (4485) <= last (4490)'\n"
                       "echo 'Skipping frame!'\n"
                       "exit 1\n");

    struct Case {
        const char* name;
        QString source;
        std::function<void()> childSetup; // in the headless run before it starts
        QString encoder;                  // VD_REAL_MENCODER, or the system's
        const char* reason;
        const char* notSaid;
    };
    const Case cases[] = {
        // No file may grow past 32 KB: the output is cut short, MEncoder says nothing.
        {"full",
         clip,
         [] {
             ::signal(SIGXFSZ, SIG_IGN);
             const rlimit lim{32 * 1024, 32 * 1024};
             ::setrlimit(RLIMIT_FSIZE, &lim);
         },
         {},
         "the disk is full",
         "the encoder did not finish it"},
        // Root reads any file: the run is started without that privilege.
        {"unreadable",
         locked,
         [] {
             ::prctl(PR_CAPBSET_DROP, 1 /* CAP_DAC_OVERRIDE */, 0, 0, 0);
             ::prctl(PR_CAPBSET_DROP, 2 /* CAP_DAC_READ_SEARCH */, 0, 0, 0);
         },
         {},
         "the source cannot be read (permission denied)",
         "not a video the player can read"},
        // The smallest room for arguments (a 512 KB stack gives 128 KB), nearly filled by the
        // environment set below: the short command lines still start, the encoder's not.
        {"too long",
         deepClip,
         [] {
             const rlimit lim{512 * 1024, 512 * 1024};
             ::setrlimit(RLIMIT_STACK, &lim);
         },
         {},
         "the encoder never started (Argument list too long)",
         "the encoder said"},
        // Warnings that a good run prints too are never the cause.
        {"warnings", clip, nullptr, noisy, "the encoder ended with status 1", "Invalid pts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskChoices t = task(c.source, QString(c.name).replace(' ', '_'));
        if (c.source == deepClip)
            t.destination = deep + "/too_long_Vorlin.avi";
        const QString kbe = list(QString(c.name) + ".kbe", {buildNormalTaskLine(t)});
        if (!c.encoder.isEmpty())
            qputenv("VD_REAL_MENCODER", c.encoder.toUtf8());
        if (QString(c.name) == "too long") {
            const qsizetype room = 128 * 1024 - execBytes(0) - 4 * 1024;
            ASSERT_GT(room, 0);
            qputenv("VD_TEST_PAD", QByteArray(room, 'x'));
        }
        const Outcome o = runBatch(kbe, dir.path(), c.childSetup);
        qunsetenv("VD_REAL_MENCODER");
        qunsetenv("VD_TEST_PAD");
        EXPECT_EQ(o.status, 1) << o.log();
        EXPECT_TRUE(o.out.contains(("FAILED  " + t.destination + "  (" + c.reason).toUtf8()))
            << o.log();
        EXPECT_FALSE(o.out.contains(c.notSaid)) << o.log();
        EXPECT_FALSE(QFileInfo::exists(t.destination)) << o.log();
        EXPECT_EQ(partialFiles(), QStringList{}) << o.log();
        EXPECT_EQ(QDir(deep).entryList(QDir::Files | QDir::Hidden), QStringList{"clip.avi"});
    }
}

// A list that cannot be used runs nothing and says why, with the status of an unusable
// list; a list none of whose tasks can start leaves nothing to resume.
TEST_F(FailureReason, ListsThatCannotRun) {
    const QString line = buildNormalTaskLine(task(clip, "listed"));
    QByteArray utf16("\xFF\xFE");
    for (const QChar ch : line + "\r\n")
        utf16 += QByteArray(1, char(ch.unicode() & 0xff)) + char(ch.unicode() >> 8);
    QByteArray bomless;
    for (const char ch : line.toUtf8() + "\r\n")
        bomless += QByteArray(1, ch) + '\0';
    const struct {
        const char* name;
        QByteArray bytes;
        const char* says;
    } refused[] = {
        {"UTF-16", utf16, "UTF-16 text"},
        {"UTF-16 without its mark", bomless, "UTF-16 text"},
        {"Latin-1", line.toLatin1().replace("listed", "list\xE9") + "\r\n", "not the UTF-8 text"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const QString kbe = dir.filePath("refused.kbe");
        QFile f(kbe);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        const Outcome o = runBatch(kbe, dir.path());
        EXPECT_EQ(o.status, 2) << o.log();
        EXPECT_TRUE(o.err.contains("Cannot read the task list " + kbe.toUtf8())) << o.log();
        EXPECT_TRUE(o.err.contains(c.says)) << o.log();
        EXPECT_FALSE(o.out.contains("Task 1/")) << o.log();
        EXPECT_EQ(QDir(dir.path()).entryList({"*_Vorlin.avi", "100*"}), QStringList{});
    }

    const QString resume = workFolder() + "/korbTaches.txt";
    ASSERT_FALSE(workFolder().isEmpty());
    const QString gone = dir.filePath("gone.avi");
    const Outcome o = runBatch(list("gone.kbe", {buildNormalTaskLine(task(gone, "one")),
                                                 buildNormalTaskLine(task(gone, "two"))}),
                               dir.path());
    EXPECT_EQ(o.status, 1) << o.log();
    EXPECT_EQ(o.out.count("(the source does not exist)"), 2) << o.log();
    EXPECT_FALSE(QFile::exists(resume)) << o.log();
}

} // namespace
