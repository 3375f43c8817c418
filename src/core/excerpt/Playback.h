#pragma once
// Playing a file in the player's own window (the preview excerpt, an encoded file turned
// upright), and the task line of the ten-second preview excerpt.

#include "jobs/TaskLine.h"

#include <QString>
#include <QStringList>

namespace vd {

// The player options that turn an encoded picture back upright: the encode turns "Droite"
// with rotate=2 and "Gauche" with rotate=1, so playing undoes that. Any other orientation
// gives no option.
QStringList uprightOption(const QString& orientation);

// A program and its argument list; never a shell line.
struct PlayerCommand {
    QString program;
    QStringList args;
    bool operator==(const PlayerCommand&) const = default;
};

// The working folder's player showing `file` in a window of its own: the X11 video outputs
// and the desktop's sound outputs, each tried in order, the upright option, then the file
// (made absolute, so that no name can pass for an option).
PlayerCommand playerCommand(const QString& workFolder, const QString& orientation,
                            const QString& file);

// Starts the player without waiting for it. It ends when this program ends, even when this
// program is killed. Returns its process id, 0 when it could not start.
qint64 startPlayer(const PlayerCommand& command, const QString& workFolder);

// The preview excerpt's own file in the working folder ("preview.avi", deleted at exit):
// the preview never writes over its destination.
QString previewExcerptPath(const QString& workFolder);

// The names under which the preview's output may have been written, in the order they are
// tried: the destination `D` itself; D with every "_" + short device name removed and then
// every ".avi" turned into "_" + short name + ".avi"; D with every ".avi" turned into
// "_.avi". Letter case is ignored in both replacements.
QStringList previewOutputNames(const QString& D, const QString& shortDevice);
// The first of previewOutputNames that exists; "" when none does.
QString previewOutputToPlay(const QString& D, const QString& shortDevice);

// Where the ten seconds start, in whole seconds, for a source of `seconds` (its playing
// time) and a draw `r` from 0 to seconds - 1: a tenth of the way in, plus a random share
// that keeps the excerpt inside the source.
qint32 previewCutStart(qint32 seconds, qint32 r, bool dvd);

// The preview's task line without its progress mark: `c` as the add-task command fills it
// (source, destination and the current choices) with the duration sub-field "1000" and a
// ten-second cut from `cutStart`. A DVD title gives a normal line of its first VOB, with
// the FourCC "VOB".
QString previewTaskLine(TaskChoices c, qint32 cutStart, bool dvd);

} // namespace vd
