#include "lang/ProblemWords.h"

namespace vd {

QString problemWords(const Problem& p, const QString& text) {
    if (p.key.empty() || text.isEmpty())
        return p.words;
    QString out = text;
    out.replace(QLatin1String("'#13'"), QLatin1String("\n"), Qt::CaseInsensitive);
    // All values at once: a path holding "%2" stays as it is.
    switch (p.args.size()) {
    case 0:
        return out;
    case 1:
        return out.arg(p.args[0]);
    case 2:
        return out.arg(p.args[0], p.args[1]);
    default:
        return out.arg(p.args[0], p.args[1], p.args[2]);
    }
}

} // namespace vd
