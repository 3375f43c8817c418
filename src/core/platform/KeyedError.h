#pragma once
// A failure whose English words also come as a language key and its values, so that a window
// can show it in the interface language while logs and the terminal keep the words.

#include "platform/Problem.h"

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <string>
#include <vector>

namespace vd {

class KeyedError : public std::runtime_error {
public:
    KeyedError(const QString& words, std::string key, const QStringList& args)
        : std::runtime_error(words.toStdString()), key_(std::move(key)),
          args_(args.begin(), args.end()) {}

    const std::string& key() const { return key_; }
    const std::vector<QString>& args() const { return args_; }

private:
    std::string key_;
    std::vector<QString> args_;
};

// The problem of kind `kind` that `e` reports, with its key when it has one.
inline Problem problemOf(ProblemKind kind, const std::exception& e) {
    Problem p{kind, QString::fromUtf8(e.what())};
    if (const auto* keyed = dynamic_cast<const KeyedError*>(&e)) {
        p.key = keyed->key();
        p.args = keyed->args();
    }
    return p;
}

} // namespace vd
