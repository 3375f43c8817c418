/*
 * Carries one language file through the program's windows, starting at the main window and
 * reaching the others through its pointers. Each window that is there gets its controls set by
 * applyLanguage and keeps the texts in its own langTexts. Later steps borrow from windows already
 * done: the stream window takes texts read for the help window, and the report window falls back
 * on the close button of the file-information window. The order of the blocks is therefore part of
 * the result. A pointer that is null or of another class is skipped.
 */
#include "gui/dialogs/InterfaceLanguage.h"

#include "gui/app/MainWindow.h"
#include "gui/dialogs/HelpWindow.h"
#include "gui/dialogs/ReportWindow.h"
#include "gui/lang/LanguagePass.h"
#include "gui/media/FileInfoWindow.h"
#include "gui/preview/PictureWindow.h"
#include "gui/run/ProgressWindow.h"
#include "gui/subtitles/StreamWindow.h"
#include "lang/LanguageFile.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

using vd::applyLanguage;

namespace {

// Dialog filters that no language changes.
const char* const kVideoFilter =
    "Video file|*.avi;*.pva;*.nsv;*.vob;*.3gp;*.mp4;*.m4v;*.ram;*.divx;*.mpg;*.mpeg;*.qt;*.mov;"
    "*.ty;*.ogm;*.mkv;*.dv;*.m1v;*.m2v;*.dat;*.swf;*.mpe;*.264;*.vid;*.dvr-ms;*.dvrms;*.dvr;"
    "*.flv;*.ts;*.tp;*.hd;*.hdtv";
const char* const kSubtitleFilter = "Subtitle file|*.sub;*.srt;*.mds;*.ssa;*.ass";

void applySections(TForm1& main, const vd::LanguageFile& file) {
    main.setWindowTitle("Velmora Dazivedi");
    applyLanguage(&main, file, "Form1", main.langTexts, TForm1::languageFallbacks());
    // Both filters go in after the pass, so they stand whatever the pass stored under these names.
    main.langTexts.insert("OpenDialog1.Filter", kVideoFilter);
    main.langTexts.insert("OpenDialog5.Filter", kSubtitleFilter);

    if (auto* progress = qobject_cast<TForm2*>(main.Form2))
        applyLanguage(progress, file, "Form2", progress->langTexts, TForm2::languageFallbacks());

    // One window serves two sections. Both passes write into the same langTexts, so a key used in
    // both would end with the Form4 text.
    if (auto* picture = qobject_cast<TForm12*>(main.Form12)) {
        applyLanguage(picture, file, "Form3", picture->langTexts, TForm12::resizeFallbacks());
        applyLanguage(picture, file, "Form4", picture->langTexts, TForm12::cutFallbacks());
    }

    auto* stream = qobject_cast<TForm5*>(main.Form5);
    if (stream)
        applyLanguage(stream, file, "Form5", stream->langTexts, TForm5::languageFallbacks());

    if (auto* help = qobject_cast<TForm6*>(main.Form6)) {
        vd::LanguageFallbacks fallbacks = TForm6::languageFallbacks();
        // The main window had its pass above, so this tooltip is already in the new language. It
        // is used only when the help section has no dxButton2.Hint of its own.
        if (main.Button1)
            fallbacks.insert("dxButton2.Hint", main.Button1->toolTip());
        applyLanguage(help, file, "Form6", help->langTexts, fallbacks);
        // The stream window's font controls live in the help section.
        if (stream) {
            stream->Label11->setText(help->langTexts.value("Label11.Caption"));
            stream->dxButton5->setToolTip(help->langTexts.value("dxButton2.Hint"));
            stream->OpenDialog5Filter = help->langTexts.value("OpenDialog5.Filter");
            stream->OpenDialog5Title = help->langTexts.value("OpenDialog5.Title");
        }
        // The button names what a click will do, not the present state: with pictures on it reads
        // "GraphicsOff".
        const bool on = main.InterfaceGraphique;
        help->dxButton6->setText(help->langTexts.value(on ? "GraphicsOff" : "GraphicsOn"));
        help->dxButton6->setToolTip(
            help->langTexts.value(on ? "GraphicsOffHint" : "GraphicsOnHint"));
    }

    auto* info = qobject_cast<TForm7*>(main.Form7);
    if (info)
        applyLanguage(info, file, "Form7", info->langTexts, TForm7::languageFallbacks());

    if (auto* report = qobject_cast<TForm8*>(main.Form8)) {
        vd::LanguageFallbacks fallbacks = TForm8::languageFallbacks();
        // Needs the Form7 pass to be finished, or the texts borrowed here would still be those of
        // the previous language.
        if (info) {
            fallbacks.insert("dxButton5.Caption", info->dxButton5->text());
            fallbacks.insert("dxButton5.Hint", info->dxButton5->toolTip());
        }
        applyLanguage(report, file, "Form8", report->langTexts, fallbacks);
    }
}

} // namespace

bool Apply_Language(TForm1& main, const QString& code) {
    const QString path = main.TempRep + "/" + code + ".ini";
    const bool exists = QFileInfo::exists(path);
    // The pass also replaces texts whose keys it does not find, using fallbacks. Skipping it
    // without a file lets the windows keep their present language.
    if (exists)
        applySections(main, vd::LanguageFile::load(main.TempRep, code));
    main.languageApplied();
    return exists;
}
