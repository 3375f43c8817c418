/*
 * Reads ini-style language files into a table of texts and picks the interface language at
 * startup. Both loaders, one for the carried resources and one for a folder, pass the file's bytes
 * to fromText, which decodes them and fills values_ line by line. The lookups then build their key
 * with the same hashKey that filled the table, so lookup and reading must change together. A file
 * that cannot be opened gives an empty table, and text() then answers with the caller's fallback.
 */
#include "lang/LanguageFile.h"

#include "lang/LanguageChoice.h"
#include "platform/CodePage.h"
#include "platform/Store.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

namespace vd {

namespace {

constexpr int kMaxValueLength = 2047;

// Lower-casing both parts makes lookups ignore case. The line feed keeps the parts apart: text is
// split at line feeds before it gets here, so "a" + "bc" cannot collide with "ab" + "c".
QString hashKey(const QString& section, const QString& key) {
    return section.toLower() + '\n' + key.toLower();
}

// A value wholly enclosed in one kind of quotation marks loses them.
QString unquoted(const QString& v) {
    // The size check keeps a lone quotation mark from matching itself as both ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

// The language subtag of a POSIX locale name: "pt_BR.UTF-8@x" gives "pt", "BR".
void splitLocale(QString name, QString& language, QString& territory) {
    for (QChar stop : {QChar('.'), QChar('@')}) {
        const int at = name.indexOf(stop);
        if (at >= 0)
            name.truncate(at);
    }
    const int us = name.indexOf('_');
    language = (us < 0 ? name : name.left(us)).toLower();
    territory = us < 0 ? QString() : name.mid(us + 1).toUpper();
}

} // namespace

// The bare key stands for the general form, so it is also the result for any count without a form
// of its own. Codes are compared as given, in lower case.
QString pluralKey(const QString& key, const QString& code, qint64 n) {
    if (code == "ja" || code == "ko" || code == "th" || code == "tr")
        return key;
    if (code == "fr" || code == "pt_br")
        return n == 0 || n == 1 ? key + "One" : key;
    if (code == "cz")
        return n == 1 ? key + "One" : n >= 2 && n <= 4 ? key + "Few" : key;
    if (code == "ru" || code == "sr") {
        // The last two digits take 11 to 14 out of the units rule: 21 gives "One" and 22 "Few",
        // but 11, 12 and 111 give the bare key.
        const qint64 tens = n % 100, units = n % 10;
        if (units == 1 && tens != 11)
            return key + "One";
        if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
            return key + "Few";
        return key;
    }
    return n == 1 ? key + "One" : key;
}

LanguageFile carriedLanguageFile(const QString& code) {
    QFile f(":/carried/" + code + ".ini");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return LanguageFile::fromText(f.readAll(), code);
}

LanguageFile LanguageFile::load(const QString& folder, const QString& code) {
    QFile f(folder + '/' + code + ".ini");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return fromText(f.readAll(), code);
}

LanguageFile LanguageFile::fromText(const QByteArray& text, const QString& code) {
    LanguageFile file;
    QString section;
    bool inSection = false;
    const QStringList lines = decodeLanguageText(text, code).split('\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith('[')) {
            const int close = line.indexOf(']');
            // A heading without its closing bracket takes the rest of the line as its name.
            section = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed();
            inSection = true;
            continue;
        }
        const int eq = line.indexOf('=');
        // Skips entries ahead of the first heading and lines with no name before the "=". Only the
        // first "=" splits, so a value may contain more.
        if (!inSection || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (key.isEmpty())
            continue;
        // The first occurrence of a key wins, as a profile lookup finds it.
        const QString h = hashKey(section, key);
        // Trimming comes before unquoting, so blanks inside quotation marks survive; the length
        // limit counts what is left without the marks.
        if (!file.values_.contains(h))
            file.values_.insert(h, unquoted(line.mid(eq + 1).trimmed()).left(kMaxValueLength));
    }
    return file;
}

// A key present with nothing after its "=" gives an empty string, not nullopt, so text() returns
// that rather than the fallback.
std::optional<QString> LanguageFile::value(const QString& section, const QString& key) const {
    const auto it = values_.constFind(hashKey(section, key));
    if (it == values_.constEnd())
        return std::nullopt;
    return *it;
}

QString LanguageFile::text(const QString& section, const QString& key,
                           const QString& fallback) const {
    return value(section, key).value_or(fallback);
}

QString LanguageFile::textWithBreaks(const QString& section, const QString& key,
                                     const QString& fallback) const {
    QString t = text(section, key, fallback);
    t.replace("'#13'", "\r", Qt::CaseInsensitive);
    return t;
}

QString legacyCodePage(const QString& code) {
    static const QHash<QString, QString> pages = {
        {"cz", "CP1250"}, {"sr", "CP1250"}, {"ru", "CP1251"}, {"he", "CP1255"},
        {"th", "CP874"},  {"tr", "CP1254"}, {"ja", "CP932"},  {"ko", "CP949"},
    };
    return pages.value(code.toLower(), QStringLiteral("CP1252"));
}

QString decodeLanguageText(const QByteArray& bytes, const QString& code) {
    // Stateless makes a sequence cut off at the end of the bytes count as an error, which sends
    // the text to the code page below. hasError() means something only after the conversion has
    // run.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        // A byte order mark left in front would hide a "[" at the start of the first line.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    const QByteArray page = legacyCodePage(code).toLatin1();
    return QString::fromStdString(decodeCharset(bytes.toStdString(), page.constData()));
}

QString languageForLocale(const QString& localeName) {
    QString language, territory;
    splitLocale(localeName, language, territory);
    if (language == "pt")
        return territory == "BR" ? "pt_br" : "pt";
    // The program's own codes differ from the locale's here: "cs" is "cz" and "nl" is "du".
    if (language == "cs")
        return "cz";
    if (language == "nl")
        return "du";
    static const QStringList same = {"fr", "de", "es", "it", "ja", "he",
                                     "ko", "th", "hu", "sr", "tr", "ru"};
    // The whole language subtag decides: "kok" (Konkani) is not "ko".
    return same.contains(language) ? language : "en";
}

QString localeFromEnvironment() {
    // The first non-empty variable wins; one that is set but empty counts as unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString v = qEnvironmentVariable(name);
        if (!v.isEmpty())
            return v;
    }
    return {};
}

QString languageFromLocale() {
    return languageForLocale(localeFromEnvironment());
}

QString startupLanguage(const Store& store) {
    // Both values must exist, else the environment decides.
    if (store.isOpen() && store.valueExists(kProgramKey, "Locale") &&
        store.valueExists(kProgramKey, "Version")) {
        // It names the language file to read: only a language the program carries.
        if (auto locale = store.readString(kProgramKey, "Locale"))
            if (interfaceLanguages().contains(QString::fromStdString(*locale)))
                return QString::fromStdString(*locale);
    }
    return languageFromLocale();
}

} // namespace vd
