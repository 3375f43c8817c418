// MEncoder's status lines as the encoder front reads them.

#include "StatusLine.h"

#include <gtest/gtest.h>

using vd::EncoderStatus;

// Checks the text handling behind the front without starting a process. Status lines and time
// values are parsed from fixed strings, and a position is computed from a parsed status and the
// encoder's arguments. The splitter and the filter are stateful, so they get the same stream in
// pieces of different sizes and must give the same result, with finish() settling a last line that
// has no line end.
TEST(StatusLine, ParsesStatusLines) {
    struct Case {
        const char* line;
        std::optional<EncoderStatus> want;
    };
    // Seconds, frame and percent are required, and a line without the frame is no status; speed,
    // remaining time and size fall back to 0 when cut off. A percent above 100 is kept as read,
    // since the cap belongs to positionHundredths().
    const std::vector<Case> cases = {
        {"Pos:  39.9s   1000f (33%) 685.87fps Trem:   0min   1mb  A-V:0.038 [18:95]",
         EncoderStatus{39.9, 1000, 33, 685.87, 0, 1}},
        {"Pos: 1.2s     12f ( 5%)  3.10fps Trem:  12min 700mb  A-V:-0.056 [0:128]",
         EncoderStatus{1.2, 12, 5, 3.10, 12, 700}},
        {"Pos:3601.0s 90025f (101%) 25.50fps Trem:1234min 4096mb  A-V:0.000 [0:0]",
         EncoderStatus{3601.0, 90025, 101, 25.5, 1234, 4096}},
        // Text left on the line before the status, and a status without its tail.
        {"Skipping frame!Pos:   2.0s     50f (66%)", EncoderStatus{2.0, 50, 66, 0, 0, 0}},
        {"Pos:   2.0s     50f (66%)  9.49fps Trem:", EncoderStatus{2.0, 50, 66, 9.49, 0, 0}},
        {"Writing index...", std::nullopt},
        {"Pos: 2.0s (66%)", std::nullopt},
        {"Pos: abc", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = vd::parseStatusLine(c.line);
        // Has to stop the test on a mismatch: past this point both optionals are either filled or
        // empty, which makes the dereferences below valid.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.line;
        if (!got)
            continue;
        EXPECT_DOUBLE_EQ(got->seconds, c.want->seconds) << c.line;
        EXPECT_EQ(got->frame, c.want->frame) << c.line;
        EXPECT_EQ(got->percent, c.want->percent) << c.line;
        EXPECT_DOUBLE_EQ(got->fps, c.want->fps) << c.line;
        EXPECT_EQ(got->remainingMin, c.want->remainingMin) << c.line;
        EXPECT_EQ(got->sizeMb, c.want->sizeMb) << c.line;
    }
}

TEST(StatusLine, TimeSpecs) {
    // Up to three parts, each worth 60 of the next: "01:00:05.5" is 3600 + 0 + 5.5. A fraction is
    // accepted in the last part alone, and an empty part, a sign or a unit makes the whole text
    // invalid.
    const std::vector<std::pair<const char*, std::optional<double>>> cases = {
        {"600", 600},
        {"1:30", 90},
        {"01:00:05.5", 3605.5},
        {"0.5", 0.5},
        {"10mb", std::nullopt},
        {"", std::nullopt},
        {"1:2:3:4", std::nullopt},
        {"-5", std::nullopt},
        {"1.5:00", std::nullopt},
        {"1::2", std::nullopt},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(vd::parseTimeSpec(text), want) << text;
}

TEST(StatusLine, PositionInHundredthsOfPercent) {
    struct Case {
        std::vector<std::string> args;
        double seconds;
        int percent;
        int want;
    };
    // Without a cut the result is percent times 100, capped at 10000. With one, the percent is
    // ignored: 150 s of 600 s gives 2500 despite the 4%, and 10.4 s of 10 s is capped. Of two
    // "-endpos" the last counts, so 5 s of 20 s gives 2500, not 5000; one without a value counts
    // as no cut.
    const std::vector<Case> cases = {
        {{"in.avi", "-o", "out.avi"}, 12.0, 33, 3300},
        {{"in.avi"}, 99.0, 101, 10000},
        {{"in.avi"}, 0.0, 0, 0},
        // With a cut, the output time over the cut length: MEncoder counts "Pos:" from
        // the "-ss" point, so the start does not shift it.
        {{"in.avi", "-ss", "30", "-endpos", "600"}, 150.0, 4, 2500},
        {{"-ss", "00:01:00", "-endpos", "00:02:00"}, 60.0, 90, 5000},
        {{"-endpos", "10"}, 10.4, 90, 10000},
        {{"-endpos", "3"}, 1.0, 90, 3333},
        // A byte limit gives no duration: the percent stays.
        {{"-endpos", "10mb"}, 5.0, 42, 4200},
        {{"-endpos", "10", "-endpos", "20"}, 5.0, 1, 2500},
        {{"-endpos"}, 5.0, 42, 4200},
    };
    for (const Case& c : cases) {
        EncoderStatus s;
        s.seconds = c.seconds;
        s.percent = c.percent;
        EXPECT_EQ(vd::positionHundredths(s, vd::cutLength(c.args)), c.want)
            << c.seconds << "s " << c.percent << "%";
    }
}

TEST(StatusLine, SplitsAtCarriageReturnsAndLineFeeds) {
    const std::string stream = "MEncoder 1.5\nPos: 1.0s 1f (1%)\rPos: 2.0s 2f (2%)\r\n\r\nend";
    // The run of CR and LF after the second status yields no empty lines, and "end" appears
    // through finish() because no line end follows it.
    const std::vector<std::string> want = {"MEncoder 1.5", "Pos: 1.0s 1f (1%)", "Pos: 2.0s 2f (2%)",
                                           "end"};
    // Whatever the read sizes, the same lines come out.
    for (std::size_t chunk : {std::size_t(1), std::size_t(3), stream.size()}) {
        std::vector<std::string> got;
        vd::LineSplitter splitter([&](std::string_view l) { got.emplace_back(l); });
        // The last piece may be shorter: 55 bytes in steps of 3 leave one byte, and std::min keeps
        // the read inside the stream. In steps of 1 each CR LF pair is torn apart.
        for (std::size_t i = 0; i < stream.size(); i += chunk)
            splitter.feed(stream.data() + i, std::min(chunk, stream.size() - i));
        splitter.finish();
        EXPECT_EQ(got, want) << "chunk " << chunk;
    }
    // An endless line without line ends is dropped, the next one still comes through.
    std::vector<std::string> got;
    vd::LineSplitter splitter([&](std::string_view l) { got.emplace_back(l); });
    const std::string junk(100000, 'x');
    splitter.feed(junk.data(), junk.size());
    // The first CR ends the junk line and the last one ends the status, so no finish() is needed;
    // 19 is the 17 characters plus both CRs.
    splitter.feed("\rPos: 1.0s 1f (1%)\r", 19);
    EXPECT_EQ(got, std::vector<std::string>{"Pos: 1.0s 1f (1%)"});
}

TEST(StatusLine, FilterKeepsEverythingButStatusLines) {
    struct Case {
        const char* name;
        std::string in, out;
    };
    const std::string pos = "Pos:   1.0s     25f (10%)  5.00fps Trem:   1min   2mb  A-V:0.0 [0:0]";
    // Lines without a status keep their exact line ends. Where text precedes a status on the same
    // line, the status and its CR are replaced by one LF, so "Skipping frame!" still ends up on a
    // line of its own. Unlike the splitter, the filter must not drop an overlong line.
    const std::vector<Case> cases = {
        {"messages stay with their line ends", "MEncoder 1.5\nOpening video\r\n",
         "MEncoder 1.5\nOpening video\r\n"},
        {"status lines go, the LF after the last one too", "a\n" + pos + "\r" + pos + "\r\nb\n",
         "a\nb\n"},
        {"a warning before a status keeps its text",
         "1 duplicate frame(s)!\n" + pos + "\rSkipping frame!" + pos + "\r",
         "1 duplicate frame(s)!\nSkipping frame!\n"},
        {"a line that only looks like one stays", "Pos: abc\r\n", "Pos: abc\r\n"},
        {"the last line without an end", "Exiting...\n" + pos, "Exiting...\n"},
        {"bytes that are no text", std::string("x\0\377y", 4), std::string("x\0\377y", 4)},
        {"an overlong line passes", std::string(5000, 'z') + "\n", std::string(5000, 'z') + "\n"},
    };
    for (const Case& c : cases) {
        // Fed whole and byte by byte: a read may end anywhere.
        for (std::size_t chunk : {c.in.size(), std::size_t(1)}) {
            // A new filter for each run, because it carries an unfinished line from one feed() to
            // the next.
            vd::StatusFilter f;
            std::string out;
            for (std::size_t i = 0; i < c.in.size(); i += chunk)
                f.feed(c.in.data() + i, std::min(chunk, c.in.size() - i), out);
            // A line still open here is decided now: a trailing status must vanish, while
            // "x\0\377y" must come out whole.
            f.finish(out);
            EXPECT_EQ(out, c.out) << c.name << " chunk " << chunk;
        }
    }
}
