#pragma once
// MEncoder's status lines and what the encoder front makes of them. MEncoder ends each
// status line with a bare CR, for example
//   Pos:  39.9s   1000f (33%) 685.87fps Trem:   0min   1mb  A-V:0.038 [18:95]
// with blanks that vary with the width of the numbers.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

struct EncoderStatus {
    double seconds = 0; // output time, counted from the start of the cut
    std::int64_t frame = 0;
    int percent = 0; // from the byte position: may start above 0 or exceed 100
    double fps = 0;
    int remainingMin = 0; // "Trem"
    int sizeMb = 0;       // projected output size
};

// The status in a line that holds "Pos:"; nullopt for any other line. The fields after
// the percent are optional and stay 0 when absent.
std::optional<EncoderStatus> parseStatusLine(std::string_view line);

// "[[hh:]mm:]ss[.ms]" in seconds; nullopt for anything else (a byte size like "10mb").
std::optional<double> parseTimeSpec(std::string_view text);

// The length of the cut from the arguments: the last "-endpos" given as a time, or 0
// when there is none.
double cutLength(const std::vector<std::string>& args);

// The position in hundredths of a percent, 0..10000. With a cut length the output time
// divided by it (MEncoder counts "Pos:" from the "-ss" point, not from the file start);
// otherwise the percent.
int positionHundredths(const EncoderStatus& status, double cutLength);

// Splits a byte stream into lines at CR and at LF. Overlong lines are dropped.
class LineSplitter {
public:
    explicit LineSplitter(std::function<void(std::string_view)> onLine)
        : onLine_(std::move(onLine)) {}
    void feed(const char* data, std::size_t size);
    void finish(); // the last line when it has no end

private:
    static constexpr std::size_t kMaxLine = 4096;
    std::function<void(std::string_view)> onLine_;
    std::string partial_;
    bool overlong_ = false;
};

// Keeps the status lines out of the encoder's forwarded output, which becomes the task's
// log: every other byte passes unchanged and in order. A status line goes with its line
// end; text before "Pos:" on the same line (a warning printed without a line end) stays,
// ended by "\n".
class StatusFilter {
public:
    // Appends to `out` what is to be forwarded of `data`. A line is held until its end.
    void feed(const char* data, std::size_t size, std::string& out);
    void finish(std::string& out); // the last line when it has no end

private:
    void endLine(char end, std::string& out);
    static constexpr std::size_t kMaxLine = 4096; // longer text is no status: passed on
    std::string line_;
    bool dropLf_ = false; // an LF right after a dropped status line goes with it
};

} // namespace vd
