// What follows from the interface language: code pages, the read-me, the stored choice and
// the translators' copy.

#include "lang/LanguageChoice.h"
#include "lang/LanguageFile.h"
#include "platform/Store.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace {

// An unopenable file yields the text "<missing>", which differs from the empty result of an empty
// file, so a comparison fails with a readable cause.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Opening with WriteOnly truncates, so a second call on the same path replaces the old content.
// The QFile destructor closes the file on return, which lets the code under test read the full
// bytes at once. A failed ASSERT leaves only this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Codes are matched whole: "pt_br" has its own read-me while "pt" gets the English one.
TEST(LanguageChoiceTest, SubtitleCodePageAndReadmeByLanguage) {
    const struct {
        const char* code;
        const char* page;
        const char* readme;
    } rows[] = {
        {"cz", "cp1250", "en"}, {"sr", "cp1250", "en"},   {"ru", "cp1251", "en"},
        {"ko", "cp949", "en"},  {"th", "cp874", "en"},    {"tr", "cp1254", "en"},
        {"he", "latin1", "en"}, {"ja", "latin1", "en"},   {"de", "latin1", "en"},
        {"fr", "latin1", "fr"}, {"it", "latin1", "it"},   {"pt_br", "latin1", "pt_br"},
        {"pt", "latin1", "en"}, {"test", "latin1", "en"}, {"en", "latin1", "en"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(vd::subtitleCodePage(r.code), r.page) << r.code;
        EXPECT_EQ(vd::readmeResource(r.code), QString(":/carried/readme_%1.txt").arg(r.readme))
            << r.code;
        // The check above compares only the path text; this one proves the resource is really
        // built in.
        EXPECT_TRUE(QFile::exists(vd::readmeResource(r.code))) << r.code;
    }
    // Comparing the list with a sorted copy of itself pins its ascending order. The fixed count
    // has to change whenever a language is added or removed.
    QStringList sorted = vd::interfaceLanguages();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(vd::interfaceLanguages(), sorted);
    EXPECT_EQ(sorted.size(), 18);
}

// The list shows each language in its own words; the codes stay what is stored.
TEST(LanguageChoiceTest, EachLanguageByItsOwnName) {
    // The first name is split into two literals because a hex escape takes every hex digit that
    // follows: written together, "\x8c" and "e" would be read as the single escape \x8ce.
    const struct {
        const char* code;
        const char* name;
    } rows[] = {
        {"cz", "\xc4\x8c"
               "e\xc5\xa1tina"},
        {"de", "Deutsch"},
        {"du", "Nederlands"},
        {"ja", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"},
        {"he", "\xd7\xa2\xd7\x91\xd7\xa8\xd7\x99\xd7\xaa"},
        {"pt_br", "Portugu\xc3\xaas (Brasil)"},
        {"test", "test"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(vd::languageName(r.code), QString::fromUtf8(r.name)) << r.code;
    QSet<QString> names;
    for (const QString& code : vd::interfaceLanguages()) {
        names.insert(vd::languageName(code));
        EXPECT_EQ(vd::isRightToLeft(code), code == "he") << code.toStdString();
    }
    EXPECT_EQ(names.size(), vd::interfaceLanguages().size()); // no two alike
}

TEST(LanguageChoiceTest, VersionMarksOfTheFirstElevenLinesOnly) {
    QStringList lines;
    for (int i = 0; i < 13; ++i)
        lines << QString("line %1 ##VERSION## and ##VERSION##").arg(i);
    const QStringList out = vd::withVersion(lines.join('\n'), "1.0").split('\n');
    // This has to be fatal, since the loop below indexes 13 entries.
    ASSERT_EQ(out.size(), 13);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(out[i].contains("##VERSION##"), i > 10) << i;
    EXPECT_EQ(out[10], "line 10 1.0 and 1.0");
    EXPECT_EQ(vd::withVersion("##VERSION##", "1.0"), "1.0");
    EXPECT_EQ(vd::withVersion("", "1.0"), "");
}

TEST(LanguageChoiceTest, ReadmeIsWrittenReadAndDeleted) {
    QTemporaryDir work;
    // The leftover file shows that old content is not returned, and that readme.txt is gone after
    // the call even if it was there before.
    writeFile(work.filePath("readme.txt"), "stale");
    const QString fr = vd::loadReadme(work.path(), "fr", "1.0");
    EXPECT_TRUE(fr.startsWith("Velmora Dazivedi 1.0\n")) << fr.left(40).toStdString();
    EXPECT_TRUE(fr.contains(QStringLiteral("Mode d'emploi")));
    EXPECT_FALSE(fr.contains("##VERSION##"));
    EXPECT_FALSE(QFile::exists(work.filePath("readme.txt")));
    // German has no read-me of its own, so the English text comes back.
    const QString de = vd::loadReadme(work.path(), "de", "1.0");
    EXPECT_TRUE(de.contains("How to use it"));
    // The four read-me texts carry the marks in their first lines.
    for (const char* code : {"en", "fr", "it", "pt_br"}) {
        const QString raw = QString::fromUtf8(readAll(vd::readmeResource(code)));
        // Sections 0 to 10 are the same eleven lines in which withVersion replaces marks; a mark
        // further down would reach the user unreplaced.
        EXPECT_TRUE(raw.section('\n', 0, 10).contains("##VERSION##")) << code;
    }
    // A working folder that does not exist gives an empty text.
    EXPECT_EQ(vd::loadReadme(work.filePath("missing"), "en", "1.0"), "");
}

TEST(LanguageChoiceTest, StoredChoiceIsReadAtStart) {
    // Declared before the store so that it is destroyed after it, and the database is closed
    // before its folder is removed.
    QTemporaryDir dir;
    vd::Store store(dir.filePath("registry.sqlite3").toStdString());
    // One call writes both values. Both are needed, because startupLanguage ignores a Locale
    // stored without a Version.
    vd::storeLanguageChoice(store, "ja", "1.0");
    EXPECT_EQ(store.readString(vd::kProgramKey, "Locale"), "ja");
    EXPECT_EQ(store.readString(vd::kProgramKey, "Version"), "1.0");
    EXPECT_EQ(vd::startupLanguage(store), "ja");
}

TEST(LanguageChoiceTest, TestCopyKeepsATranslatorsEdits) {
    QTemporaryDir work;
    EXPECT_FALSE(vd::makeTestLanguageCopy(work.path())); // nothing to copy from
    writeFile(work.filePath("en.ini"), "[Form1]\nLabel3.Caption=English\n");
    EXPECT_TRUE(vd::makeTestLanguageCopy(work.path()));
    EXPECT_EQ(readAll(work.filePath("test.ini")), "[Form1]\nLabel3.Caption=English\n");
    writeFile(work.filePath("test.ini"), "[Form1]\nLabel3.Caption=Edited\n");
    // An existing test.ini counts as success and is left alone, so the result is true although
    // nothing is copied.
    EXPECT_TRUE(vd::makeTestLanguageCopy(work.path()));
    EXPECT_EQ(readAll(work.filePath("test.ini")), "[Form1]\nLabel3.Caption=Edited\n");
}
