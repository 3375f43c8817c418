#pragma once
// What passes between the program and the embedded player in slave mode: its argument
// list, and the few output lines the picture window acts on. Plain functions; the process
// itself is run by Player.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vd {

// The main window's sound choices that the live picture plays with.
struct PlayerAudio {
    int volume = 0; // volume slider, 0..360
    bool normalize = false;
    bool liveEffect = false;
    bool noAudio = false;
    QString nb_audio = "0"; // "0": the player picks the stream
};

struct PlayerStart {
    QString workFolder;   // holds the "mplayer" link; the player runs there
    quint64 windowId = 0; // X11 window the picture is drawn into
    PlayerAudio audio;
    QStringList media; // files played one after another (the VOBs of a DVD title)
};

// The player program of the working folder.
QString playerProgram(const QString& workFolder);
// The argument list of the slave-mode player; empty when there is nothing to play. The
// files follow "--", so a name that starts with "-" is never read as an option.
QStringList playerArguments(const PlayerStart& start);

// Cuts the player's output into lines at line feeds; a line split across two reads is
// joined. A chunk counts up to its first NUL byte.
class LineSplitter {
public:
    QStringList feed(const QByteArray& chunk);

private:
    QByteArray data_;
};

// Where the player's answers put the picture window's clock.
struct PlayerClock {
    int percentPos = 0;             // 0..100, places the seek-bar slider
    int position = 0;               // whole seconds, the cut marks read it
    QString timeLabel = "00:00:00"; // the time shown under the picture
    qint32 timeShift = -1;          // first reported time; -1 until it came
};

enum class PlayerLine {
    Other,            // nothing to do (also a rejected answer)
    Percent,          // a percent answer was taken: move the seek bar
    Time,             // a time answer was taken
    StartingPlayback, // the player shows the media
};

// A ".vob" source shorter than ten minutes: its position comes from percent answers only.
bool isShortVob(const QString& sourcePath, qint32 durationSeconds);

// Acts on one output line of the player for the source `sourcePath` of `durationSeconds`.
PlayerLine handleInputLine(const QString& line, const QString& sourcePath, qint32 durationSeconds,
                           PlayerClock& clock);

// The platform plugin the program must ask for so that the player can draw into its
// windows: "xcb" inside a Wayland session that also offers an X display, unless the user
// chose a platform; "" to leave the choice to Qt.
QString embeddingPlatform(const QString& waylandDisplay, const QString& display,
                          const QString& chosenPlatform);

} // namespace vd
