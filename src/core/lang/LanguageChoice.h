#pragma once
// What follows from the interface language besides the window texts: the language list,
// the version text, the read-me, the stored choice, the translators' "test" copy and the
// subtitle code page.

#include <QString>
#include <QStringList>

namespace vd {

class Store;

// The version text the language pass shows and the help window stores.
QString versionText();

// The interface languages in the order the help window lists them (sorted, "test" included).
QStringList interfaceLanguages();

// A language's name in that language ("Deutsch", "日本語", ...), as the language list
// shows it; the translators' "test" copy and unknown codes show the code itself.
QString languageName(const QString& code);

// Whether the interface of a language reads right to left.
bool isRightToLeft(const QString& code);

// The subtitle code page that goes with a language: "cz" and "sr" "cp1250", "ru" "cp1251",
// "ko" "cp949", "th" "cp874", "tr" "cp1254", any other code "latin1".
QString subtitleCodePage(const QString& code);

// The carried read-me of a language: "fr", "pt_br" and "it" have their own, the others
// read the English one.
QString readmeResource(const QString& code);

// Every "##VERSION##" of the first eleven lines (lines 0 to 10) replaced by `version`;
// the lines after them are left as they are.
QString withVersion(const QString& text, const QString& version);

// The read-me of `code` as the help window shows it: written to "readme.txt" in
// `workFolder`, read back with its version marks replaced, and deleted again. Empty when
// it cannot be written.
QString loadReadme(const QString& workFolder, const QString& code, const QString& version);

// Stores the choice: Locale := code, then Version := version, in the program key (created
// when missing). Silent when the store cannot be used.
void storeLanguageChoice(Store& store, const QString& code, const QString& version);

// The translators' working copy: "en.ini" copied to "test.ini" in `workFolder`, an
// existing "test.ini" kept. True when "test.ini" exists afterwards.
bool makeTestLanguageCopy(const QString& workFolder);

} // namespace vd
