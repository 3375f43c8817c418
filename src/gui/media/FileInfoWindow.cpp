/*
 * Shows the facts about the session's video in three panels and can start a player for the file.
 * The constructor builds the rows from the field tables and files the widgets in labels_ and
 * edits_ by control number. FormActivate, run on showing and on activation, gathers the facts,
 * translates them and has showFields write them by those same numbers. While the player runs,
 * playing_ keeps the window from closing and from starting a second one.
 */
#include "gui/media/FileInfoWindow.h"

#include "platform/ProcessRunner.h"
#include "session/Session.h"

#include "gui/platform/GraphicsProbe.h"
#include "gui/widgets/KeyboardReach.h"
#include "gui/widgets/MirrorPass.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace {

// The numbers become the object names: "Label25" is what the language pass finds for
// "Label25.Caption", while the edit number is the one showFields writes to. They are equal except
// in the row {23, 25}, so neither may stand in for the other.
struct Field {
    int edit;
    int label;
    const char* caption;
};

// Per panel, top to bottom.
constexpr Field kVideo[] = {
    {2, 2, "Media Major Type :"}, {9, 9, "Compressor :"},
    {5, 5, "FourCC :"},           {6, 6, "Width :"},
    {7, 7, "Height :"},           {4, 4, "Duration :"},
    {12, 12, "Framerate :"},      {14, 14, "Bitrate :"},
    {16, 16, "Pixels/second :"},  {17, 17, "Aspect Ratio :"},
};
constexpr Field kAudio[] = {
    {23, 25, "Media Major Type :"}, {10, 10, "Audio Format :"}, {15, 15, "Bitrate :"},
    {13, 13, "Channels :"},         {8, 8, "Streams :"},        {11, 11, "Hertz :"},
};
// On this platform: the graphics stack and the distribution with its kernel.
constexpr Field kSystem[] = {
    {1, 1, "Système graphique :"},
    {3, 3, "Système d'exploitation :"},
};

// The panels are as large as their pictures: three columns side by side.
constexpr int kPanelWidth = 206;
constexpr int kPanelHeight = 296;
// Three panels of 206 and four margins of 10 make up the window's width of 658, so a change here
// or to the panel width has to reach the constructor too.
constexpr int kMargin = 10;
constexpr int kRowTop = 30;
// Ten video rows are the tallest column: the last starts at 30 + 9 * 26 = 264 and ends at 286,
// inside the panel's 296.
constexpr int kRowStep = 26;

// Light text on the dark panel pictures.
const char* const kGlassStyle = "QLabel { color: #f2f5fa; }"
                                "QLineEdit { color: #ffffff; background: rgba(6, 22, 34, 210);"
                                " border: 1px solid rgba(255, 255, 255, 90); border-radius: 3px;"
                                " padding: 0 3px; }";

} // namespace

TForm7::TForm7(QWidget* parent) : SecondaryWindow("Form7", 658, 362, parent) {
    setWindowTitle("Information sur le fichier");
    backgroundPicture = makeBackground("Image17");
    // Shown at its own size from the top left, as the main window shows it.
    backgroundPicture->setScaledContents(false);
    backgroundPicture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The group boxes only carry the panel titles; the panels show them in Label18..20.
    videoGroup = place(new QGroupBox("Vidéo", this), "GroupBox1", 0, 0, 0, 0);
    audioGroup = place(new QGroupBox("Audio", this), "GroupBox2", 0, 0, 0, 0);
    systemGroup = place(new QGroupBox("Système", this), "GroupBox3", 0, 0, 0, 0);
    // Hidden children are still found by name, so the language pass can set these titles for
    // FormActivate to copy.
    for (QGroupBox* g : {videoGroup, audioGroup, systemGroup})
        g->hide();

    // Columns 0, 1 and 2 start at x 10, 226 and 442. The title label is a child of the panel, so
    // its position counts from the panel's corner, and it is handed back through the reference.
    auto panel = [this](const QString& name, const QString& titleName, int column, QLabel*& title) {
        auto* p = place(new QLabel(this), name, kMargin + column * (kPanelWidth + kMargin), kMargin,
                        kPanelWidth, kPanelHeight);
        p->setFrameShape(QFrame::StyledPanel);
        p->setScaledContents(true);
        // Small type, so that the captions fit beside their fields.
        QFont small = p->font();
        small.setPointSize(8);
        p->setFont(small);
        title = place(new QLabel(p), titleName, 8, 6, kPanelWidth - 16, 20);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        return p;
    };
    // The label takes labelWidth and the edit the rest of w: with 106 of 190, the edit starts at x
    // 114 and is 84 wide. A labelWidth of 0 gives the edit the full row and leaves the label to be
    // placed by the caller.
    auto field = [this](QLabel* panel, const Field& f, int x, int y, int labelWidth, int w) {
        labels_[f.label] = place(new QLabel(QString::fromUtf8(f.caption), panel),
                                 QString("Label%1").arg(f.label), x, y, labelWidth, 22);
        auto* e = place(new QLineEdit(panel), QString("Edit%1").arg(f.edit), x + labelWidth, y,
                        w - labelWidth, 22);
        e->setReadOnly(true);
        vd::textLeftToRight(e); // names, numbers and units as the file has them
        edits_[f.edit] = e;
    };
    constexpr int rowWidth = kPanelWidth - 16;
    videoPanel = panel("Image20", "Label18", 0, videoTitle);
    int top = kRowTop;
    for (const Field& f : kVideo) {
        field(videoPanel, f, 8, top, 106, rowWidth);
        top += kRowStep;
    }
    audioPanel = panel("Image19", "Label19", 1, audioTitle);
    top = kRowTop;
    for (const Field& f : kAudio) {
        field(audioPanel, f, 8, top, 106, rowWidth);
        top += kRowStep;
    }
    // The system texts are long: each label stands above its field.
    systemPanel = panel("Image18", "Label20", 2, systemTitle);
    top = kRowTop;
    for (const Field& f : kSystem) {
        // The first label stands at y 30 with its field at 50, the second at 82 with its field at
        // 102. The label is created with no width, so the next line has to give it its real place.
        field(systemPanel, f, 8, top + 20, 0, rowWidth);
        labels_[f.label]->setGeometry(8, top, rowWidth, 20);
        top += 2 * kRowStep;
    }

    // Taken after the three loops, which fill labels_.
    durationCaption = labels_.value(4);
    audioFormatCaption = labels_.value(10);
    sampleRateCaption = labels_.value(11);

    // Never visible, yet it keeps the name "dxButton15", for which the language pass reads a
    // caption and a hint.
    spareButton = button("dxButton15", "", "", 0, 0, 0, 0);
    spareButton->hide();
    playButton = button("dxButton13", "Lire le fichier",
                        "Press \"f\" for fullscreen mode and the keyboard arrows for "
                        "forward/rewind",
                        kMargin, 316, 200, 36);
    closeButton = button("dxButton5", "Fermer", "", width() - kMargin - 200, 316, 200, 36);
    closeButton->setDefault(true); // Enter closes, as Escape does
    // A panel's fields are read through before the next panel's.
    keyboardReach()->setPanels({videoPanel, audioPanel, systemPanel});
    connect(playButton, &QPushButton::clicked, this, &TForm7::playSource);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

// The first call settles the matter for the life of the window: the flag is set before graphicsOn
// is tested, so a first call with graphics off means that later calls load nothing either.
void TForm7::loadPictures(const QString& workFolder, bool graphicsOn) {
    if (picturesLoaded_)
        return;
    picturesLoaded_ = true;
    if (!graphicsOn)
        return;
    const QPixmap fond(workFolder + "/Fond.jpg");
    if (!fond.isNull())
        backgroundPicture->setPixmap(fond);
    const struct {
        QLabel* panel;
        const char* file;
    } panels[] = {{videoPanel, "Form7_glassy1.jpg"},
                  {audioPanel, "Form7_glassy2.jpg"},
                  {systemPanel, "Form7_glassy3.jpg"}};
    for (const auto& p : panels) {
        const QPixmap picture(workFolder + "/" + p.file);
        // A panel without its picture keeps its frame and normal colours, since the light text of
        // kGlassStyle is made for the dark picture.
        if (picture.isNull())
            continue;
        p.panel->setPixmap(picture);
        // The picture draws its own rounded border.
        p.panel->setFrameShape(QFrame::NoFrame);
        p.panel->setStyleSheet(kGlassStyle);
    }
}

void TForm7::FormActivate() {
    videoTitle->setText(videoGroup->title());
    audioTitle->setText(audioGroup->title());
    systemTitle->setText(systemGroup->title());
    // Without a session an empty EnumVid is used, so the system panel can still be filled. The
    // translated fields below are not assigned back to shown_.
    shown_ = vd::fillFileInfo(session() ? session()->VidInfo : vd::EnumVid{},
                              vd::currentGraphicsStack(), vd::currentSystemVersion(), shown_);
    // The major types read as the panels' titles of the language.
    const QHash<QString, QString> titles = {{"Lang_Video", "GroupBox1.Caption"},
                                            {"Lang_Audio", "GroupBox2.Caption"}};
    // "Lang_Video" is looked up as "GroupBox1.Caption", while a key outside the small table, such
    // as "Lang_Stereo", is looked up under its own name. A missing or empty translation leaves the
    // English word.
    showFields(vd::fileInfoInLanguage(shown_, [&](const QString& key, const QString& english) {
        const QString t = langTexts.value(titles.value(key, key));
        return t.isEmpty() ? english : t;
    }));
}

// Each number must be one that the field tables created, because the edit is used without a test.
// A new fact therefore needs a row in a table and an entry here.
void TForm7::showFields(const vd::FileInfoFields& f) {
    // Each fact in its field: the number of the field's control (Edit<number>).
    const std::pair<int, const QString*> texts[] = {
        {2, &f.videoType},     {9, &f.videoCodec},    {5, &f.fourCC},       {6, &f.width},
        {7, &f.height},        {4, &f.duration},      {12, &f.frameRate},   {14, &f.videoBitrate},
        {16, &f.pixelRate},    {17, &f.aspectRatio},  {23, &f.audioType},   {10, &f.audioFormat},
        {15, &f.audioBitrate}, {13, &f.channels},     {8, &f.audioStreams}, {11, &f.sampleRate},
        {1, &f.graphicsStack}, {3, &f.systemVersion},
    };
    for (const auto& [number, text] : texts) {
        QLineEdit* e = edits_.value(number);
        e->setText(*text);
        // Long texts show their beginning, and whole in the hint.
        e->setCursorPosition(0);
        // Measured with the field's own font and with 10 pixels held back: in an edit 84 wide, a
        // text of more than 74 counts as cut. Otherwise the hint is emptied, which removes one
        // left by a longer earlier text.
        const bool cut = e->fontMetrics().horizontalAdvance(*text) > e->width() - 10;
        e->setToolTip(cut ? *text : QString());
    }
}

void TForm7::playSource() {
    if (!session() || playing_)
        return;
    // Without a currentSource callback the source argument is empty.
    const PlayCommand c = playCommand(session()->TempRep, currentSource ? currentSource() : "");
    playing_ = true;
    // The player's window must be able to come in front of this one.
    setStaysOnTop(false);
    // Disabling blocks the buttons during playback; a close request from the window manager still
    // arrives and is held off in closeEvent.
    setEnabled(false);
    // The guarded pointer turns null if the window is destroyed while the player runs, and the
    // callback then touches nothing. Otherwise it undoes the three changes made above.
    runPlayer(c.program, c.args, [self = QPointer<TForm7>(this)] {
        if (!self)
            return;
        self->setEnabled(true);
        self->setStaysOnTop(true);
        self->playing_ = false;
    });
}

// The source is a list element of its own, so a path with spaces stays one argument. The player
// tries xv, then x11, and the trailing comma lets it go on to its other video drivers.
TForm7::PlayCommand TForm7::playCommand(const QString& workFolder, const QString& source) {
    return {workFolder + "/mplayer", {"-vo", "xv,x11,", "-nokeepaspect", source}};
}

// The runner has no parent and so does not depend on the window's life; it is released once it
// reports its end. ended is called after a failed start too, since otherwise the calling window
// would stay disabled.
void TForm7::startPlayer(const QString& program, const QStringList& args,
                         std::function<void()> ended) {
    auto* player = new vd::ProcessRunner;
    player->setProgram(program);
    player->setArguments(args);
    const auto done = [player, ended] {
        // Deferred, because this runs inside a signal of the runner itself.
        player->deleteLater();
        ended();
    };
    // Both signals are connected before start(), so a failure reported during that call is not
    // missed.
    QObject::connect(player, &vd::ProcessRunner::finished, player, done);
    QObject::connect(player, &vd::ProcessRunner::failedToStart, player, done);
    player->start();
}

void TForm7::setStaysOnTop(bool on) {
    const Qt::WindowFlags flags = windowFlags().setFlag(Qt::WindowStaysOnTopHint, on);
    // QWidget::setWindowFlags would hide a shown window: change the native window's
    // flags in place instead.
    overrideWindowFlags(flags);
    // There is no native window before the widget is first created on screen; the flags stored
    // above are then enough.
    if (QWindow* w = windowHandle())
        w->setFlags(flags);
}

// Refreshes the fields before the base class handles the activation, so texts changed while
// another window was in front show up on return.
bool TForm7::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return SecondaryWindow::event(event);
}

void TForm7::showEvent(QShowEvent* event) {
    // The pictures need the session's work folder. Without a session loadPictures is not called,
    // its flag stays unset and a later showing can still load them.
    if (session())
        loadPictures(session()->TempRep, session()->showPictures);
    // Filled before the first paint, whether or not the window manager activates it.
    FormActivate();
    SecondaryWindow::showEvent(event);
}

void TForm7::closeEvent(QCloseEvent* event) {
    // The player still runs: the window stays until it ends.
    if (playing_) {
        // An ignored close event leaves the window open, and the base class does not see the
        // request.
        event->ignore();
        return;
    }
    SecondaryWindow::closeEvent(event);
}

// "Label8", "Label12" and "Label14" to "Label17" are not in the list that sectionKeys has for
// "form7". Passed to applyLanguage with this table they are read as extra keys, and their
// ".Caption" ending still brings the text to the label.
vd::LanguageFallbacks TForm7::languageFallbacks() {
    return {
        {"dxButton13.Caption", "Play this file"},
        {"dxButton13.Hint",
         "Press \"f\" for fullscreen mode and the keyboard arrows for forward/rewind"},
        {"Lang_AudioCodec", "Audio codec"},
        {"Lang_VideoCodec", "Video codec"},
        {"Lang_VBR", "Variable bitrate"},
        {"Lang_FPS", "Frames per second"},
        {"Lang_Height", "Height"},
        {"Lang_Width", "Width"},
        {"Lang_Bitrate", "Bitrate"},
        {"Lang_PPS", "Pixels per second"},
        {"Lang_KO", "This parameter is not compatible with your"},
        {"Lang_OK", "This parameter is compatible with your"},
        {"Lang_BOF", "This parameter may not play well on your"},
        {"Lang_FAILED", "Unable to read this parameter"},
        {"Label8.Caption", "Streams :"},
        {"Label12.Caption", "Framerate :"},
        {"Label14.Caption", "Bitrate :"},
        {"Label15.Caption", "Bitrate :"},
        {"Label16.Caption", "Pixels/second :"},
        {"Label17.Caption", "Aspect Ratio :"},
        {"Lang_Unknown", "Unknown"},
        {"Lang_UnknownCodec", "Unknown Codec"},
        {"Lang_Stereo", "Stereo"},
        {"Lang_Mono", "Mono"},
    };
}
