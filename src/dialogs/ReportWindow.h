#pragma once
// The report window: after a batch, how many tasks were encoded and the run log; after a
// preview run, a carrier that plays the encoded excerpt.

#include "dialogs/SecondaryWindow.h"

class QPlainTextEdit;

class TForm8 : public SecondaryWindow {
    Q_OBJECT
public:
    explicit TForm8(QWidget* parent = nullptr);
    static vd::LanguageFallbacks languageFallbacks();

    // The progress window, closed together with this one.
    void setProgressWindow(QWidget* progress) { Form2 = progress; }

    QLabel* Image1;
    QLabel* Label1;        // summary line
    QPlainTextEdit* Memo1; // run log
    QPushButton* dxButton17;
    QPushButton* dxButton5;
    QTimer* Timer1; // end-of-preview handling

protected:
    void windowClosed() override;

private:
    QPointer<QWidget> Form2;
};
