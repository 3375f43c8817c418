#pragma once
// The script builder: turns the head task line into "temp.bat", starts the launcher on
// it and removes the head line. The window that owns the task list applies the
// returned state changes to its controls.

#include "jobs/CutPlan.h"
#include "jobs/EncoderOptions.h"
#include "media/OutputCheck.h"
#include "media/SourceFacts.h"
#include "platform/DestinationLock.h"
#include "platform/Problem.h"
#include "settings/OptionValues.h"

#include <functional>
#include <memory>
#include <optional>
#include <QString>
#include <QStringList>

namespace vd {

// The frame-rate edit's change rule: a text of more than 8 characters is refused (the
// current rate stays); otherwise the rate is the text with "," turned into ".".
QString frameRateAfterEdit(const QString& editText, const QString& currentFramerate);

// The main-window state that one build reads and changes.
struct MainState {
    QStringList taskList; // head = next task
    QStringList taskView; // view lines, same order (kept aside during a preview)
    EncoderContext ctx;   // ctx.framerate is the window's Framerate
    // The window's options; a build sets the check boxes of the task line (F5.2 .. F5.13)
    // and the frame-rate text (F5.14).
    OptionValues options{.fps = "20.00000"};
    bool modeDVD = false;
    QString fourCC;
    bool preview = false; // a preview run keeps the task view
};

struct BuildOutcome {
    bool started = false;           // the launcher was asked to start
    std::optional<Problem> problem; // why nothing was started, when something stopped it
    QString fichier;                // output file name for the progress window
    QString outputPath;
    // Where the encoder writes: renamed over outputPath once the task succeeded, deleted
    // otherwise. Empty: the job writes outputPath itself.
    QString writePath;
    qint64 launcherPid = 0;
    QString taskLine;           // the line that started, for the check of its output
    QString source;             // unescaped; a DVD line's first VOB
    OutputExpectation expected; // what its output must be
    // Held until the output is settled: no other run writes the same destination meanwhile.
    std::shared_ptr<DestinationLock> writerLock;
};

class ScriptBuilder {
public:
    // Starts "LauMin" with its arguments in the working folder, without waiting for its
    // end, as the leader of a process group that ends with this program; returns the
    // process id or 0. Replaceable for tests.
    using LauncherStart = std::function<qint64(const QString& workFolder, const QStringList& args)>;

    explicit ScriptBuilder(QString workFolder, LauncherStart start = startLauncher);

    // One task: the head line of state.taskList. On a malformed line (TaskLineRefused)
    // nothing is deleted or started and the line stays.
    BuildOutcome toutCompresser(MainState& state);

    // Starts the launcher on the script already written and removes the head line.
    qint64 CompresserFichier(MainState& state, const QStringList& launcherArgs);

    static qint64 startLauncher(const QString& workFolder, const QStringList& args);

    // Free MB on the volume of a path; replaceable for tests.
    std::function<qint32(const QString& path)> freeSpaceMB;
    // What a source is (read once per source and run through the working folder's player);
    // replaceable for tests.
    std::function<SourceFacts(const QString& source)> sourceFacts;
    // Where a cut task decodes from, found with the working folder's player; replaceable for
    // tests. Empty: cuts are left to the encoder's own seek.
    std::function<CutPlan(const QString& source, int mark)> cutPlanner;

    QString workFile(const QString& name) const { return workFolder_ + "/" + name; }

private:
    bool deleteOldScript();
    QString workFolder_;
    LauncherStart start_;
};

} // namespace vd
