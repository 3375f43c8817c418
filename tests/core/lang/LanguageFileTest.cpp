/*
 * Checks how the text of a language file turns into looked-up strings, and how a language code is
 * chosen from a locale name, the environment or the stored settings. Most lookup tests parse bytes
 * in memory, while two write an .ini file into a temporary folder and load it by folder and code.
 * That code selects the file and also the fallback encoding for bytes that are not UTF-8. The
 * environment tests share a fixture that clears the locale variables first and restores them
 * afterwards, so they do not depend on the machine's own locale.
 */
#include "lang/LanguageFile.h"
#include "platform/Store.h"

#include <gtest/gtest.h>
#include <map>
#include <QFile>
#include <QTemporaryDir>

using vd::LanguageFile;

namespace {

// Several tests read this sample, so a changed line can affect more than one of them.
// Label3.Caption appears twice in the first section on purpose: the expected "Source :" shows that
// the first occurrence wins.
const QByteArray kSample = "; comment line\r\n"
                           "Orphan=before any section\r\n"
                           "[Form1]\r\n"
                           "  Label3.Caption   =  Source :  \r\n"
                           "DXCHECKBOX7.CAPTION=IVTC mode\r\n"
                           "sCheckbox2.Caption=\"Live\" effect\r\n"
                           "SaveDialog1.Title=\"Save the task list\"\r\n"
                           "Single='single quoted'\r\n"
                           "Mixed=\"mixed'\r\n"
                           "Lone=\"\r\n"
                           "Lang_ExistingFile=File exists.'#13''#13'Overwrite ?\r\n"
                           "Lang_EmptyField=\r\n"
                           "Lang_Finalsize=Taille = 5 Mo\r\n"
                           "Lang_VideoSize=Taille vid\xc3\xa9o\r\n"
                           "Label3.Caption=second occurrence\r\n"
                           "[form4]\r\n"
                           "Lang_SelectionFailed=Line one'#13'Line two\r\n"
                           "[Form5]\r\n"
                           "Caption=Streams\r\n";

} // namespace

TEST(LanguageFileTest, ValuesFollowTheProfileRules) {
    const LanguageFile f = LanguageFile::fromText(kSample);
    // The map compares pointers, not text, so it serves only as a list to walk through, in no
    // fixed order. Each failure message therefore carries its key.
    const std::map<const char*, const char*> form1 = {
        {"Label3.Caption", "Source :"},
        {"dxCheckbox7.Caption", "IVTC mode"},
        {"sCheckbox2.Caption", "\"Live\" effect"}, // not wholly enclosed: quotes stay
        {"SaveDialog1.Title", "Save the task list"},
        {"Single", "single quoted"},
        {"Mixed", "\"mixed'"},
        {"Lone", "\""},
        {"Lang_Finalsize", "Taille = 5 Mo"},
        {"Lang_VideoSize", "Taille vid\xc3\xa9o"},
    };
    // The section is asked for as "form1" though the sample writes "[Form1]", and
    // dxCheckbox7.Caption is stored in capitals, so the loop also proves that case is ignored.
    for (const auto& [key, expected] : form1)
        EXPECT_EQ(f.text("form1", key), QString::fromUtf8(expected)) << key;
    // Plain text() leaves the '#13' marks as they stand; only textWithBreaks() converts them.
    EXPECT_EQ(f.text("FORM4", "lang_selectionfailed"), "Line one'#13'Line two");
    EXPECT_EQ(f.textWithBreaks("Form4", "Lang_SelectionFailed"), "Line one\rLine two");
    // Each mark is replaced together with its own two quotes, so '#13''#13' gives exactly two
    // carriage returns and no stray quote.
    EXPECT_EQ(f.textWithBreaks("Form1", "Lang_ExistingFile"), "File exists.\r\rOverwrite ?");
    // A key of another section or outside any section is not found.
    EXPECT_FALSE(f.value("Form1", "Caption"));
    EXPECT_FALSE(f.value("", "Orphan"));
    EXPECT_EQ(f.text("Form5", "Caption"), "Streams");
}

TEST(LanguageFileTest, EmptyIsNotAbsent) {
    const LanguageFile f = LanguageFile::fromText(kSample);
    // The key exists with nothing after the equals sign, so its empty value beats the fallback.
    // The next line asks for a key that is absent, and there the fallback is returned.
    EXPECT_EQ(f.text("Form1", "Lang_EmptyField", "fallback"), "");
    EXPECT_EQ(f.text("Form1", "dxCheckbox12.Caption", "B-Frames"), "B-Frames");
    EXPECT_EQ(f.text("Form1", "Button1.Caption"), "");
    // Break marks are converted in the fallback too, so callers can pass it in the same notation
    // as the file.
    EXPECT_EQ(f.textWithBreaks("Form4", "Lang_Missing", "a'#13'b"), "a\rb");
}

TEST(LanguageFileTest, LoadFromFolder) {
    QTemporaryDir dir;
    QFile out(dir.filePath("fr.ini"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The lines end in a bare LF here, unlike the CRLF sample, and the 3000-character value is
    // there to exceed the length limit checked below.
    out.write("[Form1]\n  Label3.Caption = Source\n K=" + QByteArray(3000, 'y') + "\n");
    out.close();
    const LanguageFile fr = LanguageFile::load(dir.path(), "fr");
    EXPECT_FALSE(fr.isEmpty());
    EXPECT_EQ(fr.text("Form1", "Label3.Caption"), "Source");
    // A longer value is cut to 2047 rather than rejected. The value is pure ASCII, so bytes and
    // characters give the same count.
    EXPECT_EQ(fr.text("Form1", "K").size(), 2047);
    // No test.ini exists in the folder: loading still returns a usable, empty object whose lookups
    // yield the caller's fallback, trailing space included.
    const LanguageFile test = LanguageFile::load(dir.path(), "test");
    EXPECT_TRUE(test.isEmpty());
    EXPECT_EQ(test.text("Form1", "Label28.Caption", "Orientation : "), "Orientation : ");
}

TEST(LocaleTest, LocaleNamesMapToLanguageCodes) {
    // Encoding and modifier suffixes do not affect the result, and the region matters only for
    // pt_BR. The codes are not always the ISO ones: cs becomes cz and nl becomes du. "kok_IN"
    // guards against matching by prefix, since it must not be taken for ko.
    const std::map<const char*, const char*> cases = {
        {"fr_FR.UTF-8", "fr"},
        {"fr_CA", "fr"},
        {"de_AT.UTF-8", "de"},
        {"pt_BR.UTF-8", "pt_br"},
        {"pt_BR", "pt_br"},
        {"pt_PT.UTF-8", "pt"},
        {"cs_CZ.UTF-8", "cz"},
        {"nl_NL.UTF-8", "du"},
        {"nl_BE", "du"},
        {"sr_RS@latin", "sr"},
        {"ja_JP.eucJP", "ja"},
        {"he_IL", "he"},
        {"ru_RU.KOI8-R", "ru"},
        {"en_US.UTF-8", "en"},
        {"en_GB", "en"},
        {"C", "en"},
        {"C.UTF-8", "en"},
        {"POSIX", "en"},
        {"", "en"},
        {"kok_IN", "en"},
        {"pl_PL", "en"},
    };
    for (const auto& [locale, code] : cases)
        EXPECT_EQ(vd::languageForLocale(locale), code) << locale;
}

namespace {

// Sets the locale variables for one test and puts the old ones back.
struct LocaleEnv : ::testing::Test {
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Keyed by the pointers held in kNames, which SetUp and TearDown share. An empty optional
    // means the variable was not set, which differs from set but empty.
    std::map<const char*, std::optional<QByteArray>> saved;
    void SetUp() override {
        for (const char* n : kNames) {
            saved[n] = qEnvironmentVariableIsSet(n) ? std::optional(qgetenv(n)) : std::nullopt;
            qunsetenv(n);
        }
    }
    void TearDown() override {
        // A variable that was unset before must be removed again, not written back as an empty
        // string.
        for (const auto& [n, v] : saved)
            v ? qputenv(n, *v) : qunsetenv(n);
    }
};

} // namespace

// The variables pile up from lowest to highest precedence without being cleared, so each step
// shows the new one overriding those already set.
TEST_F(LocaleEnv, FirstNonEmptyVariableWins) {
    EXPECT_EQ(vd::languageFromLocale(), "en");
    qputenv("LANG", "de_DE.UTF-8");
    EXPECT_EQ(vd::languageFromLocale(), "de");
    qputenv("LC_MESSAGES", "it_IT.UTF-8");
    EXPECT_EQ(vd::languageFromLocale(), "it");
    qputenv("LC_ALL", "fr_FR.UTF-8");
    EXPECT_EQ(vd::languageFromLocale(), "fr");
    qputenv("LC_ALL", ""); // empty counts as unset
    EXPECT_EQ(vd::languageFromLocale(), "it");
    qputenv("LC_ALL", "C"); // set: it beats the others even when it names no language
    EXPECT_EQ(vd::languageFromLocale(), "en");
}

TEST_F(LocaleEnv, StoredLocaleNeedsVersion) {
    QTemporaryDir dir;
    // Declared after the folder, so the store is destroyed before the folder holding its database
    // is removed.
    vd::Store store(dir.filePath("registry.sqlite3").toStdString());
    qputenv("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(vd::startupLanguage(store), "fr"); // no key at all
    ASSERT_TRUE(store.writeString(vd::kProgramKey, "Locale", "de"));
    EXPECT_EQ(vd::startupLanguage(store), "fr");
    ASSERT_TRUE(store.writeString(vd::kProgramKey, "Version", "1.0"));
    EXPECT_EQ(vd::startupLanguage(store), "de");
    ASSERT_TRUE(store.deleteValue(vd::kProgramKey, "Locale"));
    EXPECT_EQ(vd::startupLanguage(store), "fr"); // Version alone
}

// A translator's file saved in its Windows code page still reads right; UTF-8 files, with or
// without a byte-order mark, are read as UTF-8 whatever their language.
TEST(LanguageFileTest, LegacyCodePageFixture) {
    QFile fixture(QStringLiteral(VD_TEST_DATA "/lang_ru_cp1251.ini"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray bytes = fixture.readAll();
    QTemporaryDir dir;
    // The copy is named ru.ini because load() finds the file by its code, and the same code
    // selects the Cyrillic code page.
    QFile out(dir.filePath("ru.ini"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    const LanguageFile ru = LanguageFile::load(dir.path(), "ru");
    EXPECT_EQ(ru.text("Form1", "Label3.Caption"), QStringLiteral("1 - Файл для конвертации :"));
    EXPECT_EQ(ru.textWithBreaks("Form1", "Lang_ExistingFile"),
              QStringLiteral("Файл уже существует.\rПерезаписать ?"));
    EXPECT_EQ(ru.text("Form6", "EncodeWithKBXE"), QStringLiteral("Кодировать в Velmora Dazivedi"));
}

TEST(LanguageFileTest, EncodingByLanguage) {
    const struct {
        const char* code;
        // Legacy rows must not be valid UTF-8, or they would be read as such: in the Korean row C6
        // would need a continuation byte, but C4 follows. The Turkish bytes FE F0 FD would give
        // þðý in CP1252, so that row fails if the language is ignored.
        QByteArray bytes; // the value of Form1/Label3.Caption as stored
        QString text;
    } rows[] = {
        {"fr", "Fichier \xe0 convertir \xe9", QStringLiteral("Fichier à convertir é")},
        {"du", "Bestand \x80 \x93x\x94", QStringLiteral("Bestand € “x”")},
        {"cz", "Soubor \x9a\xe8\xf8", QStringLiteral("Soubor ščř")},
        {"sr", "\x8a\x9e", QStringLiteral("Šž")},
        {"tr", "Dosya \xfe\xf0\xfd", QStringLiteral("Dosya şğı")},
        {"he", "\xf7\xe5\xe1\xf5", QStringLiteral("קובץ")},
        {"th", "\xe4\xbf\xc5\xec", QStringLiteral("ไฟล์")},
        {"ja", "\x83\x74\x83\x40\x83\x43\x83\x8b", QStringLiteral("ファイル")},
        {"ko", "\xc6\xc4\xc0\xcf", QStringLiteral("파일")},
        // Valid UTF-8 is UTF-8 in every language, and a byte-order mark is dropped.
        {"ru", "\xd0\xa4\xd0\xb0\xd0\xb9\xd0\xbb", QStringLiteral("Файл")},
        {"ja", "\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab", QStringLiteral("ファイル")},
    };
    for (const auto& r : rows) {
        // The value ends the input without a newline, so an unterminated last line must be read as
        // well.
        const LanguageFile f = LanguageFile::fromText("[Form1]\nLabel3.Caption=" + r.bytes, r.code);
        EXPECT_EQ(f.text("Form1", "Label3.Caption"), r.text) << r.code;
    }
    // A mark left in place would stand before the opening bracket of the section header, so
    // finding the key shows it was removed.
    const LanguageFile bom =
        LanguageFile::fromText("\xef\xbb\xbf[Form1]\nLabel3.Caption=x\n", "de");
    EXPECT_EQ(bom.text("Form1", "Label3.Caption"), "x");
    EXPECT_EQ(vd::legacyCodePage("pt_br"), "CP1252");
    // A code with no language of its own gets the Western European page.
    EXPECT_EQ(vd::legacyCodePage("test"), "CP1252");
}

// The form of a noun after a count follows each language's rule; a language whose nouns do
// not change after a number always takes the general form.
TEST(LanguageFileTest, PluralFormAfterACount) {
    // Russian goes by the last digits, with the teens excepted: 21 takes KOne and 24 KFew, but 11,
    // 12 and 111 take the plain key. Czech goes by the whole number, so 22 is general. Zero counts
    // as singular in fr and pt_br but not in pt.
    const struct {
        const char* code;
        qint64 n;
        const char* key;
    } rows[] = {
        {"en", 1, "KOne"},   {"en", 0, "K"},     {"en", 2, "K"},     {"de", 1, "KOne"},
        {"fr", 0, "KOne"},   {"fr", 1, "KOne"},  {"fr", 2, "K"},     {"pt_br", 0, "KOne"},
        {"pt", 0, "K"},      {"cz", 1, "KOne"},  {"cz", 4, "KFew"},  {"cz", 5, "K"},
        {"cz", 22, "K"},     {"ru", 1, "KOne"},  {"ru", 21, "KOne"}, {"ru", 11, "K"},
        {"ru", 3, "KFew"},   {"ru", 24, "KFew"}, {"ru", 12, "K"},    {"ru", 111, "K"},
        {"sr", 101, "KOne"}, {"ja", 1, "K"},     {"ko", 1, "K"},     {"th", 1, "K"},
        {"tr", 1, "K"},      {"he", 1, "KOne"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(vd::pluralKey("K", r.code, r.n), QString(r.key)) << r.code << " " << r.n;
}
