#pragma once
// Sample clips made with ffmpeg, and what the player's identify run says of a file.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vdtest {

struct ClipSpec {
    int width = 320, height = 240;
    double seconds = 3.0;
    int fps = 25;
    QString videoCodec = "mpeg4";      // ffmpeg encoder name
    QString audioCodec = "libmp3lame"; // "" for no audio; aac, libvorbis, pcm_s16le, mp2
    QString container = "avi";         // file extension
    int audioStreams = 1;
};

// A source that plays in real time: an MPEG program stream (MP2 sound unless `sound` is
// false) at `path`, a regular file as every source must be, that the encoder reads at the
// clip's own pace: while this object lives, the encoder front runs MEncoder through a
// wrapper (VD_REAL_MENCODER) that hands it the file through a pipe which ffmpeg fills in
// real time. So an encode of it lasts as long as the clip.
class LiveSource {
public:
    LiveSource(const QString& path, double seconds, bool sound = true);
    ~LiveSource();
    LiveSource(const LiveSource&) = delete;
    LiveSource& operator=(const LiveSource&) = delete;
    const QString path;

private:
    QByteArray wrapper_, previous_;
    bool hadPrevious_ = false;
};

// Makes the clip at `path`; fails the current test when ffmpeg fails.
void makeClip(const QString& path, const ClipSpec& spec = {});

// Runs ffmpeg quietly with these arguments; fails the current test when it fails.
void ffmpeg(const QStringList& args);

// A 2 s Matroska clip, 640x360 at 30 fps, with two Vorbis audio streams (fra, eng).
void makeTwoAudioMatroska(const QString& path);

// A DVD title made by dvdauthor under `folder`/dvd: 4 s of PAL 16:9 video, audio AC3 (en),
// MP2 (fr) and AC3 (de), one subpicture stream from 1 s to 3 s; its VOB cut at pack
// boundaries into VTS_01_1, VTS_01_2 and VTS_01_4. Also leaves `folder`/title.mpg.
// Returns the VIDEO_TS folder; fails the current test (and returns "") on failure.
QString makeDvdTitle(const QString& folder);

// One frame of a video as 8-bit grey levels, decoded by ffmpeg at `seconds`.
struct GreyFrame {
    int width = 0, height = 0;
    QByteArray pixels; // rows top to bottom
    int at(int x, int y) const { return uchar(pixels[y * width + x]); }
    bool valid() const { return width > 0 && pixels.size() == qsizetype(width) * height; }
};
GreyFrame greyFrame(const QString& path, double seconds);

struct Identity {
    int width = 0, height = 0;
    QString videoFormat;     // ID_VIDEO_FORMAT (the FourCC)
    QString audioCodec;      // ID_AUDIO_CODEC
    QString audioFormat;     // ID_AUDIO_FORMAT
    double length = 0;       // ID_LENGTH
    double videoSeconds = 0; // frames / fps from a full decode
    double audioSeconds = 0; // decoded audio length
    bool ok = false;
};

// The identify run (last key wins), plus full decodes by the player for the video
// and audio lengths.
Identity identify(const QString& path);

} // namespace vdtest
