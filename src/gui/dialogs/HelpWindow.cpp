/*
 * Builds a fixed-layout help and settings dialog and supplies the texts and language codes that go
 * with it. The constructor creates the widgets at set pixel positions and wires up the close
 * button and the fast-decode checkbox. That checkbox mirrors a stored setting: showEvent reads it
 * before the window appears, and a click writes it back. The language list fills the combo box,
 * while the fallback table pairs text keys with English strings.
 */
#include "gui/dialogs/HelpWindow.h"

#include "platform/Store.h"
#include "settings/FastDecode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The parent owns the returned frame, so callers must not delete it. The line spans x 16 to 473
// (16 + 457), the same right edge as the memo, the combo box (290 + 183) and the right-hand
// buttons (249 + 224); change these together.
QFrame* separator(QWidget* parent, const QString& name, int y) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(16, y, 457, 9);
    return f;
}

} // namespace

TForm6::TForm6(QWidget* parent) : SecondaryWindow("Form6", 490, 497, parent) {
    setWindowTitle("Aide");
    Image7 = makeBackground("Image7");
    Image8 = place(new QLabel(this), "Image8", 0, 0, 0, 0);
    // An explicit hide keeps this child invisible when Qt shows the parent window.
    Image8->hide();
    Memo1 = place(new QPlainTextEdit(this), "Memo1", 16, 16, 457, 217);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Panel2 = separator(this, "Panel2", 241);
    Label4 = label("Label4", "Changer la langue par defaut :", 16, 256, 260, 24);
    ComboBox1 = place(new QComboBox(this), "ComboBox1", 290, 254, 183, 26);
    ComboBox1->addItems(languageCodes());

    Panel3 = separator(this, "Panel3", 288);
    dxButton4 = button("dxButton4", "Add a right-click menu",
                       "Add a context menu in the Windows Explorer", 16, 304, 224, 32);
    dxButton3 =
        button("dxButton3", "Uninstall", "Delete all registry entries changed by Velmora Dazivedi",
               249, 304, 224, 32);
    dxButton5 = button("dxButton5", "Add a shortcut on your desktop", "", 16, 344, 224, 32);
    dxButton6 = button("dxButton6", "De/activate the graphical elements", "", 249, 344, 224, 32);

    Panel5 = separator(this, "Panel5", 386);
    dxButton15 = button("dxButton15", "Aide détaillée", "Lancer l'aide", 16, 404, 224, 32);
    dxButton1 = button("dxButton1", "Retour", "Fermer", 249, 448, 224, 32);
    connect(dxButton1, &QPushButton::clicked, this, &QDialog::close);

    // Centred on the close button beside it: 452 + 12 and 448 + 16 both give 464.
    dxCheckbox1 = place(new QCheckBox("Faster conversion", this), "dxCheckbox1", 16, 452, 224, 24);
    dxCheckbox1->setToolTip("Decode and filter only what the small screen shows");
    // Uses clicked rather than toggled because clicked ignores setChecked, so the refresh in
    // showEvent doesn't write the setting back.
    connect(dxCheckbox1, &QCheckBox::clicked, this, [](bool on) {
        vd::Store store;
        vd::storeFastDecodeChoice(store, on);
    });
}

void TForm6::showEvent(QShowEvent* e) {
    const vd::Store store;
    // Reread on each show, so a reused window picks up a choice changed elsewhere since it was
    // last open.
    dxCheckbox1->setChecked(vd::fastDecodeChoice(store));
    SecondaryWindow::showEvent(e);
}

// Order sets the combo box index, for example "en" is 3, so inserting a code shifts those after
// it.
QStringList TForm6::languageCodes() {
    return {"cz", "de", "du", "en",    "es", "fr", "he",   "hu", "it",
            "ja", "ko", "pt", "pt_br", "ru", "sr", "test", "th", "tr"};
}

// In the dxButton and dxCheckbox1 keys, the part before the dot repeats the object name given in
// the constructor; keep both in step when renaming.
vd::LanguageFallbacks TForm6::languageFallbacks() {
    return {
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
