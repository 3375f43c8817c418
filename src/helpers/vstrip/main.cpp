// vstrip -l -iPATH/VTS_NN_0.IFO: lists the video, audio and subtitle streams and the
// program chain durations of one DVD title set, in the lines of Listing.h.

#include "Listing.h"

#include <cstdarg>
#include <cstdio>
#include <dirent.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>
#include <string>
#include <strings.h>
#include <vector>

namespace {

using namespace vd::vstrip;

// The plain DVDOpen logs to standard output, which is our listing.
void silentLog(void*, dvd_logger_level_t, const char*, va_list) {}

// Messages go to standard error to keep the listing on standard output clear of them. The constant
// result lets main return the call directly as its exit status.
int fail(const std::string& text) {
    std::fprintf(stderr, "vstrip: %s\n", text.c_str());
    return 1;
}

// The stream number within its kind: the first program chain maps each listed stream to
// the stream in the VOB; without that map, count the streams of the same kind.
int audioStream(const ifo_handle_t* ifo, int index, AudioCoding coding,
                const std::vector<AudioInfo>& before) {
    const pgc_t* pgc = ifo->vts_pgcit && ifo->vts_pgcit->nr_of_pgci_srp > 0
                           ? ifo->vts_pgcit->pgci_srp[0].pgc
                           : nullptr;
    // The top bit marks the entry as in use and bits 8 to 10 hold the stream number: 0x8100 gives
    // stream 1. The index must stay below 8, the size of the table, which the caller's limit
    // ensures.
    if (pgc && (pgc->audio_control[index] & 0x8000))
        return (pgc->audio_control[index] >> 8) & 0x7;
    // Only streams listed earlier are counted, so for AC3, DTS, AC3 the third stream gets number
    // 1.
    int n = 0;
    for (const AudioInfo& a : before)
        if (a.coding == coding)
            ++n;
    return n;
}

int subtitleStream(const ifo_handle_t* ifo, int index) {
    const pgc_t* pgc = ifo->vts_pgcit && ifo->vts_pgcit->nr_of_pgci_srp > 0
                           ? ifo->vts_pgcit->pgci_srp[0].pgc
                           : nullptr;
    // Here the mark is bit 31 and the number sits in bits 24 to 28, so 0x83000000 gives stream 3.
    // An unmarked entry falls back to its place in the list.
    if (pgc && (pgc->subp_control[index] & 0x80000000u))
        return int((pgc->subp_control[index] >> 24) & 0x1F);
    return index;
}

// libdvdread finds the title set's files in any letter case; so do we.
bool hasFileAnyCase(const std::string& folder, const std::string& name) {
    // A folder that cannot be opened gives the same answer as a missing file.
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* e = ::readdir(dir))
        if (::strcasecmp(e->d_name, name.c_str()) == 0)
            found = true;
    ::closedir(dir);
    return found;
}

std::vector<std::string> listTitleSet(const ifo_handle_t* ifo) {
    std::vector<std::string> lines;
    // The caller must have checked that vtsi_mat is not null, as main does.
    const vtsi_mat_t* mat = ifo->vtsi_mat;
    const video_attr_t& va = mat->vts_video_attr;
    lines.push_back(videoLine({va.mpeg_version == 0 ? 1 : 2, va.video_format == 1, va.picture_size,
                               va.display_aspect_ratio}));

    std::vector<AudioInfo> audio;
    // The attribute table has 8 entries, so a larger count from the disc must not drive the loop
    // past its end.
    const int audioCount = mat->nr_of_vts_audio_streams > 8 ? 8 : mat->nr_of_vts_audio_streams;
    for (int i = 0; i < audioCount; ++i) {
        const audio_attr_t& aa = mat->vts_audio_attr[i];
        AudioInfo a;
        a.coding = audioCodingOf(aa.audio_format);
        // The stream must be numbered before a is added to audio, or the fallback would count it
        // as its own predecessor.
        a.stream = audioStream(ifo, i, a.coding, audio);
        a.sampleRate = aa.sample_frequency == 1 ? 96000 : 48000;
        // The field stores the count less one: 1 means stereo and 5 means six channels.
        a.channels = aa.channels + 1;
        // The language code is read only when the type says there is one, and otherwise the field
        // stays empty.
        if (aa.lang_type == 1)
            a.language = languageOf(aa.lang_code);
        audio.push_back(a);
        lines.push_back(audioLine(a));
    }

    // The limit of 32 is the size of both the attribute table and the program chain's subtitle
    // map.
    const int subCount = mat->nr_of_vts_subp_streams > 32 ? 32 : mat->nr_of_vts_subp_streams;
    for (int i = 0; i < subCount; ++i) {
        const subp_attr_t& sa = mat->vts_subp_attr[i];
        lines.push_back(
            subtitleLine({subtitleStream(ifo, i), sa.type == 1 ? languageOf(sa.lang_code) : ""}));
    }

    if (ifo->vts_pgcit) {
        for (int k = 0; k < ifo->vts_pgcit->nr_of_pgci_srp; ++k) {
            const pgc_t* pgc = ifo->vts_pgcit->pgci_srp[k].pgc;
            // A skipped chain still uses up its number, so if the second of three is absent the
            // lines carry 1 and 3.
            if (!pgc)
                continue;
            const dvd_time_t& t = pgc->playback_time;
            lines.push_back(durationLine(k + 1, playbackTime(t.hour, t.minute, t.second)));
        }
    }
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    const Arguments args = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!args.error.empty())
        return fail(args.error + "\nusage: vstrip -l -iPATH/VTS_NN_0.IFO");
    const auto slash = args.ifoPath.rfind('/');
    // A bare file name means the current folder. A file directly under the root needs its own
    // case, because the text before its slash is empty.
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : args.ifoPath.substr(0, slash);
    // Without a slash, npos + 1 wraps to 0 and the whole path is taken as the name.
    if (!hasFileAnyCase(folder, args.ifoPath.substr(slash + 1)))
        return fail("no such information file: " + args.ifoPath);
    const dvd_logger_cb logger{silentLog};
    dvd_reader_t* dvd = DVDOpen2(nullptr, &logger, folder.c_str());
    if (!dvd)
        return fail("cannot open the DVD folder " + folder);
    // The optional can be dereferenced because parseArguments has already refused any path for
    // which titleSetOf gives nothing.
    ifo_handle_t* ifo = ifoOpen(dvd, *titleSetOf(args.ifoPath));
    if (!ifo || !ifo->vtsi_mat) {
        // The title set's handle is closed before the reader it was opened from.
        if (ifo)
            ifoClose(ifo);
        DVDClose(dvd);
        return fail("cannot read the title set information in " + args.ifoPath);
    }
    // The lines are strings of their own and need neither handle, so both can be closed before
    // printing.
    const std::vector<std::string> lines = listTitleSet(ifo);
    ifoClose(ifo);
    DVDClose(dvd);
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    // Flushing here shows a failed write, such as on a full disk, while it can still change the
    // exit status.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
