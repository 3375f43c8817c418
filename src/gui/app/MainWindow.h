#pragma once
// The main window: every choice of an encoding task, in five sections (source,
// destination, output options, task list or advanced options, finishing tools).
// Controls carry their historical names as member and object name, because the language
// files address them by those names.

#include "gui/app/MainWindowWidgets.h"
#include "gui/lang/LanguagePass.h"
#include "jobs/Compressor.h"
#include "jobs/TaskLine.h"
#include "media/MediaInfo.h"
#include "media/SourceIdentifier.h"
#include "platform/Store.h"
#include "preview/Playback.h"
#include "session/CommandLine.h"
#include "session/Session.h"
#include "session/TaskQueue.h"
#include "settings/OptionTable.h"
#include "settings/OptionValues.h"
#include "workbench/Workbench.h"

#include <functional>
#include <memory>
#include <QHash>
#include <QPointer>
#include <QStringList>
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
class Store;
} // namespace vd

class TForm1 : public QWidget {
    Q_OBJECT
public:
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
    void setLauncherStart(vd::Compressor::LauncherStart start) {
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
    void ScrollBar1Change();
    void ScrollBar2Change();
    void ScrollBar3Change();
    void ScrollBar4Change();
    void ScrollBar5Change();
    void ScrollBar6Change();
    void ScrollBar7Change();
    void ScrollBar8Change();
    void ScrollBar9Change();
    void Edit3Change();
    void Edit1Change();
    void Edit2Change();

    // Source selection.
    void Button1Click();   // browse sources
    void dxButton2Click(); // browse destination

    // Task queue.
    void dxButton3Click();  // add the current choices as tasks
    void dxButton1Click();  // encode the current choices now
    void dxButton4Click();  // encode all tasks
    void dxButton7Click();  // open a task-list file
    void dxButton10Click(); // save the task list
    void dxButton8Click();  // delete the selected task
    void dxButton9Click();  // clear the task list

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
    void dxButton19Click(); // open settings
    void dxButton20Click(); // save settings

    // Panels and timers.
    void dxButton14Click();
    void Timer1Timer();
    void Timer2Timer();
    void Label30Click();
    void Timer3Timer();
    void Timer4Timer();
    void Timer5Timer();
    void audioPanelOut(); // the advanced audio panel at rest, out
    void audioPanelIn();
    void ChangerListBox4();
    void ListBox4MouseDown();

    // Small handlers.
    void futureImageClick(); // next orientation
    void dxButton5Click();   // quit
    void dxButton15Click();  // help
    void dxButton17Click();  // file information
    void Label37Click();     // web page
    void Label6DblClick();   // source bundle

    // Subtitles (MainWindowSubtitles.cpp).
    void dxButton21Click(); // choose subtitles: DVD entries, streams of the file, or a file
    // Resize and cut on the live picture (MainWindowPicture.cpp).
    void dxButton6Click();  // resize
    void dxButton11Click(); // cut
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
    void dxButton16Click(); // encode and play a ten-second excerpt
    void dxButton12Click(); // repair the sound/picture synchronisation of an encoded file
    void dxButton13Click(); // play an encoded file turned upright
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
    // --- Controls: their names are keys of the language files ---------------------------
    QLabel* Image1 = nullptr; // background
    QFrame *Shape1 = nullptr, *Shape2 = nullptr, *Shape3 = nullptr, *Shape4 = nullptr,
           *Shape5 = nullptr; // section backdrops
    // 1 source
    QLabel* Label3 = nullptr;
    QLineEdit *Edit4 = nullptr, *Edit1 = nullptr;
    QPushButton *Button1 = nullptr, *dxButton21 = nullptr, *dxButton17 = nullptr;
    // 2 destination
    QLabel* Label2 = nullptr;
    QLineEdit *Edit5 = nullptr, *Edit2 = nullptr;
    QPushButton* dxButton2 = nullptr;
    // 3 output options
    QLabel* Label16 = nullptr;
    QLabel *Label4 = nullptr, *Label5 = nullptr, *Label12 = nullptr, *Label13 = nullptr;
    QScrollBar *ScrollBar1 = nullptr, *ScrollBar4 = nullptr;
    QFrame* Panel8 = nullptr;
    QScrollBar *ScrollBar9 = nullptr, *ScrollBar8 = nullptr, *ScrollBar3 = nullptr;
    QLabel *StaticText1 = nullptr, *StaticText2 = nullptr, *StaticText3 = nullptr;
    QLabel *Label32 = nullptr, *Label33 = nullptr;
    vd::ClickLabel* Label30 = nullptr;
    QLabel *Label10 = nullptr, *Label9 = nullptr, *Label11 = nullptr;
    QScrollBar* ScrollBar2 = nullptr;
    QLabel *Label19 = nullptr, *Label18 = nullptr, *Label20 = nullptr;
    QScrollBar* ScrollBar5 = nullptr;
    QLabel *Label22 = nullptr, *Label21 = nullptr, *Label23 = nullptr, *Label29 = nullptr;
    QScrollBar* ScrollBar6 = nullptr;
    QLabel *Label24 = nullptr, *Label25 = nullptr, *Label26 = nullptr, *Label31 = nullptr;
    QScrollBar* ScrollBar7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label7 = nullptr;
    QPushButton* dxButton6 = nullptr;
    QLabel* Label14 = nullptr;
    QPushButton *dxButton11 = nullptr, *dxButton16 = nullptr, *dxButton3 = nullptr,
                *dxButton1 = nullptr;
    // 4 task list, or folded away: device, orientation, advanced options
    QLabel* Label17 = nullptr;
    QPushButton *dxButton7 = nullptr, *dxButton10 = nullptr, *dxButton8 = nullptr,
                *dxButton9 = nullptr;
    QScrollArea* Panel10 = nullptr;
    QLabel* Image2 = nullptr;
    QListWidget* ListBox4 = nullptr;
    QPushButton *dxButton4 = nullptr, *dxButton14 = nullptr;
    QLabel *Label27 = nullptr, *Label28 = nullptr;
    vd::RollOverPicture *futureImage4 = nullptr, *futureImage5 = nullptr, *futureImage6 = nullptr;
    vd::RollOverPicture *futureImage18 = nullptr, *futureImage19 = nullptr; // screen choice
    QLabel *Label15 = nullptr, *Label36 = nullptr; // screen choice, hidden with this device
    QLabel* Label34 = nullptr;
    QCheckBox *sCheckBox1 = nullptr, *dxCheckbox12 = nullptr, *dxCheckbox1 = nullptr,
              *dxCheckbox8 = nullptr, *dxCheckbox9 = nullptr, *dxCheckbox2 = nullptr,
              *dxCheckbox7 = nullptr, *dxCheckbox10 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLabel* Label35 = nullptr;
    QCheckBox *dxCheckbox6 = nullptr, *dxCheckbox3 = nullptr, *sCheckBox2 = nullptr,
              *sCheckBox3 = nullptr;
    QPushButton *dxButton20 = nullptr, *dxButton19 = nullptr;
    // 5 finishing tools
    QLabel* Label1 = nullptr;
    QPushButton *dxButton12 = nullptr, *dxButton13 = nullptr, *dxButton15 = nullptr,
                *dxButton5 = nullptr;
    vd::ClickLabel* Label37 = nullptr; // over the brand mark
    vd::ClickLabel* Label6 = nullptr;  // source-bundle export
    QFrame* Panel7 = nullptr;
    vd::StatusPanels* StatusBar1 = nullptr;

    QTimer *Timer1 = nullptr, *Timer2 = nullptr, *Timer3 = nullptr, *Timer4 = nullptr,
           *Timer5 = nullptr;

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
    // Runs `rest` once the source change started by the last Edit1 change has ended.
    void runAfterSourceChange(std::function<void()> rest);
    void sourcesChosen(const QStringList& files); // the browse, once its files are checked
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
    bool listBox4ChangeLock_ = false;
    bool dxButton14ShowHint_ = true;
    int label19Left_ = 0;
    int label8Left_ = 0;
    // The identification of a source checked before it was put into Edit1, used once.
    QString probedPath_;
    vd::Identification probed_;
    std::function<void()> afterSourceChange_;            // the command line's rest of a change
    QList<QPair<QPointer<QWidget>, bool>> lockedFields_; // with their enabled state
    bool sourceRefused_ = false;                         // the last source change refused its file
    QString acceptedSource_;          // Edit1 of the last source change that went through
    bool selectingSources_ = false;   // a browse or the command line is filling the fields
    bool audioChoicePending_ = false; // the new source has several audio streams
};
