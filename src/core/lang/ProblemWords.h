#pragma once
// A problem's words in the interface language: its key's text with its values put in.

#include "platform/Problem.h"

#include <QString>

namespace vd {

// `text` is the language's text of `p.key` ("'#13'" marks a line break); the English words
// when the problem has no key or the language no text for it.
QString problemWords(const Problem& p, const QString& text);

} // namespace vd
