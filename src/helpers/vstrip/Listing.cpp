/*
 * Turns the raw attribute codes of a DVD title set into the comma-separated lines of the listing,
 * and checks the command line that asks for it. The functions share no state: one group decodes
 * numbers, the other builds text from the decoded structures. Unknown codes become the word
 * "Unknown" instead of an empty field, which keeps the later fields in their positions.
 */
#include "Listing.h"

#include <cctype>

namespace vd::vstrip {

AudioCoding audioCodingOf(int formatCode) {
    switch (formatCode) {
    case 0:
        return AudioCoding::Ac3;
    case 2:
        return AudioCoding::Mpeg1;
    case 3:
        return AudioCoding::Mpeg2;
    case 4:
        return AudioCoding::Lpcm;
    case 6:
        return AudioCoding::Dts;
    // Codes without a case, such as 1 or 5, are still listed, with "Unknown" as their codec.
    default:
        return AudioCoding::Other;
    }
}

// DTS stream 1 becomes 137. Stream numbers 0 to 7 keep the ranges apart: AC3 ends at 135, just
// below the first DTS id. MPEG and unknown codings keep the plain number.
int playerAudioId(AudioCoding coding, int stream) {
    switch (coding) {
    case AudioCoding::Ac3:
        return 128 + stream;
    case AudioCoding::Dts:
        return 136 + stream;
    case AudioCoding::Lpcm:
        return 160 + stream;
    default:
        return stream;
    }
}

int fromBcd(unsigned value) {
    // The high four bits are the tens: 0x59 gives 5 * 10 + 9 = 59. Bits above the low byte are
    // ignored, and digits above 9 are not rejected.
    return int((value >> 4) & 0xF) * 10 + int(value & 0xF);
}

PlaybackTime playbackTime(unsigned bcdHours, unsigned bcdMinutes, unsigned bcdSeconds) {
    return {fromBcd(bcdHours), fromBcd(bcdMinutes), fromBcd(bcdSeconds)};
}

std::string languageOf(unsigned code) {
    // The first letter is in the high byte, so 0x656E gives "en". The casts below are needed
    // because isalpha is undefined for negative char values.
    const char a = char((code >> 8) & 0xFF), b = char(code & 0xFF);
    if (!std::isalpha(static_cast<unsigned char>(a)) ||
        !std::isalpha(static_cast<unsigned char>(b)))
        return {};
    return {a, b};
}

namespace {

const char* codingName(AudioCoding c) {
    switch (c) {
    case AudioCoding::Ac3:
        return "AC3";
    case AudioCoding::Mpeg1:
        return "MPEG1";
    case AudioCoding::Mpeg2:
        return "MPEG2";
    case AudioCoding::Lpcm:
        return "LPCM";
    case AudioCoding::Dts:
        return "DTS";
    default:
        return "Unknown";
    }
}

std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

} // namespace

std::string videoLine(const VideoInfo& v) {
    const int fullHeight = v.pal ? 576 : 480;
    int width = 720, height = fullHeight;
    if (v.pictureSize == 1) {
        width = 704;
    } else if (v.pictureSize == 2) {
        width = 352;
    } else if (v.pictureSize == 3) {
        // Only this size halves the height as well, giving 352x288 for PAL and 352x240 for NTSC. A
        // code outside 1 to 3 keeps the full 720 width.
        width = 352;
        height = fullHeight / 2;
    }
    const char* aspect = v.aspectCode == 3 ? "16:9" : v.aspectCode == 0 ? "4:3" : "Unknown";
    return "Video: MPEG" + std::to_string(v.mpegVersion == 1 ? 1 : 2) + "," +
           std::to_string(width) + "x" + std::to_string(height) + "," + (v.pal ? "PAL" : "NTSC") +
           "," + aspect;
}

std::string audioLine(const AudioInfo& a) {
    std::string line = std::string("Audio: ") + codingName(a.coding) + "," +
                       std::to_string(a.sampleRate) + "Hz," + std::to_string(a.channels) + "ch," +
                       std::to_string(playerAudioId(a.coding, a.stream));
    // The language is the last field, so it can be left out with its comma without shifting
    // another one.
    if (!a.language.empty())
        line += "," + a.language;
    return line;
}

std::string subtitleLine(const SubtitleInfo& s) {
    std::string line = "Subtitle: " + std::to_string(s.stream);
    if (!s.language.empty())
        line += "," + s.language;
    return line;
}

std::string durationLine(int programChain, const PlaybackTime& t) {
    // The program chain number is not padded, but the three time parts are: chain 1 with 1, 5 and
    // 9 gives 1:01:05:09.
    return "Duration: " + std::to_string(programChain) + ":" + twoDigits(t.hours) + ":" +
           twoDigits(t.minutes) + ":" + twoDigits(t.seconds);
}

std::optional<int> titleSetOf(const std::string& ifoPath) {
    const auto slash = ifoPath.rfind('/');
    const std::string name = slash == std::string::npos ? ifoPath : ifoPath.substr(slash + 1);
    // VTS_NN_0.IFO has exactly 12 characters, so the fixed positions used below all exist.
    if (name.size() != 12)
        return std::nullopt;
    std::string upper;
    for (char c : name)
        upper += char(std::toupper(static_cast<unsigned char>(c)));
    if (upper.compare(0, 4, "VTS_") != 0 || upper.compare(6, 6, "_0.IFO") != 0 ||
        !std::isdigit(static_cast<unsigned char>(upper[4])) ||
        !std::isdigit(static_cast<unsigned char>(upper[5])))
        return std::nullopt;
    const int n = (upper[4] - '0') * 10 + (upper[5] - '0');
    // VTS_00_0.IFO fits the pattern but is refused, as title sets count from 1.
    if (n < 1)
        return std::nullopt;
    return n;
}

Arguments parseArguments(const std::vector<std::string>& args) {
    Arguments a;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-l")
            continue;
        // A bare -i takes the next argument whatever it looks like. As the last argument it leaves
        // the path empty, which is reported after the loop. When -i is repeated, the last path
        // wins.
        if (arg.compare(0, 2, "-i") == 0) {
            if (arg.size() > 2)
                a.ifoPath = arg.substr(2);
            else if (i + 1 < args.size())
                a.ifoPath = args[++i];
            continue;
        }
        a.error = "unknown argument: " + arg;
        return a;
    }
    if (a.ifoPath.empty())
        a.error = "no information file given (-iPATH/VTS_NN_0.IFO)";
    else if (!titleSetOf(a.ifoPath))
        a.error = "not a title set information file (VTS_NN_0.IFO): " + a.ifoPath;
    return a;
}

} // namespace vd::vstrip
