/*
 * Builds the program's windows around one session and ties them together with raw pointers and
 * callbacks. makeWindows() creates the session, then the main window that refers to it, then the
 * others, and hands each what it needs; applyStartLanguage() then runs the first language pass.
 * The Windows struct owns the objects, while the sets given by forLanguage() and forPictures()
 * borrow them and must not outlive it. The help window's callbacks hold such sets, which stay
 * valid when the struct is moved because the objects keep their addresses.
 */
#include "gui/app/Windows.h"

#include "gui/app/MainWindow.h"
#include "gui/help/HelpWindow.h"
#include "gui/media/FileInfoWindow.h"
#include "gui/picture/PictureWindow.h"
#include "gui/run/ProgressWindow.h"
#include "gui/run/ReportWindow.h"
#include "gui/subtitles/StreamWindow.h"
#include "lang/LanguageFile.h"
#include "session/Session.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

// A picture of a window shown, or cleared and hidden; a picture that holds other controls
// stays, as they would go with it.
void showPicture(QWidget* window, const char* name, const QString& file, bool on) {
    // A null window or an unknown label name is passed over quietly.
    auto* picture = window ? window->findChild<QLabel*>(name) : nullptr;
    if (!picture)
        return;
    picture->clear();
    if (on)
        picture->setPixmap(QPixmap(file));
    const bool holdsControls =
        !picture->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
    picture->setVisible(on || holdsControls);
}

} // namespace

// Defaulted here, where the window types are complete: unique_ptr cannot delete a class that the
// header merely forward-declares.
Windows::Windows() = default;
Windows::Windows(Windows&&) noexcept = default;
Windows::~Windows() = default;

LanguageWindows Windows::forLanguage() const {
    LanguageWindows l;
    l.session = session.get();
    // The callbacks capture the main window itself, not this struct, so a move of Windows does not
    // break them.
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

PictureWindows Windows::forPictures() const {
    return {session.get(), main.get(),     progress.get(), streams.get(),
            help.get(),    fileInfo.get(), report.get()};
}

// The session, main, streams, help and fileInfo pointers must be set, as they are dereferenced
// here; progress and report go through showPicture(), which accepts null.
void showPictures(const PictureWindows& w, bool on) {
    const QString folder = w.session->TempRep + "/";
    w.main->showPictures(on);
    showPicture(w.progress, "Image1", folder + "Fond.jpg", on);
    showPicture(w.streams, "Image1", folder + "Fond.jpg", on);
    // Its texts stand on the dark picture when there is one.
    w.streams->setStyleSheet(on ? "QLabel, QCheckBox { color: #f2f5fa; }" : "");
    w.help->showPictures(on);
    showPicture(w.report, "Image1", folder + "Fond.jpg", on);
    const struct {
        const char* name;
        const char* file;
    } info[] = {{"Image17", "Fond.jpg"},
                {"Image20", "Form7_glassy1.jpg"},
                {"Image19", "Form7_glassy2.jpg"},
                {"Image18", "Form7_glassy3.jpg"}};
    for (const auto& p : info)
        showPicture(w.fileInfo, p.name, folder + p.file, on);
    const QString face = on ? QStringLiteral("white") : QStringLiteral("palette(button)");
    // The name test leaves out group boxes whose objectName does not begin with "GroupBox"; they
    // keep their style.
    for (QGroupBox* g : w.fileInfo->findChildren<QGroupBox*>())
        if (g->objectName().startsWith("GroupBox"))
            g->setStyleSheet("QGroupBox { background: " + face + "; }");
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
    // The main window is destroyed before this one, so a QPointer is captured: it turns null then,
    // and the source reads as empty.
    w.fileInfo->currentSource = [main = QPointer<TForm1>(w.main.get())] {
        const auto* source = main ? qobject_cast<QLineEdit*>(main->namedControl("Edit1")) : nullptr;
        return source ? source->text() : QString();
    };
    w.streams->attachSession(*w.session);
    w.main->setRunWindows(w.progress.get(), w.report.get());
    w.main->setOtherWindows(w.help.get(), w.fileInfo.get(), w.streams.get(), w.picture.get());

    TForm6::Links links;
    links.session = w.session.get();
    // The sets must be taken here, after the last window exists: an earlier copy would hold null
    // pointers.
    links.language = [l = w.forLanguage()](const QString& code) { Apply_Language(l, code); };
    links.pictures = [p = w.forPictures()](bool on) { showPictures(p, on); };
    // findText() gives -1 for an encoding the list lacks, and that index leaves the combo box
    // without a selection.
    links.subtitleCodePage = [session = w.session.get(), streams = w.streams.get()] {
        streams->codePageCombo->setCurrentIndex(
            streams->codePageCombo->findText(session->encoding));
    };
    links.closed = [main = w.main.get()] { main->MAJBar(); };
    links.endProgram = [main = w.main.get()] { main->close(); };
    w.help->setLinks(links);
    w.help->showPicturesWhenShown(w.session->showPictures);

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
