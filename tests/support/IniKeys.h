#pragma once
// The keys of an INI file's section read plainly, as the file writes them, so a test can
// hold the program's own reader to them.

#include <QFile>
#include <QString>
#include <QStringList>

namespace vdtest {

// The keys of `section` (its name matched without case) in file order, as written.
inline QStringList sectionKeys(const QString& path, const QString& section) {
    QFile f(path);
    QStringList keys;
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    bool inside = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('['))
            inside = line.compare("[" + section + "]", Qt::CaseInsensitive) == 0;
        else if (inside && line.indexOf('=') > 0)
            keys << line.left(line.indexOf('=')).trimmed();
    }
    return keys;
}

} // namespace vdtest
