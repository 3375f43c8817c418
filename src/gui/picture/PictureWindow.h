#pragma once
// The picture window: output size and crop (resize mode) or the part to keep (cut mode),
// chosen on a live picture that the player draws inside the device's screen area.

#include "gui/widgets/SecondaryWindow.h"
#include "player/PlayerProtocol.h"

#include <functional>
#include <QRect>
#include <QStringList>

class QCheckBox;
class QFrame;
class QSlider;

namespace vd {
class Player;
}

enum class PictureMode { Resize, Cut };

// What the main window lends the picture window while it is open.
struct PictureHost {
    vd::Session* session = nullptr;
    QString source; // the source path field
    vd::PlayerAudio audio;
    // Apply: the new size label for the main window, which then updates its status bar.
    std::function<void(const QString& sizeLabel)> sizeApplied;
    // The cut changed: the kept length in seconds, for the duration label and the size
    // estimate.
    std::function<void(qint64 seconds)> cutChanged;
    std::function<void(const QString& text)> showMessage;
};

class TForm12 : public SecondaryWindow {
    Q_OBJECT
public:
    explicit TForm12(QWidget* parent = nullptr);
    ~TForm12() override;
    // Fallbacks of the resize texts ([Form3]) and the cut texts ([Form4]).
    static vd::LanguageFallbacks resizeFallbacks();
    static vd::LanguageFallbacks cutFallbacks();

    // The device's screen area in client pixels (over the device picture).
    static constexpr QRect kScreenArea{344, 94, 160, 128};

    // --- Opening -------------------------------------------------------------------------
    void setHost(PictureHost host);
    const PictureHost& host() const { return host_; }
    // Lays the window out for the mode and loads the device picture; false, with the
    // reason, when the picture cannot be read (the window is then not to be shown).
    bool setupForm(PictureMode mode, QString* error = nullptr);
    // Once shown: the track-bar ranges and positions for the source, then the player on
    // `media`.
    void openOn(PictureMode mode, const QStringList& media);
    PictureMode mode() const { return mode_; }

    // --- Player ------------------------------------------------------------------------
    vd::Player& player() { return *player_; }
    // Stops the player, lets its stop be handled, and starts one on `media`.
    void DoOpen(const QStringList& media);
    void QueryPosition();
    void Unpaused();
    void SetupStart();
    void SetupPlay();
    void SetupStop();
    void UpdateSeekBar();
    void handlePlayerLine(const QString& line);

    // --- Handlers ------------------------------------------------------------------------
    void widthChanged();
    void heightChanged();
    void makeNarrower();
    void makeWider();
    void makeLower();
    void makeTaller();
    void maximise();
    void applySize();
    void markCut(); // cut marks
    void cancelChoice();
    void followPlayer();
    // Inner width of the seek bar and the slider's left inside it.
    int seekBarWidth() const;
    int sliderLeft() const;
    int spanLeft() const { return cutSpanLeft_; }

    // --- State ---------------------------------------------------------------------------
    int coeff1 = 1000, coeff2 = 1000;
    int Coefficient = 16000;
    int Selection1 = 0, Selection2 = 0;
    int Position = 0;
    bool Seeking = false;
    int SeekMouseX = 0;
    int timerfois = 0;
    vd::PlayerClock clock;

    QLabel* backgroundPicture; // window background
    QLabel* devicePicture;
    QLabel* dimmedDevicePicture; // dimmed device picture around the screen area
    QFrame* dimmedPanel;
    QFrame* screenArea;
    QFrame* visibleFrame;
    QFrame* videoPanel;    // scaled picture; the player draws here
    QSlider* widthSlider;  // half the scaled width
    QSlider* heightSlider; // half the scaled height
    QLabel* widthLabel;
    QLabel* heightLabel;
    QPushButton* narrowerButton;
    QPushButton* widerButton;
    QPushButton* lowerButton;
    QPushButton* tallerButton;
    QTimer* narrowerRepeat;
    QTimer* widerRepeat;
    QTimer* lowerRepeat;
    QTimer* tallerRepeat;
    QCheckBox* keepRatioCheck;
    QPushButton* maximiseButton;
    QPushButton* applyButton;
    QPushButton* cutMarkButton; // cut marks
    QPushButton* cancelButton;
    QFrame* seekBarFrame;
    QFrame* seekBarSlider;
    QFrame* cutSpan;
    QPushButton* seekBackButton;    // 8 s back
    QPushButton* seekForwardButton; // 8 s forward
    QPushButton* frameStepButton;   // one frame forward
    QPushButton* pauseButton;
    QPushButton* playButton;
    QLabel* timeLabel; // current time
    QTimer* seekTimer;

protected:
    void windowClosed() override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QString text(const QString& key) const; // language text, English when absent
    void loadBackground();
    void moveSlider(int left);
    void setSpan(int left, int width);
    void seekTo(int percent);
    void pauseOrPlay(bool showPlay);
    // An arrow: its step, its auto-repeat timer.
    void wireArrow(QPushButton* arrow, QTimer* repeat, void (TForm12::*step)());

    PictureHost host_;
    PictureMode mode_ = PictureMode::Resize;
    vd::Player* player_ = nullptr;
    int cutSpanLeft_ = -1, cutSpanWidth_ = -1;
};
