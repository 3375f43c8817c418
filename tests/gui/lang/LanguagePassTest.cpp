// The language pass on small fixtures: names without case, hints, fallbacks, line breaks,
// and the keys that land somewhere other than their own control.

#include "gui/lang/LanguagePass.h"
#include "gui/app/InterfaceLanguage.h"
#include "gui/media/FileInfoWindow.h"
#include "gui/picture/PictureWindow.h"
#include "gui/run/ReportWindow.h"
#include "gui/subtitles/StreamWindow.h"
#include "lang/LanguageFile.h"
#include "support/QtApplicationEnv.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>

namespace {

// The tests feed applyLanguage with ini text parsed from strings, so they do not depend on the
// language files on disk. The first ones build bare widgets, whose object names and built-in texts
// must be set before the pass runs, since it finds controls by name and overwrites what they show.
// The pass also fills a map with the Lang_ texts, so both controls and map are checked. The table
// of real windows takes the fallbacks from each window's class and reads results back through
// observed(). The last test leaves the pass aside and switches Qt's own translations.
template <class T> T* child(QWidget* parent, const QString& name, const QString& text) {
    auto* w = new T(parent);
    w->setObjectName(name);
    if constexpr (std::is_same_v<T, QGroupBox>)
        w->setTitle(text);
    else
        w->setText(text);
    return w;
}

TEST(LanguagePass, MainSectionRules) {
    QWidget window;
    window.setWindowTitle("Velmora Dazivedi");
    auto* label3 = child<QLabel>(&window, "Label3", "1  -  Fichier a compresser :");
    // The object name has a capital B where the file below writes sCheckbox1, so this control is
    // reached only if case is ignored.
    auto* copy = child<QCheckBox>(&window, "sCheckBox1", "Video Direct Stream Copy");
    auto* ivtc = child<QCheckBox>(&window, "dxCheckbox7", "IVTC");
    auto* browse = child<QPushButton>(&window, "Button1", "Parcourir");
    // Set so that the clearing of a hint can be seen; an unset hint would be empty anyway.
    browse->setToolTip("Parcourir");
    auto* bframes = child<QCheckBox>(&window, "dxCheckbox12", "x");
    auto* vhq = child<QCheckBox>(&window, "dxCheckbox9", "VHQ");
    auto* live = child<QCheckBox>(&window, "sCheckBox2", "x");
    auto* value = child<QLabel>(&window, "Label5", "12"); // not a language key
    // A nested control is found as well.
    auto* inner = new QWidget(&window);
    // A grandchild of the window, under a parent without a name.
    auto* quit = child<QPushButton>(inner, "dxButton5", "Quitter");

    // The section is written [FORM1] but asked for as "Form1", and the keys are indented and in
    // mixed case. Button1, dxCheckbox9 and dxCheckbox12 are left out on purpose, to show what
    // happens to controls the file does not mention.
    const auto file = vd::LanguageFile::fromText("[FORM1]\n"
                                                 "  LABEL3.CAPTION=1 - File to convert :\n"
                                                 "  sCheckbox1.Caption=Copie directe\n"
                                                 "  sCheckbox1.Hint=Keep the picture\n"
                                                 "  DXCHECKBOX7.CAPTION=Inverse telecine\n"
                                                 "  dxCheckbox1.Hint=Two passes\n"
                                                 "  sCheckbox2.Caption=\"Live\" effect\n"
                                                 "  dxButton5.Caption=Quit\n"
                                                 "  Lang_ExistingFile=Exists.'#13'Overwrite'#13'?\n"
                                                 "  Lang_EmptyField=\n"
                                                 "  Lang_Finalsize=Final'#13'size\n");
    // The map starts with an entry the file does not have: the pass may add to the map but must
    // not clear it.
    QHash<QString, QString> texts{{"Lang_Stale", "kept"}};
    // Three different situations: the first key is absent from the file, the second is there with
    // an empty text, and the third is absent and ends up under another name.
    const vd::LanguageFallbacks fallbacks{{"dxCheckbox12.Caption", "B-Frames"},
                                          {"Lang_EmptyField", "A needed field is empty !"},
                                          {"OpenDialog5.Title", "Select a subtitle file"}};
    vd::applyLanguage(&window, file, "Form1", texts, fallbacks);

    EXPECT_EQ(label3->text(), "1 - File to convert :");
    EXPECT_EQ(copy->text(), "Copie directe");
    EXPECT_EQ(copy->toolTip(), "Keep the picture");
    EXPECT_EQ(ivtc->text(), "Inverse telecine");
    EXPECT_EQ(quit->text(), "Quit");
    // A listed key absent without fallback empties the built-in text.
    EXPECT_EQ(browse->text(), "");
    EXPECT_EQ(browse->toolTip(), "");
    EXPECT_EQ(bframes->text(), "B-Frames");
    // The VHQ hint falls back to the two-pass hint just read.
    EXPECT_EQ(vhq->toolTip(), "Very High Quality - Two passes");
    // Quotes inside a value belong to the text and are not stripped.
    EXPECT_EQ(live->text(), "\"Live\" effect");
    // Unlike Button1, Label5 is not among the keys the pass looks for, so its text is left alone
    // instead of being emptied.
    EXPECT_EQ(value->text(), "12");
    EXPECT_EQ(window.windowTitle(), "Velmora Dazivedi");

    // Each '#13' becomes one carriage return, the last one before the question mark too.
    EXPECT_EQ(texts["Lang_ExistingFile"], "Exists.\rOverwrite\r?");
    // Only the two named keys take line breaks.
    EXPECT_EQ(texts["Lang_Finalsize"], "Final'#13'size");
    // Present but empty beats the fallback.
    ASSERT_TRUE(texts.contains("Lang_EmptyField"));
    EXPECT_EQ(texts["Lang_EmptyField"], "");
    // The dialog title is stored in the map as Lang_ChooseSubtitles, here with the text of its
    // fallback.
    EXPECT_EQ(texts["Lang_ChooseSubtitles"], "Select a subtitle file");
    EXPECT_EQ(texts["Lang_Stale"], "kept");
    // Neither the file nor the fallbacks have this key, so it reads as empty.
    EXPECT_EQ(texts["Lang_RemainingTask"], "");
}

TEST(LanguagePass, VhqHintFallsBackEvenWhenTwoPassHintIsAbsent) {
    QWidget window;
    auto* vhq = child<QCheckBox>(&window, "dxCheckbox9", "VHQ");
    QHash<QString, QString> texts;
    // Two fallbacks in a row: the file has no hint for dxCheckbox9, so it is made from the hint of
    // dxCheckbox1, which itself comes from the fallbacks. The window has no dxCheckbox1, so that
    // hint must be taken from the language data and not from a control.
    vd::applyLanguage(&window, vd::LanguageFile::fromText("[Form1]\nLabel3.Caption=x\n"), "Form1",
                      texts, {{"dxCheckbox1.Hint", "Two passes"}});
    EXPECT_EQ(vhq->toolTip(), "Very High Quality - Two passes");
}

// Keys that reach another control, the title, or a text of another name.
struct Expect {
    QString object; // "" = the window itself
    QString what;   // "text", "hint", "title" or "lang:KEY"
    QString value;
};
// The section is kept apart from the window because one class can serve two sections: TForm12 is
// run with Form3 and with Form4.
struct SectionCase {
    const char* name;
    std::function<std::unique_ptr<SecondaryWindow>()> make;
    const char* section;
    const char* ini;
    std::vector<Expect> expects;
};

// Turns one expectation into the text now shown. Failures come back as marked strings, so the
// comparison fails with a readable message instead of a crash.
QString observed(SecondaryWindow& w, const Expect& e) {
    // Handled before the control is looked up, since such a row leaves the object empty.
    // "lang:Lang_KO" gives the key Lang_KO once its first 5 characters are cut.
    if (e.what.startsWith("lang:"))
        return w.langTexts.value(e.what.mid(5), "<absent>");
    // findChild minds case, so the rows must spell a control as the window does.
    QObject* o = e.object.isEmpty() ? &w : w.findChild<QObject*>(e.object);
    if (!o)
        return "<no control " + e.object + ">";
    // The cast is unchecked, here and for the hint, so a row may ask for these of widgets only.
    if (e.what == "title")
        return static_cast<QWidget*>(o)->windowTitle();
    if (e.what == "hint")
        return static_cast<QWidget*>(o)->toolTip();
    // A group box has no "text" property and would read as empty below, so its title stands for
    // its text.
    if (auto* g = qobject_cast<QGroupBox*>(o))
        return g->title();
    return o->property("text").toString();
}

TEST(LanguagePass, SectionSpecificTargets) {
    // Each ini holds only the keys its rule needs; an expected text that is not in it comes from
    // the fallbacks, as "Apply" does in the second case. The first two cases belong together:
    // without a Caption key the title is taken from Label27.Caption, and with both keys Caption
    // wins. In the first, dxButton2.Caption also lands on dxButton3.
    const std::vector<SectionCase> cases = {
        {"stream title falls back to its audio caption",
         [] { return std::make_unique<TForm5>(); },
         "Form5",
         "[Form5]\nLabel27.Caption=Pick audio\ndxButton2.Caption=Use it\n",
         {{"", "title", "Pick audio"},
          {"dxButton3", "text", "Use it"},
          {"Label1", "text", "Select the subtitle you want to use"}}},
        {"stream title from the file",
         [] { return std::make_unique<TForm5>(); },
         "Form5",
         "[Form5]\nLabel27.Caption=Pick audio\nCaption=Streams\n",
         {{"", "title", "Streams"}, {"dxButton3", "text", "Apply"}}},
        {"resize caption is a text, not the title",
         [] { return std::make_unique<TForm12>(); },
         "Form3",
         "[Form3]\nCaption=Resize\ndxCheckbox1.Caption=Lock\n",
         {{"", "title", "Redimensionner la vidéo"},
          {"", "lang:Lang_ResizeVideo", "Resize"},
          {"dxCheckbox1", "text", "Lock"},
          {"dxButton4", "text", "Maximize video"}}},
        {"cut texts also label the mark button",
         [] { return std::make_unique<TForm12>(); },
         "Form4",
         "[Form4]\nLang_MarkBegining=Begin\nLang_DeleteVideoBeforeMark=Drop before\n"
         "Lang_SelectionFailed=Line one'#13'Line two\n",
         {{"dxButton2", "text", "Begin"},
          {"dxButton2", "hint", "Drop before"},
          {"", "lang:Lang_SelectionFailed", "Line one\rLine two"}}},
        {"report title is its log button caption",
         [] { return std::make_unique<TForm8>(); },
         "Form8",
         "[Form8]\ndxButton17.Caption=View the log file\n",
         {{"", "title", "View the log file"},
          {"dxButton17", "text", "View the log file"},
          {"dxButton5", "text", "Close"}}},
        {"group box captions set titles",
         [] { return std::make_unique<TForm7>(); },
         "Form7",
         "[Form7]\nGroupBox1.Caption=Video\nLabel4.Caption=Duration :\n",
         {{"GroupBox1", "text", "Video"},
          {"Label4", "text", "Duration :"},
          {"", "lang:Lang_KO", "This parameter is not compatible with your"}}},
    };
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = c.make();
        // The factory returns the base class, so the type is found by casting. TForm12 has two
        // sets of fallbacks and needs the section to choose between them. A window class added to
        // the cases without a branch here would run with no fallbacks.
        vd::LanguageFallbacks fallbacks;
        if (auto* w = dynamic_cast<TForm5*>(window.get()))
            fallbacks = w->languageFallbacks();
        else if (dynamic_cast<TForm12*>(window.get()))
            fallbacks = QString(c.section) == "Form3" ? TForm12::resizeFallbacks()
                                                      : TForm12::cutFallbacks();
        else if (dynamic_cast<TForm8*>(window.get()))
            fallbacks = TForm8::languageFallbacks();
        else if (dynamic_cast<TForm7*>(window.get()))
            fallbacks = TForm7::languageFallbacks();
        // The Lang_ texts go into the window's own map, where observed() looks for them.
        vd::applyLanguage(window.get(), vd::LanguageFile::fromText(c.ini), c.section,
                          window->langTexts, fallbacks);
        for (const Expect& e : c.expects)
            EXPECT_EQ(observed(*window, e), e.value)
                << e.object.toStdString() << " " << e.what.toStdString();
    }
}

} // namespace

// Qt's own texts (the file dialogs' buttons) follow the interface language where the system
// carries Qt's translation of it, and read English where it carries none.
TEST(LanguagePass, QtOwnTextsFollowTheLanguage) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The German file stands for the whole set. Without the translations the German, Dutch, Czech
    // and Japanese rows would all read "Cancel" and fail, so the test is skipped.
    if (!QFile::exists(folder + "/qtbase_de.qm"))
        GTEST_SKIP() << "Qt's translations are not installed (qt6-translations-l10n)";
    // Translates anew at each call, so it shows the translation in force at that moment.
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    // The codes are the program's own: "du" must give Dutch and "cz" Czech, where the standard
    // codes are nl and cs.
    const struct {
        const char *code, *cancel;
    } rows[] = {{"de", "Abbrechen"}, {"du", "Annuleren"},  {"cz", "Zrušit"},
                {"th", "Cancel"},    {"ja", "キャンセル"}, {"en", "Cancel"}};
    // The order matters. "th" follows Czech and must read English, which shows that the earlier
    // translation was taken out again. "en" comes last for the same reason, after Japanese, and
    // leaves Qt in English.
    for (const auto& r : rows) {
        useQtTranslations(r.code);
        EXPECT_EQ(cancel(), QString::fromUtf8(r.cancel)) << r.code;
    }
}
