#pragma once
// Shared inputs of the job tests: the example task of Parts 1.1 to 1.3 with Linux paths,
// reference files, and a reader of script lines by the interpreter's word rules.

#include "jobs/EncoderOptions.h"
#include "jobs/TaskLine.h"
#include "support/TestEnv.h"

#include <ostream>
#include <QString>
#include <QStringList>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace jobstest {

inline const QString kSource = QStringLiteral("/home/ann/Videos/clip.avi");
inline const QString kOutput = QStringLiteral("/home/ann/Videos/clip_Vorlin.avi");
inline const QString kFont = QStringLiteral("/home/ann/.cache/velmora-dazivedi/Vera.ttf");
// The reference task line with Linux paths, before the progress mark.
inline const QString kExampleLine = QStringLiteral(
    "/home/ann/Videos/clip.avi,/home/ann/Videos/clip_Vorlin.avi,12-44100-96- "
    "-Stereo-5400-25.000-DX50-0-0-36- - - -0,160x120,6;0;0;0;0;0;0;0;0;0;0;0;-1;20.00000");

// The choices of the example: a 5400 s source, the edition's defaults, no subtitles,
// no crop, no cut.
vd::TaskChoices exampleChoices();
// The main-window values of the example: orientation "Normal", font Vera.ttf with
// encoding "latin1", automatic size, audio preload.
vd::EncoderContext exampleContext();

// `line` with sub-field s of field f (s = 0: the whole field) replaced by `value`.
using vdtest::withSubField;

// The lines of a file under tests/data (LF or CR LF ends).
QStringList referenceLines(const QString& name);

// The words of a script line as the script interpreter reads them: split at blanks
// outside double quotes, quotes removed, "" inside a quoted word one literal quote,
// "%%" one "%".
QStringList interpreterWords(const QString& line);

} // namespace jobstest
