#pragma once
// What an encode needs to know of a source beyond its task line: how to read it (container,
// frame-rate kind, rotation, sound decoder), whether it has sound, and its length. The window
// learns them when it identifies a source and writes the reading words into the task line; a
// line written elsewhere lacks them, so they are read again when its task starts: from the
// container's own headers when these tell all (MP4/MOV, AVI), else through the player's
// identification with a time limit. Read once per source and run.

#include <functional>
#include <optional>
#include <QHash>
#include <QString>

namespace vd {

struct SourceFacts {
    QString demuxer{};           // "", "lavf" or "mov" (as the identification chooses)
    double averageFps = 0;       // of a variable-rate source no reader times; 0 otherwise
    QString audioDecoder{};      // "" or "a52,"
    int rotation = 0;            // clockwise degrees to upright: 0, 90, 180, 270
    int width = 0, height = 0;   // of the coded picture, before any turn; 0 when unknown
    std::optional<bool> sound{}; // the source has sound; nothing when it could not be told
    double seconds = 0;          // its length; 0 when unknown
    double fps = 0;              // its frame rate; 0 when unknown
    bool identified = false;     // the player had to be asked
    bool operator==(const SourceFacts&) const = default;
};

// The player's identify run may hang on a broken file; a task start waits this long at most
// for each of its (at most two) runs.
constexpr int kFactsTimeoutMs = 20000;

// The facts of `source`; `workFolder` holds the player ("mplayer"), which runs there when the
// headers do not tell all. Unknown facts stay at their defaults.
SourceFacts readSourceFacts(const QString& source, const QString& workFolder,
                            int timeoutMs = kFactsTimeoutMs);

// The facts the container's headers tell alone (MP4/MOV, AVI), without running anything;
// nullopt when they do not tell all.
std::optional<SourceFacts> headerSourceFacts(const QString& source);

// The facts learnt from identify logs (the first run's, and the second's through
// "-demuxer lavf" when one was needed; empty when not), for a source at `source`.
SourceFacts factsFromLogs(const QString& source, const QString& log, const QString& lengthLog);

// Facts read once per source for as long as this object lives (one run of the program): a
// source is the same while its path, size and change time are.
class SourceFactsCache {
public:
    using Reader = std::function<SourceFacts(const QString& source)>;
    explicit SourceFactsCache(Reader reader) : reader_(std::move(reader)) {}
    SourceFacts factsOf(const QString& source);
    int reads() const { return reads_; }

    // The cache of this run, reading through the player in `workFolder`.
    static SourceFactsCache& forThisRun(const QString& workFolder);

private:
    Reader reader_;
    QHash<QString, SourceFacts> known_;
    int reads_ = 0;
};

} // namespace vd
