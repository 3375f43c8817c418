#include "gui/run/ReportWindow.h"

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
    backgroundPicture = makeBackground("Image1");
    summaryLabel = label("Label1", "", 16, 16, 409, 25);
    summaryLabel->setAlignment(Qt::AlignCenter);
    logText = place(new QPlainTextEdit(this), "Memo1", 16, 16, 472, 353);
    logText->setReadOnly(true);
    logText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    logText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logText->hide();
    logButton = button("dxButton17", "Voir le journal", "", 36, 48, 200, 32);
    closeButton = button("dxButton5", "Fermer", "", 296, 48, 120, 32);
    connect(logButton, &QPushButton::clicked, this, &TForm8::showLog);
    connect(closeButton, &QPushButton::clicked, this, &TForm8::closeReport);
    previewEndTimer = timer("Timer1", 60);
    previewEndTimer->setSingleShot(true);
    connect(previewEndTimer, &QTimer::timeout, this, &TForm8::endPreviewIfMarked);
}

void TForm8::loadBackground() {
    if (!session() || !session()->showPictures)
        backgroundPicture->clear();
    else if (backgroundPicture->pixmap().isNull())
        backgroundPicture->setPixmap(QPixmap(session()->TempRep + "/Fond.jpg"));
    // The summary stands on the dark picture when there is one.
    summaryLabel->setStyleSheet(backgroundPicture->pixmap().isNull() ? QString()
                                                                     : "color: #f2f5fa;");
}

void TForm8::showRunReport(int nbTaches, const QStringList& log, const QStringList& verdicts,
                           bool stopped) {
    // The language pass puts the window's title on the log button.
    setWindowTitle(logButton->text());
    setFixedSize(450, 140);
    backgroundPicture->setGeometry(rect());
    loadBackground();
    logText->hide();
    summaryLabel->show();
    logButton->setGeometry(36, 48, 200, logButton->height());
    logButton->setText(windowTitle());
    logButton->show();
    closeButton->move(296, 48);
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
    summaryLabel->setText(summary);
    summaryLabel->setToolTip((failed + halted).join('\n'));
    QStringList lines = log;
    if (!verdicts.isEmpty())
        lines << QString() << verdicts;
    // Encoder output lines up in columns, and the separators then fit on one line. Chosen
    // here, not at start: finding the fixed font costs as much as making the whole window.
    logText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    logText->setPlainText(lines.join('\n'));
    if (const QScreen* s = screen())
        move(s->availableGeometry().topLeft());
    show();
    raise();
    activateWindow();
}

void TForm8::showLog() {
    closeButton->move(368, 384);
    logButton->setGeometry(16, 384, 241, logButton->height());
    setFixedSize(512, 469);
    backgroundPicture->setGeometry(rect());
    summaryLabel->hide();
    logText->show();
    logButton->hide();
}

void TForm8::closeReport() {
    close();
}

void TForm8::changeEvent(QEvent* e) {
    SecondaryWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        previewEndTimer->start();
}

// A window manager may not activate a window it was not asked to by the user: the end of a
// preview must not wait for that, or the main window would stay disabled.
void TForm8::showEvent(QShowEvent* e) {
    SecondaryWindow::showEvent(e);
    if (previewMarked && previewMarked())
        previewEndTimer->start();
}

void TForm8::endPreviewIfMarked() {
    previewEndTimer->stop();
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
