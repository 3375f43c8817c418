/*
 * Splits in a single pass over the characters, so one text may mix the kinds of line break.
 */
#include "platform/TextLines.h"

namespace vd {

QStringList textLines(const QString& text) {
    QStringList lines;
    QString cur;
    bool open = false; // a line has begun since the last break
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '\r' || c == '\n') {
            lines << cur;
            cur.clear();
            open = false;
            // Without this skip the LF of a CR LF pair would add an empty line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            cur += c;
            open = true;
        }
    }
    // "a\nb" ends with b still open, "a\n" with nothing left to add.
    if (open)
        lines << cur;
    return lines;
}

} // namespace vd
