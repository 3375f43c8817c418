/*
 * Runs the window in which the user sizes a picture or marks a cut while a player draws in Panel1.
 * setupForm lays the window out for a mode, then openOn fills the track bars from the session and
 * calls DoOpen. SeekTimer asks the player for its position, handlePlayerLine takes the answers
 * into clock and Position, and UpdateSeekBar and the cut marks read them there. Panel1, the
 * picture, lies in Panel4, the visible frame, inside Panel2, the screen area: track bars resize
 * Panel1, arrows resize Panel4. Results go to the session and through the callbacks in host_.
 */
#include "gui/preview/PictureWindow.h"

#include "gui/app/DeferredIcon.h"
#include "gui/platform/Desktop.h"
#include "platform/FileNames.h"
#include "player/PictureRules.h"
#include "player/Player.h"
#include "session/Session.h"

#include <algorithm>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QThread>
#include <QTimer>

namespace {

QFrame* panel(QWidget* parent, const QString& name, const QColor& colour) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, colour);
    f->setPalette(p);
    return f;
}

// The texts of the two modes until the language pass has filled them.
const QHash<QString, QString>& englishTexts() {
    static const QHash<QString, QString> t = {
        {"Lang_ResizeVideo", "Resize the video"},
        {"Lang_VideoSize", "Output dimensions"},
        {"Lang_MarkBegining", "Mark the beginning"},
        {"Lang_MarkEnding", "Mark the end"},
        {"Lang_DeleteVideoBeforeMark", "Remove the video before this mark"},
        {"Lang_DeleteVideoAfterMark", "Remove the video after this mark"},
        {"Lang_CuttingVideo", "Cut the video"},
        {"Lang_SelectionFailed",
         "The selection failed.\nSet the end mark after the beginning mark."},
    };
    return t;
}

// The slider's left edge travels over the bar's inner width less these 12 pixels, so the drag
// limit and the percentage conversions must share the value.
constexpr int kSliderWidth = 12;

} // namespace

TForm12::TForm12(QWidget* parent) : SecondaryWindow("Form12", 648, 589, parent) {
    setWindowTitle("Redimensionner la vidéo");
    Image2 = makeBackground("Image2");
    Image1 = place(new QLabel(this), "Image1", 125, 60, 398, 240);
    Panel3 = place(panel(this, "Panel3", Qt::white), "Panel3", 125, 60, 398, 240);
    Image11 = place(new QLabel(Panel3), "Image11", 0, 0, 398, 240);
    // Panel2, Panel4 and Panel1 are nested, each placed in its parent's coordinates and clipped by
    // it. A picture larger than Panel4 therefore shows only the part inside the frame.
    Panel2 = place(panel(this, "Panel2", Qt::darkBlue), "Panel2", kScreenArea.x(), kScreenArea.y(),
                   kScreenArea.width(), kScreenArea.height());
    Panel4 = place(panel(Panel2, "Panel4", Qt::darkBlue), "Panel4", 0, 0, 160, 128);
    Panel1 = place(panel(Panel4, "Panel1", Qt::black), "Panel1", 0, 0, 160, 128);
    // The player draws into this panel's own X window.
    Panel1->setAttribute(Qt::WA_NativeWindow);

    TrackBar1 = place(new QSlider(Qt::Horizontal, this), "TrackBar1", 125, 318, 300, 26);
    TrackBar1->setRange(1, 38);
    TrackBar1->setValue(30);
    TrackBar2 = place(new QSlider(Qt::Horizontal, this), "TrackBar2", 125, 350, 300, 26);
    TrackBar2->setRange(1, 25);
    TrackBar2->setValue(17);
    Label1 = label("Label1", "480", 435, 318, 90, 26);
    Label2 = label("Label2", "272", 435, 350, 90, 26);

    auto arrow = [this](const QString& name, QStyle::StandardPixmap icon, int x, int y) {
        auto* b = button(name, "", "", x, y, 32, 32);
        b->setIcon(deferredStandardIcon(icon));
        return b;
    };
    futureImage2 = arrow("futureImage2", QStyle::SP_ArrowLeft, 300, 236);
    futureImage3 = arrow("futureImage3", QStyle::SP_ArrowRight, 516, 236);
    futureImage4 = arrow("futureImage4", QStyle::SP_ArrowUp, 408, 20);
    futureImage5 = arrow("futureImage5", QStyle::SP_ArrowDown, 448, 20);
    Timer1 = timer("Timer1", 100);
    Timer2 = timer("Timer2", 100);
    Timer3 = timer("Timer3", 100);
    Timer4 = timer("Timer4", 100);

    dxCheckbox1 =
        place(new QCheckBox("Verouiller les proportions", this), "dxCheckbox1", 125, 384, 250, 24);
    dxButton4 = button("dxButton4", "Maximiser l'image",
                       "Couper les bordures de l'image pour que celle-ci prenne tout l'écran", 385,
                       380, 200, 30);
    dxButton1 = button("dxButton1", "Valider cette résolution de sortie",
                       "Valider cette résolution pour la vidéo encodée", 125, 420, 300, 30);

    SeekBarFrame = place(panel(this, "SeekBarFrame", QColor(0xA0, 0xA0, 0xA0)), "SeekBarFrame", 125,
                         463, 290, 21);
    SeekBarFrame->setFrameShape(QFrame::Box);
    Panel5 = place(panel(SeekBarFrame, "Panel5", Qt::darkBlue), "Panel5", -1, 2, 0, 17);
    Panel5->hide();
    SeekBarSlider = place(new QFrame(SeekBarFrame), "SeekBarSlider", 0, 2, kSliderWidth, 17);
    SeekBarSlider->setFrameShape(QFrame::Panel);
    SeekBarSlider->setFrameShadow(QFrame::Raised);
    SeekBarSlider->setAutoFillBackground(true);
    SeekBarSlider->hide();
    futureImage1 = arrow("futureImage1", QStyle::SP_MediaSeekBackward, 420, 465);
    // Pause and play share one spot, so code that shows one must hide the other.
    futureImage7 = arrow("futureImage7", QStyle::SP_MediaPause, 456, 465);
    futureImage8 = arrow("futureImage8", QStyle::SP_MediaPlay, 456, 465);
    futureImage8->hide();
    futureImage6 = arrow("futureImage6", QStyle::SP_MediaSkipForward, 492, 465);
    futureImage12 = arrow("futureImage12", QStyle::SP_MediaSeekForward, 528, 465);
    Label8 = label("Label8", "00:00:00", 566, 464, 70, 24);

    dxButton2 = button("dxButton2", "Ajouter maintenant", "Ajouter le chapitre", 125, 504, 200, 32);
    dxButton2->hide();
    dxButton3 = button("dxButton3", "Annuler", "", 385, 504, 200, 32);
    SeekTimer = timer("SeekTimer", 1000);

    player_ = new vd::Player(this);
    connect(player_, &vd::Player::started, this, &TForm12::SetupStart);
    connect(player_, &vd::Player::stopped, this, &TForm12::SetupStop);
    connect(player_, &vd::Player::lineReceived, this, &TForm12::handlePlayerLine);

    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    connect(TrackBar2, &QSlider::valueChanged, this, [this] { TrackBar2Change(); });
    wireArrow(futureImage2, Timer1, &TForm12::Label3Click);
    wireArrow(futureImage3, Timer2, &TForm12::Label4Click);
    wireArrow(futureImage4, Timer3, &TForm12::Label5Click);
    wireArrow(futureImage5, Timer4, &TForm12::Label6Click);
    connect(dxButton4, &QPushButton::clicked, this, [this] { dxButton4Click(); });
    connect(dxButton1, &QPushButton::clicked, this, [this] { dxButton1Click(); });
    connect(dxButton2, &QPushButton::clicked, this, [this] { dxButton2Click(); });
    connect(dxButton3, &QPushButton::clicked, this, [this] { dxButton3Click(); });
    connect(SeekTimer, &QTimer::timeout, this, [this] { SeekTimerTimer(); });

    connect(futureImage1, &QPushButton::clicked, this, [this] {
        player_->sendCommand("seek -8");
        // The next tick refreshes the seek bar and puts the pause button back, also when the seek
        // came during a pause.
        SeekTimer->start();
    });
    connect(futureImage12, &QPushButton::clicked, this, [this] {
        player_->sendCommand("seek 8");
        SeekTimer->start();
    });
    connect(futureImage6, &QPushButton::clicked, this, [this] {
        // A tick would bring the pause button back and query the position, so the timer stops
        // before the single-frame step.
        SeekTimer->stop();
        player_->sendCommand("frame_step");
        futureImage8->show();
        futureImage7->hide();
    });
    connect(futureImage7, &QPushButton::clicked, this, [this] { pauseOrPlay(true); });
    connect(futureImage8, &QPushButton::clicked, this, [this] { pauseOrPlay(false); });

    SeekBarFrame->installEventFilter(this);
    SeekBarSlider->installEventFilter(this);
}

TForm12::~TForm12() {
    // When the main window is closing, windowClosed returns before its own stop, so the player is
    // stopped here at the latest.
    SeekTimer->stop();
    player_->forceStop();
}

vd::LanguageFallbacks TForm12::resizeFallbacks() {
    return {
        {"dxButton4.Caption", "Maximize video"},
        {"dxButton4.Hint", "Crop the borders of the picture so that it fills the whole screen"},
    };
}

vd::LanguageFallbacks TForm12::cutFallbacks() {
    return {};
}

QString TForm12::text(const QString& key) const {
    // An entry in langTexts wins even when it is empty; a key found in neither table gives an
    // empty string.
    const auto it = langTexts.constFind(key);
    return it != langTexts.constEnd() ? *it : englishTexts().value(key);
}

void TForm12::setHost(PictureHost host) {
    host_ = std::move(host);
}

void TForm12::wireArrow(QPushButton* arrow, QTimer* repeat, void (TForm12::*step)()) {
    // Holding the arrow lets the timer repeat the step, while a short click makes its one step
    // through clicked. Qt emits released before clicked, so timerfois is cleared in both: the step
    // made by clicked raises it again.
    connect(arrow, &QPushButton::pressed, repeat, qOverload<>(&QTimer::start));
    // Released over the arrow: the click makes its one step; either way the repeat ends.
    connect(arrow, &QPushButton::released, this, [this, repeat] {
        repeat->stop();
        timerfois = 0;
    });
    connect(arrow, &QPushButton::clicked, this, [this, repeat, step] {
        (this->*step)();
        repeat->stop();
        timerfois = 0;
    });
    connect(repeat, &QTimer::timeout, this, [this, step] {
        // The number of steps is read once per tick, before the loop, although each step raises
        // timerfois.
        for (int n = vd::repeatTickSteps(timerfois); n > 0; --n)
            (this->*step)();
    });
}

// --- Set-up and opening --------------------------------------------------------------------

bool TForm12::setupForm(PictureMode mode, QString* error) {
    // Must run before openOn, since the track-bar handlers rely on the coefficients and the
    // full-size frame set here. When the device picture cannot be read, the layout has already
    // switched to the new mode but those values have not been renewed.
    mode_ = mode;
    const vd::Session* s = host_.session;
    move(x(), 0);
    // Forgets the mark of an earlier opening; while the left edge is negative, UpdateSeekBar draws
    // no span.
    setSpan(-1, -1);
    Selection1 = 0;
    const int lMax = s ? s->maxWidth : 160;
    const int hMax = s ? s->maxHeight : 128;

    const bool resize = mode == PictureMode::Resize;
    for (QWidget* w : std::initializer_list<QWidget*>{futureImage2, futureImage3, futureImage4,
                                                      futureImage5, dxButton1, TrackBar1, TrackBar2,
                                                      Label1, Label2, Panel3, dxCheckbox1})
        w->setVisible(resize);
    dxButton2->setVisible(!resize);
    // Without the track bars the seek row rises by 80 pixels, from 463 to 383, and the window
    // height shrinks by the same 80, from 589 to 509.
    const int seekTop = resize ? 463 : 383;
    if (resize) {
        setWindowTitle(text("Lang_ResizeVideo"));
    } else {
        setWindowTitle(text("Lang_CuttingVideo"));
        // dxButton2Click tells the first mark from the second by this caption, so every opening in
        // cut mode has to put it back.
        dxButton2->setText(text("Lang_MarkBegining"));
        dxButton2->setToolTip(text("Lang_DeleteVideoBeforeMark"));
    }
    SeekBarFrame->move(SeekBarFrame->x(), seekTop);
    for (QWidget* w : std::initializer_list<QWidget*>{futureImage1, futureImage12, futureImage6,
                                                      futureImage7, futureImage8})
        w->move(w->x(), seekTop + 2);
    Label8->move(Label8->x(), seekTop + 1);
    dxButton2->move(dxButton2->x(), seekTop + 41);
    dxButton3->move(dxButton3->x(), seekTop + 41);
    setFixedSize(width(), resize ? 589 : 509);
    // Comes after setFixedSize, because rect() must already have the height of the new mode.
    Image2->setGeometry(rect());
    loadBackground();
    Label8->setText("00:00:00");

    const QString picturePath =
        s ? vd::fileInAnyCase(s->TempRep, "Fond_PocketPC.jpg") : QString("Fond_PocketPC.jpg");
    const QImage device(picturePath);
    if (device.isNull()) {
        if (error)
            *error = "Cannot open file \"" + picturePath + "\".";
        return false;
    }
    Image1->setPixmap(QPixmap::fromImage(device));
    Image1->setGeometry(125, 60, device.width(), device.height());
    Panel2->setGeometry(kScreenArea);
    // Screen pixels per output pixel, in thousandths: a maximum width of 320 gives 160000 / 320 =
    // 500, and a maximum height of 240 gives 128000 / 240 = 533, with the fraction dropped. A
    // maximum of zero falls back to 1000, one to one.
    coeff1 = lMax != 0 ? 160 * 1000 / lMax : 1000;
    coeff2 = hMax != 0 ? 128 * 1000 / hMax : 1000;

    Image11->setPixmap(QPixmap::fromImage(vd::semitrans(device, 160)));
    // Image11 is a child of Panel3 but has to coincide with Image1, so it is placed at the
    // difference of their origins.
    Image11->setGeometry(Image1->x() - Panel3->x(), Image1->y() - Panel3->y(), device.width(),
                         device.height());

    // Puts back the full frame, which the arrows may have reduced during an earlier opening.
    Panel4->setGeometry(0, 0, kScreenArea.width(), kScreenArea.height());
    Panel1->setGeometry(0, 0, kScreenArea.width(), kScreenArea.height());
    return true;
}

// "Fond.jpg" behind the whole window when pictures are on, else the plain window colour.
void TForm12::loadBackground() {
    const vd::Session* s = host_.session;
    const bool on = s && s->showPictures;
    // Cleared first, so that a picture loaded earlier does not remain when pictures are now off or
    // the file cannot be read. The colour choice below tests the pixmap for that reason, not the
    // setting.
    Image2->clear();
    if (on)
        Image2->setPixmap(QPixmap(vd::fileInAnyCase(s->TempRep, "Fond.jpg")));
    Image2->setVisible(on);
    // The texts stand on the dark picture when there is one.
    setStyleSheet(Image2->pixmap().isNull()
                      ? QString()
                      : "QLabel#Label1, QLabel#Label2, QLabel#Label8, QCheckBox#dxCheckbox1"
                        " { color: #f2f5fa; }");
}

void TForm12::openOn(PictureMode mode, const QStringList& media) {
    vd::Session* s = host_.session;
    if (!s)
        return;
    const int srcW = s->VidInfo.dsMediaVideoWidth.toInt();
    const int srcH = s->VidInfo.dsMediaVideoHeight.toInt();
    const vd::TrackMaxima m =
        vd::trackMaxima(srcW, srcH, s->maxWidth, s->maxHeight, mode == PictureMode::Cut);
    // The maxima come before the values, since a slider clamps setValue to its current range.
    TrackBar1->setMaximum(m.width);
    TrackBar2->setMaximum(m.height);
    // The lock is off while both stored values go in; otherwise setting one bar would move the
    // other.
    dxCheckbox1->setChecked(false);
    TrackBar1->setValue(s->Crop1 / 2);
    TrackBar2->setValue(s->Crop2 / 2);
    // setValue signals only a real change, so both handlers are called directly to lay the picture
    // out even when the positions stay the same.
    TrackBar1Change();
    TrackBar2Change();
    dxCheckbox1->setChecked(true);
    // The ratio comes from the positions just set and is kept for this opening; ticking the box
    // again later does not take a new one.
    Coefficient = vd::lockRatio(TrackBar1->value(), TrackBar2->value());
    DoOpen(media);
}

// --- Player ----------------------------------------------------------------------------------

void TForm12::DoOpen(const QStringList& media) {
    player_->forceStop();
    // Blocks the window for 360 ms so that the old player's end can arrive. SetupStop then hides
    // the slider before SetupStart shows it; handled the other way round, a late stop would hide
    // the slider of the new player.
    QThread::msleep(360);
    // The old player's end is handled before the new one starts.
    QCoreApplication::processEvents();
    vd::PlayerStart start;
    start.workFolder = host_.session ? host_.session->TempRep : QString();
    start.windowId = Panel1->winId();
    start.audio = host_.audio;
    start.media = media;
    clock.percentPos = 0;
    player_->start(start);
}

void TForm12::QueryPosition() {
    // The answers do not come back from these calls but later, as lines passed to
    // handlePlayerLine.
    player_->sendCommand("get_percent_pos");
    player_->sendCommand("get_time_pos");
    Unpaused();
}

void TForm12::Unpaused() {
    if (player_->running())
        SeekTimer->start();
}

void TForm12::SetupStart() {
    moveSlider(0);
    // A visible slider also tells eventFilter that a click on the bar may seek; SetupStop ends
    // that by hiding it.
    SeekBarSlider->show();
    SeekTimer->start();
}

void TForm12::SetupPlay() {
    Seeking = false;
}

void TForm12::SetupStop() {
    SeekBarSlider->hide();
}

void TForm12::UpdateSeekBar() {
    // During a drag the position answers must not pull the slider away from the mouse.
    if (Seeking)
        return;
    const int w = seekBarWidth();
    moveSlider(vd::sliderLeftFor(clock.percentPos, w, kSliderWidth));
    // Once the first mark is set, each percent answer stretches the span from the mark to the
    // current position.
    if (panel5Left_ >= 0)
        setSpan(panel5Left_, vd::spanWidthFor(clock.percentPos, w, panel5Left_));
}

void TForm12::handlePlayerLine(const QString& line) {
    vd::Session* s = host_.session;
    if (!s)
        return;
    // The session's time shift, Position and the label text are lent to clock for this one call
    // and copied back after it. percentPos has no copy elsewhere and stays in clock between lines.
    clock.timeShift = s->VidInfo.dsMediaTimeShift;
    clock.position = Position;
    clock.timeLabel = Label8->text();
    const vd::PlayerLine kind =
        vd::handleInputLine(line, host_.source, s->VidInfo.dsMediaDuration, clock);
    s->VidInfo.dsMediaTimeShift = clock.timeShift;
    Position = clock.position;
    Label8->setText(clock.timeLabel);
    if (kind == vd::PlayerLine::Percent)
        UpdateSeekBar();
    else if (kind == vd::PlayerLine::StartingPlayback)
        SetupPlay();
}

void TForm12::SeekTimerTimer() {
    // Only the query depends on the window being active; an ended player is started again in
    // either case, so playback repeats while the timer runs.
    if (isActiveWindow())
        QueryPosition();
    if (!player_->running())
        DoOpen({host_.source});
    // A tick counts as playing, so whatever pauses the player must also stop the timer, or the
    // buttons would show the wrong state.
    futureImage7->show();
    futureImage8->hide();
}

void TForm12::pauseOrPlay(bool showPlay) {
    futureImage7->setVisible(!showPlay);
    futureImage8->setVisible(showPlay);
    // One command both pauses and resumes, so the timer's activity stands for the player's state:
    // if active, the film was playing and the timer stops with it. With no player running only the
    // timer starts, and its tick opens the source again.
    if (player_->running()) {
        player_->sendCommand("pause");
        if (SeekTimer->isActive())
            SeekTimer->stop();
        else
            SeekTimer->start();
    } else {
        SeekTimer->start();
    }
}

// --- Track bars and the frame ----------------------------------------------------------------

void TForm12::TrackBar1Change() {
    // Resizes the picture about the centre of the frame, then lets the dimmed copy follow. Only x
    // and width change here, so TrackBar2Change can run nested in this call without either undoing
    // the other.
    const int p = TrackBar1->value();
    const int span = vd::pictureSpan(coeff1, p);
    Panel1->setGeometry(vd::centredOrigin(Panel4->width(), span), Panel1->y(), span,
                        Panel1->height());
    // setValue runs TrackBar2Change inside this call, and that handler looks back at this bar. The
    // exchange ends when lockedPartner gives no value or the bar already holds it, since an
    // unchanged value sends no signal.
    if (dxCheckbox1->isChecked())
        if (const auto h = vd::lockedPartner(TrackBar2->value(), vd::lockedHeight(p, Coefficient)))
            TrackBar2->setValue(*h);
    // Panel3 lies directly in the window and Panel1 two levels deeper, so the three origins are
    // added. With Panel4 at 0 and Panel1 at 10 that is 344 + 0 + 10 = 354, and Image11 moves to
    // 125 - 354 = -229, which keeps it exactly over Image1.
    Panel3->setGeometry(Panel2->x() + Panel4->x() + Panel1->x(), Panel3->y(), Panel1->width(),
                        Panel3->height());
    Image11->move(Image1->x() - Panel3->x(), Image11->y());
    Label1->setText(vd::trackLabel(p, Panel4->width(), coeff1));
}

void TForm12::TrackBar2Change() {
    // The vertical counterpart of TrackBar1Change, touching only y and height.
    const int p = TrackBar2->value();
    const int span = vd::pictureSpan(coeff2, p);
    Panel1->setGeometry(Panel1->x(), vd::centredOrigin(Panel4->height(), span), Panel1->width(),
                        span);
    if (dxCheckbox1->isChecked())
        if (const auto w = vd::lockedPartner(TrackBar1->value(), vd::lockedWidth(p, Coefficient)))
            TrackBar1->setValue(*w);
    Panel3->setGeometry(Panel3->x(), Panel2->y() + Panel4->y() + Panel1->y(), Panel3->width(),
                        Panel1->height());
    Image11->move(Image11->x(), Image1->y() - Panel3->y());
    Label2->setText(vd::trackLabel(p, Panel4->height(), coeff2));
}

namespace {

// Reducing either axis to frame origin, frame span and picture origin lets one shrinkFrame and one
// growFrame serve all four arrows.
vd::FrameAxis horizontal(const QWidget* frame, const QWidget* picture) {
    return {frame->x(), frame->width(), picture->x()};
}
vd::FrameAxis vertical(const QWidget* frame, const QWidget* picture) {
    return {frame->y(), frame->height(), picture->y()};
}

} // namespace

void TForm12::Label3Click() {
    // Counts the step, from which repeatTickSteps works out how many steps the next tick makes.
    // shrinkFrame works on the copy in a; the widgets take it over only when it returns true,
    // while the label is renewed either way.
    ++timerfois;
    vd::FrameAxis a = horizontal(Panel4, Panel1);
    if (vd::shrinkFrame(a)) {
        Panel4->setGeometry(a.frameOrigin, Panel4->y(), a.frameSpan, Panel4->height());
        Panel1->move(a.pictureOrigin, Panel1->y());
    }
    Label1->setText(vd::arrowLabel(TrackBar1->value(), Panel4->width(), coeff1));
}

void TForm12::Label4Click() {
    ++timerfois;
    vd::FrameAxis a = horizontal(Panel4, Panel1);
    // The width of the screen area, 160 pixels, is the limit, as Panel2 would clip a wider frame.
    if (vd::growFrame(a, Panel2->width())) {
        Panel4->setGeometry(a.frameOrigin, Panel4->y(), a.frameSpan, Panel4->height());
        Panel1->move(a.pictureOrigin, Panel1->y());
    }
    Label1->setText(vd::arrowLabel(TrackBar1->value(), Panel4->width(), coeff1));
}

void TForm12::Label5Click() {
    ++timerfois;
    vd::FrameAxis a = vertical(Panel4, Panel1);
    if (vd::shrinkFrame(a)) {
        Panel4->setGeometry(Panel4->x(), a.frameOrigin, Panel4->width(), a.frameSpan);
        Panel1->move(Panel1->x(), a.pictureOrigin);
    }
    Label2->setText(vd::arrowLabel(TrackBar2->value(), Panel4->height(), coeff2));
}

void TForm12::Label6Click() {
    ++timerfois;
    vd::FrameAxis a = vertical(Panel4, Panel1);
    // Here the limit is the height of the screen area, 128 pixels.
    if (vd::growFrame(a, Panel2->height())) {
        Panel4->setGeometry(Panel4->x(), a.frameOrigin, Panel4->width(), a.frameSpan);
        Panel1->move(Panel1->x(), a.pictureOrigin);
    }
    Label2->setText(vd::arrowLabel(TrackBar2->value(), Panel4->height(), coeff2));
}

void TForm12::dxButton4Click() {
    const vd::Session* s = host_.session;
    if (!s)
        return;
    const vd::MaximiseMove m = vd::maximiseMove(
        s->VidInfo.dsMediaVideoWidth.toInt(), s->VidInfo.dsMediaVideoHeight.toInt(), s->maxWidth,
        s->maxHeight, Panel4->width(), Panel4->height(), coeff1, coeff2);
    // maximiseMove picks a single bar; with the proportions locked, the other one follows through
    // the change handler.
    QSlider* bar = m.heightBar ? TrackBar2 : TrackBar1;
    // A bar already at the position would send no signal, so its handler is called directly. That
    // centres the picture again after the arrows have changed the frame.
    if (bar->value() != m.position)
        bar->setValue(m.position);
    else if (m.heightBar)
        TrackBar2Change();
    else
        TrackBar1Change();
}

// --- Apply, marks, cancel --------------------------------------------------------------------

void TForm12::dxButton1Click() {
    vd::Session* s = host_.session;
    if (!s)
        return;
    // The size is read back from the label texts, which the track bars and the arrows both keep
    // current, so the label format and appliedSize must agree.
    const vd::AppliedSize a = vd::appliedSize(Label1->text(), Label2->text());
    s->Crop1 = a.crop1;
    s->Crop2 = a.crop2;
    s->VidL = a.vidL;
    s->VidH = a.vidH;
    if (host_.sizeApplied)
        host_.sizeApplied(text("Lang_VideoSize") + " : " + s->VidL + "x" + s->VidH);
    close();
}

void TForm12::dxButton2Click() {
    vd::Session* s = host_.session;
    // The caption is the only record of which mark is due, so it must be written and compared
    // through the same text() lookup.
    if (dxButton2->text() == text("Lang_MarkBegining")) {
        dxButton2->setText(text("Lang_MarkEnding"));
        dxButton2->setToolTip(text("Lang_DeleteVideoAfterMark"));
        Selection1 = Position;
        // Unless a width is already stored, this only remembers the left edge and Panel5 stays
        // hidden; the next percent answer supplies the width.
        setSpan(vd::markLeftFor(clock.percentPos, seekBarWidth()), panel5Width_);
        return;
    }
    Selection2 = Position;
    const auto cut = vd::cutBetween(Selection1, Selection2);
    // Marks that form no cut leave Coup1 and Coup2 as they were, and the window closes before the
    // message appears.
    if (!cut) {
        close();
        if (host_.showMessage)
            host_.showMessage(text("Lang_SelectionFailed"));
        return;
    }
    if (s) {
        s->Coup1 = cut->coup1;
        s->Coup2 = cut->coup2;
    }
    close();
    if (host_.cutChanged)
        host_.cutChanged(cut->length);
}

void TForm12::dxButton3Click() {
    // The button is visible only in cut mode, and the test has to precede close(), which hides it.
    // A single space in both fields drops the cut, including one from an earlier opening, and the
    // full duration is reported.
    if (vd::Session* s = host_.session; s && dxButton2->isVisible()) {
        s->Coup1 = " ";
        s->Coup2 = " ";
        if (host_.cutChanged)
            host_.cutChanged(s->VidInfo.dsMediaDuration);
    }
    close();
}

// --- Closing, activation -----------------------------------------------------------------

void TForm12::windowClosed() {
    if (mainWindowClosing())
        return;
    // The timer stops first, since a later tick would find no running player and open the source
    // again.
    SeekTimer->stop();
    player_->forceStop();
    QThread::msleep(100);
    SecondaryWindow::windowClosed();
}

bool TForm12::event(QEvent* e) {
    // Each activation starts the step count from zero, whatever became of an arrow held before.
    if (e->type() == QEvent::WindowActivate)
        timerfois = 0;
    return SecondaryWindow::event(e);
}

// --- Seek bar --------------------------------------------------------------------------------

int TForm12::seekBarWidth() const {
    return SeekBarFrame->contentsRect().width();
}

int TForm12::sliderLeft() const {
    // Slider positions count from inside the frame's border while x() counts from its outer edge;
    // moveSlider adds what is subtracted here.
    return SeekBarSlider->x() - SeekBarFrame->contentsRect().x();
}

void TForm12::moveSlider(int left) {
    SeekBarSlider->move(SeekBarFrame->contentsRect().x() + left, SeekBarSlider->y());
}

void TForm12::setSpan(int left, int width) {
    // Stored before the test, so that a left edge without a width survives until UpdateSeekBar can
    // draw the span.
    panel5Left_ = left;
    panel5Width_ = width;
    if (left < 0 || width <= 0) {
        Panel5->hide();
        return;
    }
    Panel5->setGeometry(SeekBarFrame->contentsRect().x() + left, Panel5->y(), width,
                        Panel5->height());
    Panel5->show();
    // Keeps the slider above the span, which would otherwise cover it.
    SeekBarSlider->raise();
}

void TForm12::seekTo(int percent) {
    // The trailing 1 makes the number a percentage of the film, unlike the plain "seek 8" of the
    // buttons, which moves by seconds.
    player_->sendCommand("seek " + QString::number(percent) + " 1");
    QueryPosition();
    Unpaused();
}

bool TForm12::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
        return SecondaryWindow::eventFilter(watched, e);
    auto* me = static_cast<QMouseEvent*>(e);
    const int x = int(me->position().x());
    const int barW = seekBarWidth();
    if (watched == SeekBarSlider) {
        if (t == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
            Seeking = true;
            SeekBarSlider->setFrameShadow(QFrame::Sunken);
            SeekMouseX = x;
        } else if (t == QEvent::MouseMove && (me->buttons() & Qt::LeftButton) && Seeking) {
            // The mouse x is relative to the slider, which itself moves, so only the distance from
            // the grab point is added: grabbed at 5 and now at 9, it goes 4 pixels right. On an
            // inner bar of 288 pixels the left edge stays within 0 to 276.
            moveSlider(std::clamp(sliderLeft() + x - SeekMouseX, 0, barW - kSliderWidth));
        } else if (t == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
            // Cleared before seekTo, so that the answers to its query can move the slider again.
            Seeking = false;
            SeekBarSlider->setFrameShadow(QFrame::Raised);
            seekTo(vd::seekPercentOfSlider(sliderLeft(), barW, kSliderWidth));
        }
        return true;
    }
    if (watched == SeekBarFrame && t == QEvent::MouseButtonPress) {
        // With the slider hidden there is no started player to seek in, so the press is consumed
        // without effect.
        if (SeekBarSlider->isVisible())
            seekTo(vd::seekPercentAt(x - SeekBarFrame->contentsRect().x(), barW, kSliderWidth));
        return true;
    }
    return SecondaryWindow::eventFilter(watched, e);
}
