#pragma once
// Sources of the kinds users bring, made with ffmpeg, each identified and turned into a task
// line as the main window does, encoded through the headless run, and every output checked.

#include "media/OutputCheck.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace corpus {

struct Kind {
    QString name;
    QString extension;    // with its dot
    QStringList ffmpeg;   // arguments before the output name
    QStringList reshape;  // when set: a second ffmpeg run on the first's output ("IN")
    double seconds = 4.0; // the length the output must have
    bool audio = true;
    bool quick = true; // cheap enough for the test suite
    QString encoder;   // the ffmpeg encoder it needs, when not always there
};

// Every kind; `longSeconds` is the length of the long recording.
QList<Kind> kinds(double longSeconds);

// The ffmpeg here has this encoder; a kind that needs a missing one is skipped.
bool hasEncoder(const QString& encoder);

struct Row {
    QString kind;
    QString source, output, taskLine;
    QString made; // why the source could not be made, empty when it was
    vd::OutputVerdict verdict;
    QString batchVerdict; // the headless run's own result line for it: "OK", "FAILED (...)"
};

// Makes the sources of `chosen` under `folder`, identifies them through a deployed working
// folder there, runs them as one batch of the headless program in `binDir` and checks each.
// `log` gets the headless run's output.
QList<Row> run(const QList<Kind>& chosen, const QString& folder, const QString& binDir,
               QString* log = nullptr);

// The results as a table: kind, output size, video and sound lengths, verdict.
QString table(const QList<Row>& rows);

} // namespace corpus
