#pragma once
// Words for the script interpreter.

#include <QString>

namespace vd {

// A word for the script interpreter: between double quotes, an inner quote doubled.
QString quoteArg(const QString& text);

} // namespace vd
