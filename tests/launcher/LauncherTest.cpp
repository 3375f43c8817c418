// The launcher: step reports, the last step's clean-up, delete mode and run mode.

#include "helpers/ToolsTestUtil.h"
#include "platform/Store.h"
#include "support/Media.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace toolstest;

namespace {

QString launcher() {
    return vdtest::binDir() + "/LauMin";
}

// The fields are optional so that a value missing from the store differs from one stored as an
// empty string; the defaulted comparison keeps that difference.
struct Step {
    std::optional<std::string> etat, numEtape, caption;
    bool operator==(const Step&) const = default;
};

Step storedStep() {
    vd::Store store;
    return {store.readString(vd::kProgramKey, "Etat"),
            store.readString(vd::kProgramKey, "NumEtape"),
            store.readString(vd::kProgramKey, "EtapeEnCours")};
}

// Run before each report whose result is checked, so that values left by an earlier run cannot
// satisfy the comparison.
void clearStep() {
    vd::Store store;
    for (const char* name : {"Etat", "NumEtape", "EtapeEnCours"})
        store.deleteValue(vd::kProgramKey, name);
}

// The names the last step deletes, all in the working folder, where the script runs.
QStringList workTemps() {
    QStringList names = {"Temp.wav",    "Temp.avi",      "Demux.mp3",          "Temp.ogg",
                         "temppos.txt", "divx2pass.log", "xvid-twopass.stats", "Temp_final.avi"};
    // Adds 18 names to the 8 above, 26 in all. The numbers stop at 9, which is why the keep lists
    // hold a 10.
    for (int i = 1; i <= 9; ++i)
        names << QString("Temp_vts_%1.avi").arg(i) << QString("Script_vts_%1.vcf").arg(i);
    return names;
}
// The user's own files beside the output, named like temporary files in any case: none of
// them is ours to delete.
QStringList outputLookalikes() {
    QStringList names = {"Temp.wav",       "Temp.avi",    "demux.MP3",     "TEMP.OGG",
                         "Temp_final.avi", "temppos.txt", "divx2pass.log", "Script_vts_1.vcf"};
    for (int i = 1; i <= 9; ++i)
        names << QString("Temp_vts_%1.avi").arg(i);
    return names;
}
// Near misses that must survive: a longer suffix, and the numbers 0 and 10 on either side of the
// range 1 to 9.
const QStringList kKeepOutput = {"clip.avi", "Temp.wav.bak", "Temp_vts_10.avi", "Temp_vts_0.avi",
                                 "1.txt"};
// In the working folder too only exact names go: another spelling is not a file we made.
const QStringList kKeepWork = {"temp.bat",          "1.txt",    "2.txt",    "Script.vcf",
                               "Script_vts_10.vcf", "TEMP.AVI", "demux.MP3"};

// Each test gets three fresh folders: work is the stored working folder, output stands for the
// user's folder, and elsewhere is the current folder of the launched program. A relative name that
// reaches a file in work was therefore resolved through the store, not through the current folder.
class LauncherTest : public ::testing::Test {
protected:
    // Fills both folders with files to delete and files to keep. Several names differ only in
    // case, such as Temp.avi and TEMP.AVI in work, so the counts hold only on a file system that
    // tells case apart.
    void SetUp() override {
        clearStep();
        vd::Store().writeString(vd::kProgramKey, "TempRep", work.path().toStdString());
        for (const QString& n : outputLookalikes() + kKeepOutput)
            writeFile(output.filePath(n), "x");
        for (const QString& n : workTemps() + kKeepWork)
            writeFile(work.filePath(n), "x");
    }
    vdtest::RunResult launch(const QStringList& args) {
        // Started from another folder, as the script's own lines are not.
        return vdtest::run(launcher(), args, elsewhere.path(), 30000);
    }
    QStringList remaining(const QTemporaryDir& d) const {
        QStringList l = QDir(d.path()).entryList(QDir::Files, QDir::Name);
        return l;
    }
    // Counting is enough here because SetUp made a known number of distinct files: 17 + 5 = 22 in
    // output and 26 + 7 = 33 in work.
    void expectNothingDeleted() {
        EXPECT_EQ(remaining(output).size(), outputLookalikes().size() + kKeepOutput.size());
        EXPECT_EQ(remaining(work).size(), workTemps().size() + kKeepWork.size());
    }
    QTemporaryDir work, output, elsewhere;
};

} // namespace

TEST_F(LauncherTest, StepReportsStoreTheThreeValues) {
    const QString outPath = output.filePath("clip.avi");
    struct Case {
        QStringList args;
        Step want;
    };
    // Arguments that are not given are stored as empty strings, not left out, so "7" alone gives
    // "7", "", "". The number is kept as text: "05" is stored unchanged and, even with an absolute
    // path after it, does not count as step 5.
    const std::vector<Case> cases = {
        {{"40", "1", "Encoding PASS 1"}, {"40", "1", "Encoding PASS 1"}},
        // Step 5 cleans up only after an absolute output path.
        {{"100", "5", "clip.avi"}, {"100", "5", "clip.avi"}},
        {{"100", "5", ""}, {"100", "5", ""}},
        {{"100", "5"}, {"100", "5", ""}},
        {{"100", "05", outPath}, {"100", "05", outPath.toStdString()}},
        {{"7"}, {"7", "", ""}},
        {{}, {"", "", ""}},
    };
    for (const Case& c : cases) {
        // Without this a launcher that stored nothing could pass on the values of the row before.
        clearStep();
        const auto r = launch(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_EQ(storedStep(), c.want) << c.args.join(' ').toStdString();
        expectNothingDeleted();
    }
}

TEST_F(LauncherTest, LastStepDeletesOnlyItsOwnTemporaries) {
    // The name comes from hostileName, so the check on the stored caption also shows that an
    // awkward path reaches the store unchanged.
    const QString outPath = output.filePath(vdtest::hostileName("clip", ".avi"));
    const auto r = launch({"100", "5", outPath});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(storedStep(), (Step{"100", "5", outPath.toStdString()}));
    QStringList keepOutput = outputLookalikes() + kKeepOutput, keepWork = kKeepWork;
    // The lists are compared element by element and remaining() returns its names sorted, so the
    // expected names must be sorted as well.
    keepOutput.sort();
    keepWork.sort();
    EXPECT_EQ(remaining(output), keepOutput);
    EXPECT_EQ(remaining(work), keepWork);
}

// Removing TempRep leaves the launcher with no folder to clean. All three modes that need one,
// step 5, VDub and -e, must then exit with 2 and touch no file, even when the file to delete is
// given by its absolute path.
TEST_F(LauncherTest, WithoutWorkingFolderTheCleanUpAndDeletionAreSkipped) {
    vd::Store().deleteValue(vd::kProgramKey, "TempRep");
    auto r = launch({"100", "5", output.filePath("clip.avi")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("TempRep")) << r.err.toStdString();
    // The report itself is still stored; only the clean-up after it is refused.
    EXPECT_EQ(storedStep().numEtape, "5");
    r = launch({"VDub", output.filePath("clip.avi")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(launch({"-e"}).exitCode, 2);
    expectNothingDeleted();
}

TEST_F(LauncherTest, DeleteModeDeletesOneFile) {
    // An absolute path anywhere, or a name in the working folder.
    EXPECT_EQ(launch({"VDub", output.filePath("clip.avi")}).exitCode, 0);
    // The launcher runs in elsewhere, so this bare name can only be found through the stored
    // working folder.
    EXPECT_EQ(launch({"VDub", "temp.bat"}).exitCode, 0);
    // A file that is already gone counts as success.
    EXPECT_EQ(launch({"VDub", output.filePath("gone.avi")}).exitCode, 0);
    // Exactly that name: another spelling of it is another file.
    EXPECT_EQ(launch({"VDub", output.filePath("TEMP.AVI")}).exitCode, 0);
    // The counts further down show that just one file left each folder: 22 becomes 21 in output
    // and 33 becomes 32 in work. The Temp.avi check shows that asking for TEMP.AVI did not take
    // the file with the other spelling.
    EXPECT_FALSE(exists(output.filePath("clip.avi")));
    EXPECT_FALSE(exists(work.filePath("temp.bat")));
    EXPECT_TRUE(exists(output.filePath("Temp.avi")));
    EXPECT_EQ(remaining(output).size(), outputLookalikes().size() + kKeepOutput.size() - 1);
    EXPECT_EQ(remaining(work).size(), workTemps().size() + kKeepWork.size() - 1);
    // SetUp cleared the step values, so a value here would mean that delete mode had been taken
    // for a step report.
    EXPECT_FALSE(storedStep().etat.has_value());
}

TEST_F(LauncherTest, RunModeRunsTheScriptAndWaits) {
    // The script calls ./LauMin, so the program has to lie in the folder where the script runs.
    QFile::copy(vdtest::binDir() + "/mencodersh", work.filePath("mencodersh"));
    QFile::copy(vdtest::binDir() + "/LauMin", work.filePath("LauMin"));
    const QString outPath = output.filePath("clip.avi");
    // The lines cover one report, one visible output, a pause, a redirection and the last step
    // with its clean-up. The pause comes before done.txt is written, so a launcher that returned
    // without waiting would leave the file missing when the test reads it. scriptWord keeps the
    // output path one word.
    writeFile(work.filePath("temp.bat"), "./LauMin 40 1 \"Encoding PASS 1\"\r\n"
                                         "echo visible\r\n"
                                         "sh -c \"sleep 0.5\"\r\n"
                                         "echo done > done.txt\r\n"
                                         "./LauMin 100 5 " +
                                             scriptWord(outPath) + "\r\n");
    // The stored folder lacks its trailing "/"; further arguments are ignored.
    for (const QStringList& args : {QStringList{"-e"}, QStringList{"-e", "100", output.path()}}) {
        // The second round must produce its own step values and its own done.txt, so the first
        // round's are removed.
        clearStep();
        QFile::remove(work.filePath("done.txt"));
        const auto r = launch(args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Only the echoed word may come out; the script's command lines and the step reports must
        // print nothing.
        EXPECT_EQ(r.out, "visible\n");
        EXPECT_EQ(readFile(work.filePath("done.txt")), "done\n");
        // The script's first report is overwritten by its last one, so these values show that the
        // script ran to its end.
        EXPECT_EQ(storedStep(), (Step{"100", "5", outPath.toStdString()}));
    }
    // The clean-up ran from inside the script: it removed the temporaries in work but spared
    // temp.bat, which was still being run, and the file of the same name in output.
    EXPECT_TRUE(exists(work.filePath("temp.bat")));
    EXPECT_FALSE(exists(work.filePath("divx2pass.log")));
    EXPECT_FALSE(exists(work.filePath("Temp.avi")));
    EXPECT_TRUE(exists(output.filePath("Temp.avi")));
}

// Four launchers and a running encoder write to one store at the same time. A report must not fail
// because the store is busy, and neither side may wipe out what the other wrote.
TEST_F(LauncherTest, ConcurrentReportsAndEncoderLoseNothing) {
    vdtest::makeClip(work.filePath("clip.avi"), {.seconds = 20});
    QProcess encoder;
    encoder.setWorkingDirectory(work.path());
    encoder.setStandardOutputFile(QProcess::nullDevice());
    encoder.start(vdtest::binDir() + "/mencoder",
                  {"clip.avi", "-ovc", "lavc", "-oac", "copy", "-o", "out.avi"});
    ASSERT_TRUE(encoder.waitForStarted());
    int rounds = 0;
    // Rounds of four simultaneous reports, for as long as the encoder writes its values.
    while (rounds < 5 || (!encoder.waitForFinished(0) && rounds < 500)) {
        ++rounds;
        clearStep();
        std::vector<std::unique_ptr<QProcess>> procs;
        std::vector<Step> sent;
        for (int i = 0; i < 4; ++i) {
            // Round 3 sends 30 to 33 and round 4 sends 40 to 43. No number comes back in a later
            // round, so a stale value cannot pass for a new one.
            const std::string n = std::to_string(rounds * 10 + i);
            sent.push_back({n, "1", "Step " + n});
            // QProcess can be neither copied nor moved, so the growing vector holds pointers.
            procs.push_back(std::make_unique<QProcess>());
            procs.back()->start(
                launcher(), {QString::fromStdString(n), "1", QString::fromStdString("Step " + n)});
        }
        // All four must have ended before the store is read, or the values could still change
        // between the reads.
        for (auto& p : procs) {
            ASSERT_TRUE(p->waitForFinished(30000));
            EXPECT_EQ(p->exitCode(), 0);
        }
        // Every value is there, and each was sent by one of the four.
        const Step got = storedStep();
        // Each field is checked by itself, because the fields may come from different reports:
        // "31" with "Step 33" is accepted. A lost value is an empty optional and matches none of
        // those sent.
        auto sentBySome = [&](auto member) {
            return std::any_of(sent.begin(), sent.end(),
                               [&](const Step& s) { return s.*member == got.*member; });
        };
        EXPECT_TRUE(sentBySome(&Step::etat)) << "round " << rounds;
        EXPECT_TRUE(sentBySome(&Step::caption)) << "round " << rounds;
        EXPECT_EQ(got.numEtape, "1");
    }
    // The state is asked first because waitForFinished returns false for a process that has
    // already ended, as it may have done in the loop.
    ASSERT_TRUE(encoder.state() == QProcess::NotRunning || encoder.waitForFinished(60000));
    EXPECT_EQ(encoder.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(encoder.exitCode(), 0);
    // The encoder's own values must have survived the rounds; clearStep deletes only the three
    // step values, so these are not affected by it. A missing position counts as 0 and fails.
    EXPECT_GE(vd::Store().readInt("", "MencoderPos").value_or(0), 9500);
    EXPECT_TRUE(vd::Store().readInt("", "MencoderSpeed").has_value());
}
