// The main window's controls: geometry, built-in (French) captions and connections.
#include "gui/app/MainWindow.h"
#include "gui/app/OptionControls.h"
#include "gui/widgets/DeferredIcon.h"
#include "gui/widgets/MirrorPass.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>

namespace {

using V = vd::OptionValues;

// The parent owns the new label and deletes it, so the pointer is only borrowed. Position and size
// are pixels in the parent's own coordinates, which inside the audio panel or the task panel are
// not the window's. The default height of 16 fits one line of the 11 pixel window font.
QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
              int h = 16) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    return l;
}

// Same as label(), but the widget reports clicks and double clicks, which connectControls() picks
// up. The height has no default because these areas differ widely, from 21 to 100 pixels.
vd::ClickLabel* clickLabel(QWidget* parent, const char* name, const QString& text, int x, int y,
                           int w, int h) {
    auto* l = new vd::ClickLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    return l;
}

// An empty hint leaves the button without a tooltip. StrongFocus lets the button take the focus
// both by Tab and by a click, whatever the platform's default is.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& hint,
                    int x, int y, int w, int h = 26) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setGeometry(x, y, w, h);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// A square button without text: the hint is the only wording the user gets, so it should not be
// left empty.
QPushButton* iconButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                        const QString& hint, int x, int y, int size) {
    QPushButton* b = button(parent, name, QString(), hint, x, y, size, size);
    b->setIcon(deferredStandardIcon(icon));
    // Leaves 5 pixels around the icon on each side: a 24 pixel button gets a 14 pixel icon, a 36
    // pixel one gets 26. The size must therefore stay well above 10.
    b->setIconSize(QSize(size - 10, size - 10));
    return b;
}

// The slider of an option: its name, range and start position are the option's.
QScrollBar* slider(QWidget* parent, int vd::OptionValues::*option, Qt::Orientation o, int x, int y,
                   int w, int h) {
    // The member pointer selects the row of the option table, so range and start are changed there
    // and not in the layout.
    const vd::OptionRow& row = vd::optionRow(option);
    auto* s = new QScrollBar(o, parent);
    s->setObjectName(vd::optionControlName(row.name));
    // The range comes before the value: a scroll bar clamps its value to the current range, and
    // the default one ends at 99, so a higher start would be cut.
    s->setRange(row.minimum, row.maximum);
    s->setValue(row.start);
    // A click beside the handle moves a horizontal slider by an eighth of its range: a span of 100
    // gives 12. A span under 8 divides to 0, which qMax raises to 1 so that paging still moves.
    // Vertical sliders, those of the audio panel, go one value at a time.
    s->setPageStep(o == Qt::Horizontal ? qMax(1, (row.maximum - row.minimum) / 8) : 1);
    s->setGeometry(x, y, w, h);
    return s;
}

// The box starts unchecked. Its object name matters for an option: connectControls() looks boxes
// up by the name that optionControlName() gives for the table row, so renaming one here alone
// would leave its clicks unconnected.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->setGeometry(x, y, w, 20);
    return c;
}

// A rounded panel drawn behind a group of controls. The controls are its siblings, not its
// children, so it has to be created before them to lie underneath. An alpha of 205 out of 255 is
// about 80 percent opaque and lets the background picture show faintly. The name also serves as
// the style sheet's selector, which keeps the style to this one frame.
QFrame* backdrop(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setGeometry(x, y, w, h);
    f->setStyleSheet(QString("QFrame#%1 { background: rgba(255, 255, 255, 205);"
                             " border: 1px solid rgba(50, 70, 110, 130); border-radius: 7px; }")
                         .arg(name));
    return f;
}

// The style sheet's 12 pixels win over the window's 11 pixel font, hence a height of 18 instead of
// the usual 16.
QLabel* title(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
    QLabel* l = label(parent, name, text, x, y, w, 18);
    l->setStyleSheet("color: #1b2f5c; font-weight: bold; font-size: 12px;");
    return l;
}

// Right alignment keeps the last digit next to the unit label that follows, whether the number has
// one digit or three.
QLabel* value(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
    QLabel* l = label(parent, name, text, x, y, w);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setStyleSheet("color: #0d3a7a; font-weight: bold;");
    return l;
}

} // namespace

// Sets the member pointers that connectControls() and acceptFileDrops() use, so it has to run
// before both. Siblings stack in the order they are created, later ones on top, so moving a block
// can change what covers what. No signal is connected yet: the start values set here run none of
// the handlers.
void TForm1::buildControls() {
    // The size is given in pixels, not points, so that the text keeps its proportion to the fixed
    // pixel geometry below.
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);

    // Created first so that it lies under everything else. It is 558 pixels high, and the status
    // bar starts right below it.
    backgroundPicture = label(this, "Image1", QString(), 0, 0, 810, 558);
    backgroundPicture->setScaledContents(true);

    // The backdrops come after the picture and before the controls they frame. They form two
    // columns: the left one spans 6 to 386, the right one 388 to 802.
    sourceBackdrop = backdrop(this, "Shape1", 6, 4, 380, 46);
    destinationBackdrop = backdrop(this, "Shape2", 6, 53, 380, 46);
    outputBackdrop = backdrop(this, "Shape3", 6, 102, 380, 272);
    finishingBackdrop = backdrop(this, "Shape5", 6, 378, 380, 92);
    taskBackdrop = backdrop(this, "Shape4", 388, 4, 414, 444);

    // 1 - source
    sourceTitle = title(this, "Label3", "1  -  Fichier a compresser :", 14, 7, 360);
    sourceShownEdit = new QLineEdit(this);
    sourceShownEdit->setObjectName("Edit4");
    sourceShownEdit->setReadOnly(true);
    sourceShownEdit->setGeometry(14, 26, 258, 20);
    // The hidden twin of the field above. Its textChanged signal is what runs sourcePathChanged(),
    // while the visible field is read-only and only displays.
    sourcePathEdit = new QLineEdit(this);
    sourcePathEdit->setObjectName("Edit1");
    sourcePathEdit->hide();
    browseSourceButton =
        iconButton(this, "Button1", QStyle::SP_DirOpenIcon, "Parcourir", 276, 24, 24);
    subtitlesButton =
        iconButton(this, "dxButton21", QStyle::SP_FileDialogDetailedView, "Subtitles", 316, 24, 24);
    fileInfoButton =
        iconButton(this, "dxButton17", QStyle::SP_MessageBoxInformation, "Info", 344, 24, 24);
    // Both start disabled, so they cannot be clicked until something enables them.
    subtitlesButton->setEnabled(false);
    fileInfoButton->setEnabled(false);

    // 2 - destination
    destinationTitle = title(this, "Label2", "2  -  Fichier de destination :", 14, 56, 360);
    destinationShownEdit = new QLineEdit(this);
    destinationShownEdit->setObjectName("Edit5");
    destinationShownEdit->setReadOnly(true);
    destinationShownEdit->setGeometry(14, 75, 258, 20);
    // Hidden and visible field are paired as for the source: a change of this one runs
    // destinationPathChanged().
    destinationPathEdit = new QLineEdit(this);
    destinationPathEdit->setObjectName("Edit2");
    destinationPathEdit->hide();
    browseDestinationButton =
        iconButton(this, "dxButton2", QStyle::SP_DialogSaveButton, "Parcourir", 276, 73, 24);

    // 3 - output options
    outputTitle =
        title(this, "Label16", "3  -  Options du format de sortie  (\"AVI\")", 14, 105, 360);
    videoQualityCaption = label(this, "Label4", "Qualite video :", 16, 126, 104);
    videoQualitySlider = slider(this, &V::videoQuality, Qt::Horizontal, 122, 126, 214, 16);
    // Read from the slider, which therefore has to be created first: the number shown at the start
    // follows the option table.
    videoQualityValue =
        value(this, "Label5", QString::number(videoQualitySlider->value()), 340, 126, 30);
    audioQualityCaption = label(this, "Label12", "Qualite audio :", 16, 148, 104);
    audioQualitySlider = slider(this, &V::audioQuality, Qt::Horizontal, 122, 148, 214, 16);
    audioQualityValue =
        value(this, "Label13", QString::number(audioQualitySlider->value()), 340, 148, 30);
    videoSizeLabel = label(this, "Label7", "Taille de la video : 320x240", 16, 169, 236);
    resizeButton = button(this, "dxButton6", "Changer", QString(), 262, 166, 112, 22);

    outputSizeLabel = label(this, "Label8", QString(), 16, 198, 360);
    outputSizeLabel->setStyleSheet("color: #7a1010; font-weight: bold;");
    // Keeps the left edge as built, 16, so that it is still known if the label is moved later.
    // volumeCaptionLeft_ does the same for the volume caption.
    outputSizeLeft_ = outputSizeLabel->x();

    // Picture adjustment rows; the advanced audio panel slides over them.
    const int sx = 122, sw = 180, vx = 304; // within the 357 pixels of the audio panel
    // The four rows run from y 214 to 302, inside the 207 to 307 that the audio panel covers.
    // Across, the unit labels end at 304 + 38 + 14 = 356, one pixel short of the panel's width. A
    // row that is moved or widened has to stay within both limits to be hidden by the panel.
    brightnessCaption = label(this, "Label10", "Lumiere : +", 16, 214, 104);
    brightnessSlider = slider(this, &V::brightness, Qt::Horizontal, sx, 214, sw, 16);
    brightnessValue =
        value(this, "Label9", QString::number(brightnessSlider->value()), vx + 8, 214, 28);
    brightnessUnit = label(this, "Label11", "%", vx + 38, 214, 14);
    volumeCaption = label(this, "Label19", "Volume : +", 16, 238, 104);
    volumeCaptionLeft_ = volumeCaption->x();
    volumeSlider = slider(this, &V::volume, Qt::Horizontal, sx, 238, sw, 16);
    volumeValue = value(this, "Label18", QString::number(volumeSlider->value()), vx + 8, 238, 28);
    volumeUnit = label(this, "Label20", "%", vx + 38, 238, 14);
    saturationCaption = label(this, "Label22", "Couleurs :", 16, 262, 104);
    saturationSlider = slider(this, &V::saturation, Qt::Horizontal, sx, 262, sw, 16);
    // The sign has a label of its own, left of the number, so the number label holds only digits.
    // Contrast is built the same way.
    saturationSign = value(this, "Label29", "+", vx, 262, 10);
    saturationValue = value(this, "Label21", "0", vx + 8, 262, 28);
    saturationUnit = label(this, "Label23", "%", vx + 38, 262, 14);
    contrastCaption = label(this, "Label24", "Contrast :", 16, 286, 104);
    contrastSlider = slider(this, &V::contrast, Qt::Horizontal, sx, 286, sw, 16);
    contrastSign = value(this, "Label31", "+", vx, 286, 10);
    contrastValue =
        value(this, "Label25", QString::number(contrastSlider->value()), vx + 8, 286, 28);
    contrastUnit = label(this, "Label26", "%", vx + 38, 286, 14);

    audioPanel = new QFrame(this);
    audioPanel->setObjectName("Panel8");
    // Starts pushed out to the left: of its 357 pixels, 346 lie outside the window and 11 remain
    // visible. Those 11 are exactly the handle, placed at x 346 in the panel, and they end before
    // the captions at x 16. At x 0 the panel would be fully in view.
    audioPanel->setGeometry(-346, 207, 357, 100);
    // The selector names this frame. A plain QFrame rule would also match the labels inside, since
    // QLabel derives from QFrame, and give each of them a border.
    audioPanel->setStyleSheet("QFrame#Panel8 { background: #e6ecf6; border: 1px solid #7f93b8; }");
    // These controls are children of the panel, so their coordinates are relative to it and they
    // move along when it slides.
    sampleRateSlider = slider(audioPanel, &V::audioFrequency, Qt::Vertical, 16, 8, 16, 84);
    sampleRateValue = value(audioPanel, "StaticText1", "44100", 36, 42, 50);
    sampleRateUnit = label(audioPanel, "Label32", "Hz", 90, 42, 24);
    audioBitrateSlider = slider(audioPanel, &V::audioBitrate, Qt::Vertical, 126, 8, 16, 84);
    audioBitrateValue = value(audioPanel, "StaticText2", "96", 146, 42, 34);
    audioBitrateUnit = label(audioPanel, "Label33", "kbps", 184, 42, 34);
    channelsSlider = slider(audioPanel, &V::audioChannels, Qt::Vertical, 238, 8, 16, 84);
    channelsValue = value(audioPanel, "StaticText3", "Stereo", 258, 42, 56);
    // Replaces the right alignment set by value(): this is a word with no unit after it.
    channelsValue->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    audioPanelHandle = clickLabel(audioPanel, "Label30", ">", 346, 0, 11, 100);
    audioPanelHandle->setAlignment(Qt::AlignCenter);
    audioPanelHandle->setCursor(Qt::PointingHandCursor);
    audioPanelHandle->setStyleSheet(
        "QLabel { background: #4d6494; color: white; font-weight: bold; }"
        "QLabel:disabled { background: #a0a8b8; }");

    durationLabel =
        label(this, "Label14", QString::fromUtf8("Durée totale : 01:00:00"), 16, 314, 236);
    cutButton = button(this, "dxButton11", "Decoupage video", QString(), 262, 311, 112, 22);
    previewButton = button(this, "dxButton16", "Previsualisation", QString(), 14, 340, 114, 28);
    addTaskButton = button(this, "dxButton3", "Ajout a la liste",
                           "Ajouter cette tache a la liste de taches", 134, 340, 120, 28);
    encodeNowButton =
        button(this, "dxButton1", "Encodage direct",
               "Compresser ce fichier directement sans l'ajouter a la liste des taches", 260, 340,
               114, 28);

    // 4 - folded away: device, orientation and advanced options
    deviceTitle = title(this, "Label27", "Type de materiel : PDA", 398, 12, 396);
    // Shares its place with taskListTitle, created further down, so only one of the two should be
    // visible at a time. At the start that is the task list's.
    deviceTitle->hide();
    orientationCaption = label(this, "Label28", "Orientation :", 398, 96, 92);
    orientationLeftPicture = new vd::RollOverPicture(this);
    orientationNormalPicture = new vd::RollOverPicture(this);
    orientationRightPicture = new vd::RollOverPicture(this);
    screenTvPicture = new vd::RollOverPicture(this);
    screenProjectorPicture = new vd::RollOverPicture(this);
    // The two arrays are parallel: entry i of the names belongs to entry i of the pictures. A new
    // picture needs an entry in both, in the same order, and a higher loop count.
    const char* names[] = {"futureImage4", "futureImage5", "futureImage6", "futureImage18",
                           "futureImage19"};
    vd::RollOverPicture* pics[] = {orientationLeftPicture, orientationNormalPicture,
                                   orientationRightPicture, screenTvPicture,
                                   screenProjectorPicture};
    for (int i = 0; i < 5; ++i) {
        pics[i]->setObjectName(names[i]);
        // All five pictures occupy the same rectangle and start hidden; showing one means hiding
        // the one shown before, or they overlap.
        pics[i]->setGeometry(400, 116, 88, 100);
        pics[i]->hide();
    }
    orientationLeftPicture->setFallbackTurn(-1);
    orientationRightPicture->setFallbackTurn(1);
    screenResolutionLabel = label(this, "Label15", QString(), 398, 226, 92);
    screenHintLabel = label(this, "Label36", QString(), 398, 244, 92);
    screenResolutionLabel->hide();
    screenHintLabel->hide();

    advancedVideoTitle =
        label(this, "Label34", QString::fromUtf8("Options vidéo avancées :"), 500, 96, 290);
    advancedVideoTitle->setStyleSheet("font-weight: bold; color: #1b2f5c;");
    // Left edges of the two columns of check boxes. The right one ends at 674 + 118 = 792, just
    // inside the task panel, which covers x 392 to 793 and y 88 to 404. Anything placed beyond
    // that would stick out while the panel is unfolded.
    const int ca = 500, cb = 674;
    videoCopyCheck = checkBox(this, "sCheckBox1", "Video Direct Stream Copy", ca, 116, 164);
    bFramesCheck = checkBox(this, "dxCheckbox12", "B-Frames", cb, 116, 118);
    twoPassCheck = checkBox(this, "dxCheckbox1", "2 - pass encoding", ca, 138, 164);
    deinterlaceCheck = checkBox(this, "dxCheckbox8", "Deinterlace", cb, 138, 118);
    vhqCheck = checkBox(this, "dxCheckbox9", "VHQ", ca, 160, 164);
    ivtcCheck = checkBox(this, "dxCheckbox7", "IVTC", cb, 160, 118);
    frameRateCheck = checkBox(this, "dxCheckbox2", "Framerate (fps) :", ca, 182, 114);
    // The start text uses a decimal comma, so whatever reads this field has to accept one.
    frameRateEdit = new QLineEdit("20,00000", this);
    frameRateEdit->setObjectName("Edit3");
    // Fills the gap left by the shorter check box: from 500 + 114 = 614 to 672, two pixels before
    // the second column.
    frameRateEdit->setGeometry(ca + 114, 182, 58, 20);
    frameRateEdit->hide();
    xvidCheck = checkBox(this, "dxCheckbox10", "XviD", cb, 182, 118);
    advancedAudioTitle =
        label(this, "Label35", QString::fromUtf8("Options audio avancées :"), 500, 216, 290);
    advancedAudioTitle->setStyleSheet("font-weight: bold; color: #1b2f5c;");
    audioCopyCheck = checkBox(this, "dxCheckbox6", "Audio Direct Stream Copy", ca, 236, 164);
    noAudioCheck = checkBox(this, "dxCheckbox3", "No Audio", cb, 236, 118);
    liveEffectCheck = checkBox(this, "sCheckBox2", "Live effect", ca, 258, 164);
    normalizeCheck = checkBox(this, "sCheckBox3", "Normalize audio", cb, 258, 118);
    // The only box that starts checked. setChecked() does not emit clicked, so this would not run
    // checkBoxClicked() even once it is connected.
    normalizeCheck->setChecked(true);
    saveSettingsButton = button(this, "dxButton20", "Save settings", QString(), ca, 300, 160, 26);
    openSettingsButton = button(this, "dxButton19", "Open settings", QString(), cb, 300, 118, 26);

    // 4 - task list (covers the options above while unfolded)
    taskListTitle = title(this, "Label17", "4  -  Gestion des taches d'encodage", 398, 12, 396);
    openTaskListButton = iconButton(this, "dxButton7", QStyle::SP_DialogOpenButton,
                                    "Ouvrir un fichier liste", 398, 42, 36);
    saveTaskListButton = iconButton(this, "dxButton10", QStyle::SP_DialogSaveButton,
                                    "Enregister la liste", 438, 42, 36);
    deleteTaskButton =
        iconButton(this, "dxButton8", QStyle::SP_TrashIcon, "Supprimer la ligne", 478, 42, 36);
    clearTaskListButton = iconButton(this, "dxButton9", QStyle::SP_DialogResetButton,
                                     "Reinitialiser tout", 518, 42, 36);

    taskPanel = new QScrollArea(this);
    taskPanel->setObjectName("Panel10");
    taskPanel->setGeometry(392, 88, 401, 316);
    taskPanel->setStyleSheet(
        "QScrollArea#Panel10 { background: white; border: 1px solid #7f93b8; }");
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    auto* contents = new QWidget;
    contents->setObjectName("Panel10Contents");
    contents->setAutoFillBackground(true);
    QPalette pal = contents->palette();
    pal.setColor(QPalette::Window, Qt::white);
    contents->setPalette(pal);
    // Created before the list so that it lies behind it and shows through the list's transparent
    // background.
    taskListPicture = label(contents, "Image2", QString(), 0, 0, 397, 312);
    taskListPicture->setScaledContents(true);
    taskList = new QListWidget(contents);
    taskList->setObjectName("ListBox4");
    // With a height of 0 the list shows no rows and leaves the whole picture in view; it has to be
    // given a height once it holds tasks.
    taskList->setGeometry(0, 0, 397, 0);
    taskList->setFrameShape(QFrame::NoFrame);
    // The list never shows scroll bars of its own: the surrounding taskPanel does the scrolling.
    // The list, and the contents widget with it, must therefore be made as large as the rows need.
    taskList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    taskList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    taskList->setUniformItemSizes(true);
    taskList->setTextElideMode(Qt::ElideNone); // long lines scroll, as the view widens
    // Rows are 13 pixels high, so 24 of them fill the 312 pixels of the contents exactly. Code
    // that computes the list's height depends on this figure.
    taskList->setStyleSheet("QListWidget { background: transparent; font-size: 11px; }"
                            "QListWidget::item { height: 13px; padding: 0px; }"
                            "QListWidget::item:selected { background: #3d5a99; color: white; }");
    taskList->viewport()->setAutoFillBackground(false);
    // Four pixels less than the panel each way, so an empty list needs no scroll bars. The size is
    // set before setWidget(), which would otherwise fall back on the size hint of a widget that
    // was never resized.
    contents->resize(397, 312);
    taskPanel->setWidget(contents);
    // The contents keep the size the code gives them. If this were true, the scroll area would fit
    // them to its viewport.
    taskPanel->setWidgetResizable(false);

    // This button and the next line up with the edges of the task panel: the first starts at 392,
    // the second ends at 597 + 196 = 793.
    encodeAllButton = button(this, "dxButton4", "Tout compresser",
                             "Compresser la totalite des taches", 392, 412, 196, 28);
    advancedOptionsButton =
        button(this, "dxButton14", "Options avancees", QString(), 597, 412, 196, 28);

    // 5 - finishing tools
    finishingTitle = title(this, "Label1", "5  -  Options de finition de l'encodage", 14, 381, 360);
    syncRepairButton =
        button(this, "dxButton12", "Corriger la synchro Son/Video", QString(), 14, 402, 226, 28);
    playUprightButton =
        button(this, "dxButton13", "Lire un fichier encode", QString(), 244, 402, 130, 28);
    helpButton = button(this, "dxButton15", "Aide", QString(), 14, 436, 178, 28);
    quitButton = button(this, "dxButton5", "Quitter", QString(), 196, 436, 178, 28);

    // Has no text, so nothing is drawn: only the hand cursor shows that this part of the picture
    // can be clicked.
    webPageLink = clickLabel(this, "Label37", QString(), 620, 476, 112, 28);
    webPageLink->setCursor(Qt::PointingHandCursor);
    // Partly outside the picture: 810 - 792 = 18 pixels across and 21 - 8 = 13 down remain over
    // its top right corner. Only a double click is connected.
    sourceBundleLink = clickLabel(this, "Label6", QString(), 792, -8, 49, 21);

    statusBarFrame = new QFrame(this);
    statusBarFrame->setObjectName("Panel7");
    statusBarFrame->setGeometry(0, 558, 810, 20);
    statusBar = new vd::StatusPanels(statusBarFrame);
    statusBar->setObjectName("StatusBar1");
    statusBar->setGeometry(0, 0, 810, 20);
    statusBar->setStyleSheet("QLabel { background: #eef1f6; color: #202a3c; }");

    // The task panel lies over the folded-away options; the click areas lie on top.
    taskPanel->raise();
    // raise() puts a widget above the siblings that exist at that moment, so these calls belong
    // after the last control has been created and after the task panel is raised.
    webPageLink->raise();
    sourceBundleLink->raise();

    // Paths and numbers read left to right in every language.
    for (QWidget* w :
         std::initializer_list<QWidget*>{sourceShownEdit, destinationShownEdit, frameRateEdit})
        vd::textLeftToRight(w);
    // A sign, number and unit that read as one amount are passed as one group, in left to right
    // order. A label added to one of these amounts belongs in its group too.
    vd::mirrorTogether({brightnessValue, brightnessUnit});
    vd::mirrorTogether({volumeValue, volumeUnit});
    vd::mirrorTogether({saturationSign, saturationValue, saturationUnit});
    vd::mirrorTogether({contrastSign, contrastValue, contrastUnit});
    vd::mirrorTogether({sampleRateValue, sampleRateUnit});
    vd::mirrorTogether({audioBitrateValue, audioBitrateUnit});
    // The click area over the background picture's logo stays with the picture.
    vd::keepLeftToRight(webPageLink);

    // The timers are only created here, not started. A QTimer repeats until it is stopped, so
    // whatever ends a movement also has to stop its timer.
    foldTimer = new QTimer(this);
    unfoldTimer = new QTimer(this);
    audioPanelInTimer = new QTimer(this);
    audioPanelOutTimer = new QTimer(this);
    deviceWarningTimer = new QTimer(this);
    foldTimer->setObjectName("Timer1");
    unfoldTimer->setObjectName("Timer2");
    audioPanelInTimer->setObjectName("Timer3");
    audioPanelOutTimer->setObjectName("Timer4");
    deviceWarningTimer->setObjectName("Timer5");
    // 36 ms gives about 27 steps a second for folding and sliding. The device warning timer is ten
    // times slower.
    foldTimer->setInterval(36);
    unfoldTimer->setInterval(36);
    audioPanelInTimer->setInterval(36);
    audioPanelOutTimer->setInterval(36);
    deviceWarningTimer->setInterval(360);
}

// To be run once, after buildControls(): it uses the pointers set there, and a second run would
// connect each handler twice. Passing this as the context ends the connections with the window.
void TForm1::connectControls() {
    // valueChanged also fires when code moves a slider, but not when the value stays the same.
    // Code that needs a handler's effect for an unchanged value has to call it itself.
    connect(videoQualitySlider, &QScrollBar::valueChanged, this, [this] { videoQualityChanged(); });
    connect(brightnessSlider, &QScrollBar::valueChanged, this, [this] { brightnessChanged(); });
    connect(channelsSlider, &QScrollBar::valueChanged, this, [this] { channelsChanged(); });
    connect(audioQualitySlider, &QScrollBar::valueChanged, this, [this] { audioQualityChanged(); });
    connect(volumeSlider, &QScrollBar::valueChanged, this, [this] { volumeChanged(); });
    connect(saturationSlider, &QScrollBar::valueChanged, this, [this] { saturationChanged(); });
    connect(contrastSlider, &QScrollBar::valueChanged, this, [this] { contrastChanged(); });
    connect(audioBitrateSlider, &QScrollBar::valueChanged, this, [this] { audioBitrateChanged(); });
    connect(sampleRateSlider, &QScrollBar::valueChanged, this, [this] { sampleRateChanged(); });
    // textChanged, unlike textEdited, also fires for text set by code. That is the only way this
    // hidden field changes, since the user cannot type in it.
    connect(sourcePathEdit, &QLineEdit::textChanged, this, [this] { sourcePathChanged(); });
    connect(destinationPathEdit, &QLineEdit::textChanged, this,
            [this] { destinationPathChanged(); });
    connect(frameRateEdit, &QLineEdit::textChanged, this, [this] { frameRateEdited(); });
    // Long path lists: the first name stays in sight, the whole list is the hint.
    for (QLineEdit* shown : {sourceShownEdit, destinationShownEdit})
        connect(shown, &QLineEdit::textChanged, this, [shown](const QString& text) {
            // Setting a text leaves the cursor at its end, which would scroll a long list to its
            // last name. The pointer is captured by value because the loop variable is gone when
            // the signal arrives.
            shown->setCursorPosition(0);
            shown->setToolTip(text);
        });
    // Events of this field now pass through the window's eventFilter() first, as do those of the
    // advanced options button, the task panel and the task list's viewport below.
    frameRateEdit->installEventFilter(this);

    // Rows that are not check boxes, or whose control is not a QCheckBox, are skipped. One handler
    // serves all boxes and is told which one was clicked. clicked comes from the user and not from
    // setChecked(), so boxes set by code do not run it.
    for (const vd::OptionRow& row : vd::optionTable())
        if (auto* box = row.isCheckBox() ? qobject_cast<QCheckBox*>(
                                               namedControl(vd::optionControlName(row.name)))
                                         : nullptr)
            connect(box, &QCheckBox::clicked, this, [this, box] { checkBoxClicked(box); });

    connect(audioPanelHandle, &vd::ClickLabel::clicked, this, [this] { slideAudioPanel(); });
    connect(webPageLink, &vd::ClickLabel::clicked, this, [this] { openWebPage(); });
    connect(sourceBundleLink, &vd::ClickLabel::doubleClicked, this, [this] { exportSources(); });
    // The three pictures share one handler, which is not told which of them was clicked. The TV
    // and projector pictures are not connected here.
    for (vd::RollOverPicture* p :
         {orientationLeftPicture, orientationNormalPicture, orientationRightPicture})
        connect(p, &QAbstractButton::clicked, this, [this] { turnOrientation(); });

    connect(browseSourceButton, &QPushButton::clicked, this, [this] { browseSources(); });
    connect(browseDestinationButton, &QPushButton::clicked, this, [this] { browseDestination(); });
    connect(addTaskButton, &QPushButton::clicked, this, [this] { addTasks(); });
    connect(encodeNowButton, &QPushButton::clicked, this, [this] { encodeNow(); });
    connect(encodeAllButton, &QPushButton::clicked, this, [this] { encodeAll(); });
    connect(openTaskListButton, &QPushButton::clicked, this, [this] { openTaskList(); });
    connect(saveTaskListButton, &QPushButton::clicked, this, [this] { saveTaskList(); });
    connect(deleteTaskButton, &QPushButton::clicked, this, [this] { deleteSelectedTask(); });
    connect(clearTaskListButton, &QPushButton::clicked, this, [this] { clearTaskList(); });
    connect(advancedOptionsButton, &QPushButton::clicked, this,
            [this] { foldOrUnfoldTaskPanel(); });
    advancedOptionsButton->installEventFilter(this);
    connect(quitButton, &QPushButton::clicked, this, [this] { quitProgram(); });
    connect(helpButton, &QPushButton::clicked, this, [this] { showHelp(); });
    connect(fileInfoButton, &QPushButton::clicked, this, [this] { showFileInfo(); });
    connect(subtitlesButton, &QPushButton::clicked, this, [this] { chooseSubtitles(); });
    connect(openSettingsButton, &QPushButton::clicked, this, [this] { openSettings(); });
    connect(saveSettingsButton, &QPushButton::clicked, this, [this] { saveSettings(); });

    // The usual keys of a desktop program do what their buttons do, when those can.
    const auto key = [this](QKeySequence::StandardKey which, QPushButton* target) {
        // Takes the platform's first key for the action. The shortcut belongs to the window, so it
        // works wherever the focus is inside it.
        auto* shortcut = new QShortcut(QKeySequence(which), this);
        // Going through click() runs the same path as the mouse, so a change to the button's
        // handler applies to the key as well. Using the button as the context drops the connection
        // if the button is destroyed.
        connect(shortcut, &QShortcut::activated, target, [target] {
            if (target->isEnabled())
                target->click();
        });
    };
    key(QKeySequence::HelpContents, helpButton); // F1
    key(QKeySequence::Open, openTaskListButton); // Ctrl+O
    key(QKeySequence::Save, saveTaskListButton); // Ctrl+S
    key(QKeySequence::Quit, quitButton);         // Ctrl+Q

    // Each timeout performs one step of its movement; the intervals are set in buildControls().
    connect(foldTimer, &QTimer::timeout, this, [this] { foldTaskPanelStep(); });
    connect(unfoldTimer, &QTimer::timeout, this, [this] { unfoldTaskPanelStep(); });
    connect(audioPanelInTimer, &QTimer::timeout, this, [this] { audioPanelInStep(); });
    connect(audioPanelOutTimer, &QTimer::timeout, this, [this] { audioPanelOutStep(); });
    connect(deviceWarningTimer, &QTimer::timeout, this, [this] { firstRunDeviceWarning(); });

    taskPanel->installEventFilter(this);
    // Mouse and drag events of a list arrive at its viewport, so the filter goes there.
    // acceptFileDrops() adds a second filter to the same viewport: Qt asks the one installed last
    // first and stops as soon as one returns true, so the order of the two calls matters.
    taskList->viewport()->installEventFilter(this);
}
