// The English language file: every key the windows read is there, with the texts the
// program's messages are known by, and each caption or hint reaches a real control.

#include "gui/help/HelpWindow.h"
#include "gui/lang/LanguagePass.h"
#include "gui/media/FileInfoWindow.h"
#include "gui/picture/PictureWindow.h"
#include "gui/run/ProgressWindow.h"
#include "gui/run/ReportWindow.h"
#include "gui/subtitles/StreamWindow.h"
#include "jobs/TaskSpec.h"
#include "lang/LanguageFile.h"
#include "lang/ProblemWords.h"
#include "platform/KeyedError.h"
#include "settings/OptionTable.h"
#include "settings/SettingsFile.h"
#include "startup/StoreNotice.h"
#include "support/IniKeys.h"
#include "support/QtApplicationEnv.h"
#include "text/LineFiles.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace {

// The tests read one en.ini along two paths: sectionKeys lists the key names of a section from the
// file's path, while LanguageFile::load goes through the program's own loader. Hand-written key
// lists and text tables are checked against these, then the loaded file is pushed through
// applyLanguage into real windows and compared with what their controls show. The last test starts
// from the other end: it provokes failures in the settings, task list and store code and rebuilds
// each message from the file's text under the problem's key. The tests share this path alone; each
// loads the file anew.
const QString kEnglish = QStringLiteral(VD_LANG_DIR "/en.ini");

// Pairs each control with each suffix, control by control: {"A", "B"} with {".Caption", ".Hint"}
// gives A.Caption, A.Hint, B.Caption, B.Hint. The suffixes bring their own dot.
QStringList expand(const QStringList& controls, const QStringList& suffixes) {
    QStringList keys;
    for (const QString& c : controls)
        for (const QString& s : suffixes)
            keys << c + s;
    return keys;
}

// The keys the main and progress windows read, written out as the windows list them.
QStringList mainWindowKeys() {
    // These controls need both a caption and a hint; the labels below are asked for a caption
    // alone.
    QStringList withHint{"Button1"};
    // Both ends count, so this adds dxButton1 to dxButton17. There is no dxButton18 in the list,
    // which goes on at 19.
    for (int i = 1; i <= 17; ++i)
        withHint << QString("dxButton%1").arg(i);
    withHint << QStringList{"dxButton19",  "dxButton20",  "dxButton21",   "dxCheckbox1",
                            "dxCheckbox2", "dxCheckbox3", "dxCheckbox6",  "dxCheckbox7",
                            "dxCheckbox8", "dxCheckbox9", "dxCheckbox10", "dxCheckbox12",
                            "sCheckbox1",  "sCheckbox2",  "sCheckbox3"};
    // With 14 label captions, 33 controls at two keys each and 27 single keys, the list asks for
    // 107 keys.
    return expand({"Label1", "Label2", "Label3", "Label4", "Label6", "Label7", "Label10", "Label12",
                   "Label16", "Label17", "Label19", "Label22", "Label24", "Label28"},
                  {".Caption"}) +
           expand(withHint, {".Caption", ".Hint"}) +
           QStringList{"SaveDialog1.Title",
                       "OpenDialog2.Filter",
                       "OpenDialog2.Title",
                       "SaveDialog2.FileName",
                       "SaveDialog2.Filter",
                       "SaveDialog2.Title",
                       "OpenDialog3.Filter",
                       "OpenDialog3.Title",
                       "OpenDialog5.Title",
                       "Lang_Finalsize",
                       "Lang_ExtractSources",
                       "Lang_EmptyField",
                       "Lang_ExistingFile",
                       "Lang_notEnoughFreeSpace",
                       "Lang_FreeSpace",
                       "Lang_NeededSpace",
                       "Lang_VideoSize",
                       "Lang_RemainingTask",
                       "Lang_DeviceType",
                       "Lang_Dimensions",
                       "Lang_MaximumResolution",
                       "Lang_MediumResolution",
                       "Lang_HighResolution",
                       "Lang_VeryHighResolution",
                       "Lang_MediumResolution_Hint",
                       "Lang_HighResolution_Hint",
                       "Lang_VeryHighResolution_Hint"};
}

QStringList progressWindowKeys() {
    // The bare "Caption" has no control name before it, so it cannot come out of expand and is
    // written by hand.
    return QStringList{"Caption", "Label3.Caption", "Label1.Caption"} +
           expand({"Button1", "dxCheckbox3"}, {".Caption", ".Hint"}) +
           QStringList{"futureImage16.Hint",
                       "Lang_NormalPriority",
                       "Lang_HighPriority",
                       "Lang_HighestPriority",
                       "Lang_EncodingInProgress",
                       "Lang_RemainingTime",
                       "Lang_Speed",
                       "Lang_Size",
                       "Lang_WhichFileIsEncoded"};
}

TEST(EnglishFile, HoldsEveryKeyOfTheMainAndProgressWindows) {
    const std::pair<const char*, QStringList> sections[] = {{"Form1", mainWindowKeys()},
                                                            {"Form2", progressWindowKeys()}};
    for (const auto& [section, wanted] : sections) {
        QSet<QString> present;
        // Both sides are lowered before they are compared, because the language pass matches names
        // without case; a key spelled dxCheckBox1 in the file still counts as present.
        for (const QString& k : vdtest::sectionKeys(kEnglish, section))
            present.insert(k.toLower());
        // An empty set means the section could not be read at all. Stopping here gives one clear
        // failure instead of one for each wanted key.
        ASSERT_FALSE(present.isEmpty()) << section;
        // The check runs one way: a wanted key must be in the file, but a further key in the file
        // is no failure.
        for (const QString& key : wanted)
            EXPECT_TRUE(present.contains(key.toLower()))
                << section << " lacks " << key.toStdString();
    }
}

TEST(EnglishFile, KnownEnglishTexts) {
    const auto file = vd::LanguageFile::load(VD_LANG_DIR, "en");
    // Texts are compared character for character, so the space before a colon or an exclamation
    // mark is part of what is expected.
    const struct {
        const char* section;
        const char* key;
        const char* text;
    } rows[] = {
        {"Form1", "dxButton3.Caption", "Add to the list"},
        {"Form1", "dxButton3.Hint", "Add this task to the Batch list"},
        {"Form1", "dxButton1.Caption", "Encode Now"},
        {"Form1", "dxButton1.Hint", "Encode this file now without adding it to the tasks list"},
        {"Form1", "dxButton4.Caption", "Encode all"},
        {"Form1", "dxButton4.Hint", "Start batch encoding"},
        {"Form1", "dxButton9.Hint", "Clear the entire task list"},
        {"Form1", "Button1.Hint", "Browse"},
        {"Form1", "Label17.Caption", "4 - Encoding tasks management"},
        {"Form1", "dxButton19.Caption", "Load settings"},
        {"Form1", "dxButton19.Hint", "Load some preset parameters from a file"},
        {"Form1", "dxButton20.Caption", "Save settings"},
        {"Form1", "dxButton20.Hint", "Save some preset parameters to a file"},
        {"Form1", "dxButton12.Caption", "Correct Audio/Video synchronization"},
        {"Form1", "SaveDialog1.Title", "Save encoded output as..."},
        {"Form1", "SaveDialog2.FileName", "KorbexEncoder_tasks.kbe"},
        {"Form1", "OpenDialog5.Title", "Select a subtitle file"},
        {"Form1", "Lang_EmptyField", "A needed field is empty !"},
        {"Form1", "Lang_Finalsize", "Final size"},
        {"Form1", "Lang_VideoSize", "Output dimensions"},
        {"Form1", "Lang_Dimensions", "Size :"},
        {"Form1", "Lang_DeviceType", "Select your target device :"},
        {"Form1", "Lang_notEnoughFreeSpace",
         "There's not enough free space on the destination disk."},
        {"Form1", "Lang_FreeSpace", "Available free space"},
        {"Form1", "Lang_NeededSpace", "Free space needed"},
        {"Form1", "Lang_ExtractSources", "Sources have been extracted"},
        {"Form1", "Lang_RemainingTask",
         "Last time, a task didn't reach its end. Do you want to reload it ?"},
        {"Form2", "Lang_EncodingInProgress", "Encoding in progress"},
        {"Form2", "Lang_RemainingTime", "Estimated time remaining"},
        {"Form2", "Lang_NormalPriority", "Normal"},
        {"Form2", "Lang_HighestPriority", "Highest"},
        {"Form2", "Lang_Size", "Estimated filesize"},
        {"Form2", "Lang_WhichFileIsEncoded", "Currently encoding :"},
        {"Form2", "futureImage16.Hint", "Minimize Velmora Dazivedi..."},
        {"Form5", "Label27.Caption", "Select the audio stream to encode"},
        {"Form6", "dxButton3.Caption", "Uninstall"},
        {"Form7", "Caption", "Input file information"},
        {"Form7", "Label4.Caption", "Duration :"},
        {"Form7", "Label10.Caption", "Compressor :"},
        {"Form7", "Label11.Caption", "Frequency :"},
        {"Form7", "dxButton13.Caption", "Play this file"},
        {"Form7", "dxButton5.Caption", "Close"},
        {"Form8", "Lang_EncodingFinished", "tasks have been encoded"},
        {"Form8", "dxButton17.Caption", "View the log file"},
    };
    // The "<absent>" fallback makes a missing key show up as such in the failure, apart from a key
    // that is there with an empty text.
    for (const auto& r : rows)
        EXPECT_EQ(file.text(r.section, r.key, "<absent>"), r.text) << r.section << " " << r.key;
    // The expected text holds a carriage return, so this key is read through textWithBreaks and
    // cannot sit in the table above, whose rows go through text().
    EXPECT_EQ(file.textWithBreaks("Form1", "Lang_ExistingFile"),
              "The output file already exists.\rIf you continue, it will be overwritten...");
}

// Every caption and hint of the file lands on a control of the real window: a misnamed
// control would silently keep its built-in French text.
TEST(EnglishFile, CaptionsAndHintsReachTheWindows) {
    const auto file = vd::LanguageFile::load(VD_LANG_DIR, "en");
    // Section and class numbers need not agree: Form3 is shown by TForm12.
    const struct {
        const char* section;
        // A factory rather than a window, so that each one is built inside the loop and gone
        // before the next is made.
        std::function<std::unique_ptr<SecondaryWindow>()> make;
        QStringList elsewhere; // keys of the section that fill another window
    } windows[] = {
        {"Form2", [] { return std::make_unique<TForm2>(); }, {}},
        {"Form3", [] { return std::make_unique<TForm12>(); }, {}},
        {"Form5", [] { return std::make_unique<TForm5>(); }, {}},
        {"Form6", [] { return std::make_unique<TForm6>(); }, {"Label11.Caption", "dxButton2.Hint"}},
        {"Form7", [] { return std::make_unique<TForm7>(); }, {}},
        {"Form8", [] { return std::make_unique<TForm8>(); }, {}},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.section);
        auto window = w.make();
        QHash<QString, QString> texts;
        // No fallbacks are passed, so a control can show a text of the file only if the pass
        // carried it there. The texts map is needed for the call but not looked at here.
        vd::applyLanguage(window.get(), file, w.section, texts);
        for (const QString& key : vdtest::sectionKeys(kEnglish, w.section)) {
            // The dot is part of the test, so a bare "Caption" and the Lang_ keys are passed over:
            // they name no control.
            const bool caption = key.endsWith(".Caption"), hint = key.endsWith(".Hint");
            // This comparison minds case, so the entries of elsewhere must be spelled just as
            // en.ini spells them.
            if ((!caption && !hint) || w.elsewhere.contains(key))
                continue;
            // Cuts at the last dot: "dxButton13.Caption" leaves "dxButton13".
            const QString name = key.left(key.lastIndexOf('.'));
            // The search is written out because findChildren matches a given name with case, while
            // the file and the controls may differ in it.
            QWidget* control = nullptr;
            for (QWidget* c : window->findChildren<QWidget*>())
                if (c->objectName().compare(name, Qt::CaseInsensitive) == 0)
                    control = c;
            // The control is dereferenced next, so a missing one has to end the test here; the
            // windows after it then go unchecked.
            ASSERT_NE(control, nullptr) << key.toStdString();
            // A caption is read from the "text" property where the control has one. A QGroupBox
            // has none, so the property comes back invalid and "title" is read instead.
            const QString shown = hint ? control->toolTip()
                                  : control->property("text").isValid()
                                      ? control->property("text").toString()
                                      : control->property("title").toString();
            EXPECT_EQ(shown, file.text(w.section, key)) << key.toStdString();
        }
    }
}

// The core's problems that carry a key: the English file words each one exactly as the core
// does, so a window in English shows what the terminal and the log show.
TEST(EnglishFile, KeyedProblemsReadAsTheCoreWordsThem) {
    const vd::LanguageFile file = vd::LanguageFile::load(VD_LANG_DIR, "en");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes a file into the temporary folder and returns its full path, so a call can stand
    // directly inside a reader's argument. The QFile closes as the lambda returns, which puts the
    // bytes on disk before the reader opens them.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        // An ASSERT would not compile here, since it returns nothing from a lambda that must
        // return a path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // The first flag option of the table is taken, so the test needs no option name of its own and
    // follows changes to the table.
    const vd::OptionRow* flag = nullptr;
    for (const vd::OptionRow& row : vd::optionTable())
        if (row.flag && !flag)
            flag = &row;
    ASSERT_NE(flag, nullptr);
    // Builds a file with one section and one line that gives the flag the value 7, which the
    // reader must report as a problem.
    const QByteArray badFlag =
        QString("[%1]\n%2=7\n").arg(flag->fileSection, flag->fileKey).toUtf8();

    // Each entry provokes one problem. The "gone" files are never written. Data with a zero byte
    // is given its length, as QByteArray would otherwise stop at the zero: "[Options]\0" is 9
    // characters plus the zero, so 10. A lone 0xE9 is not valid UTF-8, and FF FE 78 00 is a UTF-16
    // "x" behind its byte order mark. The two store problems are built by hand, without a real
    // store.
    std::vector<std::optional<vd::Problem>> problems = {
        vd::readSettingsFile(dir.filePath("gone.kbxe")).problem,
        vd::readSettingsFile(write("big.kbxe", QByteArray(300 * 1024, 'a'))).problem,
        vd::readSettingsFile(write("zero.kbxe", QByteArray("[Options]\0", 10))).problem,
        vd::readSettingsFile(write("latin1.kbxe", "[Options]\nA=\xE9\n")).problem,
        vd::readSettingsFile(write("control.kbxe", "[Options]\nA=\x01\n")).problem,
        vd::readSettingsFile(write("flag.kbxe", badFlag)).problem,
        vd::readCheckedTaskList(dir.filePath("gone.kbe")).problem,
        vd::readCheckedTaskList(write("utf16.kbe", QByteArray("\xFF\xFEx\0", 4))).problem,
        vd::readCheckedTaskList(write("latin1.kbe", "\xE9\r\n")).problem,
        vd::readCheckedTaskList(write("line.kbe", "not a task\r\n")).problem,
        vd::storeNoticeProblem({vd::StoreCheck::State::Replaced, "/s.damaged", "not a database"},
                               "/s"),
        vd::storeNoticeProblem({vd::StoreCheck::State::Unusable, "", "read-only"}, "/s"),
    };
    // Two writes that must fail: the folder "none" was never created, and the entry "a\nb" would
    // take up two lines of a list that holds one task per line. The second path is writable, so
    // the line break is the reason for its failure.
    for (const auto& [lines, name] : {std::pair{QStringList{"a"}, dir.filePath("none/list.kbe")},
                                      std::pair{QStringList{"a\nb"}, dir.filePath("list.kbe")}}) {
        try {
            vd::writeTaskListFile(lines, name);
            // Reached only if nothing was thrown. Without it a write that succeeds would just
            // leave the list one problem shorter and go unnoticed.
            ADD_FAILURE() << name.toStdString() << " was written";
        } catch (const std::exception& e) {
            // The writer reports by throwing where the readers return a problem, so problemOf
            // turns the exception into one. The key has to survive that step, as it is checked
            // below.
            problems.push_back(vd::problemOf(vd::ProblemKind::FileNotWritten, e));
        }
    }
    // Twelve problems from the list and two from the writes, 14 in all.
    for (const std::optional<vd::Problem>& p : problems) {
        ASSERT_TRUE(p.has_value());
        SCOPED_TRACE(p->words.toStdString());
        ASSERT_FALSE(p->key.empty());
        const QString key = QString::fromStdString(p->key);
        // value() tells a missing key from an empty text, which the text() call below would not.
        ASSERT_TRUE(file.value("Form1", key).has_value()) << p->key;
        // The text comes from Form1 whatever kind of problem it is. Joined with the problem's own
        // details it must equal the core's wording exactly, so a change of wording on either side
        // has to be made on both.
        const QString text = vd::problemWords(*p, file.text("Form1", key));
        EXPECT_EQ(text.toStdString(), p->words.toStdString());
    }
}

} // namespace
