#pragma once
// The stream window: chooses the audio stream to encode, a subtitle entry or stream, and
// the font, size and code page of text subtitles. Four layouts share one window; which one
// shows and what each choice becomes are the rules of subtitles/StreamChoice.h; where its
// controls stand is gui/subtitles/StreamChoiceLayout.h.

#include "gui/subtitles/StreamChoiceLayout.h"
#include "gui/widgets/SecondaryWindow.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;

class TForm5 : public SecondaryWindow {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
    static vd::LanguageFallbacks languageFallbacks();
    // The code pages of codePageCombo, in list order.
    static QStringList codePages();
    // The audio layout, shown modal: the entries to choose from; returns the chosen one,
    // "" when the window is closed without a choice or there is nothing to choose.
    QString chooseAudio(const QStringList& entries);

    // The subtitle and font choices go into this session; it outlives the window.
    void attachSession(vd::Session& session) { state_ = &session; }
    // Shows one of the subtitle layouts, not modal, for the source at `source` (the DVD form
    // names its information file). The caller disables the main window.
    void showSubtitles(vd::StreamLayout layout, const QString& source);
    // Sets the controls of a layout, without showing the window.
    void applyLayout(vd::StreamLayout layout);
    vd::StreamLayout currentLayout() const { return layout_; }

    // Handlers.
    void updateApplyButtons();
    void applyAudioStream(); // apply the audio stream
    void applySubtitle();    // apply the subtitle entry
    void keepFontOptions();  // keep the font options of an external file
    void browseFont();       // browse for a font
    void fontSizeChanged();
    void codePageChanged();

    // The font dialog; "" = cancelled. The default is the Qt dialog; tests set their own.
    std::function<QString(const QString& title, const QString& filter, const QString& start)>
        askFontFile;

    QLabel* backgroundPicture;
    QLabel* audioTitle;
    QLabel* subtitleTitle;
    QListWidget* audioStreamList;    // audio streams
    QListWidget* dvdSubtitleList;    // DVD subtitle entries
    QListWidget* subtitleStreamList; // subtitle streams of the file
    QPushButton* applyAudioButton;
    QPushButton* applySubtitleButton;
    QPushButton* applyFontButton;
    QLabel* fontCaption;
    QLineEdit* fontEdit;
    QPushButton* browseFontButton;
    QLabel* fontSizeCaption;
    QComboBox* fontSizeCombo;
    QLabel* codePageCaption;
    QComboBox* codePageCombo;
    QTimer* applyButtonsTimer;
    // Font dialog texts, set by the language pass.
    QString OpenDialog5Filter = "Font file|*.ttf";
    QString OpenDialog5Title = "Select a font file";

protected:
    void hideEvent(QHideEvent* e) override;

private:
    QWidget* namedControl(const QString& name) const;

    vd::Session* state_ = nullptr;
    vd::StreamLayout layout_ = vd::StreamLayout::Audio;
    QString source_; // the source the subtitle layouts were shown for
};
