#pragma once
// The verdict on one finished task: it succeeded only when no encoder step failed and its
// output passes the check; otherwise the reason in words, the likeliest cause first.

#include "media/OutputCheck.h"

#include <QString>

namespace vd {

struct TaskResult {
    QString output{};
    bool ok = false;
    QString reason;            // in words; empty when ok
    bool onlyTheCheck = false; // every step succeeded, but the output failed the check
    bool stopped = false;      // the user stopped it before its end
};

// What the runner knows of a task when it ends.
struct TaskEnd {
    QString source, output;
    QString written; // the hidden file the encoder wrote; empty: the output itself
    OutputExpectation expected;
    QString encoderFailure; // a failed encoder pass, as the encoder front wrote it
    QString workFolder;
    qint64 log1Start = 0, log2Start = 0; // the encoder logs' sizes when the task began
    bool unfinished = false;             // its launcher ended without reporting the end
};

TaskResult judgeTask(const TaskEnd& end);

// Puts the written file in place: renamed over the output when the task is ok (in one
// step, so an earlier file of that name is either whole or replaced), deleted otherwise.
// A failed rename makes the task fail. Nothing happens without a separate written file.
void settleOutput(const TaskEnd& end, TaskResult& result);

// A task the user stopped: reported as stopped, its written file deleted, the output left
// as it was.
TaskResult stoppedTask(const TaskEnd& end);

// The last line of the encoder's logs (2.txt, then 1.txt) written since `from1`/`from2`
// that tells of an error; "" when there is none.
QString lastEncoderError(const QString& workFolder, qint64 from1, qint64 from2);

} // namespace vd
