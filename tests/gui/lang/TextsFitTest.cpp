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
#include "support/QtApplicationEnv.h"

#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>
#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextStream>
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
    add(w.main.get(), "main",
        captionControls("Form1") + QStringList{"Label27", "Label7", "Label14"});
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

// Every window in English, as pictures under the build folder: a restructuring compares them
// before and after.
TEST(Screenshots, EveryWindowInEnglish) {
    LanguageRun s;
    const QString folder = QStringLiteral(VD_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    s.apply("en");
    const std::pair<const char*, QWidget*> windows[] = {
        {"main", s.windows->main.get()},         {"progress", s.windows->progress.get()},
        {"streams", s.windows->streams.get()},   {"help", s.windows->help.get()},
        {"fileinfo", s.windows->fileInfo.get()}, {"report", s.windows->report.get()},
        {"picture", s.windows->picture.get()},
    };
    for (const auto& [name, window] : windows) {
        window->show();
        QApplication::processEvents();
        const QString path = folder + "/window_" + name + ".png";
        EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
        window->hide();
    }
}
