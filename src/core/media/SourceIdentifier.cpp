/*
 * Identifies queued sources one at a time with external tools and answers by signal. next takes a
 * source, runStage starts a tool, and stageEnded reads the log and either starts another stage or
 * calls finish, which reports and moves on. There is one runner and one set of log files in the
 * work folder, so two sources must not overlap; a set current_ marks the place as taken.
 */
#include "media/SourceIdentifier.h"

#include "media/DvdTitle.h"
#include "platform/ProcessRunner.h"

#include <QFile>
#include <QTimer>

namespace vd {

SourceIdentifier::SourceIdentifier(QString workFolder, QObject* parent)
    : QObject(parent), workFolder_(std::move(workFolder)) {
    runner_ = new ProcessRunner(this);
    // Every outcome of a run (ended, past its time, not started) goes on to what is next:
    // the logs tell what the run achieved.
    connect(runner_, &ProcessRunner::finished, this, [this] { stageEnded(); });
    connect(runner_, &ProcessRunner::timedOut, this, [this] { stageEnded(); });
    connect(runner_, &ProcessRunner::failedToStart, this, [this] { stageEnded(); });
}

SourceIdentifier::~SourceIdentifier() = default;

void SourceIdentifier::identify(const QString& source) {
    queue_.enqueue(source);
    if (!current_)
        next();
}

void SourceIdentifier::cancel() {
    // Lets finish notice a cancel made by a receiver while its signal is being delivered.
    ++generation_;
    queue_.clear();
    // Cleared before the runner is stopped, so a late end signal finds no source and stageEnded
    // returns at once.
    current_.reset();
    runner_->cancel();
}

void SourceIdentifier::next() {
    if (queue_.isEmpty()) {
        emit idle();
        return;
    }
    current_ = Identification{};
    current_->source = queue_.dequeue();
    // A log left by the source before would otherwise be taken for this one's if the tool writes
    // none.
    QFile::remove(workFolder_ + "/log.txt");
    runStage(Stage::Identify, {identifyCommand(current_->source)});
}

void SourceIdentifier::runStage(Stage stage, const QStringList& scriptLines) {
    // Set before the start, because stageEnded learns from it which log to read.
    stage_ = stage;
    try {
        writeToolScript(workFolder_, scriptLines);
    } catch (const MediaError& e) {
        current_->error = QString::fromUtf8(e.what());
        // Answer from the event loop, as every other answer comes.
        QTimer::singleShot(0, this, [this] { finish(); });
        return;
    }
    prepareToolRunner(*runner_, workFolder_, timeoutMs_);
    runner_->start();
}

void SourceIdentifier::stageEnded() {
    if (!current_)
        return;
    // Refers into current_, so what one stage fills in is still there for the next.
    Identification& id = *current_;
    SourceDescription& d = id.description;
    try {
        if (stage_ == Stage::Identify) {
            const QString log = workFolder_ + "/log.txt";
            if (QFile::exists(log)) {
                const QString text = readToolLog(log);
                applyIdentifyLog(text, d);
                learnSourceKind(d, id.source, text);
                if (needsLengthRun(d, text)) {
                    QFile::remove(workFolder_ + "/loglength.txt");
                    runStage(Stage::Length, {lengthCommand(id.source)});
                    // The description is not complete yet; the Length stage carries on to
                    // finishDescription.
                    return;
                }
            }
        } else if (stage_ == Stage::Length) {
            const QString lengthLog = workFolder_ + "/loglength.txt";
            applyLengthLog(d, readToolLog(lengthLog));
            QFile::remove(lengthLog);
        } else {
            // This stage comes last, after the description was finished, and only adds the
            // listing.
            id.dvdListing = readDvdListing(workFolder_);
            finish();
            return;
        }
        // Reached after Length, or after Identify when no second run was needed, even if that left
        // no log.
        finishDescription(d, id.source, workFolder_);
    } catch (const MediaError& e) {
        // Ends this source without a DVD listing; the queue goes on.
        id.error = QString::fromUtf8(e.what());
        finish();
        return;
    }
    if (isDvdTitle(id.source)) {
        runStage(Stage::Listing, {vstripCommand(ifoFileOf(id.source))});
        return;
    }
    finish();
}

void SourceIdentifier::finish() {
    if (!current_)
        return;
    // Copied and cleared before the signal, so a receiver that calls identify finds the place free
    // and starts the next source itself. The test after the signal then keeps next from being
    // called a second time.
    const Identification done = *current_;
    current_.reset();
    const int generation = generation_;
    emit identified(done);
    // The receiver may have cancelled or queued more.
    if (generation == generation_ && !current_)
        next();
}

} // namespace vd
