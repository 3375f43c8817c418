#pragma once
// The report window: after a batch, how many tasks were encoded and the run log; after a
// preview run, a carrier that plays the encoded excerpt.

#include "gui/widgets/SecondaryWindow.h"

#include <functional>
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

    // End of an ordinary batch: the compact layout at the top-left corner of the screen,
    // the summary line for `nbTaches` tasks (with the number of failed ones) and the run
    // log behind the log button, followed by the verdict on each task. A `stopped` batch
    // counts only the tasks whose verdict is OK, and names the stopped one.
    void showRunReport(int nbTaches, const QStringList& log, const QStringList& verdicts = {},
                       bool stopped = false);

    void showLog(); // the full log
    void closeReport();
    void endPreviewIfMarked(); // once, after activation

    QLabel* backgroundPicture;
    QLabel* summaryLabel;    // summary line
    QPlainTextEdit* logText; // run log
    QPushButton* logButton;
    QPushButton* closeButton;
    QTimer* previewEndTimer; // end-of-preview handling

protected:
    void windowClosed() override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void loadBackground();
};
