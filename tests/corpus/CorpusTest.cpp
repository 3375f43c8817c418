// The quick part of the corpus: the sources the player misreads (transport streams, a
// variable rate, quarter turns) and the shortest and silent ones, encoded as one headless
// batch; every output must pass its check.
#include "corpus/Corpus.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

TEST(Corpus, QuickKindsPassTheOutputCheck) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<corpus::Kind> quick;
    for (const corpus::Kind& k : corpus::kinds(60))
        if (k.quick)
            quick << k;
    QString log;
    const QList<corpus::Row> rows = corpus::run(quick, dir.path(), vdtest::binDir(), &log);
    const std::string table = corpus::table(rows).toStdString();
    std::printf("%s", table.c_str());
    for (const corpus::Row& r : rows) {
        SCOPED_TRACE(r.kind.toStdString());
        ASSERT_TRUE(r.made.isEmpty()) << r.made.toStdString();
        EXPECT_TRUE(r.verdict.ok) << r.verdict.reason.toStdString() << "\n"
                                  << r.taskLine.toStdString() << "\n"
                                  << log.toStdString();
    }
}
