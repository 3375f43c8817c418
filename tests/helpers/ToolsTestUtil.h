#pragma once
// Small file and environment helpers shared by the helper-program tests.

#include <QByteArray>
#include <QString>

namespace toolstest {

void writeFile(const QString& path, const QByteArray& data, bool executable = false);
QByteArray readFile(const QString& path);
bool exists(const QString& path);

// A word for a script line: quoted, with quotes and percent signs doubled, as the
// script writer puts file names.
QByteArray scriptWord(const QString& text);

// Sets an environment variable for the life of the guard (children inherit it).
class EnvGuard {
public:
    EnvGuard(const char* name, const QByteArray& value);
    ~EnvGuard();
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

} // namespace toolstest
