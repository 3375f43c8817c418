#pragma once
// The language pass over every window: the main window, then the progress, picture,
// stream, help, file-information and report windows, in that order. Run at start and when
// the user picks another language in the help window.

#include "gui/lang/LanguagePass.h"

#include <functional>
#include <QHash>
#include <QString>

class QWidget;
class TForm2;
class TForm5;
class TForm6;
class TForm7;
class TForm8;
class TForm12;

namespace vd {
class Session;
}

// The windows of one pass; a null window is skipped.
struct LanguageWindows {
    const vd::Session* session = nullptr; // the working folder and the pictures choice
    // The main window, its texts and fallbacks, and what recomposes its built texts.
    QWidget* main = nullptr;
    QHash<QString, QString>* mainTexts = nullptr;
    vd::LanguageFallbacks mainFallbacks;
    std::function<void()> mainApplied;
    // The main window's browse hint after its pass: the help window's fallback.
    std::function<QString()> browseHint;
    TForm2* progress = nullptr;
    TForm12* picture = nullptr;
    TForm5* streams = nullptr;
    TForm6* help = nullptr;
    TForm7* fileInfo = nullptr;
    TForm8* report = nullptr;
};

// Applies "<TempRep>/<code>.ini" to all windows; false (and no text changed) when that
// file does not exist. The texts built from the language texts are refreshed either way.
bool Apply_Language(const LanguageWindows& windows, const QString& code);

// Qt's own texts (the file dialogs' buttons and labels) in the language `code`, from the
// system's Qt translations (Debian's qt6-translations-l10n); English where Qt has none.
void useQtTranslations(const QString& code);
