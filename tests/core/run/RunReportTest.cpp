// The run report read back from the working folder: fixture scripts and logs in a
// temporary folder, the whole report compared line by line.
#include "run/RunReport.h"
#include "run/ReportWords.h"
#include "run/TaskVerdict.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

namespace {

// ASSERT_TRUE returns from this helper alone, so a test goes on after a failed open, though it is
// marked as failed. The file is opened without text mode, so the \r and \n bytes of the fixtures
// reach the disk as written here, and an earlier file of that name is emptied first.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

const QString kTildes(55, '~');

// The fixed head of every report.
QStringList head() {
    return {"Velmora Dazivedi", "", "    Template selected : Vorlin", ""};
}
// Stands between the script and 1.txt, and again between 1.txt and 2.txt. Both stay in the report
// even when the parts around them have no lines.
QStringList separator() {
    return {"", kTildes, kTildes, ""};
}

// GoogleTest builds a new fixture for each test, so each starts with an empty working folder,
// which QTemporaryDir removes at the end.
struct RunReportTest : ::testing::Test {
    QTemporaryDir dir;
    vd::RunReportInput input() const {
        vd::RunReportInput in;
        in.caption = "Velmora Dazivedi";
        in.device = "Vorlin";
        in.workFolder = dir.path();
        return in;
    }
    QString file(const char* name) const { return dir.filePath(name); }
};

} // namespace

TEST_F(RunReportTest, ScriptAndLogsWithTheirTrailersCutAndNoiseBlanked) {
    // Dropped are the lines starting with ./LauMin or lower-case echo. ECHO and ./lauMin differ in
    // case and stay. The redirection to the logs is cut whatever its case, as 1.TXT shows, and an
    // empty entry without the arrow stands in the place of the ./cat line.
    writeFile(file("temp.bat"), "./LauMin 50 1 \"Encoding streams\"\r\n"
                                "echo RIEN >> 1.txt 2>> 2.txt\r\n"
                                "./mencoder \"/v/a b.avi\" -ovc lavc >> 1.txt 2>> 2.txt\r\n"
                                "./mencoder x.avi -oac copy >> 1.TXT 2>> 2.Txt\r\n"
                                "ECHO kept, the filter is case-exact\r\n"
                                "./cat a.vob | ./mencoder - -o frameno.avi\r\n"
                                "./lauMin 100 5 \"/v/a_Vorlin.avi\"\r\n"
                                "echo ~~~ >> 1.txt\r\n");
    // The last three lines, x, y and z, are cut as the trailer. A lone \r ends a line just as \r\n
    // does, so the two positions become two entries. RIEN goes in either case and leaves the rest
    // of its line, hence the trailing space after "2.0s".
    writeFile(file("1.txt"), "MEncoder 1.5\nRIEN\nPos: 1.0s\rPos: 2.0s rien\r\n"
                             "Video stream: 1 fps\nx\ny\nz\n");
    // Here four lines are cut, not three. A line holding just ": No such file or directory" is
    // blanked, but the same words after "real error" stay. "Rienzi" becomes "zi" because the noise
    // word is removed even inside a longer one.
    writeFile(file("2.txt"), "Warning codecs.conf not found\n"
                             ": No such file or directory\n"
                             "real error: No such file or directory\n"
                             "Rienzi\n1\n2\n3\n4\n");
    vd::RunReportInput in = input();
    // Adds the closing sentence about the stop. It comes after the trailer of 2.txt has been cut,
    // so it isn't counted among those four lines.
    in.stopped = true;

    const QStringList expected =
        head() +
        QStringList{">  ./mencoder \"/v/a b.avi\" -ovc lavc", ">  ./mencoder x.avi -oac copy",
                    ">  ECHO kept, the filter is case-exact", "",
                    ">  ./lauMin 100 5 \"/v/a_Vorlin.avi\""} +
        separator() +
        QStringList{"MEncoder 1.5", "", "Pos: 1.0s", "Pos: 2.0s ", "Video stream: 1 fps"} +
        separator() +
        QStringList{"", "", "real error: No such file or directory", "zi",
                    "The encoding process was stopped before the end..."};
    int retries = 0;
    // The callback runs once per retry on a log that exists but can't be read. Both logs open at
    // once here, so the count must stay at zero.
    EXPECT_EQ(vd::buildRunReport(in, [&] { ++retries; }), expected);
    EXPECT_EQ(retries, 0);
}

TEST_F(RunReportTest, ShortMissingAndUnreadableFiles) {
    // Each row: what 1.txt and 2.txt are, and what stands for them in the report.
    enum Kind { Missing, Text, Folder };
    // The cuts are three lines for 1.txt and four for 2.txt, and a final line break does not count
    // as one more line. So "a\nb\nc\nd" is four lines and keeps "a", while "a\nb\nc\n" is three
    // and keeps nothing. A missing log adds no line and no retry; an unreadable one gives a
    // warning.
    const struct {
        const char* name;
        bool script;
        Kind log1;
        QByteArray text1;
        Kind log2;
        QByteArray text2;
        // "@" marks the row's folder, whose path is known only once the loop has made it; withPath
        // puts it in.
        QStringList part1, part2;
        // Three rounds for each unreadable log, so six when both are folders. A missing script
        // costs none.
        int retries;
    } cases[] = {
        {"fewer lines than cut", true, Text, "a\nb\n", Text, "1\n2\n3\n", {}, {}, 0},
        {"exactly the lines cut", true, Text, "a\nb\nc\n", Text, "1\n2\n3\n4", {}, {}, 0},
        {"one line kept", true, Text, "a\nb\nc\nd", Text, "0\n1\n2\n3\n4\n", {"a"}, {"0"}, 0},
        {"no logs at all", true, Missing, "", Missing, "", {}, {}, 0},
        {"no script", false, Missing, "", Missing, "", {}, {}, 0},
        {"a log that cannot be read",
         true,
         Folder,
         "",
         Text,
         "0\n1\n2\n3\n4\n",
         {"WARNING: Unable to load \"@/1.txt\""},
         {"0"},
         3},
        {"both unreadable",
         true,
         Folder,
         "",
         Folder,
         "",
         {"WARNING: Unable to load \"@/1.txt\""},
         {"WARNING: Unable to load \"@/2.txt\""},
         6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own for each row, so that no log or script of an earlier row is read by
        // a later one.
        QTemporaryDir d;
        auto make = [&](const char* name, Kind kind, const QByteArray& text) {
            if (kind == Text)
                writeFile(d.filePath(name), text);
            else if (kind == Folder)
                QDir(d.path()).mkdir(name); // exists, yet no file can be read from it
        };
        if (c.script)
            writeFile(d.filePath("temp.bat"), "./mencoder a.avi >> 1.txt 2>> 2.txt\n");
        make("1.txt", c.log1, c.text1);
        make("2.txt", c.log2, c.text2);
        vd::RunReportInput in = input();
        in.workFolder = d.path();
        // Takes the list by value because replaceInStrings changes it in place and the table is
        // const.
        auto withPath = [&](QStringList l) {
            l.replaceInStrings("@", d.path());
            return l;
        };
        // Unlike a missing log, a missing script is reported, with the warning in the place of its
        // commands.
        const QStringList script =
            c.script ? QStringList{">  ./mencoder a.avi"}
                     : QStringList{"WARNING: Unable to load \"" + d.filePath("temp.bat") + "\""};
        int retries = 0;
        EXPECT_EQ(vd::buildRunReport(in, [&] { ++retries; }), head() + script + separator() +
                                                                  withPath(c.part1) + separator() +
                                                                  withPath(c.part2));
        EXPECT_EQ(retries, c.retries);
    }
}

TEST_F(RunReportTest, ALogFreedDuringTheRetriesIsReadAfterThem) {
    // An empty script still exists, so it gives neither commands nor a warning. With 1.txt missing
    // as well, the head and the two separators are all that comes before the text of 2.txt.
    writeFile(file("temp.bat"), "");
    QDir(dir.path()).mkdir("2.txt");
    int retries = 0;
    const QStringList report = vd::buildRunReport(input(), [&] {
        // The encoder lets go of the log on the last round.
        if (++retries == 3) {
            // The folder has to go first, since a file can't be created under a name it holds.
            // rmdir succeeds because the folder is empty.
            QDir(dir.path()).rmdir("2.txt");
            writeFile(file("2.txt"), "kept\n1\n2\n3\n4\n");
        }
    });
    // The log becomes readable during the third and last round, so finding "kept" in the report
    // shows that one more read follows that round.
    EXPECT_EQ(retries, 3);
    EXPECT_EQ(report, head() + separator() + separator() + QStringList{"kept"});
}

// A failed task's reason: the likeliest cause first, the encoder's own error line written
// since the task began (not an earlier task's), then what the check found.
TEST(TaskVerdict, ReasonNamesTheCause) {
    QTemporaryDir dir;
    const QString work = dir.path();
    // Appends, unlike writeFile, as a log shared by several tasks grows.
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(work + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
        f.write(text);
    };
    write("src.avi", "not a video");
    write("2.txt", "Cannot open output file '/v/earlier.avi'.\n"); // an earlier task's
    // The size of 2.txt at this point is where the task's own output would begin. Nothing is added
    // afterwards, so rows starting here must not quote the earlier line, while the row starting at
    // 0 does.
    const qint64 before = QFileInfo(work + "/2.txt").size();
    write("1.txt", "MEncoder 1.5\nVideo stream is mandatory!\n");
    // A missing source is the whole reason, with no word about the output. An unreadable source is
    // followed by the encoder's failure and the missing output. In the last row the same
    // unreadable source goes unmentioned, because the encoder's own line is there to quote.
    const struct {
        const char* name;
        QString source;
        qint64 log2Start;
        QString failure;
        QString reason;
    } cases[] = {
        {"missing source", work + "/gone.avi", before, "", "the source does not exist"},
        {"unreadable source", work + "/src.avi", before, "the encoder ended with status 1",
         "the source is not a video the player can read; the encoder ended with status 1; no "
         "output file was written"},
        {"the encoder's line as it is", work + "/src.avi", 0, "",
         "the encoder said: Cannot open output file '/v/earlier.avi'.; no output file was "
         "written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vd::TaskEnd e;
        e.source = c.source;
        e.output = work + "/out.avi";
        e.workFolder = work;
        e.log2Start = c.log2Start;
        e.encoderFailure = c.failure;
        const vd::TaskResult r = vd::judgeTask(e);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason, c.reason);
    }
}

// The written file takes the destination's name only when the task is good; otherwise it
// goes and an earlier file of that name stays as it was. A stopped task is never "OK".
TEST(TaskVerdict, PartialFileReplacesTheOutputOnlyWhenWhole) {
    QTemporaryDir dir;
    // A folder can't be opened for reading either, so "<missing>" is also what the row with a
    // folder under the output's name expects.
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    const struct {
        const char* name;
        bool ok, onlyTheCheck, outputIsFolder, stopped;
        QByteArray outputAfter;
        bool okAfter;
    } cases[] = {
        {"good", true, false, false, false, "new", true},
        {"failed", false, false, false, false, "earlier", false},
        // Whole, but the check finds fault: kept under its name, reported as failed.
        {"only the check failed", false, true, false, false, "new", false},
        {"stopped", false, false, false, true, "earlier", false},
        {"good, but a folder holds the name", true, false, true, false, "<missing>", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vd::TaskEnd e;
        // The rows share one folder, so the counter keeps their files apart. It is raised here and
        // reused for the partial file and the expected verdict line.
        e.output = dir.filePath(QString("out%1.avi").arg(++n));
        e.written = dir.filePath(QString(".out%1.partial.avi").arg(n));
        // The inner folder keeps the outer one from being empty, so it can't simply be replaced by
        // the written file.
        if (c.outputIsFolder)
            ASSERT_TRUE(QDir().mkpath(e.output + "/inside"));
        else
            writeFile(e.output, "earlier");
        writeFile(e.written, "new");
        vd::TaskResult r;
        if (c.stopped) {
            r = vd::stoppedTask(e);
            EXPECT_TRUE(r.stopped);
            EXPECT_EQ(vd::taskVerdictLines({r}),
                      QStringList{QString("out%1.avi: STOPPED: stopped before the end").arg(n)});
        } else {
            // The verdict is filled in by hand rather than by judgeTask, so the row tests
            // settleOutput alone. That call may change it: the folder row goes in as good and
            // comes out as failed.
            r.output = e.output;
            r.ok = c.ok;
            r.onlyTheCheck = c.onlyTheCheck;
            vd::settleOutput(e, r);
        }
        EXPECT_EQ(r.ok, c.okAfter) << r.reason.toStdString();
        EXPECT_EQ(read(e.output), c.outputAfter);
        // Holds for every row: the partial file was either renamed or removed, even when the
        // output's name could not be taken.
        EXPECT_FALSE(QFileInfo::exists(e.written));
        EXPECT_EQ(c.outputIsFolder, QFileInfo(e.output).isDir());
    }
}

// The report's words: known reasons in the interface language around what they quote, a
// line per task, the log without progress lines, the output the buttons act on.
TEST(ReportWords, VerdictsAndReasonsInTheInterfaceLanguage) {
    const QHash<QString, QString> german = {
        {"Lang_VerdictOK", "OK"},
        {"Lang_VerdictFailed", "FEHLGESCHLAGEN"},
        {"Lang_VerdictStopped", "angehalten"},
        {"Lang_ReasonSourceMissing", "die Quelle existiert nicht"},
        {"Lang_ReasonDiskFull", "die Festplatte ist voll"},
        {"Lang_ReasonEncoderSaid", "der Kodierer meldete"},
    };
    // A key absent from the table falls back to the English words, which is why "the encoding
    // ended without finishing" stays English beside a translated part.
    const vd::LanguageText text = [&](const QString& key, const QString& english) {
        return german.value(key, english);
    };
    const struct {
        const char* reason;
        const char* words;
    } cases[] = {
        {"the source does not exist", "die Quelle existiert nicht"},
        // The quoted encoder words and figures stay as written.
        {"the disk is full (12 KB free in /v)", "die Festplatte ist voll (12 KB free in /v)"},
        {"the encoding ended without finishing; the encoder said: Invalid pts: Error",
         "the encoding ended without finishing; der Kodierer meldete: Invalid pts: Error"},
        // Only a whole lead is a known reason.
        {"the disk is fuller than it was", "the disk is fuller than it was"},
        {"an unknown reason", "an unknown reason"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vd::reasonInWords(c.reason, text), QString::fromUtf8(c.words)) << c.reason;

    vd::TaskResult good{"/v/a_Vorlin.avi", true, {}};
    vd::TaskResult bad{"/v/b_Vorlin.avi", false, "the source does not exist"};
    vd::TaskResult halted{"/v/c_Vorlin.avi", false, "stopped before the end"};
    // The stop is a flag of its own, and the verdict then shows the word for it without the reason
    // text.
    halted.stopped = true;
    EXPECT_EQ(
        vd::verdictInWords({good, bad, halted}, text),
        (QStringList{"a_Vorlin.avi: OK", "b_Vorlin.avi: FEHLGESCHLAGEN: die Quelle existiert nicht",
                     "c_Vorlin.avi: angehalten"}));

    // Every known reason has its key in the English file's wording.
    for (const vd::ReasonWords& r : vd::knownReasons())
        EXPECT_EQ(vd::reasonInWords(r.english, [](const QString&,
                                                  const QString&) { return QStringLiteral("x"); }),
                  "x")
            << r.english;

    // The buttons act on the last good output, else on the last one.
    EXPECT_EQ(vd::outputToShow({good, bad}), good.output);
    // Neither task is good, so the last one counts, even though it was stopped. With no tasks at
    // all the result is an empty string.
    EXPECT_EQ(vd::outputToShow({bad, halted}), halted.output);
    EXPECT_EQ(vd::outputToShow({}), QString());
}

TEST(ReportWords, LogKeepsEverythingButTheProgressLines) {
    // A line is dropped when "Pos:" comes first, leading spaces aside, whatever follows it.
    // "Position" lacks the colon there and stays, and so does the empty line.
    const QStringList log = {"MEncoder 1.5",
                             "Pos:   1.0s     25f ( 4%)  25.00fps Trem:   0min   0mb",
                             "  Pos: 2.0s",
                             "Skipping frame!",
                             "Pos: 3.0s 75f Invalid pts",
                             "Position of the logo: 3",
                             "Video stream: 1 fps",
                             ""};
    EXPECT_EQ(vd::withoutProgressLines(log),
              (QStringList{"MEncoder 1.5", "Skipping frame!", "Position of the logo: 3",
                           "Video stream: 1 fps", ""}));
}
