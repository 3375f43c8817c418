#pragma once
// The file-information window: the current source's description field by field (video,
// audio) and two facts about the machine, with a button that plays the source.

#include "gui/widgets/SecondaryWindow.h"
#include "media/FileInfo.h"

#include <functional>
#include <QStringList>

class QGroupBox;
class QLineEdit;

class TForm7 : public SecondaryWindow {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);
    static vd::LanguageFallbacks languageFallbacks();

    // A field or its label by number (Edit1..Edit23, Label1..Label25); null when none.
    QLineEdit* edit(int number) const { return edits_.value(number); }
    QLabel* fieldLabel(int number) const { return labels_.value(number); }

    // The pictures of the working folder ("Fond.jpg", "Form7_glassy1.jpg" to
    // "Form7_glassy3.jpg"), shown only when the graphical interface is on. Runs once: the
    // first show calls it with the main window's folder and choice; later calls do nothing.
    void loadPictures(const QString& workFolder, bool graphicsOn);

    // Fills every field from the main window's description (VidInfo), and the panel titles
    // from the group boxes. Runs whenever the window becomes active.
    void FormActivate();
    // Plays the main window's source (its Edit1) in the player's own window without
    // waiting; until the player ends the window is not kept on top and takes no input.
    void playSource();
    bool playing() const { return playing_; }

    struct PlayCommand {
        QString program;
        QStringList args;
        bool operator==(const PlayCommand&) const = default;
    };
    // The main window's source field, played by the play button.
    std::function<QString()> currentSource;
    // "mplayer" of the working folder with the video outputs X11 offers and the picture
    // stretched to the player's window.
    static PlayCommand playCommand(const QString& workFolder, const QString& source);

    // Starts the program and returns; `ended` runs once it has ended, or at once when it
    // cannot start. The player's output goes nowhere.
    static void startPlayer(const QString& program, const QStringList& args,
                            std::function<void()> ended);
    // How playSource starts the player; tests replace it.
    std::function<void(const QString& program, const QStringList& args,
                       std::function<void()> ended)>
        runPlayer = startPlayer;

    QLabel* backgroundPicture; // window background
    QLabel* videoPanel;
    QLabel* audioPanel;
    QLabel* systemPanel;
    QGroupBox* videoGroup;
    QGroupBox* audioGroup;
    QGroupBox* systemGroup;
    QLabel* videoTitle;
    QLabel* audioTitle;
    QLabel* systemTitle;
    QPushButton* playButton; // play the source
    QPushButton* closeButton;
    QPushButton* spareButton;
    // Captions used by other windows: duration line, status bar.
    QLabel* durationCaption = nullptr;
    QLabel* audioFormatCaption = nullptr;
    QLabel* sampleRateCaption = nullptr;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setStaysOnTop(bool on);
    void showFields(const vd::FileInfoFields& f);

    QHash<int, QLineEdit*> edits_;
    QHash<int, QLabel*> labels_;
    vd::FileInfoFields shown_;
    bool picturesLoaded_ = false;
    bool playing_ = false;
};
