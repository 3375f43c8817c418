// The road of a conversion through the main window, offscreen: sources chosen through the
// dialog seams, described by the deployed player, queued as tasks and encoded for real by
// the launcher, the interpreter and the encoder; outputs checked with the player.
#include "gui/app/MainWindow.h"
#include "gui/app/Windows.h"
#include "gui/help/HelpWindow.h"
#include "gui/run/ProgressWindow.h"
#include "gui/run/ReportWindow.h"
#include "gui/subtitles/StreamWindow.h"
#include "jobs/EncodingScript.h"
#include "jobs/TaskLine.h"
#include "platform/Store.h"
#include "run/BatchRunner.h"
#include "settings/DialogFolders.h"
#include "support/Media.h"
#include "support/ProgramWindows.h"
#include "support/QtApplicationEnv.h"
#include "support/TestEnv.h"
#include "support/WindowAccess.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using vdtest::control;

using vdtest::ffmpeg;

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// The output as the device gets it: picture size, FourCC, MP3 sound for the whole clip.
void expectOutput(const QString& path, int width, int height, const QString& fourCC, double seconds,
                  double videoSlack = 0.2) {
    SCOPED_TRACE(path.toStdString());
    const vdtest::Identity id = vdtest::identify(path);
    ASSERT_TRUE(QFileInfo(path).size() > 0);
    EXPECT_EQ(id.width, width);
    EXPECT_EQ(id.height, height);
    EXPECT_EQ(id.videoFormat, fourCC);
    EXPECT_EQ(id.audioFormat, "85"); // MP3
    EXPECT_NEAR(id.audioSeconds, seconds, 0.2);
    EXPECT_NEAR(id.videoSeconds, seconds, videoSlack);
}

class Road : public vdtest::ProgramWindows {
protected:
    QStringList savePrompts;        // title | name of each save dialog
    QList<QStringList> chooserSeen; // entries offered by each audio chooser
    QString chooserAnswer;

    void SetUp() override {
        for (const char* tool : {"LauMin", "mencodersh", "mencoder", "vstrip"})
            ASSERT_TRUE(QFileInfo::exists(vdtest::binDir() + "/" + tool)) << tool;
        makeProgramWindows();
        vdtest::editPrompts(*w, [this](TForm1::Prompts& p) {
            p.askSaveFile = [this](const QString& title, const QString&, const QString& name) {
                savePrompts << title + "|" + name;
                return std::exchange(nextSave, {});
            };
            p.chooseAudioStream = [this](const QStringList& entries) {
                chooserSeen << entries;
                return chooserAnswer;
            };
        });
        showMainWindow();
    }

    void chooseSources(const QStringList& files) {
        nextSources = files;
        QTest::mouseClick(control<QPushButton>(*w, "Button1"), Qt::LeftButton);
        waitForIdentification();
    }

    // The identification runs without blocking the window; its answer ends the change.
    void waitForIdentification() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !w->identifying(); }, 120000));
    }

    QString clip(const QString& name, vdtest::ClipSpec spec = {}) {
        const QString path = media + "/" + name;
        vdtest::makeClip(path, spec);
        return path;
    }

    // Encode all, then let the progress window follow the batch until its report shows;
    // closing the report gives the main window back.
    void encodeAll(int timeoutMs = 300000) {
        QTest::mouseClick(control<QPushButton>(*w, "dxButton4"), Qt::LeftButton);
        EXPECT_FALSE(w->isEnabled());
        ASSERT_TRUE(progress->isVisible());
        ASSERT_TRUE(w->runner().pollTimer()->isActive());
        const QString resume = w->session().TempRep + "/korbTaches.txt";
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs && !report->isVisible())
            QTest::qWait(100);
        ASSERT_TRUE(report->isVisible()) << "the batch did not end";
        EXPECT_FALSE(progress->isVisible());
        EXPECT_TRUE(w->session().taskList.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(resume));
        EXPECT_FALSE(w->isEnabled());
        report->close();
        EXPECT_TRUE(w->isEnabled());
    }

    QStringList taskView() const { return w->taskView(); }
};

// One source, described; two tasks of it with other choices; both encoded for real.
TEST_F(Road, OneSourceTwoTasksEncodedForReal) {
    const QString source = clip("holiday.avi", {.width = 320, .height = 240, .seconds = 3.0});
    chooseSources({source});
    ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(control<QLineEdit>(*w, "Edit1")->text(), source);
    EXPECT_EQ(control<QLineEdit>(*w, "Edit4")->text(), source);
    EXPECT_EQ(w->session().sources, QStringList{source});
    const QString dest1 = media + "/holiday_Vorlin.avi";
    EXPECT_EQ(control<QLineEdit>(*w, "Edit2")->text(), dest1);
    EXPECT_EQ(w->session().destinations, QStringList{dest1});
    EXPECT_EQ(control<QLineEdit>(*w, "Edit5")->text(), dest1);

    // The description and what the window derives from it.
    EXPECT_EQ(w->session().VidInfo.dsMediaVideoWidth, "320");
    EXPECT_EQ(w->session().VidInfo.dsMediaVideoHeight, "240");
    EXPECT_EQ(w->session().VidInfo.dsMediaDuration, 3);
    EXPECT_EQ(w->session().VidInfo.dsMediaAudioStreams, 1);
    EXPECT_EQ(w->session().VidInfo.dsMediaAudioFormatTag, w->session().audioFormatTag);
    EXPECT_EQ(w->session().Vidsize, 3000);
    EXPECT_EQ(w->session().FourCC, w->session().VidInfo.dsMediaVideoFourCC);
    EXPECT_EQ(w->session().Framerate, "25.000");
    EXPECT_EQ(w->session().VidL, "160");
    EXPECT_EQ(w->session().VidH, "120");
    EXPECT_EQ(w->session().Crop1, 160);
    EXPECT_EQ(w->session().Crop2, 120);
    EXPECT_EQ(control<QLabel>(*w, "Label7")->text(), "Output dimensions : 160x120");
    EXPECT_EQ(control<QLabel>(*w, "Label14")->text(), "Duration : 00:00:03");
    EXPECT_TRUE(control<QPushButton>(*w, "dxButton17")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(*w, "dxButton21")->isEnabled());
    EXPECT_FALSE(w->session().modeDVD);
    EXPECT_TRUE(chooserSeen.isEmpty()); // one audio stream: no chooser
    EXPECT_FALSE(w->session().sourceChangeOpen);
    EXPECT_TRUE(control<QLabel>(*w, "Label8")->text().startsWith(">Final size : "))
        << control<QLabel>(*w, "Label8")->text().toStdString();

    QTest::mouseClick(control<QPushButton>(*w, "dxButton3"), Qt::LeftButton);
    ASSERT_EQ(w->session().taskList.size(), 1);
    EXPECT_TRUE(control<QLineEdit>(*w, "Edit1")->text().isEmpty());
    EXPECT_TRUE(control<QLineEdit>(*w, "Edit2")->text().isEmpty());
    EXPECT_TRUE(w->session().sources.isEmpty());
    EXPECT_TRUE(control<QLabel>(*w, "Label8")->text().isEmpty());

    // The same source again, to a chosen destination, with the XviD encoder.
    chooseSources({source});
    const QString dest2 = media + "/out/small";
    QDir().mkpath(media + "/out");
    nextSave = dest2; // typed without extension
    QTest::mouseClick(control<QPushButton>(*w, "dxButton2"), Qt::LeftButton);
    EXPECT_EQ(control<QLineEdit>(*w, "Edit2")->text(), dest2 + ".avi");
    EXPECT_EQ(control<QLineEdit>(*w, "Edit5")->text(), dest2 + ".avi");
    EXPECT_EQ(w->session().lastOutputFolder, media + "/out");
    control<QCheckBox>(*w, "dxCheckbox10")->setChecked(true);
    QTest::mouseClick(control<QPushButton>(*w, "dxButton3"), Qt::LeftButton);

    ASSERT_EQ(w->session().taskList.size(), 2);
    EXPECT_EQ(taskView(), (QStringList{"holiday.avi  ---->  holiday_Vorlin.avi",
                                       "holiday.avi  ---->  small.avi"}));
    EXPECT_EQ(vd::taskField(w->session().taskList[0], 1), source);
    EXPECT_EQ(vd::taskSubField(w->session().taskList[0], 3, 6), "3");
    EXPECT_EQ(vd::taskField(w->session().taskList[0], 4), "160x120");
    EXPECT_EQ(vd::taskSubField(w->session().taskList[1], 5, 9), "-1");

    encodeAll();
    EXPECT_EQ(w->session().batchTaskCount, 2);
    expectOutput(dest1, 160, 120, "DX50", 3.0);
    expectOutput(dest2 + ".avi", 160, 120, "XVID", 3.0);
    EXPECT_EQ(w->runner().state().fichier, w->session().lastOutputName);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

// Three sources chosen together: one description, three destinations, three tasks that
// each keep their own length and picture, moved together by a chosen destination folder.
// Another interface language changes the texts and nothing else: the source's duration,
// the size estimate (now in the new words), the subtitle code page and the choices stay.
TEST_F(Road, LanguageChangeKeepsDurationEstimateAndChoices) {
    chooseSources({clip("four.avi", {.seconds = 4.0})});
    auto* duration = control<QLabel>(*w, "Label14");
    auto* estimate = control<QLabel>(*w, "Label8");
    ASSERT_EQ(duration->text(), "Duration : 00:00:04");
    ASSERT_TRUE(estimate->text().startsWith(">Final size : ")) << estimate->text().toStdString();
    const QString number = estimate->text().section(" : ", 1).section(' ', 0, 0);
    control<QCheckBox>(*w, "dxCheckbox8")->setChecked(true);
    w->session().encoding = "cp1257";
    const int quality = control<QScrollBar>(*w, "ScrollBar1")->value();

    TForm6& help = *windows->help;
    for (const char* code : {"de", "en"}) {
        SCOPED_TRACE(code);
        const int i = help.languageCombo->findData(QString(code));
        ASSERT_GE(i, 0);
        help.languageCombo->setCurrentIndex(i);
        emit help.languageCombo->activated(i);
        const bool german = QString(code) == "de";
        EXPECT_EQ(duration->text(), german ? "Dauer: 00:00:04" : "Duration : 00:00:04");
        const QString words = german ? QString::fromUtf8(">Endgr\xc3\xb6\xc3\x9f"
                                                         "e : ")
                                     : QString(">Final size : ");
        EXPECT_EQ(estimate->text(), words + number + " MB");
        EXPECT_EQ(w->session().encoding, "cp1257");
        EXPECT_TRUE(control<QCheckBox>(*w, "dxCheckbox8")->isChecked());
        EXPECT_EQ(control<QScrollBar>(*w, "ScrollBar1")->value(), quality);
        EXPECT_EQ(w->session().language, code);
    }
}

TEST_F(Road, ThreeSourcesThreeDestinations) {
    const QString a = clip("a.avi", {.seconds = 2.0});
    const QString b = clip("b.mpg", {.width = 352,
                                     .height = 288,
                                     .seconds = 3.0,
                                     .videoCodec = "mpeg2video",
                                     .audioCodec = "mp2",
                                     .container = "mpg"});
    const QString c = clip("c.mkv", {.seconds = 4.0, .audioCodec = "libvorbis"});
    chooseSources({a, b, c});
    ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(control<QLineEdit>(*w, "Edit1")->text(), a);
    EXPECT_EQ(control<QLineEdit>(*w, "Edit4")->text(), a + " ; " + b + " ; " + c);
    EXPECT_EQ(
        w->session().destinations,
        (QStringList{media + "/a_Vorlin.avi", media + "/b_Vorlin.avi", media + "/c_Vorlin.avi"}));
    EXPECT_EQ(control<QLineEdit>(*w, "Edit5")->text(), w->session().destinations.join(" ; "));

    const QString out = root.filePath("out");
    QDir().mkpath(out);
    nextSave = out + "/x.avi";
    QTest::mouseClick(control<QPushButton>(*w, "dxButton2"), Qt::LeftButton);
    const QStringList dests{out + "/a_Vorlin.avi", out + "/b_Vorlin.avi", out + "/c_Vorlin.avi"};
    EXPECT_EQ(w->session().destinations, dests);
    EXPECT_EQ(control<QLineEdit>(*w, "Edit5")->text(), dests.join(" ; "));

    QTest::mouseClick(control<QPushButton>(*w, "dxButton3"), Qt::LeftButton);
    ASSERT_EQ(w->session().taskList.size(), 3);
    EXPECT_EQ(taskView(), (QStringList{"a.avi  ---->  a_Vorlin.avi", "b.mpg  ---->  b_Vorlin.avi",
                                       "c.mkv  ---->  c_Vorlin.avi"}));
    const QStringList seconds{"2", "3", "4"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(vd::taskField(w->session().taskList[i], 2), dests[i]);
        EXPECT_EQ(vd::taskSubField(w->session().taskList[i], 3, 6), seconds[i]);
    }

    encodeAll();
    EXPECT_EQ(w->session().batchTaskCount, 3);
    expectOutput(dests[0], 160, 120, "DX50", 2.0);
    // Each source has the size it would have had alone: 352x288 is fitted to 160x128.
    expectOutput(dests[1], 160, 128, "DX50", 3.0);
    expectOutput(dests[2], 160, 120, "DX50", 4.0);
}

// A DVD title of three VOB files with three audio streams and one subpicture stream.
class DvdRoad : public Road {
protected:
    QString vts;

    void SetUp() override {
        Road::SetUp();
        if (HasFatalFailure())
            return;
        vts = vdtest::makeDvdTitle(media);
    }
};

// A later VOB dropped on the window stands for its title, as when it is browsed to.
TEST_F(DvdRoad, DroppedVobOpensItsTitle) {
    chooserAnswer = "Stream 128 (AC3)";
    ASSERT_TRUE(vdtest::dropFiles(w, control<QLineEdit>(*w, "Edit4"),
                                  {QUrl::fromLocalFile(vts + "/VTS_01_2.VOB")}));
    waitForIdentification();
    ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(w->session().sources, QStringList{vts + "/VTS_01_1.VOB"});
    EXPECT_TRUE(w->session().modeDVD);
    EXPECT_EQ(w->session().vobCount, 3);
    EXPECT_EQ(w->session().nb_audio, "128");
}

TEST_F(DvdRoad, TitleListedAndEncodedWithTheChosenAudioStream) {
    chooserAnswer = "Stream 129 (AC3)";
    chooseSources({vts + "/VTS_01_2.VOB", media + "/title.mpg"});
    ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    // The first VOB alone stands for the title.
    EXPECT_EQ(control<QLineEdit>(*w, "Edit1")->text(), vts + "/VTS_01_1.VOB");
    EXPECT_EQ(w->session().sources, QStringList{vts + "/VTS_01_1.VOB"});
    EXPECT_TRUE(w->session().modeDVD);
    EXPECT_EQ(w->session().vobCount, 3);
    EXPECT_EQ(w->session().vobBase, vts + "/VTS_01");
    // The disc's files are read where they are: the gap stays, nothing is renamed.
    EXPECT_FALSE(QFileInfo::exists(vts + "/VTS_01_3.VOB"));
    EXPECT_EQ(control<QScrollBar>(*w, "ScrollBar5")->value(), 36);
    EXPECT_EQ(control<QLabel>(*w, "Label18")->text(), "36");
    EXPECT_FALSE(control<QPushButton>(*w, "dxButton11")->isEnabled());
    EXPECT_EQ(w->session().VidInfo.dsMediaDuration, 4);
    EXPECT_EQ(w->session().VidInfo.dsMediaVideoComp, "MPEG2");
    EXPECT_EQ(w->session().Vidsize, 4000);
    EXPECT_EQ(w->session().VidL + "x" + w->session().VidH, "160x90");
    EXPECT_EQ(control<QLineEdit>(*w, "Edit2")->text(), vts + "/VTS_01_1_Vorlin.avi");
    EXPECT_EQ(control<QLineEdit>(*w, "Edit5")->text(), control<QLineEdit>(*w, "Edit2")->text());

    // The chooser offered the listed streams with their codecs.
    ASSERT_EQ(chooserSeen.size(), 1);
    EXPECT_EQ(chooserSeen[0],
              (QStringList{"Stream 128 (AC3)", "Stream 0 (MPEG1)", "Stream 129 (AC3)"}));
    EXPECT_EQ(w->session().nb_audio, "129");
    EXPECT_TRUE(w->isEnabled());
    ASSERT_EQ(streams->dvdSubtitleList->count(), 1);
    EXPECT_EQ(streams->dvdSubtitleList->item(0)->text(), "0,en");

    QTest::mouseClick(control<QPushButton>(*w, "dxButton3"), Qt::LeftButton);
    ASSERT_EQ(w->session().taskList.size(), 1);
    EXPECT_TRUE(w->session().taskList[0].startsWith("3;129;" + vts + "/VTS_01,"))
        << w->session().taskList[0].toStdString();
    EXPECT_EQ(taskView(), QStringList{"VTS_01_1.VOB  ---->  VTS_01_1_Vorlin.avi"});

    encodeAll();
    // The joined VOBs start on an open picture group: a few frames are not decodable.
    expectOutput(vts + "/VTS_01_1_Vorlin.avi", 160, 90, "DX50", 4.0, 0.3);
    const QString script = readFile(w->session().TempRep + "/temp.bat");
    EXPECT_TRUE(script.contains("-aid 129"));
    EXPECT_TRUE(script.contains("/VTS_01_2.VOB\" \"" + vts + "/VTS_01_4.VOB\" | ./mencoder"))
        << script.toStdString();
    EXPECT_EQ(QDir(vts).entryList({"VTS_01_?.VOB"}, QDir::Files),
              (QStringList{"VTS_01_1.VOB", "VTS_01_2.VOB", "VTS_01_4.VOB"}));
}

// A Matroska file with two audio streams opens the stream window as the audio chooser.
TEST_F(Road, TwoAudioStreamsOpenTheChooser) {
    const QString mkv = media + "/two.mkv";
    vdtest::makeTwoAudioMatroska(mkv);
    vdtest::editPrompts(*w, [&](TForm1::Prompts& p) {
        p.chooseAudioStream = [this](const QStringList& e) {
            chooserSeen << e;
            return w->defaultAudioChooser(e);
        };
    });

    struct Row {
        int pick; // row to select, -1 to close the window without a choice
        QString nbAudio;
    } rows[] = {{1, "1"}, {-1, "0"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pick);
        bool seenOpen = false;
        // Acts once the chooser is up (the identification runs before it).
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!streams->isVisible())
                return;
            poll.stop();
            // The browse has filled the source and destination fields first.
            seenOpen = control<QLineEdit>(*w, "Edit4")->text() == mkv &&
                       control<QLineEdit>(*w, "Edit5")->text() == media + "/two_Vorlin.avi" &&
                       !w->isEnabled() && streams->audioStreamList->isVisible() &&
                       streams->applyAudioButton->isVisible() && streams->audioTitle->isVisible() &&
                       streams->dvdSubtitleList->isHidden() &&
                       streams->subtitleStreamList->isHidden() && streams->fontEdit->isHidden() &&
                       streams->codePageCombo->isHidden() && streams->size() == QSize(296, 266) &&
                       streams->windowTitle() == streams->audioTitle->text();
            EXPECT_FALSE(streams->applyAudioButton->isEnabled()); // nothing chosen yet
            if (r.pick < 0) {
                streams->close();
                return;
            }
            streams->audioStreamList->setCurrentRow(r.pick);
            EXPECT_TRUE(streams->applyAudioButton->isEnabled());
            QTest::mouseClick(streams->applyAudioButton, Qt::LeftButton);
        });
        poll.start();
        chooseSources({mkv});
        EXPECT_TRUE(seenOpen);
        EXPECT_EQ(w->session().nb_audio, r.nbAudio);
        EXPECT_TRUE(w->isEnabled());
        EXPECT_FALSE(streams->isVisible());
    }
    ASSERT_EQ(chooserSeen.size(), 2);
    EXPECT_EQ(chooserSeen[0], (QStringList{"Stream 0: fra", "Stream 1: eng"}));
    EXPECT_EQ(w->session().VidL + "x" + w->session().VidH, "160x90");
}

// Files that cannot be encoded are refused with a message that names the reason, and
// the current choice stays whole.
TEST_F(Road, UnusableSourcesAreRefusedAndNothingIsLost) {
    const QString good = clip("good.avi", {.width = 320, .height = 240, .seconds = 2.0});
    const QString empty = media + "/empty.avi";
    writeFile(empty, "");
    const QString text = media + "/notes.avi";
    writeFile(text, QByteArray(4096, 'x'));
    const QString sound = media + "/sound.mp3";
    ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440", "-t", "2", sound});
    chooseSources({good});
    ASSERT_TRUE(messages.isEmpty());

    struct Row {
        QString path, reason;
    } rows[] = {{media + "/gone.avi", "does not exist"},
                {empty, "is empty"},
                {text, "holds no video"},
                {sound, "holds no video"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path.toStdString());
        messages.clear();
        chooseSources({r.path});
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(r.reason)) << messages[0].toStdString();
        EXPECT_EQ(control<QLineEdit>(*w, "Edit1")->text(), good);
        EXPECT_EQ(control<QLineEdit>(*w, "Edit4")->text(), good);
        EXPECT_EQ(w->session().sources, QStringList{good});
        EXPECT_EQ(control<QLineEdit>(*w, "Edit2")->text(), media + "/good_Vorlin.avi");
        EXPECT_EQ(w->session().VidInfo.dsMediaVideoWidth, "320");
        EXPECT_EQ(w->session().Vidsize, 2000);
        EXPECT_FALSE(w->session().sourceChangeOpen);

        // Put straight into the source field (as the command line does): refused too.
        messages.clear();
        control<QLineEdit>(*w, "Edit1")->setText(r.path);
        waitForIdentification();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(control<QLineEdit>(*w, "Edit1")->text(), good);
        EXPECT_EQ(w->session().Vidsize, 2000);
    }

    // Among several, the bad ones are dropped and named; the good ones stay chosen.
    messages.clear();
    const QString other = clip("other.avi", {.seconds = 1.0});
    chooseSources({empty, other, good});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("empty.avi"));
    EXPECT_EQ(w->session().sources, (QStringList{other, good}));
    EXPECT_EQ(control<QLineEdit>(*w, "Edit1")->text(), other);
    EXPECT_EQ(w->session().Vidsize, 1000);

    // Only the accepted sources are queued.
    QTest::mouseClick(control<QPushButton>(*w, "dxButton3"), Qt::LeftButton);
    EXPECT_EQ(w->session().taskList.size(), 2);
}

// The window keeps serving events while a source is identified: the source fields are
// locked under a busy cursor until the answer, then the change goes on as before.
TEST_F(Road, WindowKeepsTickingWhileASourceIsIdentified) {
    const QString source = clip("slow.avi", {.seconds = 2.0});
    // A player two seconds slower to answer, so that a blocked loop cannot go unseen.
    const QString player = w->session().TempRep + "/mplayer";
    ASSERT_TRUE(QFile::rename(player, player + ".real"));
    writeFile(player, "#!/bin/sh\nsleep 2\nexec \"$0.real\" \"$@\"\n");
    QFile::setPermissions(player, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QElapsedTimer clock, sinceTick;
    qint64 longestGap = 0;
    bool sawLocked = false;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
        const QCursor* cursor = QApplication::overrideCursor();
        if (w->identifying())
            sawLocked = !control<QLineEdit>(*w, "Edit1")->isEnabled() &&
                        !control<QPushButton>(*w, "Button1")->isEnabled() &&
                        !control<QPushButton>(*w, "dxButton2")->isEnabled() &&
                        !control<QPushButton>(*w, "dxButton3")->isEnabled() && cursor &&
                        cursor->shape() == Qt::BusyCursor;
    });
    nextSources = {source};
    clock.start();
    sinceTick.start();
    ticker.start();
    QTest::mouseClick(control<QPushButton>(*w, "Button1"), Qt::LeftButton);
    const qint64 clickTook = clock.elapsed();
    waitForIdentification();
    const qint64 identifyTook = clock.elapsed();
    ticker.stop();
    QFile::remove(player);
    QFile::rename(player + ".real", player);

    EXPECT_LT(clickTook, 1000);
    EXPECT_GE(identifyTook, 2000);
    EXPECT_LT(longestGap, 1000) << "identified in " << identifyTook << " ms";
    EXPECT_TRUE(sawLocked);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(control<QLineEdit>(*w, "Edit1")->isEnabled() &&
                control<QPushButton>(*w, "Button1")->isEnabled() &&
                control<QPushButton>(*w, "dxButton3")->isEnabled());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(control<QLineEdit>(*w, "Edit4")->text(), source);
    EXPECT_EQ(w->session().Vidsize, 2000);
    EXPECT_FALSE(w->session().sourceChangeOpen);
}

// The add-task command refuses what it cannot queue and keeps the inputs.
TEST_F(Road, AddTaskRefusals) {
    QTest::mouseClick(control<QPushButton>(*w, "dxButton3"), Qt::LeftButton);
    ASSERT_EQ(messages, QStringList{"Velmora Dazivedi: A needed field is empty !"});
    EXPECT_TRUE(w->session().taskList.isEmpty());

    chooseSources({clip("c.avi", {.seconds = 1.0})});
    messages.clear();
    w->session().estimatedSizeMB = 1e12; // more than any disk holds
    const QString source = control<QLineEdit>(*w, "Edit1")->text();
    QTest::mouseClick(control<QPushButton>(*w, "dxButton3"), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    const QStringList lines = messages[0].split('\n');
    ASSERT_EQ(lines.size(), 3) << messages[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("There's not enough free space on the destination disk."));
    EXPECT_TRUE(lines[1].startsWith("Available free space : "));
    EXPECT_TRUE(lines[2].startsWith("Free space needed : 1100000000000"));
    EXPECT_TRUE(w->session().taskList.isEmpty());
    EXPECT_EQ(control<QLineEdit>(*w, "Edit1")->text(), source);
    EXPECT_EQ(w->session().sources, QStringList{source});

    // Subtitle options are escaped in place; a duration under a second is written as 1000 s;
    // the scaled size is raised to the final size.
    w->session().estimatedSizeMB = 0;
    w->session().sub = " -sub \"/s/my-subs,1.srt\" ";
    w->session().Vidsize = 900;
    w->session().Crop1 = 10;
    QTest::mouseClick(control<QPushButton>(*w, "dxButton3"), Qt::LeftButton);
    ASSERT_EQ(w->session().taskList.size(), 1);
    EXPECT_EQ(w->session().sub, " _minus_sub \"/s/my_minus_subs_comma_1.srt\" ");
    EXPECT_EQ(vd::taskSubField(w->session().taskList[0], 3, 6), "1000");
    EXPECT_EQ(w->session().Crop1, 160);
    EXPECT_EQ(vd::taskField(w->session().taskList[0], 4), "160x120");
}

// Encode now discards the queue and runs only the current choice; encode all with an
// empty list only empties the logs and the resume file.
TEST_F(Road, EncodeNowAndEncodeAllWithoutTasks) {
    QStringList started;
    w->setLauncherStart([&](const QString&, const QStringList& args) {
        started << args.join(' ');
        return qint64(0);
    });
    const QString resume = w->session().TempRep + "/korbTaches.txt";
    writeFile(resume, "stale\r\n");
    writeFile(w->session().TempRep + "/1.txt", "old log");
    QTest::mouseClick(control<QPushButton>(*w, "dxButton4"), Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(resume));
    EXPECT_EQ(readFile(w->session().TempRep + "/1.txt"), "");
    EXPECT_TRUE(QFileInfo::exists(w->session().TempRep + "/2.txt"));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->session().batchTaskCount, 0);

    const QString source = clip("now.avi", {.seconds = 1.0});
    chooseSources({source});
    QTest::mouseClick(control<QPushButton>(*w, "dxButton3"), Qt::LeftButton);
    chooseSources({source});
    QTest::mouseClick(control<QPushButton>(*w, "dxButton3"), Qt::LeftButton);
    ASSERT_EQ(w->session().taskList.size(), 2);

    QTest::mouseClick(control<QPushButton>(*w, "dxButton1"),
                      Qt::LeftButton); // no source chosen now
    EXPECT_EQ(messages.last(), "Velmora Dazivedi: A needed field is empty !");
    EXPECT_EQ(w->session().taskList.size(), 2);

    chooseSources({source});
    QTest::mouseClick(control<QPushButton>(*w, "dxButton1"), Qt::LeftButton);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(w->session().batchTaskCount, 1);
    EXPECT_TRUE(w->session().taskList.isEmpty()); // the head task left the list when it started
    const QStringList resumed = vd::readTaskListFile(resume);
    ASSERT_EQ(resumed.size(), 1);
    EXPECT_TRUE(resumed[0].endsWith(",100"));
    EXPECT_FALSE(w->isEnabled()); // until the batch's report closes
    EXPECT_EQ(w->runner().state().fichier, "now_Vorlin.avi");
}

// Task-list files: saved with the dialog's texts, asked before overwriting, opened again
// with full escaped paths in the view.
TEST_F(Road, SaveAndOpenATaskList) {
    vd::TaskChoices c;
    c.durationMs = 100000;
    QStringList lines;
    for (const char* name : {"/v/a,1.avi", "/v/b;2.avi", "/v/c.avi"}) {
        c.source = name;
        c.destination = QString(name).replace(".avi", "_Vorlin.avi");
        lines << vd::buildNormalTaskLine(c);
    }
    w->session().taskList = lines;

    const QString kbe = root.filePath("list"); // typed without extension
    nextSave = kbe;
    QTest::mouseClick(control<QPushButton>(*w, "dxButton10"), Qt::LeftButton);
    ASSERT_EQ(savePrompts.size(), 1);
    // The dialog starts in the user's own folders, not in the working folder.
    EXPECT_EQ(savePrompts[0], QString("Sauvegarder une liste de taches|" +
                                      vd::defaultDialogFolder() + "/Taches Velmora Dazivedi.kbe"));
    EXPECT_EQ(vd::readTaskListFile(kbe + ".kbe"), lines);

    // An existing file is overwritten only on Yes.
    for (const bool yes : {false, true}) {
        w->session().taskList = {lines[0]};
        vdtest::editPrompts(*w, [&](TForm1::Prompts& p) {
            p.askYesNo = [yes](const QString&, const QString& text) {
                EXPECT_TRUE(text.startsWith("The output file already exists."));
                return yes;
            };
        });
        nextSave = kbe + ".kbe";
        QTest::mouseClick(control<QPushButton>(*w, "dxButton10"), Qt::LeftButton);
        EXPECT_EQ(vd::readTaskListFile(kbe + ".kbe").size(), yes ? 1 : 3);
    }
    vd::writeTaskListFile(lines, kbe + ".kbe");

    w->session().taskList.clear();
    QString openTitle;
    vdtest::editPrompts(*w, [&](TForm1::Prompts& p) {
        p.askOpenFile = [&](const QString& title, const QString& filter, const QString&) {
            openTitle = title + "|" + filter;
            return kbe + ".kbe";
        };
    });
    QTest::mouseClick(control<QPushButton>(*w, "dxButton7"), Qt::LeftButton);
    EXPECT_EQ(openTitle, "Ouvrir une liste de taches Velmora Dazivedi|"
                         "Fichiers Velmora Dazivedi Encoder (*.kbe)");
    EXPECT_EQ(w->session().taskList, lines);
    EXPECT_EQ(taskView()[0], "/v/a_comma_1.avi  ---->  /v/a_comma_1_Vorlin.avi");
    EXPECT_EQ(taskView()[1], "/v/b_ptvirg_2.avi  ---->  /v/b_ptvirg_2_Vorlin.avi");

    // Cancelled: the list stays.
    vdtest::editPrompts(*w, [&](TForm1::Prompts& p) {
        p.askOpenFile = [](const QString&, const QString&, const QString&) { return QString(); };
    });
    QTest::mouseClick(control<QPushButton>(*w, "dxButton7"), Qt::LeftButton);
    EXPECT_EQ(w->session().taskList, lines);
    EXPECT_EQ(control<QListWidget>(*w, "ListBox4")->count(), 3);
}

// Deleting and clearing tasks keeps the two lists in step.
TEST_F(Road, DeleteAndClearTasks) {
    const QStringList lines{"/a.avi,/a_V.avi,x", "/b.avi,/b_V.avi,y", "/c.avi,/c_V.avi,z"};
    auto load = [&] {
        w->session().taskList = lines;
        QStringList view;
        for (const QString& l : lines)
            view << vd::viewLineFromTask(l);
        w->setTaskView(view);
    };
    load();
    QTest::mouseClick(control<QPushButton>(*w, "dxButton8"), Qt::LeftButton); // nothing selected
    EXPECT_EQ(w->session().taskList, lines);
    EXPECT_EQ(control<QListWidget>(*w, "ListBox4")->count(), 3);

    struct Row {
        int selected;
        QStringList left;
        int selectedAfter;
    } rows[] = {
        {0, {lines[1], lines[2]}, -1}, {1, {lines[0], lines[2]}, 0}, {2, {lines[0], lines[1]}, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.selected);
        load();
        control<QListWidget>(*w, "ListBox4")->setCurrentRow(r.selected);
        QTest::mouseClick(control<QPushButton>(*w, "dxButton8"), Qt::LeftButton);
        EXPECT_EQ(w->session().taskList, r.left);
        ASSERT_EQ(control<QListWidget>(*w, "ListBox4")->count(), 2);
        EXPECT_EQ(control<QListWidget>(*w, "ListBox4")->item(0)->text(),
                  vd::viewLineFromTask(r.left[0]));
        EXPECT_EQ(control<QListWidget>(*w, "ListBox4")->selectedItems().size(),
                  r.selectedAfter < 0 ? 0 : 1);
        if (r.selectedAfter >= 0) {
            EXPECT_EQ(control<QListWidget>(*w, "ListBox4")->currentRow(), r.selectedAfter);
        }
        EXPECT_EQ(control<QListWidget>(*w, "ListBox4")->height(), 26);
    }

    // A press in the view widens it to its longest line.
    w->session().taskList = {QString(120, 'x') + ",/d.avi,z"};
    w->setTaskView({vd::viewLineFromTask(w->session().taskList[0])});
    w->widenTaskList();
    EXPECT_EQ(control<QListWidget>(*w, "ListBox4")->width(), 6 * (120 + 9 + 6));

    w->session().scratchLines = {"scratch"};
    QTest::mouseClick(control<QPushButton>(*w, "dxButton9"), Qt::LeftButton);
    EXPECT_TRUE(w->session().taskList.isEmpty());
    EXPECT_EQ(control<QListWidget>(*w, "ListBox4")->count(), 0);
    EXPECT_TRUE(w->session().scratchLines.isEmpty());
}

} // namespace

// A list a script wrote carries nothing of how to read its sources. Opened with the Open
// button, the window reads their facts in the background, its loop turning all along; an
// encode asked meanwhile waits for them, so 50 fps transport streams keep their length.
TEST_F(Road, ListFromElsewhereHasItsFactsReadInTheBackground) {
    QStringList lines, outputs;
    for (const char* name : {"cam one.m2ts", "cam two.ts"}) {
        const QString source = media + "/" + name;
        ffmpeg({"-f",       "lavfi",
                "-i",       "testsrc=size=320x180:rate=50",
                "-f",       "lavfi",
                "-i",       "sine=frequency=440:sample_rate=48000,aformat=channel_layouts=stereo",
                "-t",       "2",
                "-c:v",     "libx264",
                "-preset",  "ultrafast",
                "-pix_fmt", "yuv420p",
                "-c:a",     "aac",
                "-f",       "mpegts",
                source});
        vd::TaskChoices t;
        t.source = source;
        t.destination = media + "/" + QString(name).section('.', 0, 0) + "_Vorlin.avi";
        t.durationMs = 2000;
        t.crop1 = t.vidL = 160;
        t.crop2 = t.vidH = 90;
        lines << vd::buildNormalTaskLine(t);
        outputs << t.destination;
    }
    const QString kbe = media + "/from a script.kbe";
    vd::writeTaskListFile(lines, kbe);

    // The longest wait between two turns of the window's loop while the facts are read.
    qint64 longest = 0;
    QElapsedTimer sinceTurn;
    QTimer turn;
    turn.setInterval(5);
    QObject::connect(&turn, &QTimer::timeout,
                     [&] { longest = qMax(longest, sinceTurn.restart()); });
    nextOpen = kbe;
    sinceTurn.start();
    turn.start();
    QTest::mouseClick(control<QPushButton>(*w, "dxButton7"), Qt::LeftButton);
    EXPECT_EQ(w->session().taskList, lines);
    ASSERT_TRUE(w->workbench().readingListFacts());
    QTest::mouseClick(control<QPushButton>(*w, "dxButton4"), Qt::LeftButton);
    EXPECT_FALSE(progress->isVisible()) << "no task starts before its facts are in";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->workbench().readingListFacts(); }, 60000));
    turn.stop();
    EXPECT_LT(longest, 250) << "the window waited for the player";
    for (const QString& l : lines) {
        const QString source = vd::unescapePath(vd::taskField(l, 1));
        EXPECT_EQ(w->workbench().listFacts().value(source).demuxer, "lavf");
    }

    // The run the click asked for starts by itself and encodes both at their own length.
    ASSERT_TRUE(QTest::qWaitFor([&] { return report->isVisible(); }, 120000)) << "no run";
    report->close();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    for (const QString& out : outputs)
        expectOutput(out, 160, 90, "DX50", 2.0);
}
