#pragma once
// The report window's words: a line per task in the interface language, the reasons of a
// failure turned into that language where their wording is known, and the log without the
// encoder's progress lines. No widgets.

#include "run/TaskVerdict.h"

#include <functional>
#include <QList>
#include <QString>
#include <QStringList>

namespace vd {

// The text of a language key, `english` when the language file has none.
using LanguageText = std::function<QString(const QString& key, const QString& english)>;

// "name: OK", "name: FAILED: reason" or "name: stopped", in the words of `text`.
QStringList verdictInWords(const QList<TaskResult>& results, const LanguageText& text);

// The log's closing lines as taskVerdictLines() words them ("name: OK", "name: FAILED:
// reason", "name: STOPPED: reason"), in the words of `text`.
QStringList logVerdictLines(const QList<TaskResult>& results, const LanguageText& text);

// A reason of TaskVerdict or OutputCheck ("; "-joined parts) in the words of `text`: a known
// part, or the known start of a part, is translated; what it quotes (the encoder's own
// words, numbers, names) stays as it was.
QString reasonInWords(const QString& reason, const LanguageText& text);

// The English lead of each known reason part and its language key.
struct ReasonWords {
    const char* english;
    const char* key;
};
const QList<ReasonWords>& knownReasons();

// A line that only tells how far the encoder got ("Pos: 12.0s 300f ( 4%) ...").
bool progressOnly(const QString& line);
QStringList withoutProgressLines(const QStringList& lines);

// The file the report's folder and play buttons act on: the last good output, else the last
// output; "" without a task.
QString outputToShow(const QList<TaskResult>& results);

} // namespace vd
