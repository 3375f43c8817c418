/*
 * Doubles the inner quotes before adding the outer pair: a"b becomes "a""b".
 */
#include "text/Quoting.h"

namespace vd {

QString quoteArg(const QString& text) {
    QString inner = text;
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return "\"" + inner + "\"";
}

} // namespace vd
