#include "gui/run/ReportWindow.h"

#include "gui/platform/Desktop.h"
#include "gui/widgets/MirrorPass.h"
#include "lang/LanguageFile.h"
#include "run/ReportWords.h"
#include "run/RunReport.h"
#include "session/Session.h"

#include <algorithm>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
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
    verdictLabel = label("Label2", "", 16, 40, 528, 20);
    verdictLabel->setTextFormat(Qt::PlainText); // output names are the user's data
    verdictLabel->setWordWrap(true);
    verdictLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    verdictLabel->hide();
    folderButton = button("dxButton20", "Open the folder", "Open the folder of the encoded file",
                          16, 48, 150, 32);
    playButton = button("dxButton21", "Play", "Play the encoded file", 174, 48, 110, 32);
    folderButton->hide();
    playButton->hide();
    openFolder = [](const QString& folder) { vd::ShellOpen(folder); };
    connect(folderButton, &QPushButton::clicked, this, [this] {
        if (openFolder && !shownOutput_.isEmpty())
            openFolder(QFileInfo(shownOutput_).absolutePath());
    });
    connect(playButton, &QPushButton::clicked, this, [this] {
        if (onPlayOutput && QFileInfo::exists(shownOutput_))
            onPlayOutput(shownOutput_);
    });
    connect(logButton, &QPushButton::clicked, this, &TForm8::showLog);
    connect(closeButton, &QPushButton::clicked, this, &TForm8::closeReport);
    // Enter closes unless another button has the focus; Tab goes along the row.
    closeButton->setDefault(true);
    previewEndTimer = timer("Timer1", 60);
    previewEndTimer->setSingleShot(true);
    connect(previewEndTimer, &QTimer::timeout, this, &TForm8::endPreviewIfMarked);
}

void TForm8::loadBackground() {
    if (!session() || !session()->showPictures)
        backgroundPicture->clear();
    else if (backgroundPicture->pixmap().isNull())
        backgroundPicture->setPixmap(QPixmap(session()->TempRep + "/Fond.jpg"));
    // The summary and the verdicts stand on the dark picture when there is one.
    const QString onPicture =
        backgroundPicture->pixmap().isNull() ? QString() : QStringLiteral("color: #f2f5fa;");
    summaryLabel->setStyleSheet(onPicture);
    verdictLabel->setStyleSheet(onPicture);
}

QString TForm8::text(const QString& key, const QString& english) const {
    const QString t = langTexts.value(key);
    return t.isEmpty() ? english : t;
}

void TForm8::showRunReport(int nbTaches, const QStringList& log,
                           const QList<vd::TaskResult>& results, bool stopped) {
    // The language pass puts the window's title on the log button.
    setWindowTitle(logButton->text());
    loadBackground();
    logText->hide();
    summaryLabel->show();
    logButton->setText(windowTitle());
    // A stopped batch counts only what was really encoded.
    const auto count = [&](auto pred) {
        return std::count_if(results.begin(), results.end(), pred);
    };
    const qsizetype encoded =
        stopped ? count([](const vd::TaskResult& r) { return r.ok; }) : qsizetype(nbTaches);
    const qsizetype failed = count([](const vd::TaskResult& r) { return !r.ok && !r.stopped; });
    const qsizetype halted = count([](const vd::TaskResult& r) { return r.stopped; });
    const qsizetype encodedNow = count([](const vd::TaskResult& r) { return r.ok; });
    // The noun takes the form the language gives it after this count; a file without that
    // form reads its general one.
    const QString form = vd::pluralKey("Lang_EncodingFinished",
                                       session() ? session()->language : QString("en"), encoded);
    QString summary =
        QString::number(encoded) + " " +
        text(form, text("Lang_EncodingFinished",
                        encoded == 1 ? "task has been encoded" : "tasks have been encoded"));
    if (failed > 0)
        summary += ", " + text("Lang_SummaryFailed", "%1 failed").arg(failed);
    if (halted > 0)
        summary += ", " + text("Lang_SummaryStopped", "%1 stopped").arg(halted);
    summaryLabel->setText(summary);
    const vd::LanguageText words = [this](const QString& key, const QString& english) {
        return text(key, english);
    };
    const QStringList verdicts = vd::verdictInWords(results, words);
    summaryLabel->setToolTip(QString());
    verdictLabel->setText(vd::inReadingDirection(verdicts.join('\n')));

    // The verdicts lead, the buttons follow them: the window grows with the lines.
    constexpr int width = 560, inner = width - 32;
    summaryLabel->setGeometry(16, 12, inner, 25);
    int y = 44;
    verdictLabel->setVisible(!verdicts.isEmpty());
    if (!verdicts.isEmpty()) {
        const int h = std::min(verdictLabel->heightForWidth(inner), 240);
        verdictLabel->setGeometry(16, y, inner, h);
        y += h + 12;
    }
    shownOutput_ = vd::outputToShow(results);
    folderButton->setGeometry(16, y, 150, 32);
    playButton->setGeometry(174, y, 110, 32);
    logButton->setGeometry(292, y, 160, 32);
    closeButton->setGeometry(460, y, 84, 32);
    folderButton->setVisible(!shownOutput_.isEmpty());
    playButton->setVisible(!shownOutput_.isEmpty());
    folderButton->setEnabled(QFileInfo(QFileInfo(shownOutput_).absolutePath()).isDir());
    // An earlier file under a failed task's name is not what this run made.
    playButton->setEnabled(encodedNow > 0 && QFileInfo(shownOutput_).isFile() &&
                           onPlayOutput != nullptr);
    logButton->show();
    setFixedSize(width, y + 32 + 16);
    backgroundPicture->setGeometry(rect());
    vd::mirrorFixedPositions(this); // laid out anew, perhaps while open

    QStringList lines = vd::withoutProgressLines(log);
    for (QString& line : lines)
        if (line == QLatin1String(vd::kStoppedRunLine))
            line = text("Lang_StoppedLine", line);
    if (!results.isEmpty())
        lines << QString() << vd::logVerdictLines(results, words);
    // Encoder output lines up in columns, and the separators then fit on one line. Chosen
    // here, not at start: finding the fixed font costs as much as making the whole window.
    logText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    logText->setPlainText(lines.join('\n'));
    if (const QScreen* s = screen())
        move(s->availableGeometry().topLeft());
    show();
    raise();
    activateWindow();
    (playButton->isEnabled() ? playButton : closeButton)->setFocus();
}

void TForm8::showLog() {
    closeButton->move(368, 384);
    logButton->setGeometry(16, 384, 241, logButton->height());
    setFixedSize(512, 469);
    backgroundPicture->setGeometry(rect());
    vd::mirrorFixedPositions(this);
    summaryLabel->hide();
    verdictLabel->hide();
    folderButton->hide();
    playButton->hide();
    logText->show();
    logButton->hide();
    logText->setFocus();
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
    return {{"dxButton5.Caption", "Close"},
            {"dxButton5.Hint", "Close this window"},
            {"dxButton20.Caption", "Open the folder"},
            {"dxButton20.Hint", "Open the folder of the encoded file"},
            {"dxButton21.Caption", "Play"},
            {"dxButton21.Hint", "Play the encoded file"},
            {"Lang_EncodingFinishedOne", ""},
            {"Lang_EncodingFinishedFew", ""},
            {"Lang_StoppedLine", ""}};
}
