/*
 * Small helpers over Qt, the process runner, the process scanner and the store, with no state
 * shared between calls. The two power-off functions take their command from powerOffCommand and
 * use the same time limit; one blocks until the result is known, the other answers through a
 * callback. The rest turn a path, a number or a name into a plain value, and a bad path gives 0
 * rather than an error.
 */
#include "platform/SystemUtils.h"

#include "platform/ProcessRunner.h"
#include "platform/ProcessScan.h"
#include "platform/Store.h"

#include <csignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTimer>

namespace vd {

namespace {
// A power-off command that neither ends us nor returns within this is taken as refused.
constexpr int kPowerOffLimitMs = 120000;
} // namespace

void RunAndWait(const QString& program, const QStringList& args) {
    ProcessRunner p;
    p.setProgram(program);
    p.setArguments(args);
    p.setForwardOutput(true);
    p.runAndWait(0);
}

QString FormatSeconds(qint64 seconds) {
    // Negative input would leave negative remainders, so that -5 printed as 00:00:-5.
    if (seconds < 0)
        seconds = 0;
    // 3725 gives h = 1, m = 62 % 60 = 2 and s = 5, shown as 01:02:05. The 2 passed to arg is a
    // minimum width, so 100 hours keep their three digits.
    const qint64 h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
    return QString("%1:%2:%3")
        .arg(h, 2, 10, QChar('0'))
        .arg(m, 2, 10, QChar('0'))
        .arg(s, 2, 10, QChar('0'));
}

qint32 FreeSpaceMB(const QString& path) {
    if (!path.startsWith('/'))
        return 0;
    QFileInfo fi(path);
    QString dir = fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
    // The path may lie in folders not made yet, so this climbs one parent at a time; the test for
    // "/" ends the climb.
    while (!QFileInfo::exists(dir) && dir != "/")
        dir = QFileInfo(dir).absolutePath();
    QStorageInfo st(dir);
    if (!st.isValid())
        return 0;
    const qint64 mb = st.bytesAvailable() / (1024 * 1024);
    // The count is capped because a larger one would not fit the 32-bit result.
    return mb > INT32_MAX ? INT32_MAX : static_cast<qint32>(mb);
}

QString WindowsFolder() {
    return QStringLiteral("/usr/share/fonts/");
}

bool HasSubstring(const QString& text, const QString& part) {
    return !part.isEmpty() && text.contains(part, Qt::CaseSensitive);
}

bool KillProcess(const QString& name, const QString& workFolder) {
    return signalProcesses(name.toStdString(), QDir(workFolder).absolutePath().toStdString(),
                           SIGKILL);
}

QString powerOffCommand() {
    const QByteArray env = qgetenv("VD_POWEROFF_COMMAND");
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    // A stored command is one of the system's own ways to power off, never any program.
    static const QStringList known = {"systemctl poweroff", "loginctl poweroff", "poweroff",
                                      "shutdown -h now", "shutdown -P now"};
    Store store;
    // The stored text must equal a list entry exactly, case and spacing included; anything else
    // falls through to the default. The environment variable above is not held to the list.
    if (auto s = store.readString(kProgramKey, "PowerOffCommand"))
        if (known.contains(QString::fromStdString(*s)))
            return QString::fromStdString(*s);
    return QStringLiteral("systemctl poweroff");
}

bool MyExitWindows() {
    ProcessRunner p;
    if (!p.setCommandLine(powerOffCommand()))
        return false;
    p.setForwardOutput(true);
    return p.runAndWait(kPowerOffLimitMs).ok();
}

void startPowerOff(QObject* context, std::function<void(bool accepted)> done) {
    auto* p = new ProcessRunner(context);
    if (!p->setCommandLine(powerOffCommand())) {
        p->deleteLater();
        // Answering from the event loop keeps done from running inside this call, as on the other
        // paths that wait for a signal.
        QTimer::singleShot(0, context, [done] { done(false); });
        return;
    }
    p->setForwardOutput(true);
    p->setTimeLimit(kPowerOffLimitMs);
    // Shared by the three outcomes below. The runner is still emitting its signal here, so it is
    // freed with deleteLater and not deleted directly.
    const auto answer = [p, done](bool accepted) {
        p->deleteLater();
        done(accepted);
    };
    QObject::connect(p, &ProcessRunner::finished, p,
                     [answer](int code, QProcess::ExitStatus status) {
                         // The exit code means nothing after a crash, so the exit status is
                         // checked as well.
                         answer(status == QProcess::NormalExit && code == 0);
                     });
    QObject::connect(p, &ProcessRunner::timedOut, p, [answer] { answer(false); });
    QObject::connect(p, &ProcessRunner::failedToStart, p, [answer] { answer(false); });
    p->start();
}

} // namespace vd
