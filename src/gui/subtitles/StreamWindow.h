#pragma once
// The stream window: chooses the audio stream to encode, a subtitle entry or stream, and
// the font, size and code page of text subtitles. Four layouts share one window.

#include "gui/dialogs/SecondaryWindow.h"

class QComboBox;
class QLineEdit;
class QListWidget;

class TForm5 : public SecondaryWindow {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
    static vd::LanguageFallbacks languageFallbacks();
    // The code pages of ComboBox2, in list order.
    static QStringList codePages();
    // The audio layout, shown modal: the entries to choose from; returns the chosen one,
    // "" when the window is closed without a choice or there is nothing to choose.
    QString chooseAudio(const QStringList& entries);

    QLabel* Image1;
    QLabel* Label27;
    QLabel* Label1;
    QListWidget* ListBox1; // audio streams
    QListWidget* ListBox2; // DVD subtitle entries
    QListWidget* ListBox3; // subtitle streams of the file
    QPushButton* dxButton1;
    QPushButton* dxButton2;
    QPushButton* dxButton3;
    QLabel* Label11;
    QLineEdit* Edit1;
    QPushButton* dxButton5;
    QLabel* Label12;
    QComboBox* ComboBox3;
    QLabel* Label2;
    QComboBox* ComboBox2;
    QTimer* Timer1;
    // Font dialog texts, set by the language pass.
    QString OpenDialog5Filter = "Font file|*.ttf";
    QString OpenDialog5Title = "Select a font file";
};
