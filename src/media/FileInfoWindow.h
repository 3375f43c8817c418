#pragma once
// The file-information window: the current source's description field by field (video,
// audio) and two facts about the machine, with a button that plays the source.

#include "dialogs/SecondaryWindow.h"

class QFrame;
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

    QLabel* Image17; // window background
    QFrame* Image20; // video panel
    QFrame* Image19; // audio panel
    QFrame* Image18; // system panel
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QGroupBox* GroupBox3;
    QLabel* Label18;
    QLabel* Label19;
    QLabel* Label20;
    QPushButton* dxButton13; // play the source
    QPushButton* dxButton5;  // close
    QPushButton* dxButton15;
    // Captions used by other windows: duration line, status bar.
    QLabel* Label4 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QHash<int, QLineEdit*> edits_;
    QHash<int, QLabel*> labels_;
};
