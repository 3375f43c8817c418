// DVD titles on disk (detection, base, renumbering), the listing read by its rules, the
// output size and the destination names.
#include "media/DvdTitle.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vd;

namespace {

// ASSERT_TRUE leaves this helper, not the test that called it, so after a failed open the test
// runs on. The file is closed when f goes out of scope, which puts the content on disk before the
// caller looks at it.
void writeFile(const QString& path, const QByteArray& content = "x") {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// A file that is missing or can't be opened reads as empty, so a comparison with expected content
// fails instead of stopping the test.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

TEST(DvdListing, FixtureWithDtsAndTwoChains) {
    QFile f(vdtest::dataFile("media_vstrip_listing.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    SourceDescription d;
    // The ids are out of numeric order on purpose: the expected list below has the same order, so
    // entries are changed in place and not sorted.
    d.audioStreams = {"Stream 128", "Stream 137", "Stream 0", "Stream 160", "Stream 129"};
    // Seeded so that the check at the end tells replacing from appending: this entry must be gone
    // after the call.
    QStringList subtitles{"left from the last title"};
    applyDvdListing(QString::fromUtf8(f.readAll()), d, subtitles);
    // The format is added in brackets after the id. Streams 137 and 129 stay as they were, so an
    // entry that gets no format is kept and not dropped.
    EXPECT_EQ(d.audioStreams, (QStringList{"Stream 128 (AC3)", "Stream 137", "Stream 0 (MPEG1)",
                                           "Stream 160 (LPCM)", "Stream 129"}));
    EXPECT_EQ(d.VidInfo.dsMediaDuration, 5415); // 1:00:00 + 0:30:15
    // The size follows from the seconds: 5415 x 1000. The default length of 60 seconds is not part
    // of the sum.
    EXPECT_EQ(d.Vidsize, 5415000);
    EXPECT_EQ(d.VidInfo.dsMediaVideoComp, "MPEG2");
    EXPECT_EQ(subtitles, (QStringList{"0,fr", "1,en"}));
}

TEST(DvdListing, EdgeLines) {
    SourceDescription d;
    d.audioStreams = {"Stream 128: fr"}; // a language from the player hides the id
    QStringList subtitles;
    // The first line ends in CR LF and the others in LF, so both line ends are read in one
    // listing. The stream 128 named here finds no entry to change, because the entry already
    // carries a language.
    applyDvdListing("Audio: AC3,48000Hz,2ch,128\r\nVIDEO: MPEG1\nnoise\n", d, subtitles);
    EXPECT_EQ(d.audioStreams, QStringList{"Stream 128: fr"});
    EXPECT_EQ(d.VidInfo.dsMediaDuration, 0);          // no Duration line: nothing added to 0
    EXPECT_EQ(d.VidInfo.dsMediaVideoComp, "UNKNOWN"); // labels are matched with case
    // A part of the time that is not a number throws; it does not count as 0.
    EXPECT_THROW(applyDvdListing("Duration: 1:00:xx:00\n", d, subtitles), MediaError);
}

// GoogleTest builds a new fixture object for each test, so each one starts with an empty folder,
// and QTemporaryDir removes it with its files afterwards.
class DvdFolder : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString path(const QString& name) const { return tmp.filePath(name); }
    // Each file holds its own number as text, so a file that was renamed later can be told by its
    // content. The stem may begin with a subfolder, which must exist already.
    void makeVobs(const QList<int>& numbers, const QString& stem = "VTS_01_") {
        for (int n : numbers)
            writeFile(path(stem + QString::number(n) + ".VOB"), QByteArray::number(n));
    }
};

// The disc's files are counted where they are, gaps and all, and never renamed.
TEST_F(DvdFolder, CountingReadsGapsAndRenamesNothing) {
    // The count is of files present, not the highest number: {1, 2, 4, 6} gives 4, so a gap does
    // not end the search. {1, 3, 21} gives 2 because 21 lies past the limit.
    struct Row {
        QList<int> present;
        int nbVobs;
    } rows[] = {
        {{1, 2, 4, 6}, 4}, {{1, 2, 3}, 3},  {{1}, 1},
        {{1, 3, 20}, 3},   {{1, 3, 21}, 2}, // beyond 20 nothing is looked for
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::PrintToString(r.present));
        // One subfolder per row, named 1, 2 and so on; in a shared folder the files of earlier
        // rows would be counted too.
        const QString folder = path(QString::number(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        makeVobs(r.present, QString::number(n) + "/VTS_01_");
        EXPECT_EQ(countVobs(folder + "/VTS_01"), r.nbVobs);
        // Had file 4 been moved to close the gap at 3, reading 4 would give an empty array here.
        for (int k : r.present)
            EXPECT_EQ(readFile(folder + QString("/VTS_01_%1.VOB").arg(k)), QByteArray::number(k));
        // Catches what the loop above can't see: an extra file left beside the original ones.
        EXPECT_EQ(filesIn(folder).size(), r.present.size());
    }
}

TEST_F(DvdFolder, DetectionAndChoice) {
    makeVobs({1, 2, 3});
    writeFile(path("VTS_01_0.IFO"));
    const QString first = path("VTS_01_1.VOB");
    EXPECT_TRUE(isDvdTitle(first));
    EXPECT_EQ(ifoFileOf(first), path("VTS_01_0.IFO"));
    // Any VOB of the set leads to number 1, here from number 3.
    EXPECT_EQ(firstVobOf(path("VTS_01_3.VOB")), first);
    // The lookup ignores case, and the result is spelled as the file is on disk, not as the
    // argument was.
    EXPECT_EQ(firstVobOf(path("vts_01_2.vob")), first);
    // A name outside the title set pattern comes back unchanged, so callers can pass any source.
    EXPECT_EQ(firstVobOf(path("clip.avi")), path("clip.avi"));

    writeFile(path("VTS_02_2.VOB"));
    EXPECT_EQ(firstVobOf(path("VTS_02_2.VOB")), path("VTS_02_2.VOB")); // no first VOB
    writeFile(path("VTS_02_1.VOB"));
    EXPECT_FALSE(isDvdTitle(path("VTS_02_1.VOB"))); // no information file
    // Both files that a title needs are there, so the name alone decides the refusal.
    writeFile(path("clip_1.vob"));
    writeFile(path("clip_0.ifo"));
    EXPECT_FALSE(isDvdTitle(path("clip_1.vob"))); // not a title set name
}

TEST_F(DvdFolder, InformationFilesChooseTheTitleSet) {
    makeVobs({1});
    // With no INFO text in the folder, the base is the VOB's own name without its number.
    EXPECT_EQ(vobBaseOf(path("VTS_01_1.VOB")), path("VTS_01"));
    writeFile(path("vts_01_INFO.txt"));
    writeFile(path("vts_05_INFO.txt"));
    EXPECT_EQ(vobBaseOf(path("VTS_01_1.VOB")), path("vts_05")); // the last one wins
    // The mixed case shows two rules at once: the name is matched without regard to case, and the
    // base comes back in lower case.
    writeFile(path("VTS_12_info.TXT"));
    EXPECT_EQ(vobBaseOf(path("VTS_01_1.VOB")), path("vts_12"));
}

TEST(RipInfo, Lines5And7) {
    const RipInfo r = parseRipInfo("a\nb\nc\nd\nName: My Film\nf\nFrames: 135000\n");
    EXPECT_EQ(r.name, "My Film");
    EXPECT_EQ(r.frames, 135000);
    // Six lines only: the missing seventh is an error, not a count of 0.
    EXPECT_THROW(parseRipInfo("a\nb\nc\nd\nName: x\nf\n"), MediaError);
    EXPECT_THROW(parseRipInfo("a\nb\nc\nd\nName: x\nf\nFrames: many\n"), MediaError);
}

TEST(SourceSelection, OutputSizeTable) {
    // The picture is fitted into 160 x 128 with its shape kept. 720 x 405 gives 160 x 405 / 720 =
    // 90 lines. 480 x 640 would need 213 lines at full width, so the height is set to 128 and the
    // width becomes 128 x 480 / 640 = 96. A height less than 8 away from 128 is raised to it: 124
    // is, 120 is not.
    struct Row {
        const char *width, *height;
        OutputSize expected;
    } rows[] = {
        {"720", "405", {160, 90}},  // 720 x 576 at 16:9
        {"640", "480", {160, 120}}, // 120 is not within 8 of 128
        {"160", "124", {160, 128}}, // snapped
        {"720", "576", {160, 128}},
        {"480", "640", {96, 128}}, // upright: fitted to the height, width even
        {"100", "80", {100, 80}},  // never above the source
        {"", "", {160, 128}},      // no size: the device maximum
        {"7", "5", {160, 128}},    // one character counts as no size
        {"4000", "16", {160, 2}},  // a very flat picture keeps two lines
        {"16", "4000", {2, 128}},  // a very narrow one two columns
    };
    for (const Row& r : rows)
        EXPECT_EQ(outputSize(r.width, r.height, 160, 128), r.expected)
            << r.width << "x" << r.height;
    // An empty size falls back to the device maximum, but text that is not a number throws.
    EXPECT_THROW(outputSize("wide", "480", 160, 128), MediaError);
}

TEST(SourceSelection, DestinationNames) {
    const QStringList sources{"/v/a.avi", "/v/b.mpg", "/v/c.ogm"};
    EXPECT_EQ(proposedDestination("/v/a.avi", "Vorlin"), "/v/a_Vorlin.avi");
    EXPECT_EQ(proposedDestination("/d/VIDEO_TS/VTS_01_1.VOB", "Vorlin"),
              "/d/VIDEO_TS/VTS_01_1_Vorlin.avi");
    // The dot in the folder name must not be taken for the start of an extension.
    EXPECT_EQ(proposedDestination("/v.d/noext", "Vorlin"), "/v.d/noext_Vorlin.avi");
    EXPECT_EQ(destinationsFor("/v/a_Vorlin.avi", sources, "Vorlin"),
              (QStringList{"/v/a_Vorlin.avi", "/v/b_Vorlin.avi", "/v/c_Vorlin.avi"}));
    // With several sources just the folder of the chosen path is used and the name x is dropped;
    // otherwise all three outputs would share one name. A single source, below, keeps the chosen
    // name as it is.
    EXPECT_EQ(chosenDestinations("/out/x.avi", sources, "Vorlin"),
              (QStringList{"/out/a_Vorlin.avi", "/out/b_Vorlin.avi", "/out/c_Vorlin.avi"}));
    EXPECT_EQ(chosenDestinations("/out/x.avi", {"/v/a.avi"}, "Vorlin"), QStringList{"/out/x.avi"});
    EXPECT_EQ(chapterFileOf("/v/films.AVI/x.avi"), "/v/films.chap/x.chap");
    EXPECT_EQ(chapterFileOf("/v/x.OGM"), "/v/x.chap");
}

} // namespace
