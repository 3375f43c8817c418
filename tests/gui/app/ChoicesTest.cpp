// What the user chooses in the main window is what is encoded, and is still chosen at the
// next start: several sources of their own shapes, quality and check boxes across a source
// change and a restart, a DVD's audio stream 0, and the priority list measured on the
// running encoder. Offscreen, with real encodes.
#include "gui/app/MainWindow.h"
#include "gui/app/Windows.h"
#include "gui/run/ProgressWindow.h"
#include "gui/run/ReportWindow.h"
#include "gui/widgets/PanelWidgets.h"
#include "jobs/TaskLine.h"
#include "platform/ProcessScan.h"
#include "run/BatchLogic.h"
#include "run/BatchRunner.h"
#include "support/Media.h"
#include "support/ProgramWindows.h"
#include "support/QtApplicationEnv.h"
#include "support/WindowAccess.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using vdtest::control;

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The main frequency of a file's sound, from the zero crossings of its first channel.
double soundFrequency(const QString& path) {
    QProcess p;
    p.start("ffmpeg",
            {"-v", "error", "-i", path, "-vn", "-ac", "1", "-ar", "8000", "-f", "s16le", "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return 0;
    const QByteArray pcm = p.readAllStandardOutput();
    const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
    const qsizetype n = pcm.size() / 2;
    qsizetype crossings = 0;
    for (qsizetype i = 1; i < n; ++i)
        crossings += (s[i - 1] < 0) != (s[i] < 0);
    return n > 0 ? crossings / 2.0 / (n / 8000.0) : 0;
}

class Choices : public vdtest::ProgramWindows {
protected:
    QString chooserAnswer;

    void SetUp() override {
        makeProgramWindows();
        answerPrompts();
        showMainWindow();
    }

    void answerPrompts() {
        vdtest::editPrompts(*w, [this](TForm1::Prompts& p) {
            p.chooseAudioStream = [this](const QStringList&) { return chooserAnswer; };
        });
    }

    // The program closed and started again over the same store.
    void restart() {
        w->cz();
        windows.reset();
        makeProgramWindows();
        answerPrompts();
        showMainWindow();
    }

    void chooseSources(const QStringList& files) {
        nextSources = files;
        QTest::mouseClick(control<QPushButton>(*w, "Button1"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !w->identifying(); }, 120000));
        ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    }

    void click(const char* name) {
        auto* box = control<QCheckBox>(*w, name);
        ASSERT_TRUE(box->isEnabled()) << name;
        box->click();
    }

    // Encode all and wait for the report, which gives the window back.
    void encodeAll() {
        QTest::mouseClick(control<QPushButton>(*w, "dxButton4"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return report->isVisible(); }, 300000))
            << "the batch did not end";
        report->close();
        ASSERT_TRUE(w->isEnabled());
    }
};

} // namespace

// A 4:3 and a 16:9 clip chosen in one dialog: each task and each output has its own size.
TEST_F(Choices, SourcesOfTwoShapesKeepTheirOwnSizes) {
    const QString tv = media + "/tv.avi", wide = media + "/wide.avi";
    vdtest::makeClip(tv, {.width = 320, .height = 240, .seconds = 2.0});
    vdtest::makeClip(wide, {.width = 640, .height = 360, .seconds = 2.0});
    chooseSources({tv, wide});
    QTest::mouseClick(control<QPushButton>(*w, "dxButton3"), Qt::LeftButton);
    const QStringList tasks = w->session().taskList;
    ASSERT_EQ(tasks.size(), 2);
    EXPECT_EQ(vd::taskField(tasks[0], 4), "160x120");
    EXPECT_EQ(vd::taskField(tasks[1], 4), "160x90");
    EXPECT_EQ(vd::taskSubField(tasks[1], 3, 12), " "); // scaled whole, nothing cut away

    encodeAll();
    const struct {
        QString output;
        int width, height;
    } outputs[] = {{media + "/tv_Vorlin.avi", 160, 120}, {media + "/wide_Vorlin.avi", 160, 90}};
    for (const auto& o : outputs) {
        const vdtest::Identity id = vdtest::identify(o.output);
        EXPECT_EQ(id.width, o.width) << o.output.toStdString();
        EXPECT_EQ(id.height, o.height) << o.output.toStdString();
    }
}

// Quality and every check box, set by hand, through a source change and a restart; "No
// Audio" and "Audio Direct Stream Copy" exclude each other, so each has a round.
TEST_F(Choices, QualityAndBoxesSurviveASourceChangeAndARestart) {
    const QString clip = media + "/clip.avi";
    vdtest::makeClip(clip, {.seconds = 1.0});
    control<QScrollBar>(*w, "ScrollBar1")->setValue(14);
    control<QScrollBar>(*w, "ScrollBar4")->setValue(3);
    control<QScrollBar>(*w, "ScrollBar7")->setValue(9);
    // Locking boxes last: the boxes they lock cannot be clicked after them.
    for (const char* box :
         {"dxCheckbox1", "dxCheckbox12", "dxCheckbox8", "dxCheckbox9", "dxCheckbox2", "dxCheckbox7",
          "dxCheckbox10", "sCheckBox2", "sCheckBox3", "dxCheckbox3", "sCheckBox1"})
        click(box);
    control<QLineEdit>(*w, "Edit3")->setText("23.976");

    const auto round = [&](const char* what) {
        SCOPED_TRACE(what);
        const vd::OptionValues chosen = w->optionValues();
        chooseSources({clip});
        EXPECT_EQ(w->optionValues(), chosen) << "after a source change";
        restart();
        EXPECT_EQ(w->optionValues(), chosen) << "after a restart";
        EXPECT_EQ(control<QLabel>(*w, "Label5")->text(), QString::number(chosen.videoQuality));
    };
    {
        const vd::OptionValues v = w->optionValues();
        ASSERT_TRUE(v.twoPass && v.bFrames && v.deinterlace && v.vhq && v.forceFramerate);
        ASSERT_TRUE(v.ivtc && v.xvid && v.liveEffect && !v.normalize && v.noAudio && v.videoCopy);
        ASSERT_EQ(v.videoQuality, 14);
    }
    round("no audio");
    click("dxCheckbox3");
    click("dxCheckbox6");
    ASSERT_TRUE(w->optionValues().audioCopy && !w->optionValues().noAudio);
    round("audio copied");
}

// The DVD title's streams are AC3 128 (440 Hz), MPEG 0 (660 Hz) and AC3 129 (880 Hz):
// stream 0 chosen is stream 0 encoded, not the one the player would pick.
TEST_F(Choices, DvdAudioStreamZeroIsEncoded) {
    const QString vts = vdtest::makeDvdTitle(media);
    ASSERT_FALSE(vts.isEmpty());
    chooserAnswer = "Stream 0 (MPEG1)";
    chooseSources({vts + "/VTS_01_1.VOB"});
    ASSERT_TRUE(w->session().modeDVD);
    EXPECT_EQ(w->session().nb_audio, "00");
    QTest::mouseClick(control<QPushButton>(*w, "dxButton3"), Qt::LeftButton);
    ASSERT_EQ(w->session().taskList.size(), 1);
    EXPECT_TRUE(w->session().taskList[0].startsWith("3;00;"))
        << w->session().taskList[0].toStdString();

    encodeAll();
    EXPECT_TRUE(readFile(w->session().TempRep + "/temp.bat").contains(" -aid 0 "));
    EXPECT_NEAR(soundFrequency(vts + "/VTS_01_1_Vorlin.avi"), 660, 40);
}

// Each entry of the priority list, measured on the running MEncoder: "Normal" is the
// user's own nice value, the others lower it as far as the system allows.
TEST_F(Choices, PriorityEntriesMeasuredOnTheEncoder) {
    // A source the encoder reads in real time, so it is surely running while measured.
    const vdtest::LiveSource live(media + "/live.mpg", 40);
    chooseSources({live.path});
    QTest::mouseClick(control<QPushButton>(*w, "dxButton3"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(*w, "dxButton4"), Qt::LeftButton);

    const std::string folder = QDir(w->session().TempRep).absolutePath().toStdString();
    const QString realEncoder = QFileInfo("/usr/bin/mencoder").canonicalFilePath();
    const auto encoderPid = [&]() -> pid_t {
        for (pid_t pid : vd::findProcesses("mencoder", folder))
            if (QFileInfo(QString("/proc/%1/exe").arg(pid)).canonicalFilePath() == realEncoder)
                return pid;
        return 0;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return encoderPid() != 0; }, 30000));

    // What the system lets this user set: the root of a container lowers freely.
    const int base = vd::ownNiceAtStart();
    rlimit limit{};
    getrlimit(RLIMIT_NICE, &limit);
    const int floor = geteuid() == 0 ? -20 : std::min(base, 20 - int(limit.rlim_cur));
    for (int entry : {1, 2, 0, 2}) {
        SCOPED_TRACE(entry);
        const int wanted = vd::niceForPriorityIndex(entry, base);
        const int expected = std::max(wanted, floor);
        progress->priorityCombo->setCurrentIndex(entry);
        emit progress->priorityCombo->activated(entry);
        int seen = 99;
        const bool reached = QTest::qWaitFor(
            [&] {
                const pid_t pid = encoderPid();
                errno = 0;
                const int n = pid ? getpriority(PRIO_PROCESS, id_t(pid)) : 99;
                if (pid && errno == 0)
                    seen = n;
                return seen == expected;
            },
            10000);
        EXPECT_TRUE(reached) << "nice " << seen << ", wanted " << expected;
        if (entry == 0) {
            EXPECT_EQ(seen, base); // Normal: the user's own value, not the lowest priority
        }
    }

    w->runner().stop();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return vd::findProcesses("mencoder", folder).empty(); }, 20000));
    if (report->isVisible())
        report->close();
}

// The channels read in the interface language, while the task line keeps the words it has
// always been written with, so that a list saved in one language opens in every other.
TEST_F(Choices, ChannelsShowInTheLanguageAndAreWrittenInEnglish) {
    const QString clip = media + "/clip.avi";
    vdtest::makeClip(clip, {.seconds = 1.0});
    w->session().language = "ja";
    ASSERT_TRUE(Apply_Language(windows->forLanguage(), "ja"));
    auto* channels = control<QLabel>(*w, "StaticText3");
    const struct {
        int preset;
        const char *shown, *written;
    } rows[] = {{1, "モノラル", "Mono"}, {7, "ステレオ", "Stereo"}};
    for (const auto& r : rows) {
        w->session().taskList.clear(); // one task per destination
        chooseSources({clip});
        control<QScrollBar>(*w, "ScrollBar4")->setValue(r.preset);
        EXPECT_EQ(channels->text(), QString::fromUtf8(r.shown));
        EXPECT_EQ(control<vd::StatusPanels>(*w, "StatusBar1")->panelText(7),
                  QString::fromUtf8(r.shown));
        QTest::mouseClick(control<QPushButton>(*w, "dxButton3"), Qt::LeftButton);
        ASSERT_EQ(w->session().taskList.size(), 1) << messages.join("\n").toStdString();
        EXPECT_EQ(vd::taskSubField(w->session().taskList[0], 3, 5), QString(r.written));
    }
    // The toggle turns the stored word, whatever the label shows.
    control<QScrollBar>(*w, "ScrollBar3")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(channels->text(), QString::fromUtf8("モノラル"));
    w->session().language = "en";
    ASSERT_TRUE(Apply_Language(windows->forLanguage(), "en"));
    EXPECT_EQ(channels->text(), "Mono");
}
