/*
 * Answers what depends on the interface language, from its name to its readme, and stores the
 * user's choice. The short language code is the key throughout, and the lookups have a fallback:
 * an unknown code is shown as its own name, with the latin1 code page and the English readme. The
 * readme and the test language also work on files in the work folder.
 */
#include "lang/LanguageChoice.h"

#include "platform/Store.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace vd {

QString versionText() {
    return QStringLiteral("1.0");
}

QStringList interfaceLanguages() {
    return {"cz", "de", "du", "en",    "es", "fr", "he",   "hu", "it",
            "ja", "ko", "pt", "pt_br", "ru", "sr", "test", "th", "tr"};
}

QString languageName(const QString& code) {
    static const QHash<QString, QString> names = {
        {"cz", QStringLiteral("Čeština")},
        {"de", QStringLiteral("Deutsch")},
        {"du", QStringLiteral("Nederlands")},
        {"en", QStringLiteral("English")},
        {"es", QStringLiteral("Español")},
        {"fr", QStringLiteral("Français")},
        {"he", QStringLiteral("עברית")},
        {"hu", QStringLiteral("Magyar")},
        {"it", QStringLiteral("Italiano")},
        {"ja", QStringLiteral("日本語")},
        {"ko", QStringLiteral("한국어")},
        {"pt", QStringLiteral("Português")},
        {"pt_br", QStringLiteral("Português (Brasil)")},
        {"ru", QStringLiteral("Русский")},
        {"sr", QStringLiteral("Srpski")},
        {"th", QStringLiteral("ไทย")},
        {"tr", QStringLiteral("Türkçe")},
    };
    // "test" is in the list of languages but has no name here, so it is shown as "test".
    return names.value(code, code);
}

bool isRightToLeft(const QString& code) {
    return code == QLatin1String("he");
}

QString subtitleCodePage(const QString& code) {
    static const QHash<QString, QString> pages = {
        {"cz", "cp1250"}, {"sr", "cp1250"}, {"ru", "cp1251"},
        {"ko", "cp949"},  {"th", "cp874"},  {"tr", "cp1254"},
    };
    return pages.value(code, QStringLiteral("latin1"));
}

QString readmeResource(const QString& code) {
    const bool own = code == "fr" || code == "pt_br" || code == "it";
    return QStringLiteral(":/carried/readme_%1.txt").arg(own ? code : QStringLiteral("en"));
}

QString withVersion(const QString& text, const QString& version) {
    QStringList lines = text.split('\n');
    // Looks at the first eleven lines only, 0 to 10; a mark further down stays in the text.
    for (qsizetype i = 0; i < lines.size() && i <= 10; ++i)
        lines[i].replace(QLatin1String("##VERSION##"), version);
    return lines.join('\n');
}

QString loadReadme(const QString& workFolder, const QString& code, const QString& version) {
    const QString path = workFolder + "/readme.txt";
    // The text passes through a file that exists only during this call. It has to be closed before
    // it is read back, or buffered text could be missing.
    QFile::remove(path);
    QFile resource(readmeResource(code));
    QFile out(path);
    if (!resource.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return {};
    out.write(resource.readAll());
    out.close();
    QString text;
    if (QFile in(path); in.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(in.readAll());
    QFile::remove(path);
    return withVersion(text, version);
}

void storeLanguageChoice(Store& store, const QString& code, const QString& version) {
    // With a closed store the choice is dropped without a message.
    if (!store.isOpen())
        return;
    store.writeString(kProgramKey, "Locale", code.toStdString());
    store.writeString(kProgramKey, "Version", version.toStdString());
}

bool makeTestLanguageCopy(const QString& workFolder) {
    const QString test = workFolder + "/test.ini";
    // An existing test.ini is kept as it is. The result says whether the file is there now, not
    // whether this call made it.
    if (!QFileInfo::exists(test))
        QFile::copy(workFolder + "/en.ini", test);
    return QFileInfo::exists(test);
}

} // namespace vd
