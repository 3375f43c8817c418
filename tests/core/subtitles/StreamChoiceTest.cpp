// The stream window's rules: what the subtitles command does, the subtitle option texts,
// the apply buttons and the audio entry.
#include "subtitles/StreamChoice.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using vd::SubtitleCommand;

TEST(StreamChoice, SubtitleCommandTable) {
    struct Row {
        const char* what;
        vd::SubtitleSituation s;
        SubtitleCommand expected;
    } rows[] = {
        {"DVD mode with entries", {.modeDVD = true, .dvdEntries = 2}, SubtitleCommand::ShowDvd},
        {"DVD mode without entries", {.modeDVD = true}, SubtitleCommand::ClearDvd},
        {"one-VOB title", {.dvdTitle = true, .dvdEntries = 1}, SubtitleCommand::ShowDvd},
        // A DVD title never falls through to the streams or the file dialog.
        {"title, no entries, streams",
         {.dvdTitle = true, .fileSubStreams = 2},
         SubtitleCommand::ClearDvd},
        {"file with streams", {.fileSubStreams = 1}, SubtitleCommand::ShowFile},
        {"entries of an old title ignored",
         {.dvdEntries = 3, .fileSubStreams = 0},
         SubtitleCommand::AskFile},
        {"plain file", {}, SubtitleCommand::AskFile},
    };
    for (const Row& r : rows)
        EXPECT_EQ(vd::subtitleCommand(r.s), r.expected) << r.what;
}

TEST(StreamChoice, OptionTexts) {
    EXPECT_EQ(vd::noSubtitles(), " ");
    EXPECT_EQ(vd::externalSubtitleOption("/home/ann/a b.srt"), " -sub \"/home/ann/a b.srt\" ");
    // An inner quote is doubled, so the path stays one word of the script line.
    EXPECT_EQ(vd::externalSubtitleOption("/x/it's \"q\".srt"), " -sub \"/x/it's \"\"q\"\".srt\" ");
    // The encoder splits its "-sub" list at a bare ",".
    EXPECT_EQ(vd::externalSubtitleOption("/x/a,b;c.srt"), " -sub \"/x/a\\,b;c.srt\" ");
    // The index is the entry's position, whatever identifier the entry shows.
    EXPECT_EQ(vd::fileSubtitleOption(1), "-sid 1 ");
    EXPECT_EQ(vd::dvdSubtitleOption("/media/VIDEO_TS/VTS_01_1.VOB", 2),
              " -ifo \"/media/VIDEO_TS/VTS_01_0.ifo\" -sid 2");
    EXPECT_EQ(vd::dvdSubtitleOption("/m/vts_02_1.vob", 0), " -ifo \"/m/vts_02_0.ifo\" -sid 0");
}

TEST(StreamChoice, DvdFormNamesTheInformationFileOnDisk) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ts = dir.filePath("VIDEO_TS");
    ASSERT_TRUE(QDir().mkpath(ts));
    QFile ifo(ts + "/VTS_01_0.IFO");
    ASSERT_TRUE(ifo.open(QIODevice::WriteOnly));
    ifo.close();
    EXPECT_EQ(vd::dvdSubtitleOption(ts + "/VTS_01_1.VOB", 2),
              " -ifo \"" + ts + "/VTS_01_0.IFO\" -sid 2");
    EXPECT_EQ(vd::dvdSubtitleOption(ts + "/vts_01_1.vob", 0),
              " -ifo \"" + ts + "/VTS_01_0.IFO\" -sid 0");
}

TEST(StreamChoice, AppliedSubtitle) {
    const QString vob = "/d/VTS_01_1.VOB";
    EXPECT_EQ(vd::appliedSubtitle(1, 0, vob), vd::dvdSubtitleOption(vob, 1));
    EXPECT_EQ(vd::appliedSubtitle(-1, 1, vob), "-sid 1 ");
    EXPECT_EQ(vd::appliedSubtitle(-1, -1, vob), " ");
}

TEST(StreamChoice, ApplyButtons) {
    struct Row {
        bool audio, dvd, file;
        vd::ApplyButtons expected;
    } rows[] = {
        {false, false, false, {false, false}}, {true, false, false, {true, false}},
        {false, true, false, {false, true}},   {false, false, true, {false, true}},
        {true, true, true, {true, true}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(vd::applyButtons(r.audio, r.dvd, r.file), r.expected)
            << r.audio << r.dvd << r.file;
}

TEST(StreamChoice, AudioStreamOfEntry) {
    const std::pair<QString, QString> rows[] = {
        {"Stream 2", "2"},
        {"Stream 128: en (AC3)", "128"},
        {"Stream 128: fr (AC3)", "128"},
        {"STREAM 3: de", "3"},
        {"stream 1:", "1"},
        // A DVD's first MPEG audio stream: its own id, not the default stream ("0").
        {"Stream 0: fr (MP2)", "00"},
        {"Stream 0", "00"},
    };
    for (const auto& [entry, id] : rows)
        EXPECT_EQ(vd::audioStreamOfEntry(entry), id) << entry.toStdString();
}

TEST(StreamChoice, ListsSelectTheirValueOrNothing) {
    EXPECT_EQ(vd::subtitleSizes().last(), "auto");
    EXPECT_EQ(vd::listIndexOf(vd::subtitleSizes(), "auto"), 9);
    EXPECT_EQ(vd::listIndexOf(vd::subtitleSizes(), "5"), 4);
    QStringList pages = vd::subtitleCodePages();
    EXPECT_EQ(pages.size(), 45);
    EXPECT_EQ(pages.removeDuplicates(), 0);
    EXPECT_EQ(vd::listIndexOf(pages, "utf8"), 44);
    EXPECT_EQ(vd::listIndexOf(pages, "cp1251"), 14);
    EXPECT_EQ(vd::listIndexOf(pages, "koi8-r"), -1);
    EXPECT_EQ(vd::listIndexOf(pages, ""), -1);
}

} // namespace
