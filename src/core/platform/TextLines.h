#pragma once
// Splitting text files into lines the way the tools write them.

#include <QString>
#include <QStringList>

namespace vd {

// CR, LF and CR LF each end a line, and a final line break adds no empty line.
QStringList textLines(const QString& text);

} // namespace vd
