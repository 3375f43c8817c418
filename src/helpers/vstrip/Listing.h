#pragma once
// The lines vstrip prints for one title set. The source selection reads them by label
// and by field position, so the layout is fixed:
//   Video: MPEG2,720x576,PAL,16:9          field 1 = compression
//   Audio: AC3,48000Hz,2ch,128,en          field 1 = codec, field 4 = player's stream id
//   Subtitle: 0,en                         the player's subtitle number, language
//   Duration: 1:01:30:15                   program chain, hours, minutes, seconds
// Fields are separated by "," without blanks, and no field before the last may be empty:
// the reader collapses runs of separators. Only DTS streams carry the text "DTS".

#include <optional>
#include <string>
#include <vector>

namespace vd::vstrip {

// Audio coding as the title set's attributes give it.
enum class AudioCoding { Ac3, Mpeg1, Mpeg2, Lpcm, Dts, Other };

struct VideoInfo {
    int mpegVersion = 2; // 1 or 2
    bool pal = true;     // false for NTSC
    int pictureSize = 0; // attribute code: 0 full, 1 704 wide, 2 half, 3 quarter
    int aspectCode = 0;  // attribute code: 0 4:3, 3 16:9
};

struct AudioInfo {
    AudioCoding coding = AudioCoding::Ac3;
    int stream = 0; // stream number within its kind, as the program chain maps it
    int sampleRate = 48000;
    int channels = 2;
    std::string language; // two letters, empty when none
};

struct SubtitleInfo {
    int stream = 0; // subpicture stream number (0..31)
    std::string language;
};

struct PlaybackTime {
    int hours = 0, minutes = 0, seconds = 0;
};

// Audio attribute code of a title set (0 AC3, 2 MPEG-1, 3 MPEG-2, 4 LPCM, 6 DTS).
AudioCoding audioCodingOf(int formatCode);
// The player numbers DVD audio by kind: AC3 from 128, DTS from 136, LPCM from 160,
// MPEG from 0.
int playerAudioId(AudioCoding coding, int stream);
// Program chain times are BCD: 0x59 means 59.
int fromBcd(unsigned value);
PlaybackTime playbackTime(unsigned bcdHours, unsigned bcdMinutes, unsigned bcdSeconds);
// Two letters of a 16-bit language code, empty unless both are letters.
std::string languageOf(unsigned code);

std::string videoLine(const VideoInfo& v);
std::string audioLine(const AudioInfo& a);
std::string subtitleLine(const SubtitleInfo& s);
std::string durationLine(int programChain, const PlaybackTime& t);

// Title set number of an information file name "VTS_NN_0.IFO" (any case, any folder);
// nullopt for any other name.
std::optional<int> titleSetOf(const std::string& ifoPath);

struct Arguments {
    std::string ifoPath;
    std::string error; // non-empty when the command line is not usable
};
// "-l" (list, the only mode) and "-iPATH" or "-i PATH".
Arguments parseArguments(const std::vector<std::string>& args);

} // namespace vd::vstrip
