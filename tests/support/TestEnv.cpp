/*
 * Finds the built programs and test data through paths fixed at compile time, runs tools to their
 * end with captured output, and makes awkward names and edited lines for tests.
 */
#include "support/TestEnv.h"

#include <csignal>
#include <QProcess>

namespace vdtest {

QString binDir() {
    return QStringLiteral(VD_BIN_DIR);
}

QString dataFile(const QString& name) {
    return QStringLiteral(VD_TEST_DATA) + "/" + name;
}

bool processAlive(qint64 pid) {
    // Signal 0 only probes; zero or negative ids would address process groups.
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

RunResult run(const QString& program, const QStringList& args, const QString& workDir,
              int timeoutMs, const QByteArray& input) {
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    RunResult r;
    if (!p.waitForStarted(10000))
        return r;
    if (!input.isEmpty())
        p.write(input);
    // Gives the program end of file, so one that reads its input to the end can finish.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    // A program that was killed or crashed gives -1, with the output it had written.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QString hostileName(const QString& stem, const QString& ext) {
    return stem + QString::fromUtf8(" it's \"q\" $(touch PWNED) `touch PWNED2` 50% a,b;c é") + ext;
}

QString withSubField(const QString& line, int f, int s, const QString& value) {
    QStringList fields = line.split(',');
    if (s == 0) {
        fields[f - 1] = value;
    } else {
        // Fields and sub-fields count from 1: f = 3, s = 2, value "9" turns "a,b,1-2-3" into
        // "a,b,1-9-3".
        const QChar sep = f == 3 ? '-' : ';';
        QStringList subs = fields[f - 1].split(sep);
        subs[s - 1] = value;
        fields[f - 1] = subs.join(sep);
    }
    return fields.join(',');
}

} // namespace vdtest
