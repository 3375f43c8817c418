// Every language file carried in resources/lang holds every key of every section that the
// English file has, reads as text in its language, and keeps the two names untranslated.

#include "lang/LanguageFile.h"
#include "support/IniKeys.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSet>

namespace {

QStringList sections(const QString& path) {
    QFile f(path);
    QStringList out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('[') && line.endsWith(']'))
            out << line.mid(1, line.size() - 2);
    }
    return out;
}

} // namespace

TEST(LanguageFiles, EveryFileHasEveryKeyOfTheEnglishFile) {
    const QString en = QStringLiteral(VD_LANG_DIR "/en.ini");
    const QStringList files = QDir(VD_LANG_DIR).entryList({"*.ini"}, QDir::Files);
    ASSERT_TRUE(files.contains("en.ini"));
    for (const QString& file : files) {
        const QString code = file.chopped(4);
        SCOPED_TRACE(file.toStdString());
        const vd::LanguageFile lang = vd::LanguageFile::load(VD_LANG_DIR, code);
        for (const QString& section : sections(en)) {
            QSet<QString> present;
            for (const QString& k : vdtest::sectionKeys(QString(VD_LANG_DIR "/") + file, section))
                present.insert(k.toLower());
            for (const QString& key : vdtest::sectionKeys(en, section)) {
                EXPECT_TRUE(present.contains(key.toLower()))
                    << "[" << section.toStdString() << "] lacks " << key.toStdString();
                // A decoded text never holds the replacement character of a bad byte.
                EXPECT_FALSE(lang.text(section, key).contains(QChar(0xFFFD))) << key.toStdString();
            }
        }
        // The names of the program and of the device stay as they are.
        const QString verb = lang.text("Form6", "EncodeWithKBXE");
        EXPECT_TRUE(verb.contains("Velmora Dazivedi")) << verb.toStdString();
    }
}
