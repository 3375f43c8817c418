#pragma once
// The encoding progress window: shows a running batch (gauge, step, speed, size,
// remaining time) as the batch runner reports it, and passes on the priority, the
// power-off choice and the stop button. Created once at start, shown when a batch begins.

#include "gui/widgets/SecondaryWindow.h"
#include "run/BatchRunner.h"

#include <functional>
#include <QPointer>

class QCheckBox;
class QAction;
class QComboBox;
class QMenu;
class QProgressBar;
class QStatusBar;
class QSystemTrayIcon;

class TForm2 : public SecondaryWindow {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;
    static vd::LanguageFallbacks languageFallbacks();

    // Follows `runner` from now on.
    void setRunner(vd::BatchRunner* runner);
    vd::BatchRunner* runner() const { return runner_; }
    // The texts a batch composes its panels from, in the current language.
    vd::ProgressTexts texts() const;
    // Whether the background picture is shown (the interface choice of the main window).
    std::function<bool()> showPictures = [] { return true; };

    // Status bar panels: step and step progress; speed; projected size; total.
    static constexpr int kPanelCount = 4;
    QLabel* statusPanel(int index) const { return panels_[index]; }

    QLabel* backgroundPicture;
    QLabel* waitLabel;
    QProgressBar* progressGauge;
    QLabel* stepLabel;
    QCheckBox* powerOffCheck;
    QLabel* priorityCaption;
    QComboBox* priorityCombo;
    QPushButton* stopButton;
    QPushButton* trayButton;
    QStatusBar* statusBar;
    QSystemTrayIcon* trayIcon = nullptr; // while iconified
    QMenu* trayMenu = nullptr;           // the icon's menu: show, stop, quit
    QAction* trayShowAction = nullptr;
    QAction* trayStopAction = nullptr;
    QAction* trayQuitAction = nullptr;
    bool Iconify = false;

    // Handlers.
    void stopEncoding();
    void FormClose(); // the closing sequence (also when closed while hidden)
    void priorityChanged();
    void hideInTray();  // hide in the notification area
    void TrayMessage(); // a click on the notification-area icon

protected:
    void windowClosed() override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void beginBatch();
    void showView(const vd::BatchView& v);
    void batchFinished(const vd::BatchOutcome& o);
    void applyGauge(int value);
    void removeTrayIcon();
    void removeTrayIconAfterClick();
    QMenu* makeTrayMenu();
    void nameTrayActions();
    void closeWindow();
    void loadBackground();

    QLabel* panels_[kPanelCount] = {};
    QPointer<vd::BatchRunner> runner_;
    bool closing_ = false;
    int removalTries_ = 0;
};
