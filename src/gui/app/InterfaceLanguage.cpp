#include "gui/app/InterfaceLanguage.h"

#include "gui/help/HelpWindow.h"
#include "gui/lang/LanguagePass.h"
#include "gui/media/FileInfoWindow.h"
#include "gui/picture/PictureWindow.h"
#include "gui/run/ProgressWindow.h"
#include "gui/run/ReportWindow.h"
#include "gui/subtitles/StreamWindow.h"
#include "gui/widgets/MirrorPass.h"
#include "lang/LanguageChoice.h"
#include "lang/LanguageFile.h"
#include "session/Session.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTranslator>

using vd::applyLanguage;

namespace {

// Dialog filters that no language changes.
const char* const kVideoFilter =
    "Video file|*.avi;*.pva;*.nsv;*.vob;*.3gp;*.mp4;*.m4v;*.ram;*.divx;*.mpg;*.mpeg;*.qt;*.mov;"
    "*.ty;*.ogm;*.mkv;*.dv;*.m1v;*.m2v;*.dat;*.swf;*.mpe;*.264;*.vid;*.dvr-ms;*.dvrms;*.dvr;"
    "*.flv;*.ts;*.tp;*.hd;*.hdtv";
const char* const kSubtitleFilter = "Subtitle file|*.sub;*.srt;*.mds;*.ssa;*.ass";

void applySections(const LanguageWindows& w, const vd::LanguageFile& file) {
    if (w.main && w.mainTexts) {
        w.main->setWindowTitle("Velmora Dazivedi");
        applyLanguage(w.main, file, "Form1", *w.mainTexts, w.mainFallbacks);
        // Inserted after the pass, because insert replaces the value of an existing key: whatever
        // filter the pass left there gives way to the fixed one.
        w.mainTexts->insert("OpenDialog1.Filter", kVideoFilter);
        w.mainTexts->insert("OpenDialog5.Filter", kSubtitleFilter);
    }

    if (auto* progress = w.progress)
        applyLanguage(progress, file, "Form2", progress->langTexts, TForm2::languageFallbacks());

    if (auto* picture = w.picture) {
        applyLanguage(picture, file, "Form3", picture->langTexts, TForm12::resizeFallbacks());
        applyLanguage(picture, file, "Form4", picture->langTexts, TForm12::cutFallbacks());
        // Each opening sets the title of its mode; until then it reads as the resize one.
        if (!picture->isVisible())
            picture->setWindowTitle(picture->langTexts.value("Lang_ResizeVideo"));
    }

    auto* stream = w.streams;
    if (stream)
        applyLanguage(stream, file, "Form5", stream->langTexts, TForm5::languageFallbacks());

    if (auto* help = w.help) {
        vd::LanguageFallbacks fallbacks = TForm6::languageFallbacks();
        // Asked for here rather than up front, so that the hint is read after the main window's
        // own pass above.
        if (w.browseHint)
            fallbacks.insert("dxButton2.Hint", w.browseHint());
        applyLanguage(help, file, "Form6", help->langTexts, fallbacks);
        // The stream window's font controls live in the help section.
        if (stream) {
            // These values come out of help->langTexts, so they can be copied only after the Form6
            // pass has run.
            stream->fontCaption->setText(help->langTexts.value("Label11.Caption"));
            stream->browseFontButton->setToolTip(help->langTexts.value("dxButton2.Hint"));
            stream->OpenDialog5Filter = help->langTexts.value("OpenDialog5.Filter");
            stream->OpenDialog5Title = help->langTexts.value("OpenDialog5.Title");
        }
        help->showGraphicsState();
    }

    auto* info = w.fileInfo;
    if (info)
        applyLanguage(info, file, "Form7", info->langTexts, TForm7::languageFallbacks());

    if (auto* report = w.report) {
        vd::LanguageFallbacks fallbacks = TForm8::languageFallbacks();
        // The report's close button borrows the caption and hint of the information window's
        // button. That window must therefore have had its pass already; without it the report's
        // own fallbacks stay.
        if (info) {
            fallbacks.insert("dxButton5.Caption", info->closeButton->text());
            fallbacks.insert("dxButton5.Hint", info->closeButton->toolTip());
        }
        applyLanguage(report, file, "Form8", report->langTexts, fallbacks);
    }
}

// Qt's name for the languages whose codes differ from ours; Qt carries no Portuguese of
// Portugal, Serbian or Thai.
QString qtLanguage(const QString& code) {
    static const QHash<QString, QString> names = {{"cz", "cs"}, {"du", "nl"}, {"pt_br", "pt_BR"},
                                                  {"pt", ""},   {"sr", ""},   {"th", ""}};
    return names.contains(code) ? names.value(code) : code;
}

} // namespace

void useQtTranslations(const QString& code) {
    // A change of translator posts a language-change event to every widget, and a message
    // box that receives it puts Qt's words back on the buttons we named: deliver the events
    // now, before any box opens.
    struct Deliver {
        ~Deliver() { QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange); }
    } deliver;
    static QTranslator* installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    const QString name = qtLanguage(code);
    if (name.isEmpty() || name == "en")
        return;
    auto* translator = new QTranslator;
    if (translator->load("qtbase_" + name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator))
        installed = translator;
    else
        delete translator;
}

bool Apply_Language(const LanguageWindows& windows, const QString& code) {
    const QString folder = windows.session ? windows.session->TempRep : QString();
    const bool exists = QFileInfo::exists(folder + "/" + code + ".ini");
    if (exists) {
        // Hebrew mirrors the windows; every other language reads left to right.
        QGuiApplication::setLayoutDirection(vd::isRightToLeft(code) ? Qt::RightToLeft
                                                                    : Qt::LeftToRight);
        useQtTranslations(code);
        applySections(windows, vd::LanguageFile::load(folder, code));
    }
    if (windows.mainApplied)
        windows.mainApplied();
    // The controls at fixed places follow the direction; Qt's layouts have already.
    for (QWidget* w : std::initializer_list<QWidget*>{
             windows.main, windows.progress, windows.picture, windows.streams, windows.help,
             windows.fileInfo, windows.report})
        vd::mirrorWhenShown(w);
    return exists;
}
