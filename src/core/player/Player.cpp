#include "player/Player.h"

#include "platform/ProcessRunner.h"

#include <csignal>

namespace vd {

namespace {
// The player's output has always been taken in reads of this size, each counting up to its
// first NUL byte.
constexpr qsizetype kReadSize = 1024;
// Time the system may take to start the player; only a program that cannot run fails.
constexpr int kStartLimitMs = 5000;
// What a player asked to quit gets before it is ended.
constexpr int kQuitGraceMs = 1000;
} // namespace

Player::Player(QObject* parent) : QObject(parent), runner_(new ProcessRunner(this)) {
    runner_->setPipeMode(true);
    // The player must never outlive us, even when we are killed outright.
    runner_->setEndWithThisProgram(true, SIGKILL);
    connect(runner_, &ProcessRunner::outputRead, this, &Player::onOutput);
    connect(runner_, &ProcessRunner::finished, this, &Player::onEnded);
    connect(runner_, &ProcessRunner::timedOut, this, &Player::onEnded);
}

Player::~Player() {
    runner_->cancel();
}

qint64 Player::processId() const {
    return running_ ? runner_->processId() : 0;
}

bool Player::start(const PlayerStart& s) {
    if (running_ || s.media.isEmpty())
        return false;
    firstChance_ = true;
    splitter_ = LineSplitter();
    const QString program = playerProgram(s.workFolder);
    const QStringList args = playerArguments(s);
    lastArgs_ = QStringList{program} + args;

    runner_->setProgram(program);
    runner_->setArguments(args);
    runner_->setWorkingDirectory(s.workFolder);
    // Whether it runs must be known before this returns; only the start itself is awaited.
    const bool ok = runner_->start() && runner_->waitForStarted(kStartLimitMs);
    running_ = true;
    emit started();
    if (!ok && running_) {
        // Never ran: the stopped state comes at once.
        running_ = false;
        runner_->cancel();
        emit stopped();
    }
    return true;
}

void Player::onEnded() {
    if (!running_)
        return;
    running_ = false;
    emit stopped();
}

void Player::onOutput(const QByteArray& chunk) {
    for (qsizetype at = 0; at < chunk.size(); at += kReadSize)
        for (const QString& line : splitter_.feed(chunk.mid(at, kReadSize)))
            emit lineReceived(line);
}

void Player::sendCommand(const QString& command) {
    if (running_)
        runner_->write(command.toUtf8() + '\n');
}

void Player::forceStop() {
    if (firstChance_) {
        firstChance_ = false;
        if (!running_)
            return;
        sendCommand("quit");
        if (runner_->waitForFinished(kQuitGraceMs) || !running_)
            return;
    }
    terminate();
}

void Player::terminate() {
    if (running_)
        runner_->kill();
}

} // namespace vd
