// The player's argument list, its output cut into lines, and the few lines acted on.
#include "player/PlayerProtocol.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

// Joins a list into one string that a failed check can print. An empty list and a list of one
// empty string look alike here, so emptiness is checked on the list itself.
std::string str(const QStringList& l) {
    return l.join('|').toStdString();
}

} // namespace

TEST(PlayerArguments, OptionsAudioAndFilesAfterTheEndOfOptions) {
    PlayerStart s;
    s.workFolder = "/home/ann/.cache/velmora dazivedi";
    s.windowId = 4194307;
    // Blanks, quotes and the dollar sign must come out unchanged, each path as one list element,
    // since no shell takes the arguments apart.
    s.media = {"/v/-vo x11.avi", "/v/a \"b\" $(touch x).vob"};
    const QStringList head{"-quiet",     "-vo",       "xv,x11,",   "-slave",   "-identify",
                           "-wid",       "4194307",   "-colorkey", "0x101010", "-nokeepaspect",
                           "-framedrop", "-osdlevel", "0",         "-loop",    "0",
                           "-autosync",  "100"};
    struct Row {
        PlayerAudio audio;
        // The volume is passed on as a quarter, rounded down: 360 gives 90 and 7 gives 1. In the
        // last row "-nosound" takes the place of the "-ao" pair.
        QStringList sound;
    } rows[] = {
        {{}, {"-af", "volume=0", "-ao", "pulse,alsa,null"}},
        {{.volume = 360, .normalize = true, .liveEffect = true},
         {"-af", "volume=90,volnorm,extrastereo=3.6", "-ao", "pulse,alsa,null"}},
        {{.volume = 7, .noAudio = true, .nb_audio = "129"},
         {"-af", "volume=1", "-aid", "129", "-nosound"}},
    };
    for (const Row& r : rows) {
        s.audio = r.audio;
        // The order is part of the check: fixed options, sound, the second "-vo", then "--"
        // directly before the media.
        const QStringList want =
            head + r.sound + QStringList{"-vo", "xv,x11,", "-zoom", "--"} + s.media;
        EXPECT_EQ(str(playerArguments(s)), str(want));
    }
    // The program path is one argument, blanks and all.
    EXPECT_EQ(playerProgram(s.workFolder), "/home/ann/.cache/velmora dazivedi/mplayer");
    s.media.clear();
    // With no media the whole list is empty, not just the part after the options.
    EXPECT_TRUE(playerArguments(s).isEmpty());
}

TEST(PlayerOutput, LinesSplitAtLineFeedsAcrossReads) {
    LineSplitter split;
    // An answer cut after its first eight characters comes out once, whole.
    EXPECT_TRUE(split.feed("ANS_PERC").isEmpty());
    // Only the finished line is returned; "Starting" stays in the splitter and begins the first
    // line of the next read.
    EXPECT_EQ(str(split.feed("ENT_POSITION=42\nStarting")), "ANS_PERCENT_POSITION=42");
    // The carriage return stays on the line and the blank line is handed over as an empty one,
    // hence the bar at the end. "A" is held back for the next read.
    EXPECT_EQ(str(split.feed(" playback...\r\n\nA")), "Starting playback...\r|");
    // A chunk counts up to its first NUL.
    EXPECT_EQ(str(split.feed(QByteArray("B\n\0C\n", 5))), "AB");
    EXPECT_TRUE(split.feed("").isEmpty());
}

// A refused answer leaves the clock as it was. The first time answer accepted sets the shift, in
// whole seconds, and later ones are counted from it: 3.9 sets 3, then 65.2 gives 65 - 3 = 62. An
// answer below zero counts as 0, so -4.5 gives -3.
TEST(PlayerOutput, AnswersMoveTheClock) {
    struct Row {
        const char* line;
        PlayerLine kind;
        // The position may fall below zero when an answer lies before the shift, as 1 - 3 = -2;
        // the label then stays at "00:00:00".
        int percent, position;
        const char* label;
        // Stays -1 until a time answer has been accepted.
        int shift;
    };
    // One source of 120 s, answers in order; each row sees the clock the rows before left.
    const Row rows[] = {
        {"ANS_PERCENT_POSITION=100", PlayerLine::Percent, 100, 0, "00:00:00", -1},
        {"ANS_PERCENT_POSITION=101", PlayerLine::Other, 100, 0, "00:00:00", -1},
        {"ANS_PERCENT_POSITION=-1", PlayerLine::Other, 100, 0, "00:00:00", -1},
        {"ANS_PERCENT_POSITION=abc", PlayerLine::Other, 100, 0, "00:00:00", -1},
        {"ANS_PERCENT_POSITION=12345", PlayerLine::Other, 100, 0, "00:00:00", -1}, // 1234
        {"  ANS_PERCENT_POSITION=7\r", PlayerLine::Percent, 7, 0, "00:00:00", -1},
        {"ANS_TIME_POSITION=abc", PlayerLine::Other, 7, 0, "00:00:00", -1},
        {"ANS_TIME_POSITION=3.9", PlayerLine::Time, 7, 0, "00:00:00", 3},
        {"ANS_TIME_POSITION=65.2", PlayerLine::Time, 7, 62, "00:01:02", 3},
        {"ANS_TIME_POSITION=x", PlayerLine::Other, 7, 62, "00:01:02", 3},
        {"ANS_TIME_POSITION=1.0", PlayerLine::Time, 7, -2, "00:00:00", 3},
        {"ANS_TIME_POSITION=-4.5", PlayerLine::Time, 7, -3, "00:00:00", 3},
        {"Starting playback...\r", PlayerLine::StartingPlayback, 7, -3, "00:00:00", 3},
        {"Starting playback... now", PlayerLine::Other, 7, -3, "00:00:00", 3},
        {"ID_LENGTH=120.00", PlayerLine::Other, 7, -3, "00:00:00", 3},
    };
    PlayerClock clock;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        // This path is no VOB, so percent answers leave the position alone: 100 percent of 120 s
        // still shows 0.
        EXPECT_EQ(handleInputLine(r.line, "/v/film.avi", 120, clock), r.kind);
        EXPECT_EQ(clock.percentPos, r.percent);
        EXPECT_EQ(clock.position, r.position);
        EXPECT_EQ(clock.timeLabel, r.label);
        EXPECT_EQ(clock.timeShift, r.shift);
    }
}

// For such a file the position is the percentage of the duration: 50% of 300 s is 150 s, or
// 00:02:30.
TEST(PlayerOutput, ShortVobTakesItsTimeFromPercentAnswers) {
    PlayerClock clock;
    EXPECT_EQ(handleInputLine("ANS_PERCENT_POSITION=50", "/dvd/VTS_01_1.VOB", 300, clock),
              PlayerLine::Percent);
    EXPECT_EQ(clock.position, 150);
    EXPECT_EQ(clock.timeLabel, "00:02:30");
    // The time answer is not merely outweighed: it is reported as Other and does not even set the
    // shift.
    EXPECT_EQ(handleInputLine("ANS_TIME_POSITION=12.0", "/dvd/VTS_01_1.VOB", 300, clock),
              PlayerLine::Other);
    EXPECT_EQ(clock.position, 150);
    EXPECT_EQ(clock.timeShift, -1);
    // Ten minutes or more, or another kind of file: the time answers count.
    EXPECT_FALSE(isShortVob("/dvd/VTS_01_1.VOB", 600));
    EXPECT_FALSE(isShortVob("/v/film.mpg", 300));
    // The extension counts in either case, and 599 is the last duration below the limit.
    EXPECT_TRUE(isShortVob("/dvd/x.vob", 599));
}

// The first row alone meets all three conditions; each of the others breaks exactly one, and the
// answer is then empty.
TEST(PlayerPlatform, XcbOnlyInsideWaylandWithAnXDisplayAndNoChoice) {
    struct Row {
        const char *wayland, *display, *chosen, *want;
    } rows[] = {
        {"wayland-0", ":0", "", "xcb"},       {"wayland-0", "", "", ""}, // no X server to draw on
        {"wayland-0", ":0", "wayland", ""},                              // the user's choice stands
        {"wayland-0", ":0", "offscreen", ""}, {"", ":0", "", ""}, // an X session already uses xcb
    };
    for (const Row& r : rows)
        EXPECT_EQ(embeddingPlatform(r.wayland, r.display, r.chosen), r.want)
            << r.wayland << "|" << r.display << "|" << r.chosen;
}
