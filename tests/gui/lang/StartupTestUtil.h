#pragma once
// Shared by the start-up tests: a QApplication for the window tests (gtest_main has no
// place for one) and a plain reading of a language file's keys.

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <utility>
#include <vector>

namespace startuptest {

inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "test_startup";
    static char* argv[] = {name, nullptr};
    if (!qApp)
        new QApplication(argc, argv);
}

// The keys of one section in file order, as written (no case folding).
inline QStringList sectionKeys(const QString& path, const QString& section) {
    QFile f(path);
    QStringList keys;
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    bool inside = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('[')) {
            inside = line.compare("[" + section + "]", Qt::CaseInsensitive) == 0;
        } else if (inside && line.indexOf('=') > 0) {
            keys << line.left(line.indexOf('=')).trimmed();
        }
    }
    return keys;
}

} // namespace startuptest
