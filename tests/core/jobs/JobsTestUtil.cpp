/*
 * Builds the inputs that the job tests share and reads results back for comparison. The choices
 * are turned into a task line, and the context joins that line when the encoder options are built,
 * so a test can change either half alone. Script lines are split in one pass over the characters,
 * without running an interpreter.
 */
#include "JobsTestUtil.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <QFile>

namespace jobstest {

vd::TaskChoices exampleChoices() {
    vd::TaskChoices c;
    c.source = kSource;
    c.destination = kOutput;
    c.durationMs = 5400000;
    c.fourCC = "DX50";
    return c;
}

vd::EncoderContext exampleContext() {
    vd::EncoderContext ctx;
    ctx.device = "Vorlin";
    ctx.orientation = "Normal";
    ctx.framerate = "20.00000";
    ctx.fontFile = kFont;
    ctx.encoding = "latin1";
    ctx.subSize = "auto";
    ctx.audioFormatTag = "mp3";
    ctx.audioPreload = true;
    ctx.fastDecode = false; // the reference files hold the classic texts
    return ctx;
}

QStringList referenceLines(const QString& name) {
    QFile f(vdtest::dataFile(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    QString text = QString::fromUtf8(f.readAll());
    text.replace("\r\n", "\n");
    if (text.endsWith('\n'))
        text.chop(1);
    return text.split('\n');
}

QStringList interpreterWords(const QString& line) {
    QStringList words;
    QString word;
    bool quoted = false, started = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        const bool hasNext = i + 1 < line.size();
        if (c == '"') {
            // Inside quotes a doubled quote is one literal quote, so "cp""1252" gives cp"1252; the
            // second one is skipped so that it does not close the word.
            if (quoted && hasNext && line[i + 1] == '"') {
                word += '"';
                ++i;
            } else {
                quoted = !quoted;
                // Marking the word as started here makes "" count as an empty word instead of
                // vanishing.
                started = true;
            }
        } else if (c == ' ' && !quoted) {
            if (started)
                words << word;
            word.clear();
            started = false;
        } else if (c == '%' && hasNext && line[i + 1] == '%') {
            word += '%';
            started = true;
            ++i;
        } else {
            word += c;
            started = true;
        }
    }
    if (started)
        words << word;
    return words;
}

} // namespace jobstest
