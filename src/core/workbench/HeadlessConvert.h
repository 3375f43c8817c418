#pragma once
// `velmora-dazivedi --convert [--settings FILE.kbxe] [--to FOLDER] [--save-list FILE.kbe]
// SOURCE...`: each source is identified and proposed a size and a destination as the window
// does when it is added to the list alone, with the stored choices (or the settings file's);
// the task lines are then run as `--batch` runs a list, with the same lines and status.

#include "session/TaskQueue.h"
#include "settings/OptionValues.h"
#include "startup/CommandLine.h"

#include <QList>
#include <QTextStream>

namespace vd {

struct SliderMove;

// The sound of a task: the audio quality's preset, as the window applies it when it starts
// (a settings file keeps its own sample rate and bit rate), then what the source asks of the
// sliders (a source below the preset's sample rate keeps its own).
SoundTexts soundForSource(const OptionValues& options, bool fromSettingsFile,
                          const QList<SliderMove>& sourceMoves);

// Runs the request; the status is runHeadlessBatch's, a source that gives no task counting
// as a failed one, and 2 for arguments, a settings file or a folder that cannot be used.
// `liveLine`: stdout is a terminal (one progress line that rewrites itself).
int runHeadlessConvert(const ConvertRequest& request, QTextStream& out, QTextStream& err,
                       bool liveLine);

} // namespace vd
