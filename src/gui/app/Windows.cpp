#include "gui/app/Windows.h"

#include "gui/app/MainWindow.h"
#include "gui/dialogs/HelpWindow.h"
#include "gui/dialogs/ReportWindow.h"
#include "gui/media/FileInfoWindow.h"
#include "gui/preview/PictureWindow.h"
#include "gui/run/ProgressWindow.h"
#include "gui/subtitles/StreamWindow.h"
#include "lang/LanguageFile.h"
#include "session/Session.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

Windows::Windows() = default;
Windows::Windows(Windows&&) noexcept = default;
Windows::~Windows() = default;

LanguageWindows Windows::forLanguage() const {
    LanguageWindows l;
    l.session = session.get();
    if (TForm1* m = main.get()) {
        l.main = m;
        l.mainTexts = &m->languageTexts();
        l.mainFallbacks = TForm1::languageFallbacks();
        l.mainApplied = [m] { m->languageApplied(); };
        l.browseHint = [m] {
            const QWidget* browse = m->namedControl("Button1");
            return browse ? browse->toolTip() : QString();
        };
    }
    l.progress = progress.get();
    l.picture = picture.get();
    l.streams = streams.get();
    l.help = help.get();
    l.fileInfo = fileInfo.get();
    l.report = report.get();
    return l;
}

Windows makeWindows(const vd::StartRequest& request) {
    Windows w;
    w.session = std::make_unique<vd::Session>();
    w.main = std::make_unique<TForm1>(request, *w.session);
    w.progress = std::make_unique<TForm2>();
    w.help = std::make_unique<TForm6>();
    w.fileInfo = std::make_unique<TForm7>();
    w.streams = std::make_unique<TForm5>();
    w.report = std::make_unique<TForm8>();
    w.picture = std::make_unique<TForm12>();
    for (SecondaryWindow* s : std::initializer_list<SecondaryWindow*>{
             w.progress.get(), w.help.get(), w.fileInfo.get(), w.streams.get(), w.report.get(),
             w.picture.get()}) {
        s->setMainWindow(w.main.get());
        s->setSession(w.session.get());
    }
    w.fileInfo->currentSource = [main = QPointer<TForm1>(w.main.get())] {
        const auto* source = main ? qobject_cast<QLineEdit*>(main->namedControl("Edit1")) : nullptr;
        return source ? source->text() : QString();
    };
    w.streams->attachSession(*w.session);
    w.main->setRunWindows(w.progress.get(), w.report.get());
    w.main->setOtherWindows(w.help.get(), w.fileInfo.get(), w.streams.get(), w.picture.get());

    return w;
}

void applyStartLanguage(Windows& w) {
    if (w.main->playOnly() || w.main->startAborted())
        return;
    vd::Session& s = *w.session;
    s.language = vd::startupLanguage(s.store());
    // Only English is sure to be carried; another language without its file reads it.
    const bool haveFile = QFileInfo::exists(s.TempRep + "/" + s.language + ".ini");
    Apply_Language(w.forLanguage(), haveFile ? s.language : QStringLiteral("en"));
}
