// The main window: creation, first activation, stored choices, settings files, the small
// handlers and the closing sequence.
#include "gui/app/MainWindow.h"
#include "desktop/FileClasses.h"
#include "gui/widgets/ScreenFit.h"

#include "bundle/SourceBundle.h"
#include "gui/help/HelpWindow.h"
#include "gui/media/FileInfoWindow.h"
#include "gui/picture/PictureWindow.h"
#include "gui/platform/Desktop.h"
#include "gui/run/ProgressWindow.h"
#include "gui/subtitles/StreamWindow.h"
#include "jobs/DeviceProfile.h"
#include "jobs/EncodingScript.h"
#include "jobs/TaskLine.h"
#include "platform/FileNames.h"
#include "platform/Store.h"
#include "platform/SystemUtils.h"
#include "run/BatchLock.h"
#include "run/BatchRunner.h"
#include "run/StepState.h"
#include "settings/DialogFolders.h"
#include "settings/FastDecode.h"
#include "settings/RegistryConfig.h"
#include "settings/SettingsFile.h"
#include "startup/StoreNotice.h"
#include "startup/SubtitleDefaults.h"
#include "text/QWords.h"
#include "workfolder/Deployment.h"
#include "workfolder/ExitCleanUp.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextStream>
#include <QTimer>

namespace {

TForm1::FolderPicker& startFolderPicker() {
    static TForm1::FolderPicker pick;
    return pick;
}

const char* const kDefaultWebPage = "https://velmora-dazivedi.invalid/";

// English texts for the "Lang_" keys without a fallback, used until a language file has
// filled them.
const QHash<QString, QString>& englishTexts() {
    // lang() comes here last, after the loaded language texts and the fallbacks have both missed.
    // A key that is absent here too gives an empty text, so a new key needs an entry either here
    // or in languageFallbacks().
    static const QHash<QString, QString> t = {
        {"Lang_Finalsize", "Final size"},
        {"Lang_ExtractSources", "Sources have been extracted"},
        {"Lang_EmptyField", "A needed field is empty !"},
        {"Lang_ExistingFile",
         "The output file already exists.\nIf you continue, it will be overwritten..."},
        {"Lang_notEnoughFreeSpace", "There's not enough free space on the destination disk."},
        {"Lang_FreeSpace", "Available free space"},
        {"Lang_NeededSpace", "Free space needed"},
        {"Lang_VideoSize", "Output dimensions"},
        {"Lang_RemainingTask",
         "Last time, a task didn't reach its end. Do you want to reload it ?"},
        {"Lang_ChooseSubtitles", "Select a subtitle file"},
    };
    return t;
}

} // namespace

// --- Creation -------------------------------------------------------------------------

TForm1::TForm1(const vd::StartRequest& request, vd::Session& session, QWidget* parent)
    : QWidget(parent), session_(session), bench_(session), request_(request) {
    setObjectName("Form1");
    setWindowTitle("Velmora Dazivedi");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // fitToScreen gets the same 810 by 578 further down; the two sizes have to change together.
    setFixedSize(810, 578);

    // The prompts are function objects that call lang() when a box opens, not when they are set up
    // here. The buttons therefore follow a later change of language, although no language file may
    // have been read yet at this point.
    prompts_.askYesNo = [this](const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                        this);
        box.button(QMessageBox::Yes)->setText(lang("Lang_Yes"));
        box.button(QMessageBox::No)->setText(lang("Lang_No"));
        // Only the Yes button gives true. Escape or the close box of the question counts as No.
        return box.exec() == QMessageBox::Yes;
    };
    prompts_.showMessage = [this](const QString& title, const QString& text) {
        // Plain text: a message may quote a value read from someone's file.
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.button(QMessageBox::Ok)->setText(lang("Lang_ButtonOK"));
        box.exec();
    };
    // A cancelled dialog comes back as an empty name, which saveSettings and openSettings take as
    // "do nothing".
    prompts_.askSaveFile = [this](const QString& title, const QString& filter,
                                  const QString& name) {
        return QFileDialog::getSaveFileName(this, title, name, filter);
    };
    prompts_.askOpenFile = [this](const QString& title, const QString& filter,
                                  const QString& name) {
        return QFileDialog::getOpenFileName(this, title, name, filter);
    };
    prompts_.askOpenFiles = [this](const QString& title, const QString& filter,
                                   const QString& name) {
        return QFileDialog::getOpenFileNames(this, title, name, filter);
    };
    prompts_.chooseAudioStream = [this](const QStringList& entries) {
        return defaultAudioChooser(entries);
    };

    buildControls();
    connectControls();
    acceptFileDrops();
    connectFinishing();
    connectWorkbench();
    vd::fitToScreen(this, QSize(810, 578));

    // The change rules wait until the window is shown.
    Tag = 1;
    session_.Coup2 = " ";
    session_.encoding = vd::encodingFromLocale();
    session_.Vidsize = 1;

    // This has to come before loadPictures, which reads the picture files out of the folder filled
    // here. It also makes that folder the current one.
    const vd::DeployResult deployed = vd::deployAtStart(session_.store());
    session_.TempRep = deployed.workFolder;
    session_.FontFile = deployed.fontFile;
    session_.SubSize = deployed.subSize.isEmpty() ? QString("auto") : deployed.subSize;

    // The output size until a source is described.
    session_.VidL = "320";
    // The starting size is kept twice: as text, which languageApplied joins into "320x240", and as
    // numbers in Crop1 and Crop2. Both pairs must describe the same size.
    session_.VidH = "240";
    session_.Crop1 = 320;
    session_.Crop2 = 240;

    // Play-only: the player shows the file and the program ends.
    if (request_.kind == vd::StartRequest::Kind::Play) {
        // Set before cz() below, which reads it to leave the stored choices and the other windows
        // alone.
        playOnly_ = true;
        QDir::setCurrent(session_.TempRep);
        vd::RunAndWait(session_.TempRep + "/mplayer", {request_.path});
        hide();
        // cz() is called directly because the window has not been shown. It marks the window as
        // closed, so a later close event does not repeat the clean-up.
        cz();
        return;
    }

    // A folder where the tools could not be written: the user picks another.
    if (!deployed.complete) {
        const QString title = "Select a temporary directory for extracting files";
        const QString chosen = startFolderPicker() ? startFolderPicker()(title)
                                                   : QFileDialog::getExistingDirectory(this, title);
        // Picking "/data" gives the working folder "/data/Temp". A cancelled dialog and a folder
        // that could not be made or is not private both give an empty text, and both end the start
        // just below.
        const QString moved =
            chosen.isEmpty() ? QString() : vd::relocateWorkFolder(session_.store(), chosen);
        if (moved.isEmpty()) {
            startAborted_ = true;
            cz();
            return;
        }
        session_.TempRep = moved;
    }

    // Runs only once TempRep is final: after a relocation the pictures are in the newly chosen
    // folder.
    loadPictures();

    // The file kinds open in this program (installed: its launcher in PREFIX/bin).
    vd::registerFileClasses(vd::programLauncher(QCoreApplication::applicationFilePath()));

    // The device warning of the first run.
    if (!session_.store().valueExists(vd::kProgramKey, "SeenDeviceWarning") &&
        !request_.path.contains(".kbxe"))
        deviceWarningTimer->start();

    audioPanelOut();
    fitTaskList();
}

TForm1::~TForm1() {
    // The busy cursor belongs to the application: never leave it behind.
    if (!lockedFields_.isEmpty())
        QApplication::restoreOverrideCursor();
}

void TForm1::loadPictures() {
    // Each entry stands for two files, the resting picture and the one with "_over" added: "Projo"
    // loads "Projo.bmp" and "Projo_over.bmp". The names are looked up in any letter case.
    const struct {
        vd::RollOverPicture* pic;
        const char* name;
    } pictures[] = {{orientationLeftPicture, "PDA_Gauche"},
                    {orientationNormalPicture, "PDA_Normal"},
                    {orientationRightPicture, "PDA_Droite"},
                    {screenTvPicture, "ArchosTV"},
                    {screenProjectorPicture, "Projo"}};
    for (const auto& p : pictures)
        p.pic->loadPictures(vd::fileInAnyCase(session_.TempRep, QString(p.name) + ".bmp"),
                            vd::fileInAnyCase(session_.TempRep, QString(p.name) + "_over.bmp"));

    // Pictures are on unless the store says otherwise. A stored 0 turns them off, any other stored
    // number turns them on, and a missing value leaves this default.
    session_.showPictures = true;
    if (const auto stored = session_.store().readInt(vd::kProgramKey, "InterfaceGraphique"))
        session_.showPictures = *stored != 0;
    showPictures(session_.showPictures);
}

void TForm1::showPictures(bool on) {
    // Taken once, at the first call, before the light text colour is added below. Later calls
    // start from this text again, so the colour rule neither piles up nor stays behind when the
    // pictures are turned off.
    static const QString listStyle = taskList->styleSheet();
    // Emptied first because paintEvent looks at this label's pixmap: with the graphics off, or
    // without a readable "Fond.jpg", it must be null for the gradient to be painted.
    backgroundPicture->clear();
    taskListPicture->clear();
    taskList->setStyleSheet(listStyle);
    if (on) {
        const QPixmap fond(vd::fileInAnyCase(session_.TempRep, "Fond.jpg"));
        if (!fond.isNull())
            backgroundPicture->setPixmap(fond);
        const QPixmap glassy(vd::fileInAnyCase(session_.TempRep, "Form1_glassy.jpg"));
        // Tested apart from the background, since either file may be missing. The light text
        // colour is set only when the dark picture has really loaded; on a plain light list the
        // task lines would be hard to read.
        if (!glassy.isNull()) {
            taskListPicture->setPixmap(glassy);
            // The task lines stand on a dark picture.
            taskList->setStyleSheet(listStyle + "QListWidget { color: #f2f5fa; }");
        }
    }
    backgroundPicture->setVisible(on);
    taskListPicture->setVisible(on);
    // White under the pictures, the plain button colour without them.
    const QString face = on ? QStringLiteral("white") : QStringLiteral("palette(button)");
    statusBar->setStyleSheet("QLabel { background: " + face + "; color: #202a3c; }");
    audioPanel->setStyleSheet("QFrame#Panel8 { background: " + face +
                              "; border: 1px solid #7f93b8; }");
    update();
}

// --- Language ---------------------------------------------------------------------------

QString TForm1::lang(const QString& key) const {
    // The search goes from the loaded language file to the fallbacks and then to the English
    // defaults. A key that is present with an empty text counts as found and ends the search:
    // "Lang_MB" can come back empty, and its user must then supply a unit.
    const auto it = langTexts.constFind(key);
    if (it != langTexts.constEnd())
        return *it;
    // The keys with a fallback read it; the others have an English default here.
    static const vd::LanguageFallbacks fallbacks = languageFallbacks();
    const auto fb = fallbacks.constFind(key);
    return fb != fallbacks.constEnd() ? *fb : englishTexts().value(key);
}

// Keys are either a control name with its property, such as "dxCheckbox3.Hint", or a "Lang_" name
// read through lang(). Texts with %1, %2 or %3 are templates that the caller fills with arg(), so
// a changed wording has to keep these marks.
vd::LanguageFallbacks TForm1::languageFallbacks() {
    return {
        {"Label24.Caption", "Contrast :"},
        {"Label28.Caption", "Orientation : "},
        {"dxButton19.Caption", "Load settings"},
        {"dxButton19.Hint", "Load some preset parameters from a file"},
        {"dxButton20.Caption", "Save settings"},
        {"dxButton20.Hint", "Save some preset parameters to a file"},
        {"dxCheckbox1.Caption", "2 - pass encoding"},
        {"dxCheckbox1.Hint",
         "Two passes give a better picture at the same size, in twice the time"},
        {"dxCheckbox2.Caption", "Framerate (fps) :"},
        {"dxCheckbox2.Hint", "Force the frame rate of the output file"},
        {"dxCheckbox3.Caption", "No Audio"},
        {"dxCheckbox3.Hint", "Encode the video without any sound"},
        {"dxCheckbox6.Caption", "Audio Direct Stream Copy"},
        {"dxCheckbox6.Hint", "Copy the audio stream without re-encoding it"},
        {"dxCheckbox7.Caption", "IVTC"},
        {"dxCheckbox7.Hint", "Inverse telecine, for NTSC film sources"},
        {"dxCheckbox8.Caption", "Deinterlace"},
        {"dxCheckbox8.Hint", "Remove the combing of interlaced sources"},
        {"dxCheckbox9.Caption", "VHQ"},
        {"dxCheckbox10.Caption", "XviD"},
        {"dxCheckbox10.Hint", "Use the XviD encoder instead of libavcodec"},
        {"dxCheckbox12.Caption", "B-Frames"},
        {"dxCheckbox12.Hint", "Allow bidirectional frames (smaller files)"},
        {"sCheckbox1.Caption", "Video Direct Stream Copy"},
        {"sCheckbox1.Hint", "Copy the video stream without re-encoding it"},
        {"sCheckbox2.Caption", "\"Live\" effect"},
        {"sCheckbox2.Hint", "Widen the stereo image"},
        {"sCheckbox3.Caption", "Normalize audio"},
        {"sCheckbox3.Hint", "Even out the volume of the sound"},
        {"dxButton21.Hint", "Subtitles"},
        {"OpenDialog5.Title", "Select a subtitle file"},
        {"Lang_DeviceType", "Select Your Target Device Below : "},
        {"Lang_Dimensions", "Size : "},
        {"Lang_MaximumResolution", "Maximum resolution"},
        {"Lang_MediumResolution", "Medium"},
        {"Lang_HighResolution", "High"},
        {"Lang_VeryHighResolution", "Very high"},
        {"Lang_MediumResolution_Hint", "(for viewing movies on the Archos screen)"},
        {"Lang_HighResolution_Hint", "(for viewing movies on a TV through the Archos)"},
        {"Lang_VeryHighResolution_Hint", "(for viewing movies on a large TV through the Archos)"},
        {"Label34.Caption", "Advanced video options :"},
        {"Label35.Caption", "Advanced audio options :"},
        {"Lang_Warning", "Warning"},
        {"Lang_Yes", "Yes"},
        {"Lang_No", "No"},
        {"Lang_StatusVideo", "Video :"},
        {"Lang_StatusAudio", "Audio :"},
        {"Lang_StatusBitrate", "Bitrate : %1"},
        {"Lang_StatusFramerate", "Framerate : %1"},
        {"Lang_StatusFramerateOriginal", "Framerate : original"},
        {"Lang_MB", ""}, // absent: "Mo" in French, else "MB"
        {"Lang_Stereo", "Stereo"},
        {"Lang_Mono", "Mono"},
        {"Lang_SampleRateOriginal", "Original"},
        {"Lang_ButtonOK", "OK"},
        {"Lang_NotRecognized", "Sorry, can't open this file : file format not recognized."},
        {"Lang_AlreadyRunning",
         "Velmora Dazivedi is already running but did not answer. Try again in a moment."},
        {"Lang_DestinationIsSource",
         "The destination is the source itself:'#13'%1'#13'Choose another destination file."},
        {"Lang_RepairOntoItself",
         "The repaired file would be written over the file itself:'#13'%1'#13'Only files whose "
         "name ends in \".avi\" can be repaired."},
        {"Lang_RepairTemporaryName",
         "This file has the name of a temporary file, which is deleted when the repair "
         "ends:'#13'%1'#13'Rename it, then repair it."},
        {"Lang_Tagline", "Video converter for Vorlin"},
        {"Lang_Closing", "Velmora Dazivedi is closing. Start it again in a moment."},
        {"Lang_Busy", "Velmora Dazivedi is busy (a batch runs or a question waits). Try again "
                      "when it has finished."},
        {"Lang_TaskOntoSource", "The destination is the source itself: %1'#13'The task was not "
                                "encoded, and the source is kept."},
        {"Lang_TaskDiskFull", "The disk is full: %1 MB free for %2, about %3 MB needed."},
        {"Lang_AnotherBatchRunning", "Another batch is running in %1. Wait for its end."},
        {"Lang_BatchElsewhere", "A batch is running in %1. Its task list is left as it is; open "
                                "it when that batch has ended."},
        {"Lang_NotSettingsFile",
         "%1 is not a settings file: it has no [Options] or [AdvancedOptions] section. Nothing "
         "was changed."},
    };
}

// Rebuilds the labels that join a language text with a present value, such as the device, the
// output size or the duration. Replacing captions alone would leave these in the old language or
// without their value.
void TForm1::languageApplied() {
    deviceTitle->setText(lang("Lang_DeviceType") + " " + session_.device);
    // Level 1 is "High", 2 is "VeryHigh", and any other value falls back to "Medium". The word
    // becomes part of two keys: level 2 reads "Lang_VeryHighResolution" and
    // "Lang_VeryHighResolution_Hint".
    const QString level = session_.screenLevel == 1   ? "High"
                          : session_.screenLevel == 2 ? "VeryHigh"
                                                      : "Medium";
    screenResolutionLabel->setText(lang("Lang_MaximumResolution") + " : " +
                                   lang("Lang_" + level + "Resolution"));
    QString hint = lang("Lang_" + level + "Resolution_Hint");
    // The language texts name one device; putting the short name of the chosen device in its place
    // lets one translation serve them all.
    hint.replace("Archos", getShortDevice(), Qt::CaseInsensitive);
    screenHintLabel->setText(hint);
    videoSizeLabel->setText(lang("Lang_VideoSize") + " : " + session_.VidL + "x" + session_.VidH);
    // Only the caption follows the language: the time shown stays (none before a source).
    const QRegularExpressionMatch shown =
        QRegularExpression(" (\\d+:\\d\\d:\\d\\d)$").match(durationLabel->text());
    // With an accepted source, a label ending in " 1:23:45" keeps "1:23:45". Without a source, or
    // when the label does not end in such a time, it goes back to zeros.
    const QString time =
        !acceptedSource_.isEmpty() && shown.hasMatch() ? shown.captured(1) : "00:00:00";
    // The caption is borrowed from the file-information window, so that window must have had its
    // language pass before this runs. Apply_Language keeps to that order by calling mainApplied
    // after the sections.
    durationLabel->setText(formCaption(Form7, "Label4", "Duration :") + " " + time);
    // An empty label means that no size is shown yet, and a change of language must not make one
    // appear.
    if (!outputSizeLabel->text().isEmpty())
        MAJTaille(); // the "Final size" text of the new language
    showSoundValues();
    refreshStatusBar();
    update(); // the painted tagline
}

// Reads a label of another window by its object name. The fallback serves when the window has not
// been handed over yet or has no such label; a label that exists but is empty is returned as it
// is.
QString TForm1::formCaption(QWidget* form, const char* name, const QString& fallback) const {
    if (form)
        if (const auto* l = form->findChild<QLabel*>(name))
            return l->text();
    return fallback;
}

// --- Stored choices -------------------------------------------------------------------

void TForm1::SaveConfig() {
    bench_.storeChoices(optionValues());
}

void TForm1::RestoreConfig() {
    applyRestore(bench_.storedChoices(optionValues()));
}

// --- Settings files -------------------------------------------------------------------

void TForm1::ReadConfig(const QString& Fichier) {
    // The file is read into this local set, not into the controls. An outcome that tests true
    // carries a refusal, and returning there leaves the window and the store as they were.
    vd::OptionValues v;
    // Refused as a whole, before any control or stored choice changes.
    if (const vd::WorkOutcome o = bench_.readSettingsFile(Fichier, v)) {
        showRefusal(o);
        return;
    }
    // Comes after the refusal test, so a file that was turned down does not change where the next
    // dialog opens.
    vd::rememberDialogFolder(session_.store(), vd::DialogKind::Settings, Fichier);
    session_.device = v.device;
    // The device of the file is already in the session here, but the controls still show the old
    // options. The file's own options are put on the controls only after this save, restore and
    // device update; set earlier, they could be overwritten by the restored ones.
    SaveConfig();
    RestoreConfig();
    MAJDevice(false);
    // The device stays the one MAJDevice settled on.
    session_.orientation = v.orientation;
    session_.screenLevel = v.archosScreen;

    // Boxes and the frame-rate text first: the sliders' rules read them.
    setOptionControls(v, [](const vd::OptionRow& r) { return !r.isSlider(); });
    // The two tests are exact opposites, so each option row is set in one pass and none is left
    // out.
    setOptionControls(v, [](const vd::OptionRow& r) { return r.isSlider(); });
    MAJBar();

    // Another orientation text leaves the pictures as they are.
    if (session_.orientation == "Gauche" || session_.orientation == "Normal" ||
        session_.orientation == "Droite") {
        // Exactly one picture shows: "Normal" hides the left and right ones. The words are
        // compared with their letter case.
        orientationLeftPicture->setVisible(session_.orientation == "Gauche");
        orientationNormalPicture->setVisible(session_.orientation == "Normal");
        orientationRightPicture->setVisible(session_.orientation == "Droite");
    }
    MAJCheckboxes();
}

void TForm1::saveSettings() {
    QString name =
        prompts_.askSaveFile("Save Velmora Dazivedi settings", "Settings Velmora Dazivedi (*.kbxe)",
                             vd::dialogStart(session_.store(), vd::DialogKind::Settings,
                                             session_.TempRep, "Settings_VelmoraDazivedi.kbxe"));
    if (name.isEmpty())
        return;
    vd::rememberDialogFolder(session_.store(), vd::DialogKind::Settings, name);
    name = vd::withSettingsExtension(name);
    // The outcome is passed on untested, so showRefusal also has to accept one that holds no
    // problem.
    showRefusal(bench_.writeSettingsFile(name, optionValues()));
}

void TForm1::openSettings() {
    const QString name = prompts_.askOpenFile(
        " Open settings", "Velmora Dazivedi settings (*.kbxe)",
        vd::dialogStart(session_.store(), vd::DialogKind::Settings, session_.TempRep));
    if (!name.isEmpty())
        ReadConfig(name);
}

// --- Task view ----------------------------------------------------------------------------

void TForm1::setTaskView(const QStringList& lines) {
    // Draws nothing itself. The workbench takes the lines and its taskViewChanged signal leads to
    // drawTaskView, so changes from either side reach the list by one path.
    bench_.setTaskView(lines);
}

void TForm1::drawTaskView(const QStringList& lines) {
    // The whole list is replaced at each change. The widget is only a picture of the session's
    // lines: taskView() reads the session and never this list.
    taskList->clear();
    taskList->addItems(lines);
    // Gives each row a fixed height of 13 pixels, whatever the font would ask for.
    for (int i = 0; i < taskList->count(); ++i)
        taskList->item(i)->setSizeHint(QSize(taskList->width(), 13));
    fitTaskList();
}

QStringList TForm1::taskView() const {
    return session_.taskView;
}

// --- Small handlers -----------------------------------------------------------------------

void TForm1::quitProgram() {
    // Goes through closeEvent, so the Quit button and the window's close box end in the same cz().
    close();
}

void TForm1::showHelp() {
    // Form6 is kept as a plain widget, so it is cast for its own methods. The cast gives null
    // while no help window has been set, and the call then does nothing.
    auto* help = qobject_cast<TForm6*>(Form6);
    if (!help)
        return;
    help->showGraphicsState();
    help->show();
    // Blocks this window behind the help. takeRequest reads the disabled state as busy, so another
    // start is refused until the window is enabled again.
    setEnabled(false);
}

void TForm1::showFileInfo() {
    if (!Form7)
        return;
    Form7->show();
    // Placed after the null test: without a window to show, disabling this one would leave the
    // user with nothing to close.
    setEnabled(false);
}

void TForm1::openWebPage() {
    // A stored but empty address counts as none, and the built-in one is opened.
    const auto page = session_.store().readString(vd::kProgramKey, "WebPage");
    vd::ShellOpen(page && !page->empty() ? QString::fromStdString(*page)
                                         : QString(kDefaultWebPage));
}

void TForm1::exportSources() {
    const vd::ExportResult r = vd::exportSourceBundle();
    if (r.ok)
        prompts_.showMessage("Velmora Dazivedi", lang("Lang_ExtractSources"));
    else
        prompts_.showMessage("Velmora Dazivedi", r.error);
    // Done after success and failure alike, because the tools are run by relative names such as
    // "./mencoder" and need the working folder as the current one.
    QDir::setCurrent(session_.TempRep);
}

// --- Showing, activation, closing ---------------------------------------------------------

void TForm1::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!foldTimer->isActive() && !unfoldTimer->isActive())
        fitTaskList();
    // Lifts the Tag of 1 set in the constructor, which held the change rules back while the
    // controls got their first values.
    Tag = 0;
    // Without a window manager the window is never activated; the first showing then
    // stands for the first activation.
    if (Fois != 2)
        QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TForm1::paintEvent(QPaintEvent* e) {
    if (!foldTimer->isActive() && !unfoldTimer->isActive())
        fitTaskList();
    // With a background picture the label covers the window, so painting the gradient and the
    // brand text would be lost work.
    if (!backgroundPicture->pixmap().isNull()) {
        QWidget::paintEvent(e);
        return;
    }
    QPainter p(this);
    // No background picture (graphics off, or none carried): a quiet gradient and the
    // brand mark where the picture carries it.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(70, 96, 146));
    g.setColorAt(1, QColor(24, 36, 66));
    p.fillRect(rect(), g);
    QFont f = font();
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(230, 236, 248));
    // Both text boxes end at x = 560 + 232 = 792, which leaves 18 pixels to the right edge of the
    // 810 wide window. The tagline starts at y = 476 + 28 = 504, right under this line.
    p.drawText(QRect(560, 476, 232, 28), Qt::AlignRight | Qt::AlignVCenter, "Velmora Dazivedi");
    f.setPixelSize(11);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(170, 186, 214));
    p.drawText(QRect(560, 504, 232, 18), Qt::AlignRight | Qt::AlignVCenter, lang("Lang_Tagline"));
}

bool TForm1::event(QEvent* e) {
    const bool r = QWidget::event(e);
    // The zero timer lets the activation event finish before FormActivate opens any message box.
    // showEvent may queue a call as well; the second one finds activating_ or Fois already set and
    // does not repeat the start steps.
    if (e->type() == QEvent::WindowActivate && Fois != 2)
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    else if (e->type() == QEvent::WindowActivate)
        fitTaskList();
    return r;
}

void TForm1::FormActivate() {
    // The message boxes below run their own event loop, and closing one activates this window
    // again. Without this guard the start steps would begin a second time in the middle of the
    // first.
    if (activating_)
        return;
    if (Fois != 2) {
        activating_ = true;
        // What will not be kept is said before anything is asked of the user.
        if (const auto notice = vd::storeNoticeProblem(
                session_.storeCheck(), QString::fromStdString(vd::Store::defaultPath())))
            prompts_.showMessage("Velmora Dazivedi", problemText(*notice));
        // An interrupted batch can be taken up again.
        const QString resume = session_.TempRep + "/korbTaches.txt";
        // A run killed outright may have left encoders writing: they end before anything
        // of theirs is offered again.
        vd::endProcessesOfDeadRun(session_.TempRep);
        // 0 means that no other process runs the list. A positive value is its process number:
        // 4321 adds " (process 4321)" to the folder in the message. Any other value still means a
        // running batch, but no number is shown.
        const qint64 runningBatch =
            QFileInfo::exists(resume) ? vd::batchRunningElsewhere(session_.TempRep) : 0;
        if (runningBatch != 0) {
            // Not interrupted: its run still reads that list, which stays as it is.
            const QString where =
                session_.TempRep +
                (runningBatch > 0 ? QString(" (process %1)").arg(runningBatch) : QString());
            prompts_.showMessage("Velmora Dazivedi", lang("Lang_BatchElsewhere").arg(where));
        } else if (QFileInfo::exists(resume)) {
            // Yes loads the list and leaves its file in place, also when loading reports a
            // problem. No deletes the file, so the same question does not come back at the next
            // start.
            if (prompts_.askYesNo("Velmora Dazivedi", lang("Lang_RemainingTask"))) {
                if (const auto problem = vd::loadTaskList(session_, resume))
                    prompts_.showMessage("Velmora Dazivedi", problemText(*problem));
                else
                    setTaskView(session_.taskView);
            } else {
                QFile::remove(resume);
            }
        }
        quitButton->setFocus();
        RestoreConfig();
        MAJDevice(false);
        session_.scratchLines.clear();
        // Set before the command line is handled, since that may open boxes too. An activation
        // that follows them then only fits the task list.
        Fois = 2;
        activating_ = false;
        // After the stored choices, which the command line may override.
        handleCommandLine();
    }
    fitTaskList();
}

void TForm1::handleCommandLine() {
    using Kind = vd::StartRequest::Kind;
    // The source branch hands this copy to a callback that runs later, so the callback does not
    // depend on request_ staying the same.
    const QString arg = request_.path;
    if (request_.kind == Kind::SettingsFile) {
        ReadConfig(arg);
    } else if (request_.kind == Kind::TaskList) {
        // takeRequest sends a task list here only when no tasks are queued; otherwise it appends
        // the list itself.
        if (const auto problem = vd::loadTaskList(session_, arg))
            prompts_.showMessage("Velmora Dazivedi", problemText(*problem));
        else
            setTaskView(session_.taskView);
    } else if (request_.kind == Kind::Source && !arg.isEmpty()) {
        // setText sends its change signal before it returns, so the flag covers exactly that
        // handler and is down again before the identification starts.
        selectingSources_ = true;
        sourcePathEdit->setText(arg);
        selectingSources_ = false;
        // The source is identified without blocking: the rest waits for the answer.
        runAfterSourceChange([this, arg] {
            // Runs once the identification is over. A change still open means that the file was
            // not recognized; a refused source ends here without this second message.
            if (session_.sourceChangeOpen || sourceRefused_) {
                if (!sourceRefused_)
                    prompts_.showMessage("Velmora Dazivedi", lang("Lang_NotRecognized"));
                return;
            }
            // Sources and durations are parallel lists: entry 0 of one belongs to entry 0 of the
            // other, so they are replaced together.
            session_.sources = QStringList{arg};
            session_.sourceDurations = {session_.Vidsize};
            sourceShownEdit->setText(arg);
            destinationPathEdit->setText(
                vd::destinationForSource(arg, destinationPathEdit->text(), getShortDevice()));
            // Fewer than three characters cannot be a useful destination: an empty field or "/a"
            // counts as none, the shown field is cleared, and the test for an existing file is
            // skipped.
            if (destinationPathEdit->text().size() < 3) {
                destinationShownEdit->clear();
            } else {
                // Only a notice: nothing is deleted here, and the destination is kept whatever the
                // user thinks of it.
                if (QFileInfo::exists(destinationPathEdit->text()))
                    prompts_.showMessage(lang("Lang_Warning"), lang("Lang_ExistingFile"));
                const QString entry = vd::shownDestinationForSource(
                    arg, destinationPathEdit->text(), getShortDevice());
                session_.destinations = QStringList{entry};
                destinationShownEdit->setText(entry);
            }
            chooseAudio();
        });
    }
}

// The answer has three forms: no value means "ask again shortly", an empty text means that the
// request is accepted, and any other text is the refusal to show. The closed state is tested
// first, because a closing window must not accept work.
std::optional<QString> TForm1::takeRequest(const vd::StartRequest& request, bool mayWait) {
    using Kind = vd::StartRequest::Kind;
    // The second start shows the answer as it is: in this window's language.
    if (closed_)
        return lang("Lang_Closing");
    // A question or a batch may last; a start still under way or a source being identified
    // ends in moments, and the request waits for it.
    if (!isEnabled() || QApplication::activeModalWidget())
        return lang("Lang_Busy");
    // With mayWait false the caller cannot ask again, so the same short-lived state is answered as
    // busy.
    if (Fois != 2 || activating_ || identifying())
        return mayWait ? std::nullopt : std::optional<QString>(lang("Lang_Busy"));
    // Queued so that the caller has its answer before any file is read or any box opens. The
    // request is captured by value, since the reference may be gone when the timer fires.
    QTimer::singleShot(0, this, [this, request] {
        QTextStream(stderr) << "Opened from another start: " << request.path << Qt::endl;
        if (isMinimized() || !isVisible())
            showNormal();
        raise();
        activateWindow();
        if (request.kind == Kind::Play) {
            bench_.playUpright(request.path);
        } else if (request.kind == Kind::TaskList && !session_.taskList.isEmpty()) {
            // The tasks already queued stay: the handed list comes after them.
            if (const auto problem = vd::appendTaskList(session_, request.path))
                prompts_.showMessage("Velmora Dazivedi", problemText(*problem));
            else
                setTaskView(session_.taskView);
        } else {
            // handleCommandLine reads request_, so the new request takes the place of the one this
            // program was started with.
            request_ = request;
            handleCommandLine();
        }
    });
    return QString();
}

void TForm1::closeEvent(QCloseEvent* e) {
    // Accepted without a question. When cz() has already run, this second call returns at once.
    cz();
    e->accept();
}

void TForm1::cz() {
    if (closed_)
        return;
    // Set before any work: closing the other windows or ending the run may lead back here, and
    // takeRequest answers "Lang_Closing" from now on.
    closed_ = true;
    // Whatever closes the program (Quit, the window's close box, a stop signal), its run
    // ends with it: the tasks stay for the next start, and no encoder of ours writes on.
    bench_.endRunForExit();
    // An exception from saving, closing or cleaning up must not stop the program from closing. The
    // run has been ended before this block, so that step does not depend on the others.
    try {
        setWindowTitle("Fermer");
        // A play-only start ends before RestoreConfig has run. Saving here would write the
        // controls' starting values over the user's stored choices.
        if (!playOnly_) {
            // With Uninstall at "Oui" in the help window, closing does not write the choices to
            // the store again.
            const auto* help = qobject_cast<TForm6*>(Form6);
            if (!(help && help->Uninstall == "Oui"))
                SaveConfig();
            // Any of these may still be null, for instance when the constructor gave up before
            // setOtherWindows was called.
            for (QWidget* w : {Form8, Form7, Form6, Form5, Form12, Form2})
                if (w)
                    w->close();
        }
        // Comes last because it clears the step and encoder values from the store and deletes the
        // tools; anything that saves or still uses them has to be done by now. The result is not
        // looked at, as the program closes in each case.
        vd::cleanUpAtExit(session_.TempRep, session_.store());
    } catch (const std::exception&) {
        // Whatever stopped the clean-up, no encoder of ours may outlive the program.
        for (int i = 0; i < 7; ++i)
            vd::KillProcess("mencoder", session_.TempRep);
        setWindowTitle("Fermer");
    }
}

// Takes effect only when called before the window is constructed, since the constructor is where
// the folder is asked for. An empty function brings the real dialog back.
void TForm1::setStartFolderPicker(FolderPicker pick) {
    startFolderPicker() = std::move(pick);
}

vd::Store& TForm1::store() {
    return session_.store();
}

// Until this is called, showHelp and showFileInfo do nothing. The picture commands are connected
// last, when the pointers are in place.
void TForm1::setOtherWindows(TForm6* help, TForm7* fileInfo, TForm5* streams, TForm12* picture) {
    Form6 = help;
    Form7 = fileInfo;
    Form5 = streams;
    Form12 = picture;
    connectPictureCommands();
}

// --- The workbench ------------------------------------------------------------------------

void TForm1::connectWorkbench() {
    // The workbench asks for the options when it needs them, so it gets what the controls show at
    // that moment and not a copy from the start.
    bench_.currentOptions = [this] { return optionValues(); };
    connect(&bench_, &vd::Workbench::taskViewChanged, this, &TForm1::drawTaskView);
    connect(&bench_, &vd::Workbench::tasksAdded, this, &TForm1::tasksAdded);
    // The disabled window also makes takeRequest answer busy while the run lasts.
    connect(&bench_, &vd::Workbench::runStarting, this, [this] { setEnabled(false); });
    connect(&bench_, &vd::Workbench::runRefusedLater, this,
            [this](const vd::Problem& why) { showRefusal(why); });
    // Form2 is looked up at each signal, not here, so the progress window may be set after this
    // connection is made.
    connect(&bench_, &vd::Workbench::previewRunningChanged, this, [this](bool running) {
        if (auto* progress = qobject_cast<TForm2*>(Form2))
            progress->powerOffCheck->setEnabled(!running);
    });
    connect(&bench_, &vd::Workbench::taskOptionsShown, this, &TForm1::showTaskOptions);
    connect(&bench_, &vd::Workbench::taskRefused, this, [this](const vd::Problem& why) {
        prompts_.showMessage("Velmora Dazivedi", problemText(why));
    });
}

// The window shows the flags and frame rate of the task that runs.
void TForm1::showTaskOptions(const vd::OptionValues& options) {
    // Only rows with a place in the task line (taskSubField above 0) are changed; the other
    // controls keep the user's values. The frame rate is a text field and is set on its own.
    setOptionControls(options, [](const vd::OptionRow& r) { return r.taskSubField > 0; });
    frameRateEdit->setText(options.fps);
    fitTaskList();
}
