// The corpus without its long recording, encoded as one headless batch: every output must
// pass its check. A kind whose encoder this ffmpeg lacks is skipped, and says so.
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
    ASSERT_FALSE(quick.isEmpty());
    QString log;
    const QList<corpus::Row> rows = corpus::run(quick, dir.path(), vdtest::binDir(), &log);
    const std::string table = corpus::table(rows).toStdString();
    std::printf("%s", table.c_str());
    for (const corpus::Row& r : rows) {
        SCOPED_TRACE(r.kind.toStdString());
        if (!r.made.isEmpty()) {
            const corpus::Kind* k = nullptr;
            for (const corpus::Kind& q : quick)
                if (q.name == r.kind)
                    k = &q;
            ASSERT_TRUE(k && !k->encoder.isEmpty() && !corpus::hasEncoder(k->encoder))
                << r.made.toStdString();
            continue;
        }
        EXPECT_TRUE(r.verdict.ok) << r.verdict.reason.toStdString() << "\n"
                                  << r.taskLine.toStdString() << "\n"
                                  << log.toStdString();
    }
}
