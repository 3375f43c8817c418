#pragma once
// What a task line promises of its output, read from the line alone: the check of the
// finished file and the free space it needs before it starts.

#include "jobs/EncoderOptions.h"
#include "media/OutputCheck.h"
#include "media/SourceFacts.h"

#include <optional>
#include <QString>

namespace vd {

// The output a task must produce. Throws TaskLineError on a line that cannot be encoded.
OutputExpectation expectationForTask(const QString& line, const EncoderContext& ctx);
// The same for a task read already, with what its source is known to be: a source without
// sound gives an output without sound, and its measured length stands for the whole seconds
// of the line.
OutputExpectation expectationForTask(const TaskSpec& task, const EncoderContext& ctx,
                                     const SourceFacts* facts = nullptr);

// The projected output size in MB; nothing when the line gives no usable length. A copied
// picture is estimated by the source's own size.
std::optional<double> taskSizeEstimateMB(const QString& line);

} // namespace vd
