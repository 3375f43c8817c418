#pragma once
// The report window: after a batch, the verdict on each task in the interface language,
// buttons to the output's folder and to play it, and the run log one click away; after a
// preview run, a carrier that plays the encoded excerpt.

#include "gui/widgets/SecondaryWindow.h"
#include "run/TaskVerdict.h"

#include <functional>
#include <QList>
#include <QStringList>

class QPlainTextEdit;

class TForm8 : public SecondaryWindow {
    Q_OBJECT
public:
    explicit TForm8(QWidget* parent = nullptr);
    static vd::LanguageFallbacks languageFallbacks();

    // Runs first when this window closes; the start-up closes the progress window with it.
    std::function<void()> onClosed;
    // Whether the batch that ended was a preview run, and what follows the end of one once
    // this window has closed (the main window puts itself back and plays the excerpt).
    std::function<bool()> previewMarked;
    std::function<void()> onPreviewEnd;

    // Plays a finished output (the main window's player); opens a folder (the desktop's
    // file manager by default). Tests set their own.
    std::function<void(const QString& file)> onPlayOutput;
    std::function<void(const QString& folder)> openFolder;

    // End of an ordinary batch: the summary line for `nbTaches` tasks (with the number of
    // failed and stopped ones), a line per task in words, the folder and play buttons for
    // the last good output, and the run log, without the encoder's progress lines and
    // followed by the verdicts, behind the log button. A `stopped` batch counts only the
    // tasks whose verdict is OK.
    void showRunReport(int nbTaches, const QStringList& log,
                       const QList<vd::TaskResult>& results = {}, bool stopped = false);

    void showLog(); // the full log
    void closeReport();
    void endPreviewIfMarked(); // once, after activation

    QLabel* backgroundPicture;
    QLabel* summaryLabel;    // summary line
    QLabel* verdictLabel;    // a line per task
    QPlainTextEdit* logText; // run log
    QPushButton* logButton;
    QPushButton* closeButton;
    QPushButton* folderButton; // the output's folder
    QPushButton* playButton;   // the output played
    QTimer* previewEndTimer;   // end-of-preview handling

protected:
    void windowClosed() override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void loadBackground();
    QString text(const QString& key, const QString& english) const;
    QString shownOutput_;
};
