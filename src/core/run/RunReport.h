#pragma once
// The run log shown by the report window after a batch: the script that ran and the
// encoder's two logs, read back from the working folder. No widgets.

#include "run/TaskVerdict.h"

#include <functional>
#include <QList>
#include <QString>
#include <QStringList>

namespace vd {

struct RunReportInput {
    QString caption;      // the main window's caption
    QString device;       // long device name
    QString workFolder;   // without trailing "/"
    bool stopped = false; // the user stopped the run (stopavantlafin)
};

// Runs before a log is read again after a failed read (the encoder may still hold it).
using LogReadRetry = std::function<void()>;

// One retry round: wait 600 ms, then end our encoder processes in the working folder
// (a kill, a scan, a close request to the last one found).
void defaultLogReadRetry(const QString& workFolder);

// The report, line by line. A log that exists but cannot be read gets three `retry`
// rounds before it is read again (defaultLogReadRetry when empty); a file that still
// cannot be read, or a missing script, stands as a "WARNING: Unable to load" line.
QStringList buildRunReport(const RunReportInput& in, const LogReadRetry& retry = {});

// The log's last line after a run the user stopped; the report window shows it in the
// interface language.
extern const char* const kStoppedRunLine;

// A line per task that ran: its output's file name and "OK", or "FAILED: " or "STOPPED: "
// and the reason.
QStringList taskVerdictLines(const QList<TaskResult>& results);

} // namespace vd
