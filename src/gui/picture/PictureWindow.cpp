#include "gui/picture/PictureWindow.h"

#include "gui/platform/Desktop.h"
#include "gui/widgets/DeferredIcon.h"
#include "gui/widgets/MirrorPass.h"
#include "picture/PictureRules.h"
#include "platform/FileNames.h"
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

// A plain child frame paints no background of its own, so auto fill is switched on and the colour
// goes into the palette's Window role.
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
    // Built on the first call and kept, so later look-ups only search it.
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

// Used both to build the slider and to convert between pixels and percent, and the two must agree.
// In a bar 288 pixels wide inside, the slider's left edge runs from 0 to 276.
constexpr int kSliderWidth = 12;

} // namespace

TForm12::TForm12(QWidget* parent) : SecondaryWindow("Form12", 648, 589, parent) {
    setWindowTitle("Redimensionner la vidéo");
    backgroundPicture = makeBackground("Image2");
    devicePicture = place(new QLabel(this), "Image1", 125, 60, 398, 240);
    dimmedPanel = place(panel(this, "Panel3", Qt::white), "Panel3", 125, 60, 398, 240);
    dimmedDevicePicture = place(new QLabel(dimmedPanel), "Image11", 0, 0, 398, 240);
    screenArea = place(panel(this, "Panel2", Qt::darkBlue), "Panel2", kScreenArea.x(),
                       kScreenArea.y(), kScreenArea.width(), kScreenArea.height());
    visibleFrame = place(panel(screenArea, "Panel4", Qt::darkBlue), "Panel4", 0, 0, 160, 128);
    videoPanel = place(panel(visibleFrame, "Panel1", Qt::black), "Panel1", 0, 0, 160, 128);
    // The player draws into this panel's own X window.
    videoPanel->setAttribute(Qt::WA_NativeWindow);

    widthSlider = place(new QSlider(Qt::Horizontal, this), "TrackBar1", 125, 318, 300, 26);
    widthSlider->setRange(1, 38);
    widthSlider->setValue(30);
    heightSlider = place(new QSlider(Qt::Horizontal, this), "TrackBar2", 125, 350, 300, 26);
    heightSlider->setRange(1, 25);
    heightSlider->setValue(17);
    widthLabel = label("Label1", "480", 435, 318, 90, 26);
    heightLabel = label("Label2", "272", 435, 350, 90, 26);

    auto arrow = [this](const QString& name, QStyle::StandardPixmap icon, int x, int y) {
        auto* b = button(name, "", "", x, y, 32, 32);
        b->setIcon(deferredStandardIcon(icon));
        return b;
    };
    narrowerButton = arrow("futureImage2", QStyle::SP_ArrowLeft, 300, 236);
    widerButton = arrow("futureImage3", QStyle::SP_ArrowRight, 516, 236);
    lowerButton = arrow("futureImage4", QStyle::SP_ArrowUp, 408, 20);
    tallerButton = arrow("futureImage5", QStyle::SP_ArrowDown, 448, 20);
    narrowerRepeat = timer("Timer1", 100);
    widerRepeat = timer("Timer2", 100);
    lowerRepeat = timer("Timer3", 100);
    tallerRepeat = timer("Timer4", 100);

    keepRatioCheck =
        place(new QCheckBox("Verouiller les proportions", this), "dxCheckbox1", 125, 384, 250, 24);
    maximiseButton = button("dxButton4", "Maximiser l'image",
                            "Couper les bordures de l'image pour que celle-ci prenne tout l'écran",
                            385, 380, 200, 30);
    applyButton = button("dxButton1", "Valider cette résolution de sortie",
                         "Valider cette résolution pour la vidéo encodée", 125, 420, 300, 30);

    seekBarFrame = place(panel(this, "SeekBarFrame", QColor(0xA0, 0xA0, 0xA0)), "SeekBarFrame", 125,
                         463, 290, 21);
    seekBarFrame->setFrameShape(QFrame::Box);
    cutSpan = place(panel(seekBarFrame, "Panel5", Qt::darkBlue), "Panel5", -1, 2, 0, 17);
    cutSpan->hide();
    seekBarSlider = place(new QFrame(seekBarFrame), "SeekBarSlider", 0, 2, kSliderWidth, 17);
    seekBarSlider->setFrameShape(QFrame::Panel);
    seekBarSlider->setFrameShadow(QFrame::Raised);
    seekBarSlider->setAutoFillBackground(true);
    seekBarSlider->hide();
    seekBackButton = arrow("futureImage1", QStyle::SP_MediaSeekBackward, 420, 465);
    pauseButton = arrow("futureImage7", QStyle::SP_MediaPause, 456, 465);
    playButton = arrow("futureImage8", QStyle::SP_MediaPlay, 456, 465);
    playButton->hide();
    frameStepButton = arrow("futureImage6", QStyle::SP_MediaSkipForward, 492, 465);
    seekForwardButton = arrow("futureImage12", QStyle::SP_MediaSeekForward, 528, 465);
    timeLabel = label("Label8", "00:00:00", 566, 464, 70, 24);

    cutMarkButton =
        button("dxButton2", "Ajouter maintenant", "Ajouter le chapitre", 125, 504, 200, 32);
    cutMarkButton->hide();
    cancelButton = button("dxButton3", "Annuler", "", 385, 504, 200, 32);
    seekTimer = timer("SeekTimer", 1000);

    player_ = new vd::Player(this);
    connect(player_, &vd::Player::started, this, &TForm12::SetupStart);
    connect(player_, &vd::Player::stopped, this, &TForm12::SetupStop);
    connect(player_, &vd::Player::lineReceived, this, &TForm12::handlePlayerLine);

    connect(widthSlider, &QSlider::valueChanged, this, [this] { widthChanged(); });
    connect(heightSlider, &QSlider::valueChanged, this, [this] { heightChanged(); });
    wireArrow(narrowerButton, narrowerRepeat, &TForm12::makeNarrower);
    wireArrow(widerButton, widerRepeat, &TForm12::makeWider);
    wireArrow(lowerButton, lowerRepeat, &TForm12::makeLower);
    wireArrow(tallerButton, tallerRepeat, &TForm12::makeTaller);
    connect(maximiseButton, &QPushButton::clicked, this, [this] { maximise(); });
    connect(applyButton, &QPushButton::clicked, this, [this] { applySize(); });
    connect(cutMarkButton, &QPushButton::clicked, this, [this] { markCut(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancelChoice(); });
    connect(seekTimer, &QTimer::timeout, this, [this] { followPlayer(); });

    connect(seekBackButton, &QPushButton::clicked, this, [this] {
        player_->sendCommand("seek -8");
        seekTimer->start();
    });
    connect(seekForwardButton, &QPushButton::clicked, this, [this] {
        player_->sendCommand("seek 8");
        seekTimer->start();
    });
    connect(frameStepButton, &QPushButton::clicked, this, [this] {
        seekTimer->stop();
        player_->sendCommand("frame_step");
        playButton->show();
        pauseButton->hide();
    });
    connect(pauseButton, &QPushButton::clicked, this, [this] { pauseOrPlay(true); });
    connect(playButton, &QPushButton::clicked, this, [this] { pauseOrPlay(false); });

    seekBarFrame->installEventFilter(this);
    seekBarSlider->installEventFilter(this);

    // The picture with its arrows, and time on its line, read left to right in any language.
    for (QWidget* w : std::initializer_list<QWidget*>{
             devicePicture, dimmedPanel, screenArea, narrowerButton, widerButton, lowerButton,
             tallerButton, seekBarFrame, seekBackButton, pauseButton, playButton, frameStepButton,
             seekForwardButton, timeLabel})
        vd::keepLeftToRight(w);
}

// windowClosed leaves the player alone when the main window is closing, so the player is ended
// here in that case. The timer goes first, since its tick would start a new one.
TForm12::~TForm12() {
    seekTimer->stop();
    player_->forceStop();
}

vd::LanguageFallbacks TForm12::resizeFallbacks() {
    return {
        {"dxButton4.Caption", "Maximize video"},
        {"dxButton4.Hint", "Crop the borders of the picture so that it fills the whole screen"},
        {"TrackBar1.Hint", "Width of the picture"},
        {"TrackBar2.Hint", "Height of the picture"},
        {"futureImage2.Hint", "Crop more of the sides"},
        {"futureImage3.Hint", "Crop less of the sides"},
        {"futureImage4.Hint", "Crop more of the top and bottom"},
        {"futureImage5.Hint", "Crop less of the top and bottom"},
        {"futureImage1.Hint", "Back 8 seconds"},
        {"futureImage7.Hint", "Pause"},
        {"futureImage8.Hint", "Play"},
        {"futureImage6.Hint", "Next frame"},
        {"futureImage12.Hint", "Forward 8 seconds"},
    };
}

vd::LanguageFallbacks TForm12::cutFallbacks() {
    // The mode's own texts are fetched through text(), which has English ones to fall back on.
    return {};
}

// An entry in langTexts wins even when it is empty. A key unknown to both tables gives an empty
// string.
QString TForm12::text(const QString& key) const {
    const auto it = langTexts.constFind(key);
    return it != langTexts.constEnd() ? *it : englishTexts().value(key);
}

// Needed before setupForm and openOn, which read the session from it; nothing is refreshed here.
void TForm12::setHost(PictureHost host) {
    host_ = std::move(host);
}

// Holding an arrow repeats its step every 100 ms. A short tap makes exactly one step: press starts
// the timer, release stops it before its first tick, and the click that follows does the step.
void TForm12::wireArrow(QPushButton* arrow, QTimer* repeat, void (TForm12::*step)()) {
    connect(arrow, &QPushButton::pressed, repeat, qOverload<>(&QTimer::start));
    // Released over the arrow: the click makes its one step; either way the repeat ends.
    connect(arrow, &QPushButton::released, this, [this, repeat] {
        repeat->stop();
        timerfois = 0;
    });
    connect(arrow, &QPushButton::clicked, this, [this, repeat, step] {
        (this->*step)();
        repeat->stop();
        // The step itself has counted timerfois up, so it is cleared again for the next press.
        timerfois = 0;
    });
    connect(repeat, &QTimer::timeout, this, [this, step] {
        // The number of steps is worked out once per tick from timerfois, before the steps
        // themselves raise that counter.
        for (int n = vd::repeatTickSteps(timerfois); n > 0; --n)
            (this->*step)();
    });
}

// --- Set-up and opening --------------------------------------------------------------------

bool TForm12::setupForm(PictureMode mode, QString* error) {
    mode_ = mode;
    const vd::Session* s = host_.session;
    move(x(), 0);
    setSpan(-1, -1);
    Selection1 = 0;
    const int lMax = s ? s->maxWidth : 160;
    const int hMax = s ? s->maxHeight : 128;

    const bool resize = mode == PictureMode::Resize;
    for (QWidget* w : std::initializer_list<QWidget*>{
             narrowerButton, widerButton, lowerButton, tallerButton, applyButton, widthSlider,
             heightSlider, widthLabel, heightLabel, dimmedPanel, keepRatioCheck})
        w->setVisible(resize);
    cutMarkButton->setVisible(!resize);
    // Enter applies the size, or sets the next cut mark; Escape closes as the close box
    // does, keeping the earlier choice.
    (resize ? applyButton : cutMarkButton)->setDefault(true);
    const int seekTop = resize ? 463 : 383;
    if (resize) {
        setWindowTitle(text("Lang_ResizeVideo"));
    } else {
        setWindowTitle(text("Lang_CuttingVideo"));
        cutMarkButton->setText(text("Lang_MarkBegining"));
        cutMarkButton->setToolTip(text("Lang_DeleteVideoBeforeMark"));
    }
    seekBarFrame->move(seekBarFrame->x(), seekTop);
    for (QWidget* w : std::initializer_list<QWidget*>{seekBackButton, seekForwardButton,
                                                      frameStepButton, pauseButton, playButton})
        w->move(w->x(), seekTop + 2);
    timeLabel->move(timeLabel->x(), seekTop + 1);
    cutMarkButton->move(cutMarkButton->x(), seekTop + 41);
    cancelButton->move(cancelButton->x(), seekTop + 41);
    setFixedSize(width(), resize ? 589 : 509);
    backgroundPicture->setGeometry(rect());
    loadBackground();
    timeLabel->setText("00:00:00");

    const QString picturePath =
        s ? vd::fileInAnyCase(s->TempRep, "Fond_PocketPC.jpg") : QString("Fond_PocketPC.jpg");
    const QImage device(picturePath);
    if (device.isNull()) {
        if (error)
            *error = "Cannot open file \"" + picturePath + "\".";
        return false;
    }
    devicePicture->setPixmap(QPixmap::fromImage(device));
    devicePicture->setGeometry(125, 60, device.width(), device.height());
    screenArea->setGeometry(kScreenArea);
    coeff1 = lMax != 0 ? 160 * 1000 / lMax : 1000;
    coeff2 = hMax != 0 ? 128 * 1000 / hMax : 1000;

    dimmedDevicePicture->setPixmap(QPixmap::fromImage(vd::semitrans(device, 160)));
    dimmedDevicePicture->setGeometry(devicePicture->x() - dimmedPanel->x(),
                                     devicePicture->y() - dimmedPanel->y(), device.width(),
                                     device.height());

    visibleFrame->setGeometry(0, 0, kScreenArea.width(), kScreenArea.height());
    videoPanel->setGeometry(0, 0, kScreenArea.width(), kScreenArea.height());
    return true;
}

// "Fond.jpg" behind the whole window when pictures are on, else the plain window colour.
void TForm12::loadBackground() {
    const vd::Session* s = host_.session;
    const bool on = s && s->showPictures;
    // Cleared first, so that the test on the pixmap below sees only what this call loaded. A file
    // that can't be read counts as no picture for the text colours.
    backgroundPicture->clear();
    if (on)
        backgroundPicture->setPixmap(QPixmap(vd::fileInAnyCase(s->TempRep, "Fond.jpg")));
    backgroundPicture->setVisible(on);
    // The texts stand on the dark picture when there is one.
    setStyleSheet(backgroundPicture->pixmap().isNull()
                      ? QString()
                      : "QLabel#Label1, QLabel#Label2, QLabel#Label8, QCheckBox#dxCheckbox1"
                        " { color: #f2f5fa; }");
}

void TForm12::openOn(PictureMode mode, const QStringList& media) {
    vd::Session* s = host_.session;
    if (!s)
        return;
    // A size that isn't a number becomes 0.
    const int srcW = s->VidInfo.dsMediaVideoWidth.toInt();
    const int srcH = s->VidInfo.dsMediaVideoHeight.toInt();
    const vd::TrackMaxima m =
        vd::trackMaxima(srcW, srcH, s->maxWidth, s->maxHeight, mode == PictureMode::Cut);
    widthSlider->setMaximum(m.width);
    heightSlider->setMaximum(m.height);
    // With the lock on, setting one bar would drag the other along, so it is off until both have
    // their values.
    keepRatioCheck->setChecked(false);
    widthSlider->setValue(s->Crop1 / 2);
    heightSlider->setValue(s->Crop2 / 2);
    // setValue emits nothing when the bar already holds the value, so the geometry and labels are
    // brought up to date by hand.
    widthChanged();
    heightChanged();
    keepRatioCheck->setChecked(true);
    // Taken from the two final values; later moves of either bar keep this ratio.
    Coefficient = vd::lockRatio(widthSlider->value(), heightSlider->value());
    DoOpen(media);
}

// --- Player ----------------------------------------------------------------------------------

void TForm12::DoOpen(const QStringList& media) {
    player_->forceStop();
    // Blocks the interface for a moment while the old player goes away.
    QThread::msleep(360);
    // The old player's end is handled before the new one starts.
    QCoreApplication::processEvents();
    vd::PlayerStart start;
    start.workFolder = host_.session ? host_.session->TempRep : QString();
    start.windowId = videoPanel->winId();
    start.audio = host_.audio;
    start.media = media;
    // Otherwise the position of the previous playback would serve until the first answer arrives.
    clock.percentPos = 0;
    player_->start(start);
}

// Only asks: the answers arrive later through handlePlayerLine.
void TForm12::QueryPosition() {
    player_->sendCommand("get_percent_pos");
    player_->sendCommand("get_time_pos");
    Unpaused();
}

void TForm12::Unpaused() {
    // Starting a running timer restarts its interval, so the next poll comes a full second after
    // this one.
    if (player_->running())
        seekTimer->start();
}

void TForm12::SetupStart() {
    moveSlider(0);
    // A visible slider also tells eventFilter that clicks on the bar may seek.
    seekBarSlider->show();
    seekTimer->start();
}

void TForm12::SetupPlay() {
    Seeking = false;
}

void TForm12::SetupStop() {
    // The timer is left running here, and its next tick lets followPlayer open the source again.
    seekBarSlider->hide();
}

void TForm12::UpdateSeekBar() {
    // During a drag the slider belongs to the mouse; a position report would pull it away.
    if (Seeking)
        return;
    const int w = seekBarWidth();
    moveSlider(vd::sliderLeftFor(clock.percentPos, w, kSliderWidth));
    // After the beginning mark, the span stretches from that mark to the present position.
    if (cutSpanLeft_ >= 0)
        setSpan(cutSpanLeft_, vd::spanWidthFor(clock.percentPos, w, cutSpanLeft_));
}

void TForm12::handlePlayerLine(const QString& line) {
    vd::Session* s = host_.session;
    if (!s)
        return;
    // The clock is loaded from the session, the window and the label, changed by the line, and
    // copied back below. Those three hold the lasting values, so both halves must stay in step.
    clock.timeShift = s->VidInfo.dsMediaTimeShift;
    clock.position = Position;
    clock.timeLabel = timeLabel->text();
    const vd::PlayerLine kind =
        vd::handleInputLine(line, host_.source, s->VidInfo.dsMediaDuration, clock);
    s->VidInfo.dsMediaTimeShift = clock.timeShift;
    Position = clock.position;
    timeLabel->setText(clock.timeLabel);
    if (kind == vd::PlayerLine::Percent)
        UpdateSeekBar();
    else if (kind == vd::PlayerLine::StartingPlayback)
        SetupPlay();
}

void TForm12::followPlayer() {
    // A window in the background doesn't poll, but the check for an ended player still runs.
    if (isActiveWindow())
        QueryPosition();
    if (!player_->running())
        DoOpen({host_.source});
    // The timer runs only while the video should be playing, so a tick means the pause button is
    // the right one.
    pauseButton->show();
    playButton->hide();
}

void TForm12::pauseOrPlay(bool showPlay) {
    pauseButton->setVisible(!showPlay);
    playButton->setVisible(showPlay);
    if (player_->running()) {
        player_->sendCommand("pause");
        // The same command pauses and resumes, and the timer's state tells which of the two this
        // was.
        if (seekTimer->isActive())
            seekTimer->stop();
        else
            seekTimer->start();
    } else {
        // Nothing to pause: the tick one second later makes followPlayer open the source.
        seekTimer->start();
    }
}

// --- Track bars and the frame ----------------------------------------------------------------

void TForm12::widthChanged() {
    const int p = widthSlider->value();
    const int span = vd::pictureSpan(coeff1, p);
    videoPanel->setGeometry(vd::centredOrigin(visibleFrame->width(), span), videoPanel->y(), span,
                            videoPanel->height());
    // Moving the other bar runs its handler, which may answer back. That can come to rest because
    // an empty result moves nothing and setValue emits only on a change.
    if (keepRatioCheck->isChecked())
        if (const auto h =
                vd::lockedPartner(heightSlider->value(), vd::lockedHeight(p, Coefficient)))
            heightSlider->setValue(*h);
    // Three nested positions added up give window coordinates, in which the dimmed panel lives.
    dimmedPanel->setGeometry(screenArea->x() + visibleFrame->x() + videoPanel->x(),
                             dimmedPanel->y(), videoPanel->width(), dimmedPanel->height());
    // Moves against the panel so that the dimmed picture stays put: with the device at 125 and the
    // panel at 180, it goes to -55.
    dimmedDevicePicture->move(devicePicture->x() - dimmedPanel->x(), dimmedDevicePicture->y());
    // More than display: applySize reads the chosen size back from this text.
    widthLabel->setText(vd::trackLabel(p, visibleFrame->width(), coeff1));
}

// The vertical counterpart of widthChanged, with coeff2; the two must be changed together.
void TForm12::heightChanged() {
    const int p = heightSlider->value();
    const int span = vd::pictureSpan(coeff2, p);
    videoPanel->setGeometry(videoPanel->x(), vd::centredOrigin(visibleFrame->height(), span),
                            videoPanel->width(), span);
    if (keepRatioCheck->isChecked())
        if (const auto w = vd::lockedPartner(widthSlider->value(), vd::lockedWidth(p, Coefficient)))
            widthSlider->setValue(*w);
    dimmedPanel->setGeometry(dimmedPanel->x(),
                             screenArea->y() + visibleFrame->y() + videoPanel->y(),
                             dimmedPanel->width(), videoPanel->height());
    dimmedDevicePicture->move(dimmedDevicePicture->x(), devicePicture->y() - dimmedPanel->y());
    heightLabel->setText(vd::trackLabel(p, visibleFrame->height(), coeff2));
}

namespace {

// Reduces one direction to frame origin, frame span and picture origin, so that the same shrink
// and grow rules serve both.
vd::FrameAxis horizontal(const QWidget* frame, const QWidget* picture) {
    return {frame->x(), frame->width(), picture->x()};
}
vd::FrameAxis vertical(const QWidget* frame, const QWidget* picture) {
    return {frame->y(), frame->height(), picture->y()};
}

} // namespace

// Changes the visible frame and shifts the video inside it without resizing the video, so this
// crops where the bar scales. The step is counted even when the frame can't shrink further, as the
// count drives the repeat.
void TForm12::makeNarrower() {
    ++timerfois;
    vd::FrameAxis a = horizontal(visibleFrame, videoPanel);
    if (vd::shrinkFrame(a)) {
        visibleFrame->setGeometry(a.frameOrigin, visibleFrame->y(), a.frameSpan,
                                  visibleFrame->height());
        videoPanel->move(a.pictureOrigin, videoPanel->y());
    }
    widthLabel->setText(vd::arrowLabel(widthSlider->value(), visibleFrame->width(), coeff1));
}

void TForm12::makeWider() {
    ++timerfois;
    vd::FrameAxis a = horizontal(visibleFrame, videoPanel);
    // The screen area is the limit; when growFrame refuses, the geometry stays as it is.
    if (vd::growFrame(a, screenArea->width())) {
        visibleFrame->setGeometry(a.frameOrigin, visibleFrame->y(), a.frameSpan,
                                  visibleFrame->height());
        videoPanel->move(a.pictureOrigin, videoPanel->y());
    }
    widthLabel->setText(vd::arrowLabel(widthSlider->value(), visibleFrame->width(), coeff1));
}

void TForm12::makeLower() {
    ++timerfois;
    vd::FrameAxis a = vertical(visibleFrame, videoPanel);
    if (vd::shrinkFrame(a)) {
        visibleFrame->setGeometry(visibleFrame->x(), a.frameOrigin, visibleFrame->width(),
                                  a.frameSpan);
        videoPanel->move(videoPanel->x(), a.pictureOrigin);
    }
    heightLabel->setText(vd::arrowLabel(heightSlider->value(), visibleFrame->height(), coeff2));
}

// Like makeWider, but bounded by the height of the screen area.
void TForm12::makeTaller() {
    ++timerfois;
    vd::FrameAxis a = vertical(visibleFrame, videoPanel);
    if (vd::growFrame(a, screenArea->height())) {
        visibleFrame->setGeometry(visibleFrame->x(), a.frameOrigin, visibleFrame->width(),
                                  a.frameSpan);
        videoPanel->move(videoPanel->x(), a.pictureOrigin);
    }
    heightLabel->setText(vd::arrowLabel(heightSlider->value(), visibleFrame->height(), coeff2));
}

void TForm12::maximise() {
    const vd::Session* s = host_.session;
    if (!s)
        return;
    const vd::MaximiseMove m = vd::maximiseMove(
        s->VidInfo.dsMediaVideoWidth.toInt(), s->VidInfo.dsMediaVideoHeight.toInt(), s->maxWidth,
        s->maxHeight, visibleFrame->width(), visibleFrame->height(), coeff1, coeff2);
    QSlider* bar = m.heightBar ? heightSlider : widthSlider;
    // A bar already at the wanted position would emit nothing, so its handler is called directly
    // to centre the video again in a frame the arrows may have changed.
    if (bar->value() != m.position)
        bar->setValue(m.position);
    else if (m.heightBar)
        heightChanged();
    else
        widthChanged();
}

// --- Apply, marks, cancel --------------------------------------------------------------------

void TForm12::applySize() {
    vd::Session* s = host_.session;
    if (!s)
        return;
    // Read from the labels, because they hold the last result of bars and arrows alike.
    const vd::AppliedSize a = vd::appliedSize(widthLabel->text(), heightLabel->text());
    s->Crop1 = a.crop1;
    s->Crop2 = a.crop2;
    s->VidL = a.vidL;
    s->VidH = a.vidH;
    if (host_.sizeApplied)
        host_.sizeApplied(text("Lang_VideoSize") + " : " + s->VidL + "x" + s->VidH);
    close();
}

void TForm12::markCut() {
    vd::Session* s = host_.session;
    // The button's own text tells the first click from the second.
    if (cutMarkButton->text() == text("Lang_MarkBegining")) {
        cutMarkButton->setText(text("Lang_MarkEnding"));
        cutMarkButton->setToolTip(text("Lang_DeleteVideoAfterMark"));
        Selection1 = Position;
        // The width is still -1 from setupForm, so nothing shows yet. Storing the left edge is
        // what makes UpdateSeekBar draw the span from the next position on.
        setSpan(vd::markLeftFor(clock.percentPos, seekBarWidth()), cutSpanWidth_);
        return;
    }
    Selection2 = Position;
    const auto cut = vd::cutBetween(Selection1, Selection2);
    // No valid cut between the marks: the session keeps its former values, and the window is
    // closed before the message comes up.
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

void TForm12::cancelChoice() {
    // The mark button is visible only in cut mode, and must be asked before close() hides it.
    // Cancelling there removes an earlier cut and reports the full duration; in resize mode the
    // session stays untouched.
    if (vd::Session* s = host_.session; s && cutMarkButton->isVisible()) {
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
    // Stopped before the player, or a tick could find no player running and open the source anew.
    seekTimer->stop();
    player_->forceStop();
    QThread::msleep(100);
    SecondaryWindow::windowClosed();
}

bool TForm12::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        timerfois = 0;
    return SecondaryWindow::event(e);
}

// --- Seek bar --------------------------------------------------------------------------------

int TForm12::seekBarWidth() const {
    // Without the frame's border. Slider and span positions are counted from this inner edge: with
    // a border of 1, a slider at x 11 has the left value 10.
    return seekBarFrame->contentsRect().width();
}

int TForm12::sliderLeft() const {
    return seekBarSlider->x() - seekBarFrame->contentsRect().x();
}

void TForm12::moveSlider(int left) {
    seekBarSlider->move(seekBarFrame->contentsRect().x() + left, seekBarSlider->y());
}

void TForm12::setSpan(int left, int width) {
    // Stored even when nothing is drawn: a negative left means no mark, while a width of zero or
    // less only hides the span for now.
    cutSpanLeft_ = left;
    cutSpanWidth_ = width;
    if (left < 0 || width <= 0) {
        cutSpan->hide();
        return;
    }
    cutSpan->setGeometry(seekBarFrame->contentsRect().x() + left, cutSpan->y(), width,
                         cutSpan->height());
    cutSpan->show();
    // The span would otherwise cover the slider.
    seekBarSlider->raise();
}

void TForm12::seekTo(int percent) {
    // Type 1 makes the value a percentage of the whole, unlike the buttons' relative seconds.
    player_->sendCommand("seek " + QString::number(percent) + " 1");
    QueryPosition();
    Unpaused();
}

bool TForm12::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
        return SecondaryWindow::eventFilter(watched, e);
    auto* me = static_cast<QMouseEvent*>(e);
    // Relative to the widget that got the event, so it means different things for the slider and
    // for the bar.
    const int x = int(me->position().x());
    const int barW = seekBarWidth();
    if (watched == seekBarSlider) {
        if (t == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
            Seeking = true;
            seekBarSlider->setFrameShadow(QFrame::Sunken);
            SeekMouseX = x;
        } else if (t == QEvent::MouseMove && (me->buttons() & Qt::LeftButton) && Seeking) {
            // Keeps the gripped point under the mouse: with the slider at 100, gripped at 4 and
            // the mouse now at 9, it moves to 105. The slider moves along, so SeekMouseX needs no
            // update.
            moveSlider(std::clamp(sliderLeft() + x - SeekMouseX, 0, barW - kSliderWidth));
        } else if (t == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
            // Cleared before the seek, so that the answers to it may move the slider again.
            Seeking = false;
            seekBarSlider->setFrameShadow(QFrame::Raised);
            seekTo(vd::seekPercentOfSlider(sliderLeft(), barW, kSliderWidth));
        }
        // Swallowed, as the event would otherwise pass on to the bar beneath and count as a click
        // there.
        return true;
    }
    if (watched == seekBarFrame && t == QEvent::MouseButtonPress) {
        // While the slider is hidden there is no playback to seek in, and the press is dropped.
        if (seekBarSlider->isVisible())
            seekTo(vd::seekPercentAt(x - seekBarFrame->contentsRect().x(), barW, kSliderWidth));
        return true;
    }
    return SecondaryWindow::eventFilter(watched, e);
}
