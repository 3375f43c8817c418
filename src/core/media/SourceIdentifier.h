#pragma once
// Identification without waiting: the player's identify run (and the second run of a
// program stream, and the DVD listing of a title) through the process runner, one source
// after another; each answer comes as a signal. The window's thread never blocks on it.

#include "media/MediaInfo.h"

#include <optional>
#include <QObject>
#include <QQueue>
#include <QString>

namespace vd {

class ProcessRunner;

struct Identification {
    QString source;
    SourceDescription description;
    // A DVD title's listing ("Temp.txt"), nullopt when the listing run left none; only
    // asked for paths that isDvdTitle.
    std::optional<QString> dvdListing;
    QString error; // a MediaError: the description holds what was read before it
    bool failed() const { return !error.isEmpty(); }
};

class SourceIdentifier : public QObject {
    Q_OBJECT
public:
    explicit SourceIdentifier(QString workFolder, QObject* parent = nullptr);
    ~SourceIdentifier() override;

    void setWorkFolder(const QString& folder) { workFolder_ = folder; }
    void setTimeLimit(int ms) { timeoutMs_ = ms; }

    // Queues a source; the sources are identified in the order given.
    void identify(const QString& source);
    // Drops the queue and ends the running tool; nothing more is emitted.
    void cancel();
    bool isBusy() const { return current_.has_value() || !queue_.isEmpty(); }

signals:
    void identified(const vd::Identification& result);
    void idle(); // the queue ran out

private:
    enum class Stage { Identify, Length, Listing };
    void next();
    void runStage(Stage stage, const QStringList& scriptLines);
    void stageEnded();
    void finish();

    QString workFolder_;
    int timeoutMs_ = kToolTimeoutMs;
    QQueue<QString> queue_;
    std::optional<Identification> current_;
    Stage stage_ = Stage::Identify;
    int generation_ = 0; // counts cancels
    ProcessRunner* runner_ = nullptr;
};

} // namespace vd
