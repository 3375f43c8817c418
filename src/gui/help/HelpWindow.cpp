/*
 * Lays out its controls at fixed coordinates and turns their clicks into calls on the vd helpers
 * and on the callbacks in links_. The state it shares with the rest of the program is the session
 * behind links_.session, whose language and showPictures it changes. Handlers that need the
 * session return early without one, so setLinks belongs before the first showing. Showing the
 * window refreshes the speed box, the read-me and the selected language, while button captions
 * come from langTexts or from the fallbacks through text().
 */
#include "gui/help/HelpWindow.h"

#include "desktop/FileManagerEntries.h"
#include "gui/platform/Desktop.h"
#include "lang/LanguageChoice.h"
#include "platform/Store.h"
#include "session/Session.h"
#include "settings/FastDecode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The parent owns the frame. Only the height varies between separators, so x, width and thickness
// are kept here.
QFrame* separator(QWidget* parent, const QString& name, int y) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(16, y, 457, 9);
    return f;
}

} // namespace

// The object names given here are what applyLanguage looks controls up by: "dxButton4" receives
// the text of the key "dxButton4.Caption". Renaming one cuts it off from its translation, and the
// caption written here then stays.
TForm6::TForm6(QWidget* parent) : SecondaryWindow("Form6", 490, 497, parent) {
    setWindowTitle("Aide");
    backgroundPicture = makeBackground("Image7");
    // Qt stacks later children above earlier ones. This picture covers y 8 to 308, which includes
    // the read-me and the language row, so it has to be created before them or it would hide them.
    glassPicture = place(new QLabel(this), "Image8", 15, 8, 460, 300);
    glassPicture->setScaledContents(true);
    glassPicture->hide();
    readmeText = place(new QPlainTextEdit(this), "Memo1", 16, 16, 457, 217);
    readmeText->setReadOnly(true);
    readmeText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    readmeSeparator = separator(this, "Panel2", 241);
    languageCaption = label("Label4", "Changer la langue par defaut :", 16, 256, 260, 24);
    languageCombo = place(new QComboBox(this), "ComboBox1", 290, 254, 183, 26);
    // Each language by its own name; the entries carry the codes that are stored.
    for (const QString& code : languageCodes())
        languageCombo->addItem(vd::languageName(code), code);

    languageSeparator = separator(this, "Panel3", 288);
    fileManagerButton = button("dxButton4", "Add a right-click menu",
                               "Add a context menu in the Windows Explorer", 16, 304, 224, 32);
    uninstallButton =
        button("dxButton3", "Uninstall", "Delete all registry entries changed by Velmora Dazivedi",
               249, 304, 224, 32);
    desktopShortcutButton =
        button("dxButton5", "Add a shortcut on your desktop", "", 16, 344, 224, 32);
    graphicsButton =
        button("dxButton6", "De/activate the graphical elements", "", 249, 344, 224, 32);

    actionsSeparator = separator(this, "Panel5", 386);
    guideButton = button("dxButton15", "Aide détaillée", "Lancer l'aide", 16, 404, 224, 32);
    backButton = button("dxButton1", "Retour", "Fermer", 249, 448, 224, 32);
    backButton->setDefault(true); // Enter closes, as Escape does

    // The OK text is looked up when the box opens, so it follows a language changed meanwhile.
    // exec() returns only after the user closes the box, and cleanUp counts on that wait before it
    // goes on to the desktop files.
    showMessage = [this](const QString& title, const QString& message) {
        QMessageBox box(QMessageBox::Information, title, message, QMessageBox::Ok, this);
        box.button(QMessageBox::Ok)->setText(text("Lang_ButtonOK"));
        box.exec();
    };
    openDocument = [](const QString& path) { vd::ShellOpen(path); };

    connect(backButton, &QPushButton::clicked, this, &QDialog::close);
    // Only a choice of the user changes the language, not the selection made on showing.
    connect(languageCombo, &QComboBox::activated, this, [this] { languageChanged(); });
    connect(fileManagerButton, &QPushButton::clicked, this, &TForm6::addFileManagerActions);
    connect(uninstallButton, &QPushButton::clicked, this, &TForm6::cleanUp);
    connect(desktopShortcutButton, &QPushButton::clicked, this, &TForm6::addDesktopShortcut);
    connect(graphicsButton, &QPushButton::clicked, this, &TForm6::switchGraphics);
    connect(guideButton, &QPushButton::clicked, this, &TForm6::openGuide);

    fastDecodeCheck =
        place(new QCheckBox("Faster conversion", this), "dxCheckbox1", 16, 452, 224, 24);
    fastDecodeCheck->setToolTip("Decode and filter only what the small screen shows");
    // clicked reports the user's action only. The setChecked in showEvent emits toggled but not
    // clicked, so showing the window does not write the choice back. The store is opened just for
    // this write, which therefore works without a session.
    connect(fastDecodeCheck, &QCheckBox::clicked, this, [](bool on) {
        vd::Store store;
        vd::storeFastDecodeChoice(store, on);
    });
}

QStringList TForm6::languageCodes() {
    return vd::interfaceLanguages();
}

// Keys are matched with exact case. Those that sectionKeys does not list for "form6", such as
// "Lang_ButtonOK" and "dxCheckbox1.Caption", are still read from the language file when this table
// is handed to applyLanguage, because it appends unknown fallback keys to its list.
vd::LanguageFallbacks TForm6::languageFallbacks() {
    return {
        {"Lang_ButtonOK", "OK"},
        {"dxButton3.Caption", "Uninstall"},
        {"dxButton3.Hint", "Delete all registry entries changed by Velmora Dazivedi"},
        {"dxButton4.Caption", "Add a right-click menu"},
        {"dxButton4.Hint", "Add a context menu in the file manager"},
        {"dxButton5.Caption", "Add a shortcut on your desktop"},
        {"dxButton5.Hint", "Put a Velmora Dazivedi launcher on your desktop"},
        {"dxButton15.Caption", "Detailed help"},
        {"dxButton15.Hint", "Open the detailed guide"},
        {"Label11.Caption", "Choose your subtitles font :"},
        {"OperationDoneSuccessfully", "Operation successfully done !"},
        {"EncodeWithKBXE", "Encode with Velmora Dazivedi"},
        {"PlayWithKBXE", "Play with Velmora Dazivedi"},
        {"OpenDialog5.Filter", "Font file|*.ttf"},
        {"OpenDialog5.Title", "Select a font file"},
        {"GraphicsOn", "Set graphics on"},
        {"GraphicsOnHint", "Show the background pictures of the windows"},
        {"GraphicsOff", "Set graphics off"},
        {"GraphicsOffHint", "Hide the background pictures of the windows"},
        {"dxCheckbox1.Caption", "Faster conversion"},
        {"dxCheckbox1.Hint", "Decode and filter only what the small screen shows"},
    };
}

// A text left by the pass wins even when it is empty; the fallback serves only a key that
// langTexts lacks. Before a pass, "GraphicsOn" gives "Set graphics on", and a key in neither table
// gives an empty string.
QString TForm6::text(const QString& key) const {
    const auto it = langTexts.constFind(key);
    if (it != langTexts.constEnd())
        return *it;
    // Built at the first call that needs it and shared by later ones.
    static const vd::LanguageFallbacks fallbacks = languageFallbacks();
    return fallbacks.value(key);
}

QString TForm6::workFolder() const {
    return links_.session ? links_.session->TempRep : QString();
}

void TForm6::showPicturesWhenShown(bool on) {
    // The optional tells "nothing pending" from "pending, off". A direct showPictures call before
    // the first showing clears it, so the later explicit choice is not overwritten.
    picturesOnShow_ = on;
}

void TForm6::showEvent(QShowEvent* e) {
    // The value is passed as a copy, so showPictures may reset the optional while it runs. The
    // next showing finds it empty and leaves the pictures alone.
    if (picturesOnShow_)
        showPictures(*picturesOnShow_);
    SecondaryWindow::showEvent(e);
    fastDecodeCheck->setChecked(vd::fastDecodeChoice(vd::Store()));
    loadReadme();
    // Selecting by code does not emit activated, so languageChanged is not run from here. A
    // session language missing from the list gives index -1 and the selection stays as it was.
    if (links_.session && languageCombo->currentData().toString() != links_.session->language) {
        const int i = languageCombo->findData(links_.session->language);
        if (i >= 0)
            languageCombo->setCurrentIndex(i);
    }
}

// When the whole program is closing, neither the closed callback nor the base handling runs.
void TForm6::windowClosed() {
    if (mainWindowClosing())
        return;
    if (links_.closed)
        links_.closed();
    SecondaryWindow::windowClosed();
}

void TForm6::loadReadme() {
    if (!links_.session)
        return;
    readmeText->setPlainText(
        vd::loadReadme(workFolder(), links_.session->language, vd::versionText()));
}

// The session's language has to change first: the store call, the callback and loadReadme take it
// from there.
void TForm6::languageChanged() {
    if (!links_.session)
        return;
    vd::Session& s = *links_.session;
    s.language = languageCombo->currentData().toString();
    vd::storeLanguageChoice(s.store(), s.language, vd::versionText());
    if (links_.language)
        links_.language(s.language);
    // The read-me is a document of its own and not one of the pass's texts, so it is loaded again
    // separately.
    loadReadme();
    // The translators' copy is made after the pass: the first pass for "test" finds no file.
    if (s.language == "test")
        vd::makeTestLanguageCopy(workFolder());
    // The subtitle code page is the user's choice: another interface language leaves it.
}

void TForm6::addFileManagerActions() {
    vd::addFileManagerVerbs(text("EncodeWithKBXE"), text("PlayWithKBXE"), vd::programPath());
    showMessage("Velmora Dazivedi", text("OperationDoneSuccessfully"));
}

// The mark in Uninstall is set before endProgram can run, since the closing main window acts on
// it. The program keys can be deleted only through a session's store; the other steps go on
// without one.
void TForm6::cleanUp() {
    Uninstall = "Oui";
    vd::removeFileManagerVerbs(text("EncodeWithKBXE"), text("PlayWithKBXE"));
    if (links_.session)
        vd::deleteProgramKeys(links_.session->store());
    showMessage("Velmora Dazivedi", text("OperationDoneSuccessfully"));
    // endProgram is called inside the callback, after the old desktop files are handled. Called
    // after findDesktopFolder instead, it would not be tied to the folder having been delivered.
    vd::findDesktopFolder(this, [this](const QString& desktop) {
        vd::removeOldDesktopFiles(desktop);
        if (links_.endProgram)
            links_.endProgram();
    });
}

void TForm6::addDesktopShortcut() {
    vd::findDesktopFolder(this, [](const QString& desktop) {
        // mkpath creates the folder with its parents and also succeeds when it already exists.
        QDir().mkpath(desktop);
        vd::CreateShortcut(vd::programPath(), "", desktop + "/Velmora Dazivedi", "Velmora Dazivedi",
                           "", "", 0);
    });
}

// The session is flipped first, then the store, the button and the other windows follow it. From
// true, the store gets 0, the button offers "Set graphics on" and the callback receives false.
// With a closed store the change lives in the session only. This window's own pictures are not
// touched here but left to the callback.
void TForm6::switchGraphics() {
    if (!links_.session)
        return;
    vd::Session& s = *links_.session;
    s.showPictures = !s.showPictures;
    if (s.store().isOpen())
        s.store().writeInt(vd::kProgramKey, "InterfaceGraphique", s.showPictures ? 1 : 0);
    showGraphicsState();
    if (links_.pictures)
        links_.pictures(s.showPictures);
}

void TForm6::openGuide() {
    openDocument(workFolder() + "/Guide.html");
}

void TForm6::showPictures(bool on) {
    picturesOnShow_.reset();
    // Cleared in both cases, so switching off also lets go of the loaded images.
    backgroundPicture->clear();
    glassPicture->clear();
    if (on) {
        backgroundPicture->setPixmap(QPixmap(workFolder() + "/Fond.jpg"));
        glassPicture->setPixmap(QPixmap(workFolder() + "/Form6_glassy.jpg"));
    }
    backgroundPicture->setVisible(on);
    glassPicture->setVisible(on);
    // The language caption and the speed box stand on the dark pictures when they are shown.
    const QString light = on && !backgroundPicture->pixmap().isNull() ? "color: #f2f5fa;" : "";
    languageCaption->setStyleSheet(light);
    fastDecodeCheck->setStyleSheet(light);
}

// The button names what a click will do, not the present state: with pictures on it reads "Set
// graphics off". No session counts as on.
void TForm6::showGraphicsState() {
    const bool on = !links_.session || links_.session->showPictures;
    graphicsButton->setText(text(on ? "GraphicsOff" : "GraphicsOn"));
    graphicsButton->setToolTip(text(on ? "GraphicsOffHint" : "GraphicsOnHint"));
}
