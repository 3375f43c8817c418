/*
 * Builds a small window with a centred text line, a log view that starts hidden and two buttons.
 * Closing it also closes Form2, then hands Form1 back its own title and enables it.
 */
#include "dialogs/ReportWindow.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

TForm8::TForm8(QWidget* parent) : SecondaryWindow("Form8", 450, 140, parent) {
    setWindowTitle("Voir le journal");
    Image1 = makeBackground("Image1");
    Label1 = label("Label1", "", 16, 16, 409, 25);
    Label1->setAlignment(Qt::AlignCenter);
    Memo1 = place(new QPlainTextEdit(this), "Memo1", 16, 16, 472, 353);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Hidden because it overlaps the label and both buttons: it reaches down to y = 369, while the
    // form is created 140 high.
    Memo1->hide();
    dxButton17 = button("dxButton17", "Voir le journal", "", 36, 48, 200, 32);
    dxButton5 = button("dxButton5", "Fermer", "", 296, 48, 120, 32);
    connect(dxButton5, &QPushButton::clicked, this, &QDialog::close);
    Timer1 = timer("Timer1", 60);
}

void TForm8::windowClosed() {
    // The marker title keeps the progress window's close handling from stopping the run.
    if (Form1) {
        const QString title = Form1->windowTitle();
        Form1->setWindowTitle(closingTitle());
        if (Form2)
            Form2->close();
        // Restored only after Form2's close() has returned, since its close handling runs inside
        // that call.
        Form1->setWindowTitle(title);
        Form1->setEnabled(true);
    }
}

vd::LanguageFallbacks TForm8::languageFallbacks() {
    return {{"dxButton5.Caption", "Close"}, {"dxButton5.Hint", "Close this window"}};
}
