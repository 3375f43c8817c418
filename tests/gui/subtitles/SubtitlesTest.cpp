// Subtitles through the main window and the stream window, offscreen: the command's three
// cases, the window's choices, and real encodes whose frames are compared with ffmpeg
// against the same source encoded without subtitles.
#include "gui/app/MainWindow.h"
#include "gui/app/Windows.h"
#include "gui/run/ProgressWindow.h"
#include "gui/run/ReportWindow.h"
#include "gui/subtitles/StreamWindow.h"
#include "platform/Store.h"
#include "run/BatchRunner.h"
#include "subtitles/StreamChoice.h"
#include "support/Media.h"
#include "support/ProgramWindows.h"
#include "support/QtApplicationEnv.h"
#include "support/TestEnv.h"
#include "support/WindowAccess.h"

#include <gtest/gtest.h>
#include <iostream>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRect>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using vdtest::control;
using vdtest::GreyFrame;

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// One ".srt" cue from 1 s to 2 s.
QByteArray srtCue(const QByteArray& text) {
    return "1\r\n00:00:01,000 --> 00:00:02,000\r\n" + text + "\r\n\r\n";
}

QByteArray assCue(const QByteArray& text) {
    return "[Script Info]\nScriptType: v4.00+\nPlayResX: 384\nPlayResY: 288\n\n"
           "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, Alignment\n"
           "Style: Default,Sans,20,&H00FFFFFF,2\n\n[Events]\n"
           "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
           "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,," +
           text + "\n";
}

// Pixels whose grey level differs by more than `threshold` between two frames of a size.
int differing(const GreyFrame& a, const GreyFrame& b, int threshold) {
    EXPECT_TRUE(a.valid() && b.valid());
    if (!a.valid() || a.width != b.width || a.height != b.height)
        return -1;
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            n += std::abs(a.at(x, y) - b.at(x, y)) > threshold;
    return n;
}

// The box around the pixels brighter than `level`: white text on a dark, flat picture.
QRect brightBox(const GreyFrame& f, int level = 160) {
    QRect box;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.at(x, y) > level)
                box |= QRect(x, y, 1, 1);
    return box;
}

class Subtitles : public vdtest::ProgramWindows {
protected:
    QString nextFont;
    QStringList openPrompts; // title | filter of each open dialog

    void SetUp() override {
        makeProgramWindows();
        vdtest::editPrompts(*w, [this](TForm1::Prompts& p) {
            p.askOpenFile = [this](const QString& title, const QString& filter, const QString&) {
                openPrompts << title + "|" + filter;
                return std::exchange(nextOpen, {});
            };
        });
        streams->askFontFile = [this](const QString&, const QString&, const QString&) {
            return std::exchange(nextFont, {});
        };
        showMainWindow();
    }

    void clickSubtitles() {
        QTest::mouseClick(control<QPushButton>(*w, "dxButton21"), Qt::LeftButton);
    }

    // The subtitle file F through the command, then the font window closed by its button.
    void chooseSubtitleFile(const QString& file) {
        nextOpen = file;
        clickSubtitles();
        ASSERT_TRUE(streams->isVisible());
        QTest::mouseClick(streams->applyFontButton, Qt::LeftButton);
        ASSERT_FALSE(streams->isVisible());
        ASSERT_EQ(w->session().sub, vd::externalSubtitleOption(file));
    }

    void addTask(const QString& destination) {
        nextSave = destination;
        QTest::mouseClick(control<QPushButton>(*w, "dxButton2"), Qt::LeftButton);
        ASSERT_EQ(control<QLineEdit>(*w, "Edit2")->text(), destination);
        QTest::mouseClick(control<QPushButton>(*w, "dxButton3"), Qt::LeftButton);
    }

    void encodeAll() {
        QTest::mouseClick(control<QPushButton>(*w, "dxButton4"), Qt::LeftButton);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 300000 && !report->isVisible())
            QTest::qWait(100);
        ASSERT_TRUE(report->isVisible()) << "the batch did not end";
        report->close();
        ASSERT_TRUE(w->isEnabled());
    }

    // A flat dark picture, so that text is the only bright thing in it.
    QString flatClip(const QString& name, const QString& size, double seconds = 3.0) {
        const QString path = media + "/" + name;
        vdtest::ffmpeg({"-f", "lavfi", "-i", "color=c=0x304050:s=" + size + ":r=25", "-f", "lavfi",
                        "-i", "sine=frequency=440:sample_rate=44100", "-t",
                        QString::number(seconds), "-c:v", "mpeg4", "-q:v", "2", "-c:a",
                        "libmp3lame", "-ac", "2", path});
        return path;
    }

    void selectSize(const QString& size) {
        streams->fontSizeCombo->setCurrentIndex(streams->fontSizeCombo->findText(size));
    }
    void selectCodePage(const QString& page) {
        streams->codePageCombo->setCurrentIndex(streams->codePageCombo->findText(page));
    }
};

// The command without streams asks for a file; the font window keeps its choices in the
// session and the store, and gives the main window back when it closes.
TEST_F(Subtitles, ExternalFileCommandAndFontChoices) {
    chooseSource(flatClip("plain.avi", "320x240", 1.0));
    vd::Session& s = w->session();
    QPushButton* button = control<QPushButton>(*w, "dxButton21");
    ASSERT_TRUE(button->isEnabled());
    EXPECT_EQ(s.sub, " ");

    // Cancelled: only the hint changes.
    button->setToolTip("x");
    clickSubtitles();
    ASSERT_EQ(openPrompts.size(), 1);
    EXPECT_EQ(openPrompts[0],
              w->lang("Lang_ChooseSubtitles") + "|Subtitle file (*.sub *.srt *.mds *.ssa *.ass)");
    EXPECT_EQ(button->toolTip(), w->lang("Lang_ChooseSubtitles"));
    EXPECT_EQ(s.sub, " ");
    EXPECT_FALSE(streams->isVisible());
    EXPECT_TRUE(w->isEnabled());

    // Chosen: the external-file form, the font window in its own layout.
    s.encoding = "koi8-r"; // not in the list: no code page selected
    const QString srt = media + "/" + vdtest::hostileName("a-b", ".srt");
    nextOpen = srt;
    clickSubtitles();
    EXPECT_EQ(s.sub, vd::externalSubtitleOption(srt));
    EXPECT_EQ(button->toolTip(), srt);
    ASSERT_TRUE(streams->isVisible());
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(streams->currentLayout(), vd::StreamLayout::ExternalFile);
    EXPECT_EQ(streams->size(), QSize(296, 188));
    EXPECT_EQ(streams->windowTitle(), "Subtitles");
    EXPECT_TRUE(streams->applyFontButton->isVisible());
    EXPECT_EQ(streams->applyFontButton->y(), 133);
    for (QWidget* hidden : QList<QWidget*>{streams->subtitleStreamList,
                                           streams->applySubtitleButton, streams->subtitleTitle})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_EQ(streams->fontEdit->text(), s.FontFile);
    EXPECT_EQ(streams->fontSizeCombo->currentText(), "auto");
    EXPECT_EQ(streams->codePageCombo->currentIndex(), -1);
    EXPECT_EQ(s.encoding, "koi8-r");

    selectSize("9");
    EXPECT_EQ(s.SubSize, "9");
    selectCodePage("cp1251");
    EXPECT_EQ(s.encoding, "cp1251");
    vd::Store& store = s.store();
    EXPECT_EQ(store.readString(vd::kProgramKey, "Subsize"), "9");

    nextFont = ""; // cancelled: nothing changes
    QTest::mouseClick(streams->browseFontButton, Qt::LeftButton);
    const QString font = media + "/my font.ttf";
    EXPECT_NE(s.FontFile, font);
    nextFont = font;
    QTest::mouseClick(streams->browseFontButton, Qt::LeftButton);
    EXPECT_EQ(s.FontFile, font);
    EXPECT_EQ(streams->fontEdit->text(), font);
    EXPECT_EQ(store.readString(vd::kProgramKey, "FontFile2"), font.toStdString());

    QTest::mouseClick(streams->applyFontButton, Qt::LeftButton);
    EXPECT_FALSE(streams->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(s.sub, vd::externalSubtitleOption(srt));

    // Copying the video unchanged leaves nothing to draw on.
    QCheckBox* videoCopy = control<QCheckBox>(*w, "sCheckBox1");
    QTest::mouseClick(videoCopy, Qt::LeftButton);
    ASSERT_TRUE(videoCopy->isChecked());
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(videoCopy, Qt::LeftButton);
    EXPECT_TRUE(button->isEnabled());

    // The next task carries the choice; a new source forgets it.
    addTask(media + "/out.avi");
    ASSERT_EQ(s.taskList.size(), 1);
    EXPECT_EQ(vd::taskSubField(s.taskList[0], 3, 4), vd::escapeSubtitleOptions(s.sub));
    chooseSource(media + "/plain.avi");
    EXPECT_EQ(s.sub, " ");
}

// A Matroska source with two subtitle streams: the stream layout, the timer's buttons, the
// second stream chosen and burned in.
TEST_F(Subtitles, SecondStreamOfTheFileIsBurnedIn) {
    writeFile(media + "/one.srt", srtCue("I"));
    writeFile(media + "/two.srt", srtCue("HHHHHHHH"));
    const QString mkv = media + "/two subs.mkv";
    vdtest::ffmpeg({"-f",
                    "lavfi",
                    "-i",
                    "color=c=0x304050:s=640x480:r=25",
                    "-f",
                    "lavfi",
                    "-i",
                    "sine=frequency=440:sample_rate=44100",
                    "-i",
                    media + "/one.srt",
                    "-i",
                    media + "/two.srt",
                    "-map",
                    "0:v",
                    "-map",
                    "1:a",
                    "-map",
                    "2",
                    "-map",
                    "3",
                    "-t",
                    "3",
                    "-c:v",
                    "mpeg4",
                    "-q:v",
                    "2",
                    "-c:a",
                    "libvorbis",
                    "-c:s",
                    "srt",
                    "-metadata:s:s:0",
                    "language=eng",
                    "-metadata:s:s:1",
                    "language=fra",
                    mkv});
    chooseSource(mkv);
    vd::Session& s = w->session();
    EXPECT_EQ(s.VidInfo.dsMediaSubStreams, 2);
    ASSERT_EQ(streams->subtitleStreamList->count(), 2);

    clickSubtitles();
    EXPECT_TRUE(openPrompts.isEmpty());
    ASSERT_TRUE(streams->isVisible());
    EXPECT_EQ(streams->currentLayout(), vd::StreamLayout::FileSubtitles);
    EXPECT_EQ(streams->size(), QSize(296, 366));
    EXPECT_EQ(streams->applySubtitleButton->y(), 313);
    EXPECT_TRUE(streams->codePageCombo->isVisible());
    EXPECT_FALSE(w->isEnabled());
    // Nothing selected: the apply button is off within one tick.
    streams->applySubtitleButton->setEnabled(true);
    QTest::qWait(900);
    EXPECT_FALSE(streams->applySubtitleButton->isEnabled());

    // Closed without apply: nothing chosen.
    streams->subtitleStreamList->setCurrentRow(0);
    streams->close();
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(s.sub, " ");

    clickSubtitles();
    streams->subtitleStreamList->setCurrentRow(1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return streams->applySubtitleButton->isEnabled(); }, 900));
    QTest::mouseClick(streams->applySubtitleButton, Qt::LeftButton);
    EXPECT_FALSE(streams->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(s.sub, "-sid 1 ");

    const QString out = media + "/two subs.avi";
    addTask(out);
    encodeAll();
    // Only the second stream's long line is wide.
    const QRect text = brightBox(vdtest::greyFrame(out, 1.5));
    EXPECT_GT(text.width(), 40) << "burned text " << text.width() << " pixels wide";
    EXPECT_TRUE(brightBox(vdtest::greyFrame(out, 2.6)).isEmpty());
}

// Text files burned in during their span and not outside it: a UTF-8 ".srt" with accents
// under a hostile name, an ".ass", Cyrillic from UTF-8 and from cp1251 with that code page.
// Frames are compared with the same picture encoded without subtitles.
TEST_F(Subtitles, TextFilesBurnedInDuringTheirSpan) {
    const QString dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    ASSERT_TRUE(QFileInfo::exists(dejaVu)) << "fonts-dejavu-core is needed for Cyrillic";
    const QString source = flatClip("flat.avi", "640x480");
    const QByteArray cyrillic = QString::fromUtf8("ПРИВЕТ МИР").toUtf8();
    const QString utf8Srt = media + "/" + vdtest::hostileName("accents", ".srt");
    writeFile(utf8Srt, srtCue(QString::fromUtf8("Été à l'hôtel").toUtf8()));
    writeFile(media + "/styled.ass", assCue("Hello {\\i1}there"));
    writeFile(media + "/ru utf8.srt", srtCue(cyrillic));
    QStringEncoder toCp1251("windows-1251");
    ASSERT_TRUE(toCp1251.isValid());
    writeFile(media + "/ru cp1251.srt", srtCue(toCp1251(QString::fromUtf8(cyrillic))));

    // The Cyrillic font for every task; the code page is read when a task runs.
    chooseSource(source);
    nextFont = dejaVu;
    nextOpen = utf8Srt;
    clickSubtitles();
    QTest::mouseClick(streams->browseFontButton, Qt::LeftButton);
    selectCodePage("utf8");
    QTest::mouseClick(streams->applyFontButton, Qt::LeftButton);
    ASSERT_EQ(w->session().FontFile, dejaVu);
    ASSERT_EQ(w->session().encoding, "utf8");
    addTask(media + "/srt.avi");

    chooseSource(source);
    addTask(media + "/none.avi");
    chooseSource(source);
    chooseSubtitleFile(media + "/styled.ass");
    addTask(media + "/ass.avi");
    chooseSource(source);
    chooseSubtitleFile(media + "/ru utf8.srt");
    addTask(media + "/ru utf8.avi");
    encodeAll();

    chooseSource(source);
    nextOpen = media + "/ru cp1251.srt";
    clickSubtitles();
    selectCodePage("cp1251");
    QTest::mouseClick(streams->applyFontButton, Qt::LeftButton);
    addTask(media + "/ru cp1251.avi");
    encodeAll();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    const GreyFrame plainIn = vdtest::greyFrame(media + "/none.avi", 1.5);
    ASSERT_TRUE(plainIn.valid());
    EXPECT_EQ(plainIn.width, 160);
    for (const char* name : {"srt", "ass", "ru utf8", "ru cp1251"}) {
        SCOPED_TRACE(name);
        const QString out = media + "/" + name + ".avi";
        EXPECT_GT(differing(vdtest::greyFrame(out, 1.5), plainIn, 48), 40);
        for (double outside : {0.5, 2.5})
            EXPECT_LT(differing(vdtest::greyFrame(out, outside),
                                vdtest::greyFrame(media + "/none.avi", outside), 48),
                      4)
                << "at " << outside << " s";
    }
    // The cp1251 file reads as the same letters as the UTF-8 one, not as boxes or others.
    const GreyFrame ru = vdtest::greyFrame(media + "/ru utf8.avi", 1.5);
    const GreyFrame cp = vdtest::greyFrame(media + "/ru cp1251.avi", 1.5);
    const int text = differing(ru, plainIn, 48);
    EXPECT_LT(differing(cp, ru, 48), text / 10) << "text pixels " << text;
    // Nothing in the names ran.
    EXPECT_FALSE(QFileInfo::exists(w->session().TempRep + "/PWNED"));
    EXPECT_FALSE(QFileInfo::exists(w->session().TempRep + "/PWNED2"));
}

// The size list: text grows from "1" to "9", and "auto" is readable on the device.
TEST_F(Subtitles, SizesGiveGrowingText) {
    writeFile(media + "/caps.srt", srtCue("HHHH"));
    struct Run {
        QString source, size;
        int height = 0;
    };
    QList<Run> runs;
    const QString small = flatClip("vga.avi", "640x480", 2.5);
    for (const char* size : {"1", "5", "9", "auto"})
        runs << Run{small, size};
    runs << Run{flatClip("hd.avi", "1920x1080", 2.5), "auto"};
    for (Run& r : runs) {
        SCOPED_TRACE((r.source + " " + r.size).toStdString());
        chooseSource(r.source);
        nextOpen = media + "/caps.srt";
        clickSubtitles();
        selectSize(r.size);
        QTest::mouseClick(streams->applyFontButton, Qt::LeftButton);
        const QString out = media + "/size " + r.size + ".avi";
        addTask(out);
        encodeAll();
        r.height = brightBox(vdtest::greyFrame(out, 1.5)).height();
        std::cout << "capital height, size " << r.size.toStdString() << " from "
                  << QFileInfo(r.source).fileName().toStdString() << ": " << r.height << " px\n";
    }
    EXPECT_LT(runs[0].height, runs[1].height);
    EXPECT_LT(runs[1].height, runs[2].height);
    EXPECT_GE(runs[3].height, 8);
    EXPECT_GE(runs[4].height, 8);
}

// A DVD title with a subpicture stream: the entry chosen is burned in while it shows. A
// title without entries shows nothing and clears the choice.
TEST_F(Subtitles, DvdSubpictureBurnedIn) {
    const QString vts = vdtest::makeDvdTitle(media);
    ASSERT_FALSE(vts.isEmpty());
    const QString vob = vts + "/VTS_01_1.VOB";
    chooseSource(vob);
    vd::Session& s = w->session();
    ASSERT_TRUE(s.modeDVD);
    addTask(media + "/dvd plain.avi");

    chooseSource(vob);
    ASSERT_EQ(streams->dvdSubtitleList->count(), 1);
    clickSubtitles();
    EXPECT_TRUE(openPrompts.isEmpty());
    ASSERT_TRUE(streams->isVisible());
    EXPECT_EQ(streams->currentLayout(), vd::StreamLayout::DvdSubtitles);
    EXPECT_EQ(streams->size(), QSize(296, 266));
    EXPECT_FALSE(streams->fontEdit->isVisible());
    streams->dvdSubtitleList->setCurrentRow(0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return streams->applySubtitleButton->isEnabled(); }, 900));
    QTest::mouseClick(streams->applySubtitleButton, Qt::LeftButton);
    EXPECT_EQ(s.sub, " -ifo \"" + vts + "/VTS_01_0.IFO\" -sid 0");
    EXPECT_TRUE(w->isEnabled());
    addTask(media + "/dvd sub.avi");
    encodeAll();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    // The subpicture shows from 1 s to 3 s.
    auto changed = [&](double at) {
        return differing(vdtest::greyFrame(media + "/dvd sub.avi", at),
                         vdtest::greyFrame(media + "/dvd plain.avi", at), 15);
    };
    EXPECT_GT(changed(2.0), 100);
    EXPECT_LT(changed(0.5), 10);
    EXPECT_LT(changed(3.6), 10);

    // Without entries: nothing shows and the choice is cleared.
    chooseSource(vob);
    s.sub = "-sid 0 ";
    w->workbench().streams.dvdSubtitles.clear();
    clickSubtitles();
    EXPECT_EQ(s.sub, " ");
    EXPECT_FALSE(streams->isVisible());
    EXPECT_TRUE(w->isEnabled());
}

// The audio layout, modal: the chosen entry's stream number becomes the audio stream.
TEST_F(Subtitles, AudioChooserAppliesTheStreamNumber) {
    QTimer::singleShot(0, streams, [this] {
        EXPECT_EQ(streams->currentLayout(), vd::StreamLayout::Audio);
        EXPECT_FALSE(streams->dvdSubtitleList->isVisible());
        EXPECT_FALSE(streams->applyAudioButton->isEnabled());
        streams->audioStreamList->setCurrentRow(1);
        QTest::mouseClick(streams->applyAudioButton, Qt::LeftButton);
    });
    EXPECT_EQ(streams->chooseAudio({"Stream 2", "Stream 128: en (AC3)"}), "Stream 128: en (AC3)");
    EXPECT_EQ(w->session().nb_audio, "128");
    EXPECT_FALSE(streams->isVisible());
}

} // namespace
