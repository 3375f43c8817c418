#include "gui/dialogs/ReportWindow.h"

#include "session/Session.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

TForm8::TForm8(QWidget* parent) : SecondaryWindow("Form8", 450, 140, parent) {
    setWindowTitle("Voir le journal");
    Image1 = makeBackground("Image1");
    Label1 = label("Label1", "", 16, 16, 409, 25);
    Label1->setAlignment(Qt::AlignCenter);
    Memo1 = place(new QPlainTextEdit(this), "Memo1", 16, 16, 472, 353);
    Memo1->setReadOnly(true);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->hide();
    dxButton17 = button("dxButton17", "Voir le journal", "", 36, 48, 200, 32);
    dxButton5 = button("dxButton5", "Fermer", "", 296, 48, 120, 32);
    connect(dxButton17, &QPushButton::clicked, this, &TForm8::dxButton17Click);
    connect(dxButton5, &QPushButton::clicked, this, &TForm8::dxButton5Click);
    Timer1 = timer("Timer1", 60);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TForm8::Timer1Timer);
}

void TForm8::loadBackground() {
    if (!session() || !session()->showPictures)
        Image1->clear();
    else if (Image1->pixmap().isNull())
        Image1->setPixmap(QPixmap(session()->TempRep + "/Fond.jpg"));
    // The summary stands on the dark picture when there is one.
    Label1->setStyleSheet(Image1->pixmap().isNull() ? QString() : "color: #f2f5fa;");
}

void TForm8::showRunReport(int nbTaches, const QStringList& log, const QStringList& verdicts,
                           bool stopped) {
    // The language pass puts the window's title on the log button.
    setWindowTitle(dxButton17->text());
    setFixedSize(450, 140);
    Image1->setGeometry(rect());
    loadBackground();
    Memo1->hide();
    Label1->show();
    dxButton17->setGeometry(36, 48, 200, dxButton17->height());
    dxButton17->setText(windowTitle());
    dxButton17->show();
    dxButton5->move(296, 48);
    // A stopped batch counts only what was really encoded.
    const qsizetype encoded =
        stopped ? verdicts.filter(QRegularExpression(": OK$")).size() : qsizetype(nbTaches);
    QString summary = QString::number(encoded) + " " +
                      langTexts.value("Lang_EncodingFinished", "tasks have been encoded");
    const QStringList failed = verdicts.filter(": FAILED: ");
    if (!failed.isEmpty())
        summary += QString(", %1 failed (see the log)").arg(failed.size());
    const QStringList halted = verdicts.filter(": STOPPED: ");
    if (!halted.isEmpty())
        summary += QString(", %1 stopped").arg(halted.size());
    Label1->setText(summary);
    Label1->setToolTip((failed + halted).join('\n'));
    QStringList lines = log;
    if (!verdicts.isEmpty())
        lines << QString() << verdicts;
    // Encoder output lines up in columns, and the separators then fit on one line. Chosen
    // here, not at start: finding the fixed font costs as much as making the whole window.
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo1->setPlainText(lines.join('\n'));
    if (const QScreen* s = screen())
        move(s->availableGeometry().topLeft());
    show();
    raise();
    activateWindow();
}

void TForm8::dxButton17Click() {
    dxButton5->move(368, 384);
    dxButton17->setGeometry(16, 384, 241, dxButton17->height());
    setFixedSize(512, 469);
    Image1->setGeometry(rect());
    Label1->hide();
    Memo1->show();
    dxButton17->hide();
}

void TForm8::dxButton5Click() {
    close();
}

void TForm8::changeEvent(QEvent* e) {
    SecondaryWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Timer1->start();
}

// A window manager may not activate a window it was not asked to by the user: the end of a
// preview must not wait for that, or the main window would stay disabled.
void TForm8::showEvent(QShowEvent* e) {
    SecondaryWindow::showEvent(e);
    if (previewMarked && previewMarked())
        Timer1->start();
}

void TForm8::Timer1Timer() {
    Timer1->stop();
    // After an ordinary batch there is nothing to do here.
    if (!previewMarked || !previewMarked())
        return;
    close();
    if (onPreviewEnd)
        onPreviewEnd();
}

void TForm8::windowClosed() {
    if (onClosed)
        onClosed();
    if (Form1)
        Form1->setEnabled(true);
}

vd::LanguageFallbacks TForm8::languageFallbacks() {
    return {{"dxButton5.Caption", "Close"}, {"dxButton5.Hint", "Close this window"}};
}
