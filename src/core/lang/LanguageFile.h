#pragma once
// Language files ("en.ini", ...): sections per window, keys matched without case, blanks
// around keys and values ignored, a value wholly in double or single quotes loses them,
// "'#13'" (any case) becomes a carriage return where the caller asks for it. Files are
// UTF-8; one that is not (a translator's older file) is read in its language's legacy
// code page.

#include <optional>
#include <QHash>
#include <QString>

namespace vd {

class LanguageFile {
public:
    LanguageFile() = default;
    // Loads "<folder>/<code>.ini"; a missing file leaves every key absent.
    static LanguageFile load(const QString& folder, const QString& code);
    // The bytes of the file of language `code`, decoded as decodeLanguageText() does.
    static LanguageFile fromText(const QByteArray& text, const QString& code = {});

    std::optional<QString> value(const QString& section, const QString& key) const;
    // Absent key: the fallback (empty by default). Present and empty: empty.
    QString text(const QString& section, const QString& key, const QString& fallback = {}) const;
    // As text(), with every "'#13'" turned into a carriage return.
    QString textWithBreaks(const QString& section, const QString& key,
                           const QString& fallback = {}) const;
    bool isEmpty() const { return values_.isEmpty(); }

private:
    QHash<QString, QString> values_; // "section\nkey" in lower case -> value
};

// The key of the form a language gives a noun after the count `n`: `key` + "One" (a single
// one, and zero in French), `key` + "Few" (Czech, Russian and Serbian 2 to 4, 22 to 24...)
// or `key` itself for every other count; always `key` in the languages whose nouns do not
// change after a number (Japanese, Korean, Thai, Turkish).
QString pluralKey(const QString& key, const QString& code, qint64 n);

// The language file of `code` carried in the program itself, for what is said before the
// working folder exists (the start-up boxes).
LanguageFile carriedLanguageFile(const QString& code);

// The legacy code page of a language's files: "cz" and "sr" CP1250, "ru" CP1251, "he"
// CP1255, "th" CP874, "tr" CP1254, "ja" CP932, "ko" CP949, any other code CP1252.
QString legacyCodePage(const QString& code);
// A language file's text: UTF-8 (a leading byte-order mark dropped) when the bytes are
// valid UTF-8, else the bytes read in legacyCodePage(code).
QString decodeLanguageText(const QByteArray& bytes, const QString& code);

// The interface language from the environment's locale (LC_ALL, LC_MESSAGES, LANG):
// fr_* "fr", de "de", es "es", it "it", ja "ja", cs "cz", he "he", pt_BR "pt_br",
// pt "pt", ko "ko", th "th", nl "du", hu "hu", sr "sr", tr "tr", ru "ru", else "en".
QString languageFromLocale();
// The mapping itself, for one POSIX locale name ("pt_BR.UTF-8", "C", ...).
QString languageForLocale(const QString& localeName);
// The first non-empty of LC_ALL, LC_MESSAGES and LANG, or empty.
QString localeFromEnvironment();

// The language at start: the stored Locale when the program key holds both Locale and
// Version, else languageFromLocale().
class Store;
QString startupLanguage(const Store& store);

} // namespace vd
