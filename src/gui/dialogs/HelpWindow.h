#pragma once
// The help and options window: the read-me, the interface language, file-manager
// actions, desktop shortcut, clean-up, graphics switch and the detailed guide.

#include "gui/dialogs/SecondaryWindow.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QPlainTextEdit;

class TForm6 : public SecondaryWindow {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);
    static vd::LanguageFallbacks languageFallbacks();
    // The interface languages, as the list shows them.
    static QStringList languageCodes();

    QLabel* Image7;
    QLabel* Image8;
    QPlainTextEdit* Memo1;
    QLabel* Label4;
    QComboBox* ComboBox1;
    QPushButton* dxButton4;
    QPushButton* dxButton3;
    QPushButton* dxButton5;
    QPushButton* dxButton6;
    QPushButton* dxButton15;
    QPushButton* dxButton1;
    QFrame* Panel2;
    QFrame* Panel3;
    QFrame* Panel5;
    // The stored speed choice (settings/FastDecode.h), shown when the window opens.
    QCheckBox* dxCheckbox1;

protected:
    void showEvent(QShowEvent* e) override;

public:
    // "Oui" once the clean-up ran: the closing main window then saves nothing.
    QString Uninstall;
};
