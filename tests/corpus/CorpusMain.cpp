// The whole corpus, or its quick part: vd-corpus FOLDER [--quick] [--long SECONDS]
// Prints the table; exits 1 when an output fails its check. VD_CORPUS_BIN names another
// folder of built programs; VD_CORPUS_PLAIN leaves the learnt words out of the task lines.
#include "corpus/Corpus.h"
#include "support/TestEnv.h"

#include <cstdio>
#include <QCoreApplication>
#include <QDir>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: vd-corpus FOLDER [--quick] [--long SECONDS]\n");
        return 2;
    }
    const QString folder = QDir(args.takeFirst()).absolutePath();
    const bool quick = args.contains("--quick");
    const qsizetype at = args.indexOf("--long");
    const double longSeconds = at >= 0 && at + 1 < args.size() ? args[at + 1].toDouble() : 7200;
    QList<corpus::Kind> chosen;
    for (const corpus::Kind& k : corpus::kinds(longSeconds))
        if (!quick || k.quick)
            chosen << k;
    QDir().mkpath(folder);
    QString log;
    const QList<corpus::Row> rows =
        corpus::run(chosen, folder, qEnvironmentVariable("VD_CORPUS_BIN", vdtest::binDir()), &log);
    std::fputs(qPrintable(corpus::table(rows)), stdout);
    for (const corpus::Row& r : rows)
        if (r.made.isEmpty() && !r.verdict.ok)
            return 1;
    return 0;
}
