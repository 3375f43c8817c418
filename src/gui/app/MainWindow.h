#pragma once
// The main window: every choice of an encoding task, in five sections (source,
// destination, output options, task list or advanced options, finishing tools).
// Member names say what a control is; its object name keeps the historical name, which
// the language files and the tests address it by.

#include "excerpt/Playback.h"
#include "gui/lang/LanguagePass.h"
#include "gui/widgets/PanelWidgets.h"
#include "jobs/ScriptBuilder.h"
#include "jobs/TaskLine.h"
#include "media/MediaInfo.h"
#include "media/SourceIdentifier.h"
#include "platform/Store.h"
#include "session/Session.h"
#include "session/TaskQueue.h"
#include "settings/OptionTable.h"
#include "settings/OptionValues.h"
#include "startup/CommandLine.h"
#include "workbench/Workbench.h"

#include <functional>
#include <memory>
#include <optional>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QTimer;

class TForm2;
class TForm5;
class TForm6;
class TForm7;
class TForm8;
class TForm12;

namespace vd {
class BatchRunner;
class KeyboardReach;
class Store;
} // namespace vd

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // A request handed over by a second start: taken as if this instance had been started
    // with it (""), or why not now, in words; nullopt, when `mayWait`, while the window is
    // busy for a moment only (still starting, identifying a source). Acted on after the
    // answer has gone.
    std::optional<QString> takeRequest(const vd::StartRequest& request, bool mayWait = false);
    // FormCreate: working folder and tools, pictures, file classes, first-run timer.
    TForm1(const vd::StartRequest& request, vd::Session& session, QWidget* parent = nullptr);
    ~TForm1() override;

    // What the windows share; outlives this window.
    vd::Session& session() { return session_; }
    const vd::Session& session() const { return session_; }
    // The window's work: this window maps its controls to it and draws it.
    vd::Workbench& workbench() { return bench_; }

    // --- Start-up ---------------------------------------------------------------------
    // The "Lang_*" and dialog texts of the language pass.
    QHash<QString, QString>& languageTexts() { return langTexts; }
    static vd::LanguageFallbacks languageFallbacks(); // [Form1] keys absent from a file
    void languageApplied();                           // recompose the texts built from langTexts
    bool playOnly() const { return playOnly_; }
    bool startAborted() const { return startAborted_; }
    // The progress and report windows follow this window's batches.
    void setRunWindows(TForm2* progress, TForm8* report);
    // The other windows this one opens and closes.
    void setOtherWindows(TForm6* help, TForm7* fileInfo, TForm5* streams, TForm12* picture);
    // The end of the event loop: the change rules stop working.
    void endRun() { Tag = 0; }
    // 1 from creation until first shown (the change rules do nothing), then 0.
    int startGuard() const { return Tag; }

    // Message boxes and file dialogs; the defaults are the Qt dialogs, tests replace them.
    struct Prompts {
        std::function<bool(const QString& title, const QString& text)> askYesNo;
        std::function<void(const QString& title, const QString& text)> showMessage;
        // "" = cancelled
        std::function<QString(const QString&title, const QString&filter, const QString&name)>
            askOpenFile, askSaveFile;
        // Several files at once (the source dialog); empty = cancelled.
        std::function<QStringList(const QString& title, const QString& filter, const QString& name)>
            askOpenFiles;
        // The audio chooser of a source with several audio streams: gets the stream entries,
        // returns the chosen one ("" = closed without a choice).
        std::function<QString(const QStringList& entries)> chooseAudioStream;
    };
    const Prompts& prompts() const { return prompts_; }
    void setPrompts(Prompts prompts) { prompts_ = std::move(prompts); }
    QString defaultAudioChooser(const QStringList& entries); // the stream window, modal
    // Starts the launcher of a task; tests replace it.
    void setLauncherStart(vd::ScriptBuilder::LauncherStart start) {
        bench_.setLauncherStart(std::move(start));
    }
    // A source is being identified: the source fields are locked until the answer.
    bool identifying() const;
    // The folder picker of the start, used inside the constructor; "" = cancelled. Null
    // (the default) is the Qt dialog; tests set their own.
    using FolderPicker = std::function<QString(const QString& title)>;
    static void setStartFolderPicker(FolderPicker pick);

    // --- Operations -----------------------------------------------------------------
    vd::Store& store();
    vd::BatchRunner& runner();              // drives the batches of this window's task list
    QString lang(const QString& key) const; // language text, English when absent

    // Device profile.
    QString getShortDevice();
    QString getResolution();
    void MAJDevice(bool showMessage = false);
    void showOrientationPicture(); // the picture of Orientation, only while folded
    // The background pictures shown (graphics on) or hidden, with the colours under them.
    void showPictures(bool on);

    // Quality, size estimate, status bar, interlocks.
    void MAJTaille();
    void MAJBar();
    void MAJCheckboxes();
    void videoQualityChanged();
    void brightnessChanged();
    void channelsChanged();
    void showSoundValues(); // the channels and sample rate in the interface language
    void audioQualityChanged();
    void volumeChanged();
    void saturationChanged();
    void contrastChanged();
    void audioBitrateChanged();
    void sampleRateChanged();
    void frameRateEdited();
    void sourcePathChanged();
    void destinationPathChanged();

    // Source selection.
    void browseSources();
    // The browse without its dialog: `files` added as if chosen there.
    void addSources(QStringList files);
    // Local files dropped on the window, each kind as its button takes it; the rest named
    // in a message.
    void filesDropped(const QList<QUrl>& urls);
    // Tab through the controls in reading order, the focus ring, the controls' names.
    vd::KeyboardReach* keyboardReach() const { return keyboard_; }
    void browseDestination();

    // Task queue.
    void addTasks();           // add the current choices as tasks
    void encodeNow();          // encode the current choices now
    void encodeAll();          // encode all tasks
    void openTaskList();       // open a task-list file
    void saveTaskList();       // save the task list
    void deleteSelectedTask(); // delete the selected task
    void clearTaskList();      // clear the task list

    // Stored choices and settings files.
    vd::OptionValues optionValues() const;
    void applyRestore(const vd::OptionValues& v);
    // The control of this window (not of a window it owns) with that objectName.
    QWidget* namedControl(const QString& objectName) const;
    // Sets the controls of the option rows that `pick` accepts, in table order. Check boxes
    // set this way run none of their click rules.
    void setOptionControls(const vd::OptionValues& v, bool (*pick)(const vd::OptionRow&));
    void SaveConfig();
    void RestoreConfig();
    void ReadConfig(const QString& Fichier);
    void openSettings();
    void saveSettings();

    // Panels and timers.
    void foldOrUnfoldTaskPanel();
    void foldTaskPanelStep();
    void unfoldTaskPanelStep();
    void slideAudioPanel();
    void audioPanelInStep();
    void audioPanelOutStep();
    void firstRunDeviceWarning();
    void audioPanelOut(); // the advanced audio panel at rest, out
    void audioPanelIn();
    void fitTaskList();
    void widenTaskList();

    // Small handlers.
    void turnOrientation(); // next orientation
    void quitProgram();
    void showHelp();
    void showFileInfo(); // file information
    void openWebPage();
    void exportSources(); // source bundle

    // Subtitles (MainWindowSubtitles.cpp).
    void chooseSubtitles(); // choose subtitles: DVD entries, streams of the file, or a file
    // Resize and cut on the live picture (MainWindowPicture.cpp).
    void openResize();
    void openCut();
    void openPicture(bool cutMode);
    void connectPictureCommands();

    // Start and end.
    void FormActivate();
    void cz(); // the closing sequence

    // The script builder on the window's state.
    vd::BuildOutcome toutCompresser() { return bench_.buildHeadTask(); }

    void setTaskView(const QStringList& lines);
    QStringList taskView() const;

    // --- Preview excerpt, synchronisation repair, upright playback -------------------------
    void previewExcerpt(); // encode and play a ten-second excerpt
    void repairSync();     // repair the sound/picture synchronisation of an encoded file
    void playUpright();    // play an encoded file turned upright
    // The end of a preview run, once its report window has closed: the task list and DVD
    // flag put back, the excerpt played.
    void previewEnded();
    // Starts a player in its own window without waiting; tests replace it.
    void setPlayerStart(vd::Workbench::PlayerStart start) {
        bench_.setPlayerStart(std::move(start));
    }
    // The task list kept aside while a preview runs.
    const QStringList& spareTaskList() const { return bench_.spareTaskList(); }

private:
    void connectFinishing(); // the three buttons
    void wireFinishing(TForm8* report);
    void connectWorkbench();
    void showRefusal(const vd::WorkOutcome& o);
    QString problemText(const vd::Problem& p) const; // its words in the interface language
    vd::FreeSpaceTexts freeSpaceTexts() const;
    void tasksAdded(); // the fields emptied for the next choices
    void drawTaskView(const QStringList& lines);
    void showTaskOptions(const vd::OptionValues& options);

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // --- Controls: their object names are keys of the language files ---------------------
    QLabel* backgroundPicture = nullptr;
    QFrame *sourceBackdrop = nullptr, *destinationBackdrop = nullptr, *outputBackdrop = nullptr,
           *taskBackdrop = nullptr,
           *finishingBackdrop = nullptr; // section backdrops
    // 1 source
    QLabel* sourceTitle = nullptr;
    QLineEdit *sourceShownEdit = nullptr, *sourcePathEdit = nullptr;
    QPushButton *browseSourceButton = nullptr, *subtitlesButton = nullptr,
                *fileInfoButton = nullptr;
    // 2 destination
    QLabel* destinationTitle = nullptr;
    QLineEdit *destinationShownEdit = nullptr, *destinationPathEdit = nullptr;
    QPushButton* browseDestinationButton = nullptr;
    // 3 output options
    QLabel* outputTitle = nullptr;
    QLabel *videoQualityCaption = nullptr, *videoQualityValue = nullptr,
           *audioQualityCaption = nullptr, *audioQualityValue = nullptr;
    QScrollBar *videoQualitySlider = nullptr, *audioQualitySlider = nullptr;
    QFrame* audioPanel = nullptr;
    QScrollBar *sampleRateSlider = nullptr, *audioBitrateSlider = nullptr,
               *channelsSlider = nullptr;
    QLabel *sampleRateValue = nullptr, *audioBitrateValue = nullptr, *channelsValue = nullptr;
    QLabel *sampleRateUnit = nullptr, *audioBitrateUnit = nullptr;
    vd::ClickLabel* audioPanelHandle = nullptr;
    QLabel *brightnessCaption = nullptr, *brightnessValue = nullptr, *brightnessUnit = nullptr;
    QScrollBar* brightnessSlider = nullptr;
    QLabel *volumeCaption = nullptr, *volumeValue = nullptr, *volumeUnit = nullptr;
    QScrollBar* volumeSlider = nullptr;
    QLabel *saturationCaption = nullptr, *saturationValue = nullptr, *saturationUnit = nullptr,
           *saturationSign = nullptr;
    QScrollBar* saturationSlider = nullptr;
    QLabel *contrastCaption = nullptr, *contrastValue = nullptr, *contrastUnit = nullptr,
           *contrastSign = nullptr;
    QScrollBar* contrastSlider = nullptr;
    QLabel* outputSizeLabel = nullptr;
    QLabel* videoSizeLabel = nullptr;
    QPushButton* resizeButton = nullptr;
    QLabel* durationLabel = nullptr;
    QPushButton *cutButton = nullptr, *previewButton = nullptr, *addTaskButton = nullptr,
                *encodeNowButton = nullptr;
    // 4 task list, or folded away: device, orientation, advanced options
    QLabel* taskListTitle = nullptr;
    QPushButton *openTaskListButton = nullptr, *saveTaskListButton = nullptr,
                *deleteTaskButton = nullptr, *clearTaskListButton = nullptr;
    QScrollArea* taskPanel = nullptr;
    QLabel* taskListPicture = nullptr;
    QListWidget* taskList = nullptr;
    QPushButton *encodeAllButton = nullptr, *advancedOptionsButton = nullptr;
    QLabel *deviceTitle = nullptr, *orientationCaption = nullptr;
    vd::RollOverPicture *orientationLeftPicture = nullptr, *orientationNormalPicture = nullptr,
                        *orientationRightPicture = nullptr;
    vd::RollOverPicture *screenTvPicture = nullptr,
                        *screenProjectorPicture = nullptr; // screen choice
    QLabel *screenResolutionLabel = nullptr,
           *screenHintLabel = nullptr; // screen choice, hidden with this device
    QLabel* advancedVideoTitle = nullptr;
    QCheckBox *videoCopyCheck = nullptr, *bFramesCheck = nullptr, *twoPassCheck = nullptr,
              *deinterlaceCheck = nullptr, *vhqCheck = nullptr, *frameRateCheck = nullptr,
              *ivtcCheck = nullptr, *xvidCheck = nullptr;
    QLineEdit* frameRateEdit = nullptr;
    QLabel* advancedAudioTitle = nullptr;
    QCheckBox *audioCopyCheck = nullptr, *noAudioCheck = nullptr, *liveEffectCheck = nullptr,
              *normalizeCheck = nullptr;
    QPushButton *saveSettingsButton = nullptr, *openSettingsButton = nullptr;
    // 5 finishing tools
    QLabel* finishingTitle = nullptr;
    QPushButton *syncRepairButton = nullptr, *playUprightButton = nullptr, *helpButton = nullptr,
                *quitButton = nullptr;
    vd::ClickLabel* webPageLink = nullptr;      // over the brand mark
    vd::ClickLabel* sourceBundleLink = nullptr; // source-bundle export
    QFrame* statusBarFrame = nullptr;
    vd::StatusPanels* statusBar = nullptr;

    QTimer *foldTimer = nullptr, *unfoldTimer = nullptr, *audioPanelInTimer = nullptr,
           *audioPanelOutTimer = nullptr, *deviceWarningTimer = nullptr;

    void setListButtonsVisible(bool visible);

    void buildControls();
    void connectControls();
    void loadPictures();
    void handleCommandLine();
    void refreshStatusBar();
    void checkBoxClicked(QCheckBox* box);
    QString formCaption(QWidget* form, const char* name, const QString& fallback) const;
    // Source selection helpers.
    void drawStreamLists();
    // Identifies the files one after another, the source fields locked, then runs `then`
    // with their answers in the workbench.
    void identifyThen(const QStringList& files, std::function<void()> then);
    void lockSourceFields(bool lock);
    // Runs `rest` once the source change started by the last sourcePathEdit change has ended.
    void runAfterSourceChange(std::function<void()> rest);
    void sourcesChosen(const QStringList& files); // the browse, once its files are checked
    void acceptFileDrops();                       // the window and its fields take file drops
    vd::KeyboardReach* keyboard_ = nullptr;
    void refuseSource(const QString& problem);
    void sourceChanged(const QString& source); // the source change, once identified
    void describeSource(const QString& path);
    void chooseAudio(); // the chooser, when the last source change asked for it

    vd::Session& session_;
    vd::Workbench bench_;
    Prompts prompts_;
    QHash<QString, QString> langTexts; // "Lang_*" and dialog texts of the language pass
    int Tag = 1;                       // 1 from creation until first shown: change rules do nothing
    int Fois = 0;                      // 2 after the first activation
    // The other windows; they outlive this one.
    QWidget* Form2 = nullptr;  // progress
    QWidget* Form5 = nullptr;  // audio and subtitle streams
    QWidget* Form6 = nullptr;  // help
    QWidget* Form7 = nullptr;  // file information
    QWidget* Form8 = nullptr;  // run report
    QWidget* Form12 = nullptr; // picture size and cut
    vd::StartRequest request_;
    bool playOnly_ = false;
    bool startAborted_ = false;
    bool closed_ = false;
    bool activating_ = false;
    bool taskListFitting_ = false;
    bool advancedOptionsHint_ = true;
    bool profileApplied_ = false; // the quality sliders have their ranges and start rules
    int volumeCaptionLeft_ = 0;
    int outputSizeLeft_ = 0;
    // The identification of a source checked before it was put into sourcePathEdit, used once.
    QString probedPath_;
    vd::Identification probed_;
    std::function<void()> afterSourceChange_;            // the command line's rest of a change
    QList<QPair<QPointer<QWidget>, bool>> lockedFields_; // with their enabled state
    bool sourceRefused_ = false;                         // the last source change refused its file
    QString acceptedSource_;          // sourcePathEdit of the last source change that went through
    bool selectingSources_ = false;   // a browse or the command line is filling the fields
    bool audioChoicePending_ = false; // the new source has several audio streams
};
