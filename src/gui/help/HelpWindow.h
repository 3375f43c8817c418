#pragma once
// The help and options window: the read-me, the interface language, file-manager
// actions, desktop shortcut, clean-up, graphics switch and the detailed guide.

#include "gui/widgets/SecondaryWindow.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QPlainTextEdit;

namespace vd {
class Session;
}

class TForm6 : public SecondaryWindow {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);
    static vd::LanguageFallbacks languageFallbacks();
    // The interface languages, as the list shows them.
    static QStringList languageCodes();

    // What this window changes in the rest of the program; the window factory sets them.
    struct Links {
        vd::Session* session = nullptr;                    // the choices it changes
        std::function<void(const QString& code)> language; // the language pass, every window
        std::function<void(bool on)> pictures;             // every window's pictures
        std::function<void()> subtitleCodePage;            // the stream window's list follows
        std::function<void()> closed;                      // the main window's quality bar
        std::function<void()> endProgram;                  // closes the main window
    };
    void setLinks(Links links) { links_ = std::move(links); }

    // Message boxes and the desktop's opener; tests replace them.
    std::function<void(const QString& title, const QString& text)> showMessage;
    std::function<void(const QString& path)> openDocument;

    // A language text of this window, its fallback when the pass has not set it.
    QString text(const QString& key) const;

    void loadReadme();
    void languageChanged(); // another interface language
    void addFileManagerActions();
    void cleanUp(); // clean-up, then the program ends
    void addDesktopShortcut();
    void switchGraphics(); // graphics on or off
    void openGuide();      // detailed guide
    // Its own pictures, backgroundPicture and glassPicture.
    void showPictures(bool on);
    // The same once the window is first shown: until then it reads no pictures.
    void showPicturesWhenShown(bool on);
    // The graphics button's caption and hint for the current state.
    void showGraphicsState();

    QLabel* backgroundPicture;
    QLabel* glassPicture;
    QPlainTextEdit* readmeText;
    QLabel* languageCaption;
    QComboBox* languageCombo;
    QPushButton* fileManagerButton;
    QPushButton* uninstallButton;
    QPushButton* desktopShortcutButton;
    QPushButton* graphicsButton;
    QPushButton* guideButton;
    QPushButton* backButton;
    QFrame* readmeSeparator;
    QFrame* languageSeparator;
    QFrame* actionsSeparator;
    // The stored speed choice (settings/FastDecode.h), shown when the window opens.
    QCheckBox* fastDecodeCheck;

    // "Oui" once the clean-up ran: the closing main window then saves nothing.
    QString Uninstall;

protected:
    void showEvent(QShowEvent* e) override;
    void windowClosed() override;

private:
    QString workFolder() const;
    Links links_;
    std::optional<bool> picturesOnShow_;
};
