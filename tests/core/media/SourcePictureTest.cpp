// The source picture read from container headers, on clips made with ffmpeg.
#include "media/SourcePicture.h"
#include "support/Media.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Each row makes a clip with ffmpeg and reads its picture back. The last member of the expected
// picture is true just for the rows encoded with libx264; those without a video codec and the
// libvpx one expect false.
TEST(SourcePicture, ReadFromEachContainer) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    struct Row {
        const char* name;
        vdtest::ClipSpec spec;
        // An empty optional means that no picture may be reported at all, as for the mpg row,
        // which is not the same as a picture whose flag is false.
        std::optional<vd::SourcePicture> expected;
    } rows[] = {
        {"a.mp4",
         {.width = 640,
          .height = 360,
          .seconds = 0.4,
          .videoCodec = "libx264",
          .audioCodec = "aac",
          .container = "mp4"},
         vd::SourcePicture{640, 360, true}},
        {"b.mov",
         {.width = 352, .height = 288, .seconds = 0.4, .audioCodec = "", .container = "mov"},
         vd::SourcePicture{352, 288, false}},
        {"c.avi",
         {.width = 320, .height = 240, .seconds = 0.4},
         vd::SourcePicture{320, 240, false}},
        {"d.avi",
         {.width = 320, .height = 180, .seconds = 0.4, .videoCodec = "libx264"},
         vd::SourcePicture{320, 180, true}},
        {"e.mkv",
         {.width = 1280,
          .height = 720,
          .seconds = 0.4,
          .videoCodec = "libx264",
          .audioCodec = "libvorbis",
          .container = "mkv"},
         vd::SourcePicture{1280, 720, true}},
        {"f.webm",
         {.width = 320,
          .height = 240,
          .seconds = 0.4,
          .videoCodec = "libvpx",
          .audioCodec = "",
          .container = "webm"},
         vd::SourcePicture{320, 240, false}},
        {"g.mpg",
         {.width = 352,
          .height = 288,
          .seconds = 0.4,
          .videoCodec = "mpeg2video",
          .audioCodec = "mp2",
          .container = "mpg"},
         std::nullopt},
    };
    for (const Row& r : rows) {
        const QString path = tmp.filePath(r.name);
        vdtest::makeClip(path, r.spec);
        // Two optionals are compared, so an empty result matches only the nullopt row. EXPECT lets
        // the remaining containers run after a mismatch.
        EXPECT_EQ(vd::readSourcePicture(path), r.expected) << r.name;
    }
}

// Cut short or not what their names say: nothing, and no read past the data.
TEST(SourcePicture, DamagedHeadsGiveNothing) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString mkv = tmp.filePath("e.mkv");
    vdtest::makeClip(mkv, {.width = 640,
                           .height = 480,
                           .seconds = 0.4,
                           .videoCodec = "libx264",
                           .audioCodec = "",
                           .container = "mkv"});
    QFile f(mkv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    // The whole file has to parse first, or the cuts below would prove nothing.
    ASSERT_EQ(vd::parseMatroskaHead(whole), (vd::SourcePicture{640, 480, true}));
    // Tries each length from 0 up to 599 bytes, or up to one byte short of a smaller file. The
    // results are ignored, since a longer cut can already hold the complete size.
    for (qsizetype cut = 0; cut < std::min<qsizetype>(whole.size(), 600); ++cut)
        vd::parseMatroskaHead(whole.left(cut)); // must not crash or read past the end
    // Enough bytes but no Matroska structure: length alone must not produce a picture.
    EXPECT_FALSE(vd::parseMatroskaHead(QByteArray(4096, '\xff')));
    for (const char* name : {"x.mp4", "x.avi", "x.mkv"}) {
        QFile junk(tmp.filePath(name));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("not a video at all");
        // Closing writes out the buffered text; before that the reader could find an empty file.
        junk.close();
        EXPECT_FALSE(vd::readSourcePicture(junk.fileName())) << name;
    }
    // A path that was never created gives an empty result too.
    EXPECT_FALSE(vd::readSourcePicture(tmp.filePath("missing.mp4")));
}

} // namespace
