/*
 * Gives the tests plain file reads and writes, script quoting, and a guard that puts an
 * environment variable back when it goes out of scope.
 */
#include "ToolsTestUtil.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>

namespace toolstest {

void writeFile(const QString& path, const QByteArray& data, bool executable) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(data);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ReadOwner);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool exists(const QString& path) {
    return QFileInfo::exists(path);
}

// For example a"b%c comes out as "a""b%%c", outer quotes included.
QByteArray scriptWord(const QString& text) {
    QByteArray b = text.toUtf8();
    b.replace('"', "\"\"").replace('%', "%%");
    return '"' + b + '"';
}

// All three members are set before qputenv, so they hold the earlier state; had_ tells an unset
// variable from an empty one.
EnvGuard::EnvGuard(const char* name, const QByteArray& value)
    : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
}

EnvGuard::~EnvGuard() {
    if (had_)
        qputenv(name_, old_);
    else
        qunsetenv(name_);
}

} // namespace toolstest
