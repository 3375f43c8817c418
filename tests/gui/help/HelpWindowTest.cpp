// The help window with every window of the program around it: the language changed at run
// time, the read-me, the graphics switch, the file-manager actions, the shortcut, the guide
// and the clean-up that ends the program. Each test has its own store and XDG folders.

#include "gui/help/HelpWindow.h"
#include "desktop/FileManagerEntries.h"
#include "gui/app/MainWindow.h"
#include "gui/app/Windows.h"
#include "gui/media/FileInfoWindow.h"
#include "gui/run/ProgressWindow.h"
#include "gui/run/ReportWindow.h"
#include "gui/subtitles/StreamWindow.h"
#include "platform/Store.h"
#include "support/QtApplicationEnv.h"
#include "support/WindowAccess.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using vdtest::control;

namespace {

const QByteArray kFrench = "[Form1]\n"
                           "  Label3.Caption=1 - Fichier \xc3\xa0 convertir :\n"
                           "  dxButton3.Caption=Ajouter \xc3\xa0 la liste\n"
                           "[Form2]\n"
                           "  Caption=Encodage...\n"
                           "[Form6]\n"
                           "  Caption=Aide et options\n"
                           "  OperationDoneSuccessfully=Op\xc3\xa9ration r\xc3\xa9ussie !\n"
                           "  EncodeWithKBXE=Encoder avec Velmora Dazivedi\n"
                           "  PlayWithKBXE=Lire avec Velmora Dazivedi\n"
                           "  GraphicsOn=Activer les images\n"
                           "  GraphicsOff=D\xc3\xa9sactiver les images\n"
                           "[Form7]\n"
                           "  Label4.Caption=Dur\xc3\xa9\x65 :\n";

struct HelpTest : ::testing::Test {
    QTemporaryDir root;
    std::unique_ptr<Windows> windows;
    TForm1* main = nullptr;
    TForm6* help = nullptr;
    QStringList messages;
    QStringList opened;
    std::map<const char*, QByteArray> saved;

    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        for (const char* name :
             {"VD_STORE", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "HOME", "LC_ALL"})
            saved[name] = qgetenv(name);
        qputenv("VD_STORE", storePath().toUtf8());
        qputenv("XDG_CACHE_HOME", root.filePath("cache").toUtf8());
        // The desktop's database tools run detached after a change: their folder must
        // outlive this test's temporary one, so it lies in the run's own data folder.
        const QString runData = QString::fromLocal8Bit(saved["XDG_DATA_HOME"]);
        ASSERT_TRUE(runData.startsWith('/')) << "run under tests/isolate.sh";
        const QString data =
            runData + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        qputenv("XDG_DATA_HOME", data.toUtf8());
        qputenv("XDG_CONFIG_HOME", root.filePath("config").toUtf8());
        qputenv("HOME", root.filePath("home").toUtf8());
        qputenv("LC_ALL", "en_US.UTF-8");
        QDir().mkpath(root.filePath("home"));
        open();
    }
    void TearDown() override {
        end();
        for (const auto& [name, value] : saved)
            qputenv(name, value);
    }
    QString storePath() const { return root.filePath("registry.sqlite3"); }
    QString work() const { return windows->session->TempRep; }

    // The program as it starts: windows, the start language, the main window shown, the
    // help window opened from it.
    void open() {
        windows = std::make_unique<Windows>(makeWindows(vd::StartRequest{}));
        main = windows->main.get();
        help = windows->help.get();
        vdtest::editPrompts(*main, [](TForm1::Prompts& p) {
            p.showMessage = [](const QString&, const QString&) {};
            p.askYesNo = [](const QString&, const QString&) { return false; };
        });
        help->showMessage = [this](const QString&, const QString& m) { messages << m; };
        help->openDocument = [this](const QString& path) { opened << path; };
        applyStartLanguage(*windows);
        main->show();
        main->FormActivate();
        QTest::mouseClick(control<QPushButton>(*main, "dxButton15"), Qt::LeftButton);
        ASSERT_TRUE(help->isVisible());
    }
    void end() {
        main = nullptr;
        help = nullptr;
        windows.reset();
    }
    void writeWork(const QString& name, const QByteArray& text) {
        QFile f(work() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A choice in the language list, as the user makes it.
    void pick(const QString& code) {
        const int i = help->languageCombo->findData(code);
        ASSERT_GE(i, 0) << code.toStdString();
        help->languageCombo->setCurrentIndex(i);
        emit help->languageCombo->activated(i);
    }
    std::optional<std::string> stored(const char* name) {
        vd::Store s(storePath().toStdString());
        return s.readString(vd::kProgramKey, name);
    }
};

} // namespace

TEST_F(HelpTest, LanguageChangesEveryWindowAtOnce) {
    EXPECT_FALSE(main->isEnabled());
    EXPECT_EQ(help->languageCombo->currentData(), "en");
    EXPECT_TRUE(help->readmeText->toPlainText().startsWith("Velmora Dazivedi 1.0\n"));
    EXPECT_EQ(control<QLabel>(*main, "Label3")->text(), "1 - File to convert :");
    writeWork("fr.ini", kFrench);
    const QString pageBefore = windows->session->encoding;
    const QString listedBefore = windows->streams->codePageCombo->currentText();

    pick("fr");
    EXPECT_EQ(control<QLabel>(*main, "Label3")->text(),
              QStringLiteral("1 - Fichier à convertir :"));
    EXPECT_EQ(control<QPushButton>(*main, "dxButton3")->text(),
              QStringLiteral("Ajouter à la liste"));
    EXPECT_EQ(windows->progress->windowTitle(), "Encodage...");
    EXPECT_EQ(help->windowTitle(), "Aide et options");
    EXPECT_EQ(control<QLabel>(*windows->fileInfo, "Label4")->text(), QStringLiteral("Durée :"));
    EXPECT_EQ(help->graphicsButton->text(), QStringLiteral("Désactiver les images"));
    // The duration label is built from the file-information caption.
    EXPECT_EQ(control<QLabel>(*main, "Label14")->text(), QStringLiteral("Durée : 00:00:00"));
    const QString readme = help->readmeText->toPlainText();
    EXPECT_TRUE(readme.startsWith("Velmora Dazivedi 1.0\n"));
    EXPECT_TRUE(readme.contains("Mode d'emploi"));
    EXPECT_EQ(stored("Locale"), "fr");
    EXPECT_EQ(stored("Version"), "1.0");
    // The subtitle code page is the user's own choice: a language leaves it as it was.
    EXPECT_EQ(windows->session->encoding, pageBefore);
    EXPECT_EQ(windows->streams->codePageCombo->currentText(), listedBefore);
    EXPECT_FALSE(QFile::exists(work() + "/readme.txt"));

    // A language without its file keeps the texts; the read-me still follows.
    QFile::remove(work() + "/ru.ini");
    pick("ru");
    EXPECT_EQ(control<QLabel>(*main, "Label3")->text(),
              QStringLiteral("1 - Fichier à convertir :"));
    EXPECT_TRUE(help->readmeText->toPlainText().contains("How to use it"));
    EXPECT_EQ(windows->streams->codePageCombo->currentText(), listedBefore);
    EXPECT_EQ(stored("Locale"), "ru");

    pick("en");
    EXPECT_EQ(control<QLabel>(*main, "Label3")->text(), "1 - File to convert :");
    EXPECT_EQ(help->windowTitle(), "Help and options");

    // Closing the window gives the main window back.
    QTest::mouseClick(help->backButton, Qt::LeftButton);
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(main->isEnabled());

    // The next start takes the stored language, and the list shows it when the window opens.
    QTest::mouseClick(control<QPushButton>(*main, "dxButton15"), Qt::LeftButton);
    pick("pt_br");
    end();
    open();
    EXPECT_EQ(windows->session->language, "pt_br");
    EXPECT_EQ(help->languageCombo->currentData(), "pt_br");
    EXPECT_EQ(help->languageCombo->currentText(), QStringLiteral("Português (Brasil)"));
    EXPECT_TRUE(help->readmeText->toPlainText().contains("Como usar"));
}

TEST_F(HelpTest, TestLanguageIsACopyOfEnglishForTranslators) {
    QFile::remove(work() + "/test.ini");
    pick("test");
    // Its file is made after the first pass: nothing changed this time.
    EXPECT_EQ(control<QLabel>(*main, "Label3")->text(), "1 - File to convert :");
    QFile en(work() + "/en.ini"), test(work() + "/test.ini");
    ASSERT_TRUE(en.open(QIODevice::ReadOnly) && test.open(QIODevice::ReadOnly));
    const QByteArray english = en.readAll();
    EXPECT_EQ(test.readAll(), english);
    test.close();
    writeWork("test.ini", QByteArray(english).replace("1 - File to convert :", "1 - Source :"));

    pick("en");
    pick("test");
    EXPECT_EQ(control<QLabel>(*main, "Label3")->text(), "1 - Source :");
    EXPECT_EQ(stored("Locale"), "test");
}

TEST_F(HelpTest, GraphicsSwitchHidesAndShowsEveryPicture) {
    ASSERT_TRUE(windows->session->showPictures);
    auto* background = control<QLabel>(*main, "Image1");
    ASSERT_FALSE(background->pixmap().isNull());
    EXPECT_EQ(help->graphicsButton->text(), "Set graphics off");

    QTest::mouseClick(help->graphicsButton, Qt::LeftButton);
    EXPECT_FALSE(windows->session->showPictures);
    {
        vd::Store s(storePath().toStdString());
        EXPECT_EQ(s.readInt(vd::kProgramKey, "InterfaceGraphique"), 0);
    }
    EXPECT_EQ(help->graphicsButton->text(), "Set graphics on");
    EXPECT_EQ(help->graphicsButton->toolTip(), "Show the background pictures of the windows");
    const std::pair<QWidget*, const char*> pictures[] = {
        {main, "Image1"},
        {main, "Image2"},
        {windows->progress.get(), "Image1"},
        {windows->streams.get(), "Image1"},
        {help, "Image7"},
        {help, "Image8"},
        {windows->report.get(), "Image1"},
        {windows->fileInfo.get(), "Image17"},
        {windows->fileInfo.get(), "Image20"},
        {windows->fileInfo.get(), "Image19"},
        {windows->fileInfo.get(), "Image18"},
    };
    for (const auto& [window, name] : pictures)
        EXPECT_TRUE(control<QLabel>(*window, name)->pixmap().isNull()) << name;
    EXPECT_FALSE(background->isVisible());

    QTest::mouseClick(help->graphicsButton, Qt::LeftButton);
    {
        vd::Store s(storePath().toStdString());
        EXPECT_EQ(s.readInt(vd::kProgramKey, "InterfaceGraphique"), 1);
    }
    EXPECT_EQ(help->graphicsButton->text(), "Set graphics off");
    for (const auto& [window, name] : pictures)
        EXPECT_FALSE(control<QLabel>(*window, name)->pixmap().isNull()) << name;
    EXPECT_TRUE(background->isVisible());
}

// The help window reads its pictures when it is first opened, as the stored switch says.
TEST_F(HelpTest, PicturesOnFirstOpeningFollowTheStoredSwitch) {
    for (const bool on : {false, true}) {
        end();
        {
            vd::Store s(storePath().toStdString());
            s.writeInt(vd::kProgramKey, "InterfaceGraphique", on ? 1 : 0);
        }
        open();
        ASSERT_EQ(windows->session->showPictures, on);
        for (const char* name : {"Image7", "Image8"}) {
            const auto* picture = control<QLabel>(*help, name);
            EXPECT_EQ(picture->pixmap().isNull(), !on) << name << " " << on;
            EXPECT_EQ(picture->isVisible(), on) << name << " " << on;
        }
        EXPECT_EQ(help->languageCaption->styleSheet().isEmpty(), !on) << on;
    }
}

TEST_F(HelpTest, ShortcutAndGuide) {
    QTest::mouseClick(help->desktopShortcutButton, Qt::LeftButton);
    const QString shortcut = root.filePath("home/Desktop/Velmora Dazivedi.desktop");
    // Made once the desktop folder is known; the window does not wait for the look-up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(shortcut); }, 10000));
    EXPECT_TRUE(QFileInfo(shortcut).isExecutable());
    QFile f(shortcut);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Exec=\"" + vd::programPath().toUtf8() + "\"\n"));

    QTest::mouseClick(help->guideButton, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], work() + "/Guide.html");
    EXPECT_TRUE(QFileInfo::exists(opened[0]));
}

// Actions added in English stay when the clean-up runs in French; the program then ends
// without writing its choices back, so its key is gone once it has ended.
TEST_F(HelpTest, CleanUpRemovesTheCurrentLanguageActionsAndEndsWithoutSaving) {
    const QString english = vd::verbEntryPath("Encode with Velmora Dazivedi");
    QTest::mouseClick(help->fileManagerButton, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{"Operation successfully done !"});
    ASSERT_TRUE(QFileInfo::exists(english));
    EXPECT_TRUE(QFileInfo::exists(vd::verbEntryPath("Play with Velmora Dazivedi")));

    writeWork("fr.ini", kFrench);
    pick("fr");
    QTest::mouseClick(help->fileManagerButton, Qt::LeftButton);
    const QString french = vd::verbEntryPath("Encoder avec Velmora Dazivedi");
    ASSERT_TRUE(QFileInfo::exists(french));

    const QString desktop = root.filePath("home/Desktop");
    QDir().mkpath(desktop);
    for (const char* name : {"KorbexEncoder.desktop", "KorbexEncoder"}) {
        QFile old(desktop + "/" + name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(stored("Locale"));

    QTest::mouseClick(help->uninstallButton, Qt::LeftButton);
    EXPECT_EQ(help->Uninstall, "Oui");
    EXPECT_EQ(messages.last(), QStringLiteral("Opération réussie !"));
    EXPECT_FALSE(QFileInfo::exists(french));
    EXPECT_FALSE(QFileInfo::exists(vd::verbEntryPath("Lire avec Velmora Dazivedi")));
    EXPECT_TRUE(QFileInfo::exists(english));
    // The old files go, and the program ends, once the desktop folder is known.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QDir(desktop).entryList(QDir::Files).isEmpty(); }, 10000));
    EXPECT_EQ(main->windowTitle(), "Fermer");
    EXPECT_FALSE(help->isVisible());

    end();
    vd::Store s(storePath().toStdString());
    EXPECT_FALSE(s.keyExists(vd::kProgramKey));
}
