/*
 * Takes text as a number only when the pattern and Qt's range check both agree: "2147483648"
 * matches but gives nothing.
 */
#include "platform/Numbers.h"

#include <QRegularExpression>

namespace vd {

std::optional<int> strictInt(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace vd
