#pragma once
// The embedded player: at most one slave-mode player process at a time, run by the process
// runner in pipe mode: commands go to its standard input, its output comes back as lines.
// The player dies with this program, even when the program is killed.
//
// All members are called from the thread that owns the Player (the window thread); the
// signals arrive there too.

#include "player/PlayerProtocol.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

namespace vd {

class ProcessRunner;

class Player : public QObject {
    Q_OBJECT
public:
    explicit Player(QObject* parent = nullptr);
    ~Player() override; // ends a player still running

    // Starts the player of `s.workFolder` on `s.media`. Nothing happens (false) while a
    // player runs or when there is nothing to play. A player that cannot start leaves the
    // stopped state as if it had ended at once: started() and then stopped() are emitted
    // before this returns.
    bool start(const PlayerStart& s);
    bool running() const { return running_; }
    // One command line to the player; dropped when none runs.
    void sendCommand(const QString& command);
    // Asks the player to quit and waits up to one second, then ends it; a second call
    // ends it at once. Returns without waiting for stopped().
    void forceStop();
    // Ends the player at once.
    void terminate();
    qint64 processId() const;
    // What the last start ran: the player program and its arguments.
    const QStringList& lastArguments() const { return lastArgs_; }

signals:
    void started();
    // One output line, as the player wrote it (trailing carriage return included).
    void lineReceived(const QString& line);
    // The player has ended (or never started).
    void stopped();

private:
    void onOutput(const QByteArray& chunk);
    void onEnded();

    ProcessRunner* runner_ = nullptr;
    bool running_ = false; // from the start until its end is handled
    bool firstChance_ = false;
    LineSplitter splitter_;
    QStringList lastArgs_;
};

} // namespace vd
