// The identification without waiting: real runs through the deployed tools, answered in
// order while the caller's event loop keeps turning.
#include "media/SourceIdentifier.h"
#include "media/DvdTitle.h"
#include "support/CoreApplicationEnv.h"
#include "support/Media.h"
#include "support/TestEnv.h"
#include "workfolder/ToolDeployer.h"

#include <gtest/gtest.h>
#include <iostream>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vd;

namespace {

// The longest pause of a 10 ms timer while it runs.
class GapMeter {
public:
    GapMeter() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, clock_.restart()); });
        clock_.start();
        timer_.start();
    }
    qint64 longest() const { return std::max(longest_, clock_.elapsed()); }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

QString summary(const SourceDescription& d) {
    const EnumVid& v = d.VidInfo;
    return QStringList{v.dsMediaVideoWidth,
                       v.dsMediaVideoHeight,
                       QString::number(v.dsMediaDuration),
                       v.dsMediaVideoFourCC,
                       QString::number(d.Vidsize),
                       d.Framerate,
                       d.audioStreams.join(","),
                       QString::number(v.dsMediaFileSize)}
        .join('|');
}

class Identifier : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString work, media;

    void SetUp() override {
        work = tmp.filePath("work");
        media = tmp.filePath("media");
        ASSERT_TRUE(QDir().mkpath(work) && QDir().mkpath(media));
        const QStringList failed = deployTools(work, vdtest::binDir());
        ASSERT_FALSE(failed.contains("mplayer") || failed.contains("mencodersh") ||
                     failed.contains("vstrip"))
            << failed.join(",").toStdString();
    }

    QList<Identification> identifyAll(SourceIdentifier& id, const QStringList& files,
                                      qint64* longestGap = nullptr) {
        QList<Identification> answers;
        int idles = 0;
        QObject::connect(&id, &SourceIdentifier::identified,
                         [&](const Identification& a) { answers << a; });
        QObject::connect(&id, &SourceIdentifier::idle, [&] { ++idles; });
        GapMeter gaps;
        for (const QString& f : files)
            id.identify(f);
        EXPECT_TRUE(id.isBusy());
        EXPECT_TRUE(QTest::qWaitFor([&] { return idles == 1; }, 120000));
        if (longestGap)
            *longestGap = gaps.longest();
        EXPECT_FALSE(id.isBusy());
        EXPECT_EQ(idles, 1);
        return answers;
    }
};

// Several sources at once: one answer each, in order, the same as the waiting run gives,
// and the event loop never stands still for the length of a run.
TEST_F(Identifier, AnswersInOrderAsTheWaitingRunWithoutBlocking) {
    const QString a = media + "/" + vdtest::hostileName("a", ".avi");
    vdtest::makeClip(a, {.width = 320, .height = 240, .seconds = 3.0});
    const QString b = media + "/b.mpg";
    vdtest::makeClip(b, {.width = 352,
                         .height = 288,
                         .seconds = 2.0,
                         .videoCodec = "mpeg2video",
                         .audioCodec = "mp2",
                         .container = "mpg"});
    const QString text = media + "/notes.avi";
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();

    qint64 blockingGap = 0;
    QStringList expected;
    {
        GapMeter gaps;
        for (const QString& s : {a, b, text})
            expected << summary(mplayer_VidInfo(s, work));
        blockingGap = gaps.longest();
    }

    SourceIdentifier id(work);
    qint64 gap = 0;
    const QList<Identification> answers = identifyAll(id, {a, b, text}, &gap);
    ASSERT_EQ(answers.size(), 3);
    const QStringList sources{a, b, text};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(answers[i].source, sources[i]);
        EXPECT_FALSE(answers[i].failed()) << answers[i].error.toStdString();
        EXPECT_EQ(summary(answers[i].description), expected[i]);
        EXPECT_FALSE(answers[i].dvdListing.has_value());
    }
    EXPECT_EQ(answers[0].description.VidInfo.dsMediaDuration, 3);
    // The program stream's length comes from its second run, which leaves no log behind.
    EXPECT_EQ(answers[1].description.VidInfo.dsMediaDuration, 2);
    EXPECT_FALSE(QFile::exists(work + "/loglength.txt"));
    EXPECT_EQ(answers[2].description.VidInfo.dsMediaVideoFourCC, "UNKNOWN");
    std::cout << "longest event-loop gap: waiting run " << blockingGap << " ms, identifier " << gap
              << " ms\n";
    EXPECT_LT(gap, 1000);
}

// A DVD title's listing comes with its identification, and gives the same title as the
// waiting preparation.
TEST_F(Identifier, DvdTitleComesWithItsListing) {
    const QString vts = vdtest::makeDvdTitle(media);
    const QString first = vts + "/VTS_01_1.VOB";
    SourceIdentifier id(work);
    const QList<Identification> answers = identifyAll(id, {first});
    ASSERT_EQ(answers.size(), 1);
    ASSERT_TRUE(answers[0].dvdListing.has_value());
    SourceDescription d = answers[0].description;
    const DvdTitle t = prepareDvdTitle(first, work, d, answers[0].dvdListing);
    EXPECT_EQ(t.nbVobs, 3);
    EXPECT_EQ(t.dvdSubtitles, QStringList{"0,en"});
    EXPECT_EQ(d.audioStreams,
              (QStringList{"Stream 128 (AC3)", "Stream 0 (MPEG1)", "Stream 129 (AC3)"}));
    EXPECT_EQ(d.VidInfo.dsMediaDuration, 4);

    // Without a listing the preparation stops as when the listing file is missing.
    SourceDescription again = answers[0].description;
    EXPECT_THROW(prepareDvdTitle(first, work, again, std::nullopt), MediaError);
}

// A run past its limit is ended (with the player it started) and the queue goes on; a
// cancel drops everything and answers nothing more.
TEST_F(Identifier, LimitAndCancel) {
    const QString clip = media + "/c.avi";
    vdtest::makeClip(clip, {.seconds = 1.0});
    // A player that hangs: the identify run never ends by itself.
    QFile::rename(work + "/mplayer", work + "/mplayer.real");
    QFile hang(work + "/mplayer");
    ASSERT_TRUE(hang.open(QIODevice::WriteOnly));
    hang.write("#!/bin/sh\nsleep 30\n");
    hang.close();
    hang.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    SourceIdentifier id(work);
    id.setTimeLimit(300);
    QElapsedTimer clock;
    clock.start();
    const QList<Identification> answers = identifyAll(id, {clip, clip});
    EXPECT_LT(clock.elapsed(), 10000);
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers[1].description.VidInfo.dsMediaVideoWidth, "720"); // the defaults

    SourceIdentifier cancelled(work);
    int heard = 0;
    QObject::connect(&cancelled, &SourceIdentifier::identified, [&] { ++heard; });
    QObject::connect(&cancelled, &SourceIdentifier::idle, [&] { ++heard; });
    cancelled.identify(clip);
    cancelled.identify(clip);
    cancelled.cancel();
    EXPECT_FALSE(cancelled.isBusy());
    QTest::qWait(500);
    EXPECT_EQ(heard, 0);
}

} // namespace
