// The main window's controls: geometry, built-in (French) captions and connections.
#include "gui/app/DeferredIcon.h"
#include "gui/app/MainWindow.h"
#include "gui/app/OptionControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace {

using V = vd::OptionValues;

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
              int h = 16) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    return l;
}

vd::ClickLabel* clickLabel(QWidget* parent, const char* name, const QString& text, int x, int y,
                           int w, int h) {
    auto* l = new vd::ClickLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& hint,
                    int x, int y, int w, int h = 26) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setGeometry(x, y, w, h);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

QPushButton* iconButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                        const QString& hint, int x, int y, int size) {
    QPushButton* b = button(parent, name, QString(), hint, x, y, size, size);
    b->setIcon(deferredStandardIcon(icon));
    b->setIconSize(QSize(size - 10, size - 10));
    return b;
}

// The slider of an option: its name, range and start position are the option's.
QScrollBar* slider(QWidget* parent, int vd::OptionValues::*option, Qt::Orientation o, int x, int y,
                   int w, int h) {
    const vd::OptionRow& row = vd::optionRow(option);
    auto* s = new QScrollBar(o, parent);
    s->setObjectName(vd::optionControlName(row.name));
    s->setRange(row.minimum, row.maximum);
    s->setValue(row.start);
    s->setPageStep(o == Qt::Horizontal ? qMax(1, (row.maximum - row.minimum) / 8) : 1);
    s->setGeometry(x, y, w, h);
    return s;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->setGeometry(x, y, w, 20);
    return c;
}

QFrame* backdrop(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setGeometry(x, y, w, h);
    f->setStyleSheet(QString("QFrame#%1 { background: rgba(255, 255, 255, 205);"
                             " border: 1px solid rgba(50, 70, 110, 130); border-radius: 7px; }")
                         .arg(name));
    return f;
}

QLabel* title(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
    QLabel* l = label(parent, name, text, x, y, w, 18);
    l->setStyleSheet("color: #1b2f5c; font-weight: bold; font-size: 12px;");
    return l;
}

QLabel* value(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
    QLabel* l = label(parent, name, text, x, y, w);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setStyleSheet("color: #0d3a7a; font-weight: bold;");
    return l;
}

} // namespace

void TForm1::buildControls() {
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);

    Image1 = label(this, "Image1", QString(), 0, 0, 810, 558);
    Image1->setScaledContents(true);

    Shape1 = backdrop(this, "Shape1", 6, 4, 380, 46);
    Shape2 = backdrop(this, "Shape2", 6, 53, 380, 46);
    Shape3 = backdrop(this, "Shape3", 6, 102, 380, 272);
    Shape5 = backdrop(this, "Shape5", 6, 378, 380, 92);
    Shape4 = backdrop(this, "Shape4", 388, 4, 414, 444);

    // 1 - source
    Label3 = title(this, "Label3", "1  -  Fichier a compresser :", 14, 7, 360);
    Edit4 = new QLineEdit(this);
    Edit4->setObjectName("Edit4");
    Edit4->setReadOnly(true);
    Edit4->setGeometry(14, 26, 258, 20);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->hide();
    Button1 = iconButton(this, "Button1", QStyle::SP_DirOpenIcon, "Parcourir", 276, 24, 24);
    dxButton21 =
        iconButton(this, "dxButton21", QStyle::SP_FileDialogDetailedView, "Subtitles", 316, 24, 24);
    dxButton17 =
        iconButton(this, "dxButton17", QStyle::SP_MessageBoxInformation, "Info", 344, 24, 24);
    dxButton21->setEnabled(false);
    dxButton17->setEnabled(false);

    // 2 - destination
    Label2 = title(this, "Label2", "2  -  Fichier de destination :", 14, 56, 360);
    Edit5 = new QLineEdit(this);
    Edit5->setObjectName("Edit5");
    Edit5->setReadOnly(true);
    Edit5->setGeometry(14, 75, 258, 20);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    Edit2->hide();
    dxButton2 =
        iconButton(this, "dxButton2", QStyle::SP_DialogSaveButton, "Parcourir", 276, 73, 24);

    // 3 - output options
    Label16 = title(this, "Label16", "3  -  Options du format de sortie  (\"AVI\")", 14, 105, 360);
    Label4 = label(this, "Label4", "Qualite video :", 16, 126, 104);
    ScrollBar1 = slider(this, &V::videoQuality, Qt::Horizontal, 122, 126, 214, 16);
    Label5 = value(this, "Label5", QString::number(ScrollBar1->value()), 340, 126, 30);
    Label12 = label(this, "Label12", "Qualite audio :", 16, 148, 104);
    ScrollBar4 = slider(this, &V::audioQuality, Qt::Horizontal, 122, 148, 214, 16);
    Label13 = value(this, "Label13", QString::number(ScrollBar4->value()), 340, 148, 30);
    Label7 = label(this, "Label7", "Taille de la video : 320x240", 16, 169, 236);
    dxButton6 = button(this, "dxButton6", "Changer", QString(), 262, 166, 112, 22);

    Label8 = label(this, "Label8", QString(), 16, 198, 360);
    Label8->setStyleSheet("color: #7a1010; font-weight: bold;");
    label8Left_ = Label8->x();

    // Picture adjustment rows; the advanced audio panel slides over them.
    const int sx = 122, sw = 180, vx = 304; // within the 357 pixels of the audio panel
    Label10 = label(this, "Label10", "Lumiere : +", 16, 214, 104);
    ScrollBar2 = slider(this, &V::brightness, Qt::Horizontal, sx, 214, sw, 16);
    Label9 = value(this, "Label9", QString::number(ScrollBar2->value()), vx + 8, 214, 28);
    Label11 = label(this, "Label11", "%", vx + 38, 214, 14);
    Label19 = label(this, "Label19", "Volume : +", 16, 238, 104);
    label19Left_ = Label19->x();
    ScrollBar5 = slider(this, &V::volume, Qt::Horizontal, sx, 238, sw, 16);
    Label18 = value(this, "Label18", QString::number(ScrollBar5->value()), vx + 8, 238, 28);
    Label20 = label(this, "Label20", "%", vx + 38, 238, 14);
    Label22 = label(this, "Label22", "Couleurs :", 16, 262, 104);
    ScrollBar6 = slider(this, &V::saturation, Qt::Horizontal, sx, 262, sw, 16);
    Label29 = value(this, "Label29", "+", vx, 262, 10);
    Label21 = value(this, "Label21", "0", vx + 8, 262, 28);
    Label23 = label(this, "Label23", "%", vx + 38, 262, 14);
    Label24 = label(this, "Label24", "Contrast :", 16, 286, 104);
    ScrollBar7 = slider(this, &V::contrast, Qt::Horizontal, sx, 286, sw, 16);
    Label31 = value(this, "Label31", "+", vx, 286, 10);
    Label25 = value(this, "Label25", QString::number(ScrollBar7->value()), vx + 8, 286, 28);
    Label26 = label(this, "Label26", "%", vx + 38, 286, 14);

    Panel8 = new QFrame(this);
    Panel8->setObjectName("Panel8");
    Panel8->setGeometry(-346, 207, 357, 100);
    Panel8->setStyleSheet("QFrame#Panel8 { background: #e6ecf6; border: 1px solid #7f93b8; }");
    ScrollBar9 = slider(Panel8, &V::audioFrequency, Qt::Vertical, 16, 8, 16, 84);
    StaticText1 = value(Panel8, "StaticText1", "44100", 36, 42, 50);
    Label32 = label(Panel8, "Label32", "Hz", 90, 42, 24);
    ScrollBar8 = slider(Panel8, &V::audioBitrate, Qt::Vertical, 126, 8, 16, 84);
    StaticText2 = value(Panel8, "StaticText2", "96", 146, 42, 34);
    Label33 = label(Panel8, "Label33", "kbps", 184, 42, 34);
    ScrollBar3 = slider(Panel8, &V::audioChannels, Qt::Vertical, 238, 8, 16, 84);
    StaticText3 = value(Panel8, "StaticText3", "Stereo", 258, 42, 56);
    StaticText3->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label30 = clickLabel(Panel8, "Label30", ">", 346, 0, 11, 100);
    Label30->setAlignment(Qt::AlignCenter);
    Label30->setCursor(Qt::PointingHandCursor);
    Label30->setStyleSheet("QLabel { background: #4d6494; color: white; font-weight: bold; }"
                           "QLabel:disabled { background: #a0a8b8; }");

    Label14 = label(this, "Label14", QString::fromUtf8("Durée totale : 01:00:00"), 16, 314, 236);
    dxButton11 = button(this, "dxButton11", "Decoupage video", QString(), 262, 311, 112, 22);
    dxButton16 = button(this, "dxButton16", "Previsualisation", QString(), 14, 340, 114, 28);
    dxButton3 = button(this, "dxButton3", "Ajout a la liste",
                       "Ajouter cette tache a la liste de taches", 134, 340, 120, 28);
    dxButton1 = button(this, "dxButton1", "Encodage direct",
                       "Compresser ce fichier directement sans l'ajouter a la liste des taches",
                       260, 340, 114, 28);

    // 4 - folded away: device, orientation and advanced options
    Label27 = title(this, "Label27", "Type de materiel : PDA", 398, 12, 396);
    Label27->hide();
    Label28 = label(this, "Label28", "Orientation :", 398, 96, 92);
    futureImage4 = new vd::RollOverPicture(this);
    futureImage5 = new vd::RollOverPicture(this);
    futureImage6 = new vd::RollOverPicture(this);
    futureImage18 = new vd::RollOverPicture(this);
    futureImage19 = new vd::RollOverPicture(this);
    const char* names[] = {"futureImage4", "futureImage5", "futureImage6", "futureImage18",
                           "futureImage19"};
    vd::RollOverPicture* pics[] = {futureImage4, futureImage5, futureImage6, futureImage18,
                                   futureImage19};
    for (int i = 0; i < 5; ++i) {
        pics[i]->setObjectName(names[i]);
        pics[i]->setGeometry(400, 116, 88, 100);
        pics[i]->hide();
    }
    futureImage4->setFallbackTurn(-1);
    futureImage6->setFallbackTurn(1);
    Label15 = label(this, "Label15", QString(), 398, 226, 92);
    Label36 = label(this, "Label36", QString(), 398, 244, 92);
    Label15->hide();
    Label36->hide();

    Label34 = label(this, "Label34", QString::fromUtf8("Options vidéo avancées :"), 500, 96, 290);
    Label34->setStyleSheet("font-weight: bold; color: #1b2f5c;");
    const int ca = 500, cb = 674;
    sCheckBox1 = checkBox(this, "sCheckBox1", "Video Direct Stream Copy", ca, 116, 164);
    dxCheckbox12 = checkBox(this, "dxCheckbox12", "B-Frames", cb, 116, 118);
    dxCheckbox1 = checkBox(this, "dxCheckbox1", "2 - pass encoding", ca, 138, 164);
    dxCheckbox8 = checkBox(this, "dxCheckbox8", "Deinterlace", cb, 138, 118);
    dxCheckbox9 = checkBox(this, "dxCheckbox9", "VHQ", ca, 160, 164);
    dxCheckbox7 = checkBox(this, "dxCheckbox7", "IVTC", cb, 160, 118);
    dxCheckbox2 = checkBox(this, "dxCheckbox2", "Framerate (fps) :", ca, 182, 114);
    Edit3 = new QLineEdit("20,00000", this);
    Edit3->setObjectName("Edit3");
    Edit3->setGeometry(ca + 114, 182, 58, 20);
    Edit3->hide();
    dxCheckbox10 = checkBox(this, "dxCheckbox10", "XviD", cb, 182, 118);
    Label35 = label(this, "Label35", QString::fromUtf8("Options audio avancées :"), 500, 216, 290);
    Label35->setStyleSheet("font-weight: bold; color: #1b2f5c;");
    dxCheckbox6 = checkBox(this, "dxCheckbox6", "Audio Direct Stream Copy", ca, 236, 164);
    dxCheckbox3 = checkBox(this, "dxCheckbox3", "No Audio", cb, 236, 118);
    sCheckBox2 = checkBox(this, "sCheckBox2", "Live effect", ca, 258, 164);
    sCheckBox3 = checkBox(this, "sCheckBox3", "Normalize audio", cb, 258, 118);
    sCheckBox3->setChecked(true);
    dxButton20 = button(this, "dxButton20", "Save settings", QString(), ca, 300, 160, 26);
    dxButton19 = button(this, "dxButton19", "Open settings", QString(), cb, 300, 118, 26);

    // 4 - task list (covers the options above while unfolded)
    Label17 = title(this, "Label17", "4  -  Gestion des taches d'encodage", 398, 12, 396);
    dxButton7 = iconButton(this, "dxButton7", QStyle::SP_DialogOpenButton,
                           "Ouvrir un fichier liste", 398, 42, 36);
    dxButton10 = iconButton(this, "dxButton10", QStyle::SP_DialogSaveButton, "Enregister la liste",
                            438, 42, 36);
    dxButton8 =
        iconButton(this, "dxButton8", QStyle::SP_TrashIcon, "Supprimer la ligne", 478, 42, 36);
    dxButton9 = iconButton(this, "dxButton9", QStyle::SP_DialogResetButton, "Reinitialiser tout",
                           518, 42, 36);

    Panel10 = new QScrollArea(this);
    Panel10->setObjectName("Panel10");
    Panel10->setGeometry(392, 88, 401, 316);
    Panel10->setStyleSheet("QScrollArea#Panel10 { background: white; border: 1px solid #7f93b8; }");
    auto* contents = new QWidget;
    contents->setObjectName("Panel10Contents");
    contents->setAutoFillBackground(true);
    QPalette pal = contents->palette();
    pal.setColor(QPalette::Window, Qt::white);
    contents->setPalette(pal);
    Image2 = label(contents, "Image2", QString(), 0, 0, 397, 312);
    Image2->setScaledContents(true);
    ListBox4 = new QListWidget(contents);
    ListBox4->setObjectName("ListBox4");
    ListBox4->setGeometry(0, 0, 397, 0);
    ListBox4->setFrameShape(QFrame::NoFrame);
    ListBox4->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox4->setUniformItemSizes(true);
    ListBox4->setTextElideMode(Qt::ElideNone); // long lines scroll, as the view widens
    ListBox4->setStyleSheet("QListWidget { background: transparent; font-size: 11px; }"
                            "QListWidget::item { height: 13px; padding: 0px; }"
                            "QListWidget::item:selected { background: #3d5a99; color: white; }");
    ListBox4->viewport()->setAutoFillBackground(false);
    contents->resize(397, 312);
    Panel10->setWidget(contents);
    Panel10->setWidgetResizable(false);

    dxButton4 = button(this, "dxButton4", "Tout compresser", "Compresser la totalite des taches",
                       392, 412, 196, 28);
    dxButton14 = button(this, "dxButton14", "Options avancees", QString(), 597, 412, 196, 28);

    // 5 - finishing tools
    Label1 = title(this, "Label1", "5  -  Options de finition de l'encodage", 14, 381, 360);
    dxButton12 =
        button(this, "dxButton12", "Corriger la synchro Son/Video", QString(), 14, 402, 226, 28);
    dxButton13 = button(this, "dxButton13", "Lire un fichier encode", QString(), 244, 402, 130, 28);
    dxButton15 = button(this, "dxButton15", "Aide", QString(), 14, 436, 178, 28);
    dxButton5 = button(this, "dxButton5", "Quitter", QString(), 196, 436, 178, 28);

    Label37 = clickLabel(this, "Label37", QString(), 620, 476, 112, 28);
    Label37->setCursor(Qt::PointingHandCursor);
    Label6 = clickLabel(this, "Label6", QString(), 792, -8, 49, 21);

    Panel7 = new QFrame(this);
    Panel7->setObjectName("Panel7");
    Panel7->setGeometry(0, 558, 810, 20);
    StatusBar1 = new vd::StatusPanels(Panel7);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setGeometry(0, 0, 810, 20);
    StatusBar1->setStyleSheet("QLabel { background: #eef1f6; color: #202a3c; }");

    // The task panel lies over the folded-away options; the click areas lie on top.
    Panel10->raise();
    Label37->raise();
    Label6->raise();

    Timer1 = new QTimer(this);
    Timer2 = new QTimer(this);
    Timer3 = new QTimer(this);
    Timer4 = new QTimer(this);
    Timer5 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer2->setObjectName("Timer2");
    Timer3->setObjectName("Timer3");
    Timer4->setObjectName("Timer4");
    Timer5->setObjectName("Timer5");
    Timer1->setInterval(36);
    Timer2->setInterval(36);
    Timer3->setInterval(36);
    Timer4->setInterval(36);
    Timer5->setInterval(360);
}

void TForm1::connectControls() {
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { ScrollBar1Change(); });
    connect(ScrollBar2, &QScrollBar::valueChanged, this, [this] { ScrollBar2Change(); });
    connect(ScrollBar3, &QScrollBar::valueChanged, this, [this] { ScrollBar3Change(); });
    connect(ScrollBar4, &QScrollBar::valueChanged, this, [this] { ScrollBar4Change(); });
    connect(ScrollBar5, &QScrollBar::valueChanged, this, [this] { ScrollBar5Change(); });
    connect(ScrollBar6, &QScrollBar::valueChanged, this, [this] { ScrollBar6Change(); });
    connect(ScrollBar7, &QScrollBar::valueChanged, this, [this] { ScrollBar7Change(); });
    connect(ScrollBar8, &QScrollBar::valueChanged, this, [this] { ScrollBar8Change(); });
    connect(ScrollBar9, &QScrollBar::valueChanged, this, [this] { ScrollBar9Change(); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
    connect(Edit3, &QLineEdit::textChanged, this, [this] { Edit3Change(); });
    // Long path lists: the first name stays in sight, the whole list is the hint.
    for (QLineEdit* shown : {Edit4, Edit5})
        connect(shown, &QLineEdit::textChanged, this, [shown](const QString& text) {
            shown->setCursorPosition(0);
            shown->setToolTip(text);
        });
    Edit3->installEventFilter(this);

    for (const vd::OptionRow& row : vd::optionTable())
        if (auto* box = row.isCheckBox() ? qobject_cast<QCheckBox*>(
                                               namedControl(vd::optionControlName(row.name)))
                                         : nullptr)
            connect(box, &QCheckBox::clicked, this, [this, box] { checkBoxClicked(box); });

    connect(Label30, &vd::ClickLabel::clicked, this, [this] { Label30Click(); });
    connect(Label37, &vd::ClickLabel::clicked, this, [this] { Label37Click(); });
    connect(Label6, &vd::ClickLabel::doubleClicked, this, [this] { Label6DblClick(); });
    for (vd::RollOverPicture* p : {futureImage4, futureImage5, futureImage6})
        connect(p, &QAbstractButton::clicked, this, [this] { futureImageClick(); });

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(dxButton2, &QPushButton::clicked, this, [this] { dxButton2Click(); });
    connect(dxButton3, &QPushButton::clicked, this, [this] { dxButton3Click(); });
    connect(dxButton1, &QPushButton::clicked, this, [this] { dxButton1Click(); });
    connect(dxButton4, &QPushButton::clicked, this, [this] { dxButton4Click(); });
    connect(dxButton7, &QPushButton::clicked, this, [this] { dxButton7Click(); });
    connect(dxButton10, &QPushButton::clicked, this, [this] { dxButton10Click(); });
    connect(dxButton8, &QPushButton::clicked, this, [this] { dxButton8Click(); });
    connect(dxButton9, &QPushButton::clicked, this, [this] { dxButton9Click(); });
    connect(dxButton14, &QPushButton::clicked, this, [this] { dxButton14Click(); });
    dxButton14->installEventFilter(this);
    connect(dxButton5, &QPushButton::clicked, this, [this] { dxButton5Click(); });
    connect(dxButton15, &QPushButton::clicked, this, [this] { dxButton15Click(); });
    connect(dxButton17, &QPushButton::clicked, this, [this] { dxButton17Click(); });
    connect(dxButton21, &QPushButton::clicked, this, [this] { dxButton21Click(); });
    connect(dxButton19, &QPushButton::clicked, this, [this] { dxButton19Click(); });
    connect(dxButton20, &QPushButton::clicked, this, [this] { dxButton20Click(); });

    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    connect(Timer3, &QTimer::timeout, this, [this] { Timer3Timer(); });
    connect(Timer4, &QTimer::timeout, this, [this] { Timer4Timer(); });
    connect(Timer5, &QTimer::timeout, this, [this] { Timer5Timer(); });

    Panel10->installEventFilter(this);
    ListBox4->viewport()->installEventFilter(this);
}
