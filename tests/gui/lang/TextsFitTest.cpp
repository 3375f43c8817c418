// Every language file carried in resources/lang, put into every window as the program does,
// and each caption measured in its control's font against the control's width (a label
// that wraps may wrap, within its height). Runs on the offscreen platform with the
// system's real fonts, and fails when no installed font can draw a character of a file.
// The screenshots of the main window in each language are written under the build folder.

#include "gui/app/MainWindow.h"
#include "gui/app/Windows.h"
#include "gui/help/HelpWindow.h"
#include "gui/media/FileInfoWindow.h"
#include "gui/picture/PictureWindow.h"
#include "gui/run/ProgressWindow.h"
#include "gui/run/ReportWindow.h"
#include "gui/subtitles/StreamWindow.h"
#include "support/IniKeys.h"
#include "support/Media.h"
#include "support/QtApplicationEnv.h"
#include "support/WindowAccess.h"

#include "lang/LanguageFile.h"
#include "run/BatchLogic.h"
#include "run/BatchRunner.h"
#include "run/RunReport.h"
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <vector>

namespace {

// The controls whose caption a section sets.
QStringList captionControls(const QString& section) {
    QStringList names;
    for (const QString& key : vdtest::sectionKeys(VD_LANG_DIR "/en.ini", section))
        if (key.endsWith(".Caption", Qt::CaseInsensitive))
            names << key.chopped(8);
    return names;
}

QStringList languageCodes() {
    QStringList codes;
    for (const QString& file : QDir(VD_LANG_DIR).entryList({"*.ini"}, QDir::Files))
        codes << file.chopped(4);
    return codes;
}

QString withoutMnemonics(QString text) {
    text.replace("&&", QChar(0xE000));
    text.remove('&');
    text.replace(QChar(0xE000), '&');
    return text;
}

int widestLine(const QFontMetrics& fm, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QRegularExpression("[\r\n]")))
        widest = qMax(widest, fm.horizontalAdvance(line));
    return widest;
}

struct Measure {
    int needed = 0;
    int available = 0;
    bool fits() const { return needed <= available; }
};

// How much room the control's text needs, and how much it has.
std::optional<Measure> measure(QWidget* w) {
    w->ensurePolished();
    const QFontMetrics fm(w->font());
    const QStyle* style = w->style();
    if (auto* label = qobject_cast<QLabel*>(w)) {
        const QString text = label->text();
        if (text.isEmpty() || Qt::mightBeRichText(text) || label->width() == 0)
            return std::nullopt;
        const QRect box = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                         -label->margin(), -label->margin());
        if (label->wordWrap()) {
            // Wrapped: every word fits a line, and the lines fit the height.
            Measure m;
            for (const QString& word : text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                m.needed = qMax(m.needed, fm.horizontalAdvance(word));
            m.available = box.width();
            const int height =
                fm.boundingRect(QRect(0, 0, box.width(), 100000), Qt::TextWordWrap, text).height();
            if (height > box.height() && m.needed <= m.available)
                m.needed = m.available + (height - box.height()); // reported as overflow
            return m;
        }
        return Measure{widestLine(fm, text), box.width()};
    }
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        if (box->title().isEmpty() || box->width() == 0)
            return std::nullopt;
        return Measure{fm.horizontalAdvance(withoutMnemonics(box->title())) + 16, box->width()};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        const QString text = withoutMnemonics(button->text());
        if (text.isEmpty() || button->width() == 0)
            return std::nullopt;
        int chrome = 0;
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
            chrome = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                     style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
        else
            chrome = 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) +
                     2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
        if (!button->icon().isNull())
            chrome += button->iconSize().width() + 4;
        return Measure{widestLine(fm, text) + chrome, button->width()};
    }
    return std::nullopt;
}

// A control of `window` itself by name, without case.
QWidget* named(QWidget* window, const QString& name) {
    for (QWidget* c : window->findChildren<QWidget*>())
        if (c->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

struct Checked {
    QString window;
    QWidget* control;
};

// Every control whose text the language pass puts there, window by window.
std::vector<Checked> languageControls(const Windows& w) {
    std::vector<Checked> out;
    auto add = [&](QWidget* window, const QString& label, const QStringList& names) {
        for (const QString& name : names)
            if (QWidget* c = named(window, name))
                out.push_back({label, c});
    };
    // The main window's labels composed from its texts belong to it as well; the screen
    // resolution labels (Label15, Label36) are left out: they stay hidden with the one
    // device of this edition, and at 92 px are narrower than even their English texts.
    QStringList panels;
    for (int i = 0; i < 10; ++i)
        panels << QString("StatusPanel%1").arg(i);
    add(w.main.get(), "main",
        captionControls("Form1") +
            QStringList{"Label27", "Label7", "Label14", "StaticText1", "StaticText3"} + panels);
    add(w.progress.get(), "progress", captionControls("Form2"));
    add(w.picture.get(), "picture", captionControls("Form3") + QStringList{"dxButton2"});
    QStringList streams = captionControls("Form5") + QStringList{"dxButton3", "Label11"};
    add(w.streams.get(), "streams", streams);
    QStringList help = captionControls("Form6");
    help.removeAll("Label11"); // the stream window's font caption
    add(w.help.get(), "help", help + QStringList{"dxButton6"});
    add(w.fileInfo.get(), "file information", captionControls("Form7"));
    add(w.report.get(), "report", captionControls("Form8"));
    return out;
}

// Every text the pass wrote: captions, hints and the windows' language texts.
QStringList passTexts(const Windows& w, const std::vector<Checked>& controls) {
    QStringList texts;
    for (const Checked& c : controls) {
        texts << c.control->toolTip();
        if (auto* l = qobject_cast<QLabel*>(c.control))
            texts << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(c.control))
            texts << b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(c.control))
            texts << g->title();
    }
    texts += w.main->languageTexts().values();
    for (const SecondaryWindow* s : std::initializer_list<const SecondaryWindow*>{
             w.progress.get(), w.picture.get(), w.streams.get(), w.help.get(), w.fileInfo.get(),
             w.report.get()}) {
        texts += s->langTexts.values();
        texts << s->windowTitle();
    }
    return texts;
}

// Which installed font can draw a character: the first family that has its glyph.
class GlyphCoverage {
public:
    bool covered(char32_t c) {
        const auto it = known_.find(c);
        if (it != known_.end())
            return it->second;
        if (metrics_.empty())
            for (const QString& family : QFontDatabase::families())
                metrics_.emplace_back(QFont(family));
        bool found = false;
        for (const QFontMetrics& fm : metrics_)
            if (fm.inFontUcs4(c)) {
                found = true;
                break;
            }
        known_[c] = found;
        return found;
    }

private:
    std::vector<QFontMetrics> metrics_;
    std::map<char32_t, bool> known_;
};

// Every value of a language file, all sections, trimmed and without line-break marks.
QSet<QString> fileValues(const QString& code) {
    QSet<QString> values;
    QFile f(QString(VD_LANG_DIR "/") + code + ".ini");
    if (!f.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0 || line.trimmed().startsWith('['))
            continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        for (const QString& part : value.split("'#13'", Qt::SkipEmptyParts, Qt::CaseInsensitive))
            if (!part.trimmed().isEmpty())
                values.insert(part.trimmed());
    }
    return values;
}

// Texts of one language that another language does not share: what may not show in it.
struct Foreign {
    QSet<QString> exact;  // whole texts
    QStringList inside;   // long enough to be found inside a composed text
    QStringList prefixes; // the fixed start of a "%1" pattern
};

Foreign foreignTo(const QString& code, const QStringList& codes) {
    const QSet<QString> own = fileValues(code);
    QSet<QString> ownPrefixes;
    for (const QString& v : own)
        if (v.contains("%1"))
            ownPrefixes.insert(v.left(v.indexOf("%1")).trimmed());
    Foreign f;
    for (const QString& other : codes) {
        if (other == code)
            continue;
        for (const QString& v : fileValues(other)) {
            if (own.contains(v) || v.contains("Velmora Dazivedi"))
                continue;
            if (v.contains("%1")) {
                const QString prefix = v.left(v.indexOf("%1")).trimmed();
                if (prefix.size() >= 4 && !ownPrefixes.contains(prefix))
                    f.prefixes << prefix;
                continue;
            }
            f.exact.insert(v);
            const bool ownHasIt = std::any_of(own.cbegin(), own.cend(),
                                              [&](const QString& o) { return o.contains(v); });
            if (v.size() >= 8 && !ownHasIt)
                f.inside << v;
        }
    }
    return f;
}

// What a window shows in text: its title, captions, fields, list entries, hints and the
// lines of its text views.
QStringList shownTexts(QWidget* window) {
    QStringList texts{window->windowTitle()};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        texts << w->toolTip();
        if (auto* l = qobject_cast<QLabel*>(w))
            texts << l->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            texts << e->text();
        else if (auto* v = qobject_cast<QPlainTextEdit*>(w))
            texts << v->toPlainText().split('\n');
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            texts << withoutMnemonics(b->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            texts << g->title();
        else if (auto* c = qobject_cast<QComboBox*>(w); c && c->objectName() != "ComboBox1")
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
    }
    return texts;
}

QStringList foreignFound(const QStringList& texts, const Foreign& f) {
    QStringList found;
    for (const QString& raw : texts) {
        const QString t = raw.trimmed();
        if (t.isEmpty())
            continue;
        if (f.exact.contains(t)) {
            found << t;
            continue;
        }
        for (const QString& v : f.inside)
            if (t.contains(v)) {
                found << t + "  (holds \"" + v + "\")";
                break;
            }
        for (const QString& p : f.prefixes)
            if (t.startsWith(p)) {
                found << t + "  (starts \"" + p + "\")";
                break;
            }
    }
    return found;
}

// The texts of a question box the main window asks, read while it is open.
QStringList questionTexts(TForm1& main) {
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts << box->windowTitle();
            for (QAbstractButton* b : box->buttons())
                texts << withoutMnemonics(b->text());
            box->done(QMessageBox::No);
        }
    });
    main.prompts().askYesNo(main.languageTexts().value("Lang_Warning"), "?");
    return texts;
}

// The texts of the message box that `open` shows, read while it is open.
QStringList messageTexts(const std::function<void()>& open) {
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts << box->windowTitle() << box->text().split('\n');
            for (QAbstractButton* b : box->buttons())
                texts << withoutMnemonics(b->text());
            box->done(QMessageBox::Ok);
        }
    });
    open();
    return texts;
}

// What the progress window composes while a batch runs, from its language texts: an
// ordinary task's step and a cut task's first step.
QStringList progressTexts(const TForm2& progress) {
    vd::TickEnv env;
    env.texts = progress.texts();
    env.taskListEmpty = true;
    QStringList texts;
    for (const char* step : {"Encoding streams", "Preparing the cut"}) {
        vd::BatchState s;
        s.gauge = 40;
        vd::StepSnapshot snap;
        snap.mencoderSpeed = 25;
        snap.mencoderSize = 12;
        snap.etapeEnCours = QString::fromLatin1(step);
        vd::batchTick(s, snap, env);
        texts += QStringList(s.panels.begin(), s.panels.end());
    }
    for (const qint64 elapsed : {30, 900}) {
        vd::BatchState r;
        r.gauge = 5;
        vd::remainingTimeTick(r, elapsed, env.texts);
        texts << r.label3;
    }
    return texts;
}

// The main window describes a real clip without sound, as when the user picks it; its
// file information then holds "Unknown" and "Stereo".
void describeSilentClip(TForm1& main, const QTemporaryDir& files) {
    const QString clip = files.filePath("silent.avi");
    vdtest::makeClip(clip, {.seconds = 1.0, .audioCodec = ""});
    const TForm1::Prompts boxes = main.prompts();
    vdtest::editPrompts(main, [&](TForm1::Prompts& p) {
        p.showMessage = [](const QString& t, const QString& m) {
            ADD_FAILURE() << (t + ": " + m).toStdString();
        };
        p.askOpenFiles = [&](const QString&, const QString&, const QString&) {
            return QStringList{clip};
        };
        p.chooseAudioStream = [](const QStringList& entries) { return entries.value(0); };
    });
    main.show();
    main.FormActivate();
    QTest::mouseClick(vdtest::control<QPushButton>(main, "Button1"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main.identifying(); }, 120000));
    main.hide();
    main.setPrompts(boxes);
}

// The windows as a user meets them in the current language: the clip's file information,
// the report of a run stopped in its task, and the progress of a cut task's first step.
void showScene(const Windows& w, const QTemporaryDir& files) {
    w.fileInfo->FormActivate();
    const vd::TaskResult stopped{files.filePath("silent_Vorlin.avi"), false,
                                 "stopped before the end", false, true};
    w.report->showRunReport(1, {QString::fromLatin1(vd::kStoppedRunLine)}, {stopped}, true);
    vd::BatchState state;
    state.gauge = 12;
    state.fichier = "silent_Vorlin.avi";
    vd::StepSnapshot snap;
    snap.mencoderSpeed = 25;
    snap.mencoderSize = 1;
    snap.etapeEnCours = QStringLiteral("Preparing the cut");
    vd::TickEnv env;
    env.texts = w.progress->texts();
    env.taskListEmpty = true;
    vd::batchTick(state, snap, env);
    vd::BatchView view;
    view.caption = state.caption;
    view.label2Caption = state.label2Caption;
    view.label2Hint = state.label2Hint;
    view.label3 = state.label3;
    view.panels = state.panels;
    view.gauge = state.gauge;
    emit w.main->runner().viewChanged(view);
}

struct LanguageRun {
    QTemporaryDir root;
    std::unique_ptr<Windows> windows;
    LanguageRun() {
        qputenv("VD_STORE", root.filePath("registry.sqlite3").toUtf8());
        qputenv("XDG_CACHE_HOME", root.filePath("cache").toUtf8());
        windows = std::make_unique<Windows>(makeWindows(vd::StartRequest{}));
    }
    // The carried file of `code` put into the working folder and passed over every window.
    void apply(const QString& code) {
        const QString target = windows->session->TempRep + "/" + code + ".ini";
        QFile::remove(target);
        QFile::copy(QString(VD_LANG_DIR "/") + code + ".ini", target);
        windows->session->language = code;
        Apply_Language(windows->forLanguage(), code);
    }
};

} // namespace

TEST(TextsFit, EveryCaptionFitsItsControlInEveryLanguage) {
    LanguageRun s;
    const std::vector<Checked> controls = languageControls(*s.windows);
    ASSERT_GT(controls.size(), 80u);
    // The sample rate in words: the source's own.
    vdtest::control<QScrollBar>(*s.windows->main, "ScrollBar9")->setValue(0);

    // English first: where it does not fit, a translation may take as much room as English.
    s.apply("en");
    std::map<QWidget*, Measure> english;
    QStringList englishMisfits;
    for (const Checked& c : controls)
        if (const auto m = measure(c.control)) {
            english[c.control] = *m;
            if (!m->fits())
                englishMisfits << QString("%1 %2: needs %3 px, has %4")
                                      .arg(c.window, c.control->objectName())
                                      .arg(m->needed)
                                      .arg(m->available);
        }
    if (!englishMisfits.isEmpty())
        std::cout << "English captions that do not fit their controls:\n  "
                  << englishMisfits.join("\n  ").toStdString() << "\n";

    GlyphCoverage glyphs;
    for (const QString& code : languageCodes()) {
        SCOPED_TRACE(code.toStdString());
        s.apply(code);
        for (const Checked& c : controls) {
            const auto m = measure(c.control);
            if (!m || m->fits())
                continue;
            const auto en = english.find(c.control);
            if (en != english.end() && !en->second.fits() && m->needed <= en->second.needed)
                continue;
            ADD_FAILURE() << code.toStdString() << ".ini: " << c.window.toStdString() << " "
                          << c.control->objectName().toStdString() << " \""
                          << c.control->property("text").toString().toStdString() << "\" needs "
                          << m->needed << " px, has " << m->available;
        }
        QString missing;
        for (const QString& text : passTexts(*s.windows, controls))
            for (const char32_t ch : text.toUcs4())
                if (ch > ' ' && !glyphs.covered(ch) && !missing.contains(QString::fromUcs4(&ch, 1)))
                    missing += QString::fromUcs4(&ch, 1);
        EXPECT_TRUE(missing.isEmpty())
            << code.toStdString() << ".ini uses characters no installed font can draw: \""
            << missing.toStdString()
            << "\". Install the fonts of scripts/install-deps.sh (fonts-noto-cjk, "
               "fonts-thai-tlwg, fonts-noto-core).";
    }
}

// Each window in each language shows only that language: no text another language file has
// and this one has not (English left over, French in English), whole or inside a composed
// text, in its controls, its question and message boxes and what the progress window
// composes. The windows hold what a user meets: the file information of a real clip without
// sound, the report of a stopped run, refusals worded by the core (a settings file, task
// lists that cannot be read). The time left reads
// without Latin units or arrows in a right-to-left language.
TEST(TextsFit, EveryWindowShowsOnlyItsLanguage) {
    LanguageRun s;
    const QStringList codes = languageCodes();
    ASSERT_EQ(codes.size(), 17);

    TForm1& main = *s.windows->main;
    QTemporaryDir files;
    ASSERT_NO_FATAL_FAILURE(describeSilentClip(main, files));
    const QString notSettings = files.filePath("notes.kbxe");
    QFile notes(notSettings);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("[Notes]\nfirst=1\n");
    notes.close();
    // Task lists the open button cannot read: one saved as UTF-16, one gone (an OS error).
    const QString utf16List = files.filePath("utf16.kbe");
    QFile utf16(utf16List);
    ASSERT_TRUE(utf16.open(QIODevice::WriteOnly));
    utf16.write(QByteArray("\xFF\xFEx\0", 4));
    utf16.close();
    const QStringList unreadableLists = {utf16List, files.filePath("gone.kbe")};
    QString listToOpen;
    vdtest::editPrompts(main, [&](TForm1::Prompts& p) {
        p.askOpenFile = [&](const QString&, const QString&, const QString&) { return listToOpen; };
    });

    for (const QString& code : codes) {
        SCOPED_TRACE(code.toStdString());
        s.apply(code);
        const Foreign foreign = foreignTo(code, codes);
        showScene(*s.windows, files);
        const std::pair<const char*, QWidget*> windows[] = {
            {"main", s.windows->main.get()},         {"progress", s.windows->progress.get()},
            {"streams", s.windows->streams.get()},   {"help", s.windows->help.get()},
            {"fileinfo", s.windows->fileInfo.get()}, {"report", s.windows->report.get()},
            {"picture", s.windows->picture.get()},
        };
        for (const auto& [name, window] : windows) {
            const QStringList found = foreignFound(shownTexts(window), foreign);
            EXPECT_TRUE(found.isEmpty())
                << code.toStdString() << " " << name << ":\n  " << found.join("\n  ").toStdString();
        }
        const QStringList question = questionTexts(*s.windows->main);
        ASSERT_EQ(question.size(), 3);
        EXPECT_TRUE(foreignFound(question, foreign).isEmpty())
            << question.join(" | ").toStdString();
        const QStringList refusal = messageTexts([&] { main.ReadConfig(notSettings); });
        ASSERT_GE(refusal.size(), 3);
        EXPECT_TRUE(foreignFound(refusal, foreign).isEmpty()) << refusal.join(" | ").toStdString();
        for (const QString& list : unreadableLists) {
            listToOpen = list;
            const QStringList unread = messageTexts([&] { main.openTaskList(); });
            ASSERT_GE(unread.size(), 3);
            EXPECT_TRUE(foreignFound(unread, foreign).isEmpty())
                << unread.join(" | ").toStdString();
        }
        const QStringList composed = progressTexts(*s.windows->progress);
        EXPECT_TRUE(foreignFound(composed, foreign).isEmpty())
            << composed.join(" | ").toStdString();
        if (code == "he") {
            EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
            for (const QString& left : composed.mid(composed.size() - 2))
                EXPECT_FALSE(left.contains(QRegularExpression("[A-Za-z]|-->")))
                    << left.toStdString();
        } else {
            EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        }
    }
}

// The main and help windows in each language, as pictures under the build folder.
TEST(Screenshots, MainWindowInEachLanguage) {
    LanguageRun s;
    const QString folder = QStringLiteral(VD_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    s.windows->main->show();
    for (const QString& code : languageCodes()) {
        s.apply(code);
        QApplication::processEvents();
        const QImage shot = s.windows->main->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.size(), s.windows->main->size() * shot.devicePixelRatio());
        const QString path = folder + "/main_" + code + ".png";
        EXPECT_TRUE(shot.save(path)) << path.toStdString();
        // The help window with its read-me, for the guide.
        s.windows->help->show();
        s.windows->help->loadReadme();
        QApplication::processEvents();
        EXPECT_TRUE(s.windows->help->grab().save(folder + "/help_" + code + ".png"));
        s.windows->help->hide();
    }
}

// Every window in English, German, Japanese and Hebrew, as pictures under the build folder:
// a restructuring compares them before and after.
TEST(Screenshots, EveryWindowInFourLanguages) {
    LanguageRun s;
    const QString folder = QStringLiteral(VD_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::pair<const char*, QWidget*> windows[] = {
        {"main", s.windows->main.get()},         {"progress", s.windows->progress.get()},
        {"streams", s.windows->streams.get()},   {"help", s.windows->help.get()},
        {"fileinfo", s.windows->fileInfo.get()}, {"report", s.windows->report.get()},
        {"picture", s.windows->picture.get()},
    };
    QTemporaryDir files;
    ASSERT_NO_FATAL_FAILURE(describeSilentClip(*s.windows->main, files));
    for (const char* code : {"en", "de", "ja", "he"}) {
        s.apply(code);
        showScene(*s.windows, files);
        for (const auto& [name, window] : windows) {
            window->show();
            QApplication::processEvents();
            const QString path = folder + "/window_" + name + "_" + code + ".png";
            EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
            if (window == s.windows->report.get()) {
                // The stopped run's log, one click away.
                QTest::mouseClick(s.windows->report->logButton, Qt::LeftButton);
                QApplication::processEvents();
                EXPECT_TRUE(window->grab().save(folder + "/window_report_log_" + code + ".png"));
            }
            if (window != s.windows->main.get())
                window->hide();
        }
    }
    s.windows->main->hide();
}

// Where the windows open on a real screen: the main window inside the usable area (it
// scrolls its content when the area is smaller, as with a scale factor of 2 on a
// 1280x1024 screen), every other window over it with its title bar on the screen.
TEST(Placement, EveryWindowOpensOverTheMainWindowOnTheScreen) {
    LanguageRun s;
    s.apply("en");
    TForm1& main = *s.windows->main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QRect screen = main.screen()->availableGeometry();
    const QRect mainFrame = main.frameGeometry();
    EXPECT_TRUE(screen.contains(mainFrame))
        << "screen " << screen.width() << "x" << screen.height() << ", main window at "
        << mainFrame.x() << "," << mainFrame.y() << " " << mainFrame.width() << "x"
        << mainFrame.height();
    const bool small = screen.width() < 860 || screen.height() < 640;
    EXPECT_EQ(main.findChild<QScrollArea*>("ScreenFitArea") != nullptr, small);
    if (small) {
        // Every control stays reachable: the page scrolls to the far corner.
        auto* area = main.findChild<QScrollArea*>("ScreenFitArea");
        EXPECT_EQ(area->widget()->size(), QSize(810, 578));
        EXPECT_GT(area->horizontalScrollBar()->maximum() + area->verticalScrollBar()->maximum(), 0);
        const QImage shot = main.grab().toImage();
        EXPECT_TRUE(shot.save(QStringLiteral(VD_SCREENSHOT_DIR) + "/main_scale2.png"));
    }

    const std::pair<const char*, QWidget*> windows[] = {
        {"progress", s.windows->progress.get()}, {"streams", s.windows->streams.get()},
        {"help", s.windows->help.get()},         {"fileinfo", s.windows->fileInfo.get()},
        {"report", s.windows->report.get()},     {"picture", s.windows->picture.get()},
    };
    for (const auto& [name, window] : windows) {
        SCOPED_TRACE(name);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(screen.contains(frame.topLeft())) << frame.x() << "," << frame.y();
        if (frame.width() <= screen.width() && frame.height() <= screen.height()) {
            EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y();
            // Over the main window: their centres meet unless the screen's edge is in the way.
            const QPoint wanted = mainFrame.center();
            const bool roomAround = screen
                                        .adjusted(frame.width() / 2, frame.height() / 2,
                                                  -frame.width() / 2, -frame.height() / 2)
                                        .contains(wanted);
            if (roomAround) {
                EXPECT_LE((frame.center() - wanted).manhattanLength(), 4);
            }
            EXPECT_TRUE(frame.intersects(mainFrame));
        }
        // Never the screen's top left corner when the main window is elsewhere.
        if (mainFrame.topLeft() != screen.topLeft() && frame.width() < screen.width()) {
            EXPECT_NE(frame.topLeft(), screen.topLeft());
        }
        window->hide();
    }
}
