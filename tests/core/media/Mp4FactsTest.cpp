// The MP4 box reader on movie boxes built here: the display matrix, the track timing, and
// the walk to a movie box that follows the media data.
#include "media/Mp4Facts.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

using namespace vd;

namespace {

// MP4 stores its numbers with the high byte first, whatever the order of the machine running the
// test.
QByteArray be32(quint32 v) {
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// The size counts its own four bytes and the four of the type, so a body of 4 bytes gives 12. The
// type must have at least four characters, since exactly four are read from it.
QByteArray box(const char* type, const QByteArray& body) {
    return be32(quint32(body.size() + 8)) + QByteArray(type, 4) + body;
}

// 16.16 fixed point: 1 becomes 65536. The step through qint32 is needed for negative values,
// because converting a negative double straight to an unsigned type is undefined.
QByteArray fixed(double v) {
    return be32(quint32(qint32(v * 65536)));
}

// Version 0 track header with the matrix's a, b, c, d.
QByteArray tkhd(double a, double b, double c, double d) {
    // 4 bytes of version and flags, then 20 and 16 bytes that stay zero, put the matrix at byte 40
    // of the body. A change in these lengths would move it away from where version 0 has it.
    QByteArray body = be32(0) + QByteArray(20, '\0') + QByteArray(16, '\0');
    // The matrix is stored row by row: a, b, 0, then c, d, 0, then 0, 0, 1. The last column has 30
    // fraction bits instead of 16, so its 1 is 0x40000000.
    body += fixed(a) + fixed(b) + be32(0) + fixed(c) + fixed(d) + be32(0) + be32(0) + be32(0) +
            be32(0x40000000);
    body += fixed(320) + fixed(240);
    return box("tkhd", body);
}

// The timescale is the number of ticks per second, and the duration is counted in these ticks, so
// 1200 at 600 is 2 seconds.
QByteArray mdhd(quint32 timescale, quint32 duration) {
    return box("mdhd", be32(0) + be32(0) + be32(0) + be32(timescale) + be32(duration) + be32(0));
}

// The four letters tell the kind of track, "vide" or "soun" in these tests, and stand 8 bytes into
// the body.
QByteArray hdlr(const char* handler) {
    return box("hdlr", be32(0) + be32(0) + QByteArray(handler, 4) + QByteArray(12, '\0'));
}

// Each run says how many frames in a row last the same number of ticks. The number of runs comes
// first and must match the pairs that follow.
QByteArray stts(const QList<QPair<quint32, quint32>>& runs) {
    QByteArray body = be32(0) + be32(quint32(runs.size()));
    for (const auto& [count, delta] : runs)
        body += be32(count) + be32(delta);
    return box("stts", body);
}

// The header is a finished tkhd box, not its body. The frame times lie deep inside: trak, mdia,
// minf, stbl, stts, so the reader has to go down through each level.
QByteArray trak(const QByteArray& header, const char* handler, quint32 timescale, quint32 duration,
                const QList<QPair<quint32, quint32>>& runs) {
    const QByteArray stbl = box("stbl", stts(runs));
    const QByteArray mdia =
        box("mdia", mdhd(timescale, duration) + hdlr(handler) + box("minf", stbl));
    return box("trak", header + mdia);
}

// The unturned matrix, for tests in which rotation plays no part.
const QByteArray kUpright = tkhd(1, 0, 0, 1);

} // namespace

TEST(Mp4Facts, RotationFromTheDisplayMatrix) {
    struct Row {
        double a, b, c, d;
        int rotation;
    };
    // a phone held upright writes (0, 1, -1, 0): the picture is turned a quarter clockwise
    const Row rows[] = {{1, 0, 0, 1, 0},
                        {0, 1, -1, 0, 90},
                        {-1, 0, 0, -1, 180},
                        {0, -1, 1, 0, 270},
                        {0.5, 0.5, -0.5, 0.5, 0}}; // not a quarter turn: left as it is
    for (const Row& r : rows) {
        // parseMovieBox takes what is inside the movie box, so the track is passed without a moov
        // header around it. The timing is valid, 100 frames of 3600 ticks in 4 seconds, so that
        // just the matrix differs between rows.
        const auto f =
            parseMovieBox(trak(tkhd(r.a, r.b, r.c, r.d), "vide", 90000, 90000 * 4, {{100, 3600}}));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->rotation, r.rotation) << r.a << " " << r.b << " " << r.c << " " << r.d;
    }
}

TEST(Mp4Facts, TimingOfTheVideoTrack) {
    // The rate is frames divided by the track's duration, not by the sum of the runs: 153600 /
    // 15360 is 10 seconds, and 250 frames give 25, although 250 x 614 is 100 ticks short. One odd
    // last frame or a jitter of one tick is not a variable rate. In the last row 150 x 512 + 100 x
    // 1536 is 230400 ticks, 15 seconds, and the long second run makes it variable.
    struct Row {
        const char* name;
        QList<QPair<quint32, quint32>> runs;
        quint32 duration; // at 15360 per second
        qint64 frames;
        double fps;
        bool variable;
    };
    const Row rows[] = {
        {"steady 25", {{250, 614}}, 153600, 250, 25.0, false},
        {"steady, odd last frame", {{249, 512}, {1, 300}}, 153600, 250, 25.0, false},
        {"29.97 jitter", {{1, 512}, {1, 513}, {1, 512}}, 1537, 3, 29.98, false},
        {"30 then 10", {{150, 512}, {100, 1536}}, 230400, 250, 16.667, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto f = parseMovieBox(trak(kUpright, "vide", 15360, r.duration, r.runs));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->frames, r.frames);
        EXPECT_NEAR(f->averageFps, r.fps, 0.01);
        EXPECT_EQ(f->variableRate, r.variable);
    }
}

// The sound track comes first in many files; only the video track counts.
TEST(Mp4Facts, VideoTrackAfterASoundTrack) {
    // The sound track carries a quarter turn the other way and another timescale, so facts taken
    // from the wrong track would show in the rotation and in the timing. The mvhd in front must be
    // stepped over.
    const QByteArray moov = box("mvhd", QByteArray(100, '\0')) +
                            trak(tkhd(0, 1, -1, 0), "soun", 48000, 48000, {{47, 1024}}) +
                            trak(tkhd(0, -1, 1, 0), "vide", 600, 1200, {{48, 25}});
    const auto f = parseMovieBox(moov);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->rotation, 270);
    // 1200 ticks at 600 per second; 48 frames in that time give the 24 below.
    EXPECT_DOUBLE_EQ(f->seconds, 2.0);
    EXPECT_DOUBLE_EQ(f->averageFps, 24.0);
    // A movie with sound alone has no facts to give, and neither has an empty one.
    EXPECT_FALSE(parseMovieBox(trak(kUpright, "soun", 48000, 48000, {{47, 1024}})));
    EXPECT_FALSE(parseMovieBox(QByteArray()));
    // A box that claims more than there is ends the walk instead of reading past it.
    QByteArray cut = trak(kUpright, "vide", 600, 1200, {{48, 25}});
    // The sizes in the headers stay as they were, so the track now claims 9 bytes more than the
    // data holds.
    cut.chop(9);
    EXPECT_FALSE(parseMovieBox(cut));
}

TEST(Mp4Facts, FileWalkFindsTheMovieBoxAfterTheMediaData) {
    QTemporaryDir dir;
    const QByteArray moov = box("moov", trak(tkhd(0, 1, -1, 0), "vide", 600, 600, {{30, 20}}));
    const QByteArray ftyp = box("ftyp", "isom" + be32(512) + "isomavc1");
    // A 64-bit size on the media data, as long recordings have.
    const QByteArray payload(5000, 'x');
    // A size of 1 means that the real size follows the type as a 64-bit number, written here as a
    // zero high half and a low half. It counts the longer header of 16 bytes, so it is 5016.
    // Reading the 1 as the size itself would lose the way to the movie box behind it.
    const QByteArray mdat =
        be32(1) + "mdat" + be32(0) + be32(quint32(payload.size() + 16)) + payload;
    struct Row {
        const char* name;
        QByteArray bytes;
        bool found;
    };
    // The RIFF bytes hold zeros, so their length of 16 is given explicitly; without it the text
    // would end at the first zero.
    const Row rows[] = {{"movie last", ftyp + mdat + moov, true},
                        {"movie first", ftyp + moov + mdat, true},
                        {"no movie", ftyp + mdat, false},
                        {"not an MP4", QByteArray("RIFF\x10\0\0\0AVI LIST", 16), false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString path = dir.filePath(QString(r.name) + ".mp4");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(r.bytes);
        // Closed before the reader opens the same path, so that no bytes are still waiting in the
        // buffer.
        f.close();
        const auto facts = readMp4VideoFacts(path);
        // ASSERT and not EXPECT: on a mismatch there is nothing sensible to check further.
        ASSERT_EQ(bool(facts), r.found);
        if (facts) {
            EXPECT_EQ(facts->rotation, 90);
        }
    }
    // A file that can't be opened gives no facts, the same answer as for a file without a movie
    // box.
    EXPECT_FALSE(readMp4VideoFacts(dir.filePath("missing.mp4")));
    EXPECT_TRUE(isMp4Family("/v/Clip.MOV"));
    EXPECT_FALSE(isMp4Family("/v/clip.mkv"));
}
