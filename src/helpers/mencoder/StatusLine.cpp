/*
 * Reads the encoder's progress out of its text output and separates that progress from the rest.
 * LineSplitter and StatusFilter can take the same byte stream in blocks of any size: the first
 * hands whole lines to a callback, the second uses parseStatusLine() to decide what to forward.
 * Both hold an unfinished line between calls, so finish() must follow the last feed(). cutLength()
 * and parseTimeSpec() supply the length that positionHundredths() measures a status against.
 */
#include "StatusLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace vd {
namespace {

// A cursor over one status line; every read skips the blanks before it.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool number(double& value) {
        skipBlanks();
        auto [end, ec] = std::from_chars(text_.data(), text_.data() + text_.size(), value);
        return advance(end, ec);
    }
    bool number(std::int64_t& value) {
        skipBlanks();
        auto [end, ec] = std::from_chars(text_.data(), text_.data() + text_.size(), value);
        return advance(end, ec);
    }
    // Reads 64 bits and clamps, so a number too large for an int still counts as read instead of
    // failing the line.
    bool number(int& value) {
        std::int64_t wide = 0;
        if (!number(wide))
            return false;
        value = static_cast<int>(std::clamp<std::int64_t>(wide, INT32_MIN, INT32_MAX));
        return true;
    }
    // The literal text, after optional blanks.
    bool literal(std::string_view word) {
        skipBlanks();
        if (text_.substr(0, word.size()) != word)
            return false;
        text_.remove_prefix(word.size());
        return true;
    }

private:
    void skipBlanks() {
        while (!text_.empty() && (text_.front() == ' ' || text_.front() == '\t'))
            text_.remove_prefix(1);
    }
    // On failure the cursor stays put and from_chars leaves the value as it was, so an unread
    // field keeps its default.
    bool advance(const char* end, std::errc ec) {
        if (ec != std::errc())
            return false;
        text_.remove_prefix(static_cast<std::size_t>(end - text_.data()));
        return true;
    }
    std::string_view text_;
};

} // namespace

std::optional<EncoderStatus> parseStatusLine(std::string_view line) {
    const auto at = line.find("Pos:");
    if (at == std::string_view::npos)
        return std::nullopt;
    Cursor c(line.substr(at + 4));
    EncoderStatus s;
    // The sample "39.9s   1000f (33%)" gives 39.9, 1000 and 33; a break anywhere in this part
    // means the line is no status.
    if (!c.number(s.seconds) || !c.literal("s") || !c.number(s.frame) || !c.literal("f") ||
        !c.literal("(") || !c.number(s.percent) || !c.literal("%") || !c.literal(")"))
        return std::nullopt;
    // The rest is read as far as it goes.
    if (c.number(s.fps) && c.literal("fps") && c.literal("Trem:") && c.number(s.remainingMin) &&
        c.literal("min"))
        c.number(s.sizeMb) && c.literal("mb");
    return s;
}

std::optional<double> parseTimeSpec(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    double total = 0;
    int parts = 0;
    while (true) {
        const auto colon = text.find(':');
        const std::string_view part = text.substr(0, colon);
        // Refuses an empty part ("1:" or "::5"), a minus sign and a fourth part.
        if (part.empty() || part.front() == '-' || ++parts > 3)
            return std::nullopt;
        double value = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The number must fill the whole part, which is what turns "10mb" away.
        if (ec != std::errc() || end != part.data() + part.size())
            return std::nullopt;
        if (colon == std::string_view::npos)
            return total * 60 + value;
        // Hours and minutes are whole numbers.
        if (part.find('.') != std::string_view::npos)
            return std::nullopt;
        // "1:02:03.5" runs 1, then 1 * 60 + 2 = 62, and the return above gives 62 * 60 + 3.5 =
        // 3723.5.
        total = total * 60 + value;
        text.remove_prefix(colon + 1);
    }
}

double cutLength(const std::vector<std::string>& args) {
    double length = 0;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        // A later "-endpos" replaces an earlier one even when it is no time, which sets the length
        // back to 0.
        if (args[i] == "-endpos")
            length = parseTimeSpec(args[i + 1]).value_or(0);
    }
    return length;
}

int positionHundredths(const EncoderStatus& status, double cutLength) {
    // 39.9 s of a 60 s cut gives 6650; without a cut, 33 percent gives 3300. The test also keeps a
    // zero length out of the division.
    const double value = cutLength > 0 ? status.seconds / cutLength * 10000.0
                                       : static_cast<double>(status.percent) * 100.0;
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 10000.0)));
}

void LineSplitter::feed(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            // Empty lines are not reported, so the LF of a CR LF pair adds no line. The view
            // passed on is valid only during the call, as partial_ is cleared next.
            if (!overlong_ && !partial_.empty())
                onLine_(partial_);
            partial_.clear();
            overlong_ = false;
        } else if (partial_.size() < kMaxLine) {
            partial_ += c;
        } else {
            // The flag holds until the line end, so whatever collects after this point is
            // discarded too, and the buffer never exceeds kMaxLine.
            overlong_ = true;
            partial_.clear();
        }
    }
}

void LineSplitter::finish() {
    if (!overlong_ && !partial_.empty())
        onLine_(partial_);
    partial_.clear();
    overlong_ = false;
}

void StatusFilter::feed(const char* data, std::size_t size, std::string& out) {
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        // The exchange clears the flag at every byte, so only an LF directly after the CR is
        // dropped, even when it arrives in the next block.
        if (std::exchange(dropLf_, false) && c == '\n')
            continue;
        if (c == '\r' || c == '\n') {
            endLine(c, out);
            continue;
        }
        line_ += c;
        if (line_.size() >= kMaxLine) {
            out += line_;
            line_.clear();
        }
    }
}

void StatusFilter::endLine(char end, std::string& out) {
    if (parseStatusLine(line_)) {
        // This finds the same first "Pos:" the parser used, so what precedes it is text the status
        // was printed behind.
        const std::string_view before = std::string_view(line_).substr(0, line_.find("Pos:"));
        if (before.find_first_not_of(" \t") != std::string_view::npos) {
            out += before;
            out += '\n';
        }
        // Only a CR can be half of a pair; after an LF, another LF is an empty line of its own and
        // must pass.
        dropLf_ = end == '\r';
    } else {
        out += line_;
        out += end;
    }
    line_.clear();
}

void StatusFilter::finish(std::string& out) {
    // endLine() empties line_, so the append below adds something only for an unfinished ordinary
    // line, which goes out without an added line end.
    if (!line_.empty() && parseStatusLine(line_))
        endLine('\n', out);
    out += line_;
    line_.clear();
    dropLf_ = false;
}

} // namespace vd
