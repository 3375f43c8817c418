/*
 * Turns one task line into a TaskSpec and refuses whatever the program would not write itself.
 * parseTaskLine splits the line at commas and hands the pieces to a Reader, which returns a
 * checked value or throws a TaskLineError naming the field. Parsing looks at the text alone;
 * taskPathProblem then compares the parsed task with the disk. applySourceFacts adds what was
 * learnt about the source, and extrasText writes the options back in the form Reader::extras
 * reads, so those two must change together. checkedTaskList and readCheckedTaskList run the parser
 * over a whole list and turn its exception into a Problem.
 */
#include "jobs/TaskSpec.h"

#include "jobs/EncodingScript.h"
#include "jobs/TaskLine.h"
#include "media/DvdTitle.h"
#include "platform/FileNames.h"
#include "platform/KeyedError.h"
#include "settings/OptionTable.h"

#include <cerrno>
#include <cstring>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>
#include <unistd.h>

namespace vd {
namespace {

// Sane limits where no control bounds a value (a slider's range is its option row's):
// MPlayer's stream ids stay below 8192; no source lasts four months; no picture is wider
// than 4096 for this device.
constexpr int kMaxStream = 8191;
constexpr int kMaxSubtitleStream = 255;
constexpr int kMaxSeconds = 10000000;
constexpr int kMaxPicture = 4096;

// A value shown in a message: short, and with no line break of its own.
QString shown(const QString& text) {
    // Cutting comes first, so a long value costs no more than 40 characters; the three dots
    // outside the cut text show that something is left out.
    QString s = text.left(40);
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QChar(0xfffd);
    return "\"" + s + (text.size() > 40 ? "...\"" : "\"");
}

// Holds nothing but the line number for its messages. A method that returns has accepted the text,
// so parseTaskLine needs no checks of its own after a call.
class Reader {
public:
    explicit Reader(int lineNo) : lineNo_(lineNo) {}

    [[noreturn]] void fail(const QString& field, const QString& what) const {
        QString m = lineNo_ > 0 ? QStringLiteral("line %1, ").arg(lineNo_) : QString();
        m += QStringLiteral("field ") + field + ": " + what;
        throw TaskLineError(m.toStdString());
    }

    // Nine digits at most keep toInt within an int: the largest is 999999999. A sign, a leading
    // blank or an empty text is refused, while leading zeros pass, so "007" is 7.
    int number(const QString& text, const QString& field, int min, int max) const {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
        if (digits.match(text).hasMatch()) {
            const int v = text.toInt();
            if (v >= min && v <= max)
                return v;
        }
        fail(field, QStringLiteral("%1 is not a whole number from %2 to %3")
                        .arg(shown(text))
                        .arg(min)
                        .arg(max));
    }

    // A slider's position: the range of its option.
    int number(const QString& text, const QString& field, const OptionRow& slider) const {
        // The bounds come from the option table, so a changed slider range changes what a line may
        // hold as well.
        return number(text, field, slider.minimum, slider.maximum);
    }

    // The default stream, or a stream id ("00" is stream 0).
    std::optional<int> audioStream(const QString& text, const QString& field) const {
        // This test must stay ahead of number, which would read "0" as stream 0. So "0" gives no
        // id, "00" gives 0 and "5" gives 5.
        if (text == QLatin1String(kDefaultAudioStream))
            return std::nullopt;
        return number(text, field, 0, kMaxStream);
    }

    // " " for none, else a number.
    std::optional<int> optionalNumber(const QString& text, const QString& field, int max) const {
        // Exactly one blank means none; an empty text goes on to number and is refused there.
        if (text == QLatin1String(" "))
            return std::nullopt;
        return number(text, field, 0, max);
    }

    // Stricter than flagValue, which takes any number other than "0" as true: here "1" is an
    // error.
    bool flag(const QString& text, const QString& field) const {
        if (text == QLatin1String("-1"))
            return true;
        if (text == QLatin1String("0"))
            return false;
        fail(field, shown(text) + " is neither \"-1\" nor \"0\"");
    }

    // An absolute path as the program writes it (escaped), returned unescaped.
    QString path(const QString& text, const QString& field) const {
        // Unescaping comes before the checks, so they see the name as the disk has it:
        // "/v/a_comma_b.avi" is checked as "/v/a,b.avi".
        const QString p = unescapePath(text);
        if (!p.startsWith('/'))
            fail(field, shown(p) + " is not an absolute path");
        // The path goes on into files made of lines, such as the resume list, where a line break
        // inside a name would split an entry.
        for (const QChar c : p)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                fail(field, "the path holds a control character");
        return p;
    }

    // Empty parts are kept, so "160x" fails on its empty height and "160xx120" on its three parts.
    // Both sides must lie between 1 and 4096; a size of 0 is refused.
    PictureSize size(const QString& text, const QString& field, QChar sep,
                     Qt::CaseSensitivity cs) const {
        const QStringList wh = text.split(sep, Qt::KeepEmptyParts, cs);
        if (wh.size() != 2)
            fail(field, shown(text) + " is not a picture size (" + QString("W") + sep + "H)");
        return {number(wh[0], field, 1, kMaxPicture), number(wh[1], field, 1, kMaxPicture)};
    }

    // Defined further down, after the take helpers it is built from.
    TaskExtras extras(const QString& escaped, const QString& field) const;

private:
    // Counted from 1 in a list; 0 leaves the line number out of the message.
    int lineNo_;
};

// Takes `word` off the front of `rest` when it is there.
bool take(QString& rest, QLatin1StringView word) {
    // On false `rest` is untouched, so a caller can try one alternative after another on the same
    // text.
    if (!rest.startsWith(word))
        return false;
    rest.remove(0, word.size());
    return true;
}

// A word between double quotes, an inner quote doubled (quoteArg's form), off the front.
std::optional<QString> takeQuoted(QString& rest) {
    // `rest` changes only when the closing quote is found. For "a""b" followed by -sid, the word
    // is a"b and the text after the closing quote is left, its blank included.
    if (!rest.startsWith('"'))
        return std::nullopt;
    QString word;
    for (qsizetype i = 1; i < rest.size(); ++i) {
        if (rest[i] != '"') {
            word += rest[i];
        } else if (i + 1 < rest.size() && rest[i + 1] == '"') {
            word += '"';
            // Steps over the second quote of the pair; otherwise the next round would take it for
            // the closing one.
            ++i;
        } else {
            // i stands on the closing quote, so i + 1 characters remove both quotes and all
            // between them.
            rest.remove(0, i + 1);
            return word;
        }
    }
    return std::nullopt;
}

// Digits off the front.
std::optional<QString> takeDigits(QString& rest, int maxLength) {
    qsizetype n = 0;
    // isDigit also accepts the digits of other scripts, and the test against 128 keeps to ASCII.
    // At maxLength the rest stays behind: with 4, "12345" gives "1234" and leaves "5" for the
    // caller to refuse.
    while (n < rest.size() && n < maxLength && rest[n].isDigit() && rest[n].unicode() < 128)
        ++n;
    if (n == 0)
        return std::nullopt;
    const QString d = rest.left(n);
    rest.remove(0, n);
    return d;
}

// The subtitle forms of the stream window and the source words of the identification
// (withSourceOptions), in the order they write them; nothing else.
TaskExtras Reader::extras(const QString& escaped, const QString& field) const {
    // Works like a small grammar: each accepted piece is taken off the front of `rest`, and
    // whatever is left at the end is refused. A known word in the wrong place is therefore refused
    // too.
    TaskExtras e;
    if (escaped == QLatin1String(" "))
        return e;
    QString rest = unescapeAll(escaped);
    // Leaves by exception through fail, so the code after a call to it runs only for good text. It
    // shows the whole option text again, as `rest` has already lost its front.
    const auto bad = [&](const QString& why) {
        fail(field, why + " in " + shown(unescapeAll(escaped)));
    };
    // Up to four digits are taken although the limit is 255, so "-sid 300" is reported as out of
    // range and not as a stray "0" after "30".
    const auto subtitleStream = [&](QString& r) {
        const std::optional<QString> n = takeDigits(r, 4);
        if (!n)
            bad(QStringLiteral("no stream number after -sid"));
        return number(*n, field, 0, kMaxSubtitleStream);
    };
    const auto file = [&](QString& r, const char* what) {
        const std::optional<QString> name = takeQuoted(r);
        if (!name)
            bad(QStringLiteral("no quoted file name after ") + what);
        // The encoder reads "-sub" as a list: "\," keeps a comma in a name.
        QString f = *name;
        // Undone for -sub alone, since extrasText adds the backslash only there: /v/a\,b.srt
        // becomes /v/a,b.srt. An IFO name keeps its backslashes.
        if (QLatin1String(what) == QLatin1String("-sub"))
            f.replace(QStringLiteral("\\,"), QStringLiteral(","));
        if (!f.startsWith('/'))
            bad(QStringLiteral("the file after ") + what + " is not an absolute path");
        for (const QChar c : f)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                bad(QStringLiteral("a control character"));
        return f;
    };
    // The blanks belong to the three forms: " -sub " and " -ifo " begin with one, "-sid " does
    // not. They must match extrasText character for character.
    if (take(rest, QLatin1StringView(" -sub "))) {
        e.subtitles = TaskExtras::Subtitles::File;
        e.subtitleFile = file(rest, "-sub");
        // This blank closes the -sub form, and a source word brings its own in front, so two
        // blanks stand between the file name and " -demuxer". The -ifo form has no closing blank.
        if (!take(rest, QLatin1StringView(" ")))
            bad(QStringLiteral("no blank after the subtitle file"));
    } else if (take(rest, QLatin1StringView(" -ifo "))) {
        e.subtitles = TaskExtras::Subtitles::DvdStream;
        e.subtitleFile = file(rest, "-ifo");
        if (!take(rest, QLatin1StringView(" -sid ")))
            bad(QStringLiteral("no -sid after the IFO file"));
        e.subtitleStream = subtitleStream(rest);
    } else if (take(rest, QLatin1StringView("-sid "))) {
        e.subtitles = TaskExtras::Subtitles::FileStream;
        e.subtitleStream = subtitleStream(rest);
        if (!take(rest, QLatin1StringView(" ")))
            bad(QStringLiteral("no blank after the stream number"));
    }
    // A line names a demuxer or a source rate, not both, just as extrasText writes them. Text
    // stuck to a name, as in "lavfx", leaves an "x" in `rest` that is refused at the end.
    if (take(rest, QLatin1StringView(" -demuxer "))) {
        if (take(rest, QLatin1StringView("lavf")))
            e.demuxer = QStringLiteral("lavf");
        else if (take(rest, QLatin1StringView("mov")))
            e.demuxer = QStringLiteral("mov");
        else
            bad(QStringLiteral("an unknown demuxer"));
    } else if (take(rest, QLatin1StringView(" -fps "))) {
        // Anchored at the front only, because a decoder or a filter may follow. Three decimals are
        // required: "23.976" matches, "25" does not.
        static const QRegularExpression fps(QStringLiteral("^([0-9]{1,3}\\.[0-9]{3}) -mc 0"));
        const QRegularExpressionMatch m = fps.match(rest);
        // A failed match gives 0, so one test refuses both a wrong form and a rate of "0.000".
        const double v = m.hasMatch() ? m.captured(1).toDouble() : 0;
        if (!(v > 0 && v <= 240))
            bad(QStringLiteral("a source frame rate that is not \"-fps X.XXX -mc 0\" (up to 240)"));
        e.averageFps = v;
        rest.remove(0, m.capturedLength());
    }
    // The comma is part of the value: MPlayer takes a trailing comma as leave to try other
    // decoders after the named one.
    if (take(rest, QLatin1StringView(" -ac "))) {
        if (!take(rest, QLatin1StringView("a52,")))
            bad(QStringLiteral("an unknown audio decoder"));
        e.audioDecoder = QStringLiteral("a52,");
    }
    // The filter is the last word, so the whole remainder is compared, not its beginning:
    // "rotate=12" is refused instead of passing as "rotate=1".
    if (take(rest, QLatin1StringView(" -vf-pre "))) {
        for (const char* f : {"rotate=1", "rotate=2", "flip,mirror"})
            if (rest == QLatin1String(f)) {
                e.preFilter = QString::fromLatin1(f);
                rest.clear();
            }
        if (e.preFilter.isEmpty())
            bad(QStringLiteral("an unknown source filter"));
    }
    // The whole text is not quoted twice when none of it was understood.
    if (!rest.isEmpty() && rest.trimmed() == unescapeAll(escaped).trimmed())
        fail(field, QStringLiteral("options the program does not write: ") + shown(rest));
    // Some of the text was understood here, so the message gives the stray remainder and then the
    // whole text it stands in.
    if (!rest.isEmpty())
        bad(QStringLiteral("options the program does not write (") + shown(rest) + ")");
    return e;
}

// Compared exactly, case included, and kept as text in the task. The list is static, so the
// returned reference stays valid.
const QStringList& sampleRates() {
    static const QStringList rates = {
        "Original", "original frequency", "48000", "44100", "32000", "24000", "22050", "16000",
        "11025"};
    return rates;
}

// A regular file after links, or the reason it is not one.
enum class FileKind { Missing, Regular, Folder, Other };
// stat follows links, so a link to a file counts as Regular and a dangling one as Missing. Any
// other stat error counts as Missing too, which is why readProblem is asked first where the
// difference matters.
FileKind kindOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return FileKind::Missing;
    if (S_ISREG(st.st_mode))
        return FileKind::Regular;
    return S_ISDIR(st.st_mode) ? FileKind::Folder : FileKind::Other;
}

// An AVI file begins with a RIFF chunk of the form "AVI ". An empty file holds nothing to
// lose: the encoder leaves one when it is stopped before its first write.
bool replaceableOutput(const QString& path) {
    // A file that cannot be opened counts as not replaceable, so it is kept.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Bytes 0 to 3 are "RIFF", 4 to 7 a size that is not looked at, and 8 to 11 the form. A file
    // of 1 to 11 bytes is therefore not taken for an AVI.
    const QByteArray head = f.read(12);
    return head.isEmpty() ||
           (head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "AVI ");
}

// Why the encoder could not read a file that is there; "" when it can. A folder on the way
// that the user may not enter hides the file, which is not the same as its absence.
QString readProblem(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Any failure but EACCES returns "", and the caller's kindOf then reports the file as missing.
    // errno has to be read before another call can change it.
    if (::stat(name.constData(), &st) != 0)
        return errno == EACCES ? QStringLiteral("permission denied") : QString();
    if (::access(name.constData(), R_OK) != 0)
        return errno == EACCES ? QStringLiteral("permission denied")
                               : QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

// readProblem goes first: for a file in a folder that may not be entered, kindOf alone would claim
// that it does not exist. A readable folder passes the first test and is caught by the second.
QString sourceProblem(const QString& path) {
    if (const QString why = readProblem(path); !why.isEmpty())
        return "the source cannot be read (" + why + ")";
    switch (kindOf(path)) {
    case FileKind::Missing:
        return QStringLiteral("the source does not exist");
    case FileKind::Regular:
        return {};
    default:
        return "the source is not a regular file: " + path;
    }
}

} // namespace

// The reverse of Reader::extras, but the text is returned unescaped: its commas and minus signs
// must be escaped before it can stand in F3.4.
QString extrasText(const TaskExtras& e) {
    QString sub;
    switch (e.subtitles) {
    case TaskExtras::Subtitles::None:
        break;
    case TaskExtras::Subtitles::File:
        sub =
            " -sub " + quoteArg(QString(e.subtitleFile).replace(',', QStringLiteral("\\,"))) + " ";
        break;
    case TaskExtras::Subtitles::DvdStream:
        sub = " -ifo " + quoteArg(e.subtitleFile) + " -sid " + QString::number(e.subtitleStream);
        break;
    case TaskExtras::Subtitles::FileStream:
        sub = "-sid " + QString::number(e.subtitleStream) + " ";
        break;
    }
    QString words;
    // The demuxer wins when both are set, since the parser accepts one of them. Three fixed
    // decimals give the form it asks for: 25 is written "25.000".
    if (!e.demuxer.isEmpty())
        words += QStringLiteral(" -demuxer ") + e.demuxer;
    else if (e.averageFps > 0)
        words += QStringLiteral(" -fps ") + QString::number(e.averageFps, 'f', 3) +
                 QStringLiteral(" -mc 0");
    if (!e.audioDecoder.isEmpty())
        words += QStringLiteral(" -ac ") + e.audioDecoder;
    if (!e.preFilter.isEmpty())
        words += QStringLiteral(" -vf-pre ") + e.preFilter;
    const QString text = sub + words;
    // One blank is how a task line says "none"; extras returns at once on it.
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

// Subtitle options do not count, so a task that has nothing but subtitles can still receive the
// source's words.
bool hasSourceWords(const TaskExtras& e) {
    return !e.demuxer.isEmpty() || e.averageFps > 0 || !e.audioDecoder.isEmpty() ||
           !e.preFilter.isEmpty();
}

// Fills in the task in place. One source word already on the line blocks all the facts, so they
// are never mixed with the line's own words, and a second call adds nothing once words are set.
void applySourceFacts(TaskSpec& task, const SourceFacts& f, int maxWidth, int maxHeight) {
    if (task.dvd || hasSourceWords(task.extras))
        return;
    TaskExtras& e = task.extras;
    // A demuxer excludes the rate, as in extrasText. Without one, 23.976024 is stored as 23.976,
    // and a rate above 240 is left out because the parser would refuse it.
    e.demuxer = f.demuxer;
    // The line keeps three decimals of the rate; the encode must be the same either way.
    if (f.demuxer.isEmpty() && f.averageFps > 0 && f.averageFps <= 240)
        e.averageFps = QString::number(f.averageFps, 'f', 3).toDouble();
    e.audioDecoder = f.audioDecoder;
    if (f.rotation == 90)
        e.preFilter = QStringLiteral("rotate=1");
    else if (f.rotation == 270)
        e.preFilter = QStringLiteral("rotate=2");
    else if (f.rotation == 180)
        e.preFilter = QStringLiteral("flip,mirror");
    // Only a quarter turn swaps width and height, so 180 degrees needs no new size. With a final
    // size on the line both sizes stay, since the crop is cut from the scaled picture.
    if ((f.rotation != 90 && f.rotation != 270) || f.width < 2 || f.height < 2 || task.finalSize)
        return;
    // The new size is assigned last, so when outputSize throws, the line's size stays and the
    // words set above remain.
    try {
        const OutputSize unturned =
            outputSize(QString::number(f.width), QString::number(f.height), maxWidth, maxHeight);
        // A size that differs from the one computed for the unturned picture was not derived from
        // it and is kept. For a 1920 by 1080 source, the size computed from those numbers is
        // replaced by the one for 1080 by 1920.
        if (task.scaledSize.width != unturned.VidL || task.scaledSize.height != unturned.VidH)
            return;
        const OutputSize upright =
            outputSize(QString::number(f.height), QString::number(f.width), maxWidth, maxHeight);
        task.scaledSize = {upright.VidL, upright.VidH};
    } catch (const MediaError&) {
    }
}

// Returns the text and not the number, so the rate keeps the spelling of the line.
std::optional<QString> checkedFrameRate(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
    // A lone "." fits the pattern but holds no digit, hence its own test. A decimal comma is
    // refused here; frameRateAfterEdit is what turns it into a point.
    if (text.isEmpty() || text.size() > 8 || text == QLatin1String(".") ||
        !decimal.match(text).hasMatch())
        return std::nullopt;
    const double v = text.toDouble();
    const OptionRow& rate = optionRow(&OptionValues::fps);
    if (!(v >= rate.minimum && v <= rate.maximum))
        return std::nullopt;
    return text;
}

// Stops at the first bad field by throwing TaskLineError, so a returned spec is complete. No file
// is touched: a well-formed line whose source is gone still parses.
TaskSpec parseTaskLine(const QString& line, int lineNo) {
    const Reader r(lineNo);
    TaskSpec t;
    if (line.trimmed().isEmpty())
        r.fail(QStringLiteral("F1"), QStringLiteral("the line is empty"));
    // Commas inside paths and options are escaped, so a bare one separates fields. Five fields are
    // a line without its progress mark, six a line with it.
    const QStringList f = line.split(',');
    if (f.size() > 6)
        r.fail(QStringLiteral("F7"), QStringLiteral("a task line has six fields at most"));
    // The first absent field is named: a line of three fields is reported as "F4: missing".
    if (f.size() < 5)
        r.fail(QStringLiteral("F%1").arg(f.size() + 1), QStringLiteral("missing"));
    // An absent value is written as a blank, so an empty field is damage and not a way to say
    // "none".
    for (qsizetype i = 0; i < f.size(); ++i)
        if (f[i].isEmpty())
            r.fail(QStringLiteral("F%1").arg(i + 1), QStringLiteral("empty"));

    // A semicolon within a path is written _ptvirg_, so a bare one marks a DVD title.
    t.dvd = f[0].contains(';');
    if (t.dvd) {
        const QStringList f1 = f[0].split(';');
        if (f1.size() != 3)
            r.fail(QStringLiteral("F1"), QStringLiteral("a DVD title has three sub-fields "
                                                        "(VOB count;audio stream;VOB base)"));
        t.vobCount = r.number(f1[0], QStringLiteral("F1.1"), 1, kMaxVobCount);
        t.audioStream = r.audioStream(f1[1], QStringLiteral("F1.2"));
        t.vobBase = r.path(f1[2], QStringLiteral("F1.3"));
        // The first part stands for the title: "/v/T_01" gives "/v/T_01_1.vob". Whether it exists
        // is left to pathWords.
        t.source = t.vobBase + QStringLiteral("_1.vob");
    } else {
        t.source = r.path(f[0], QStringLiteral("F1"));
    }

    // Only the extension changes: "x.ogm" is written as "x.avi", a folder "a.ogm" stays.
    QString out = r.path(f[1], QStringLiteral("F2"));
    if (extensionOf(out).compare(QLatin1String(".ogm"), Qt::CaseInsensitive) == 0)
        out = out.left(out.size() - 4) + QStringLiteral(".avi");
    if (!out.endsWith(QLatin1String(".avi"), Qt::CaseInsensitive) || out.endsWith("/.avi"))
        r.fail(QStringLiteral("F2"), shown(out) + " is not the name of an AVI file (.avi)");
    t.output = out;

    // A normal line has five sub-fields more than a DVD line: frame rate, FourCC, audio stream,
    // cut start and cut length. The DVD line carries its audio stream in F1.2.
    const QStringList f3 = f[2].split('-');
    const int want = t.dvd ? 10 : 15;
    if (f3.size() != want)
        r.fail(QStringLiteral("F3"), QStringLiteral("%1 sub-fields instead of %2 (a \"-\" that is "
                                                    "not a separator must be written _minus_)")
                                         .arg(f3.size())
                                         .arg(want));
    // Counts from 1 like the field names. The size check above keeps the index in range for every
    // number used below.
    const auto sub = [&](int s) { return f3[s - 1]; };
    const auto name = [](int s) { return QStringLiteral("F3.%1").arg(s); };
    t.videoStep = r.number(sub(1), name(1), optionRow(&OptionValues::videoQuality));
    if (!sampleRates().contains(sub(2)))
        r.fail(name(2), shown(sub(2)) + " is not a sample rate of the list (or \"Original\")");
    t.sampleRate = sub(2);
    // The slider moves in steps of 4 down from 256, so 98 passes the range but not the remainder
    // test below.
    t.audioBitrate = r.number(sub(3), name(3), 16, 256);
    if (t.audioBitrate % 4 != 0)
        r.fail(name(3), shown(sub(3)) + " is not a bit rate of the list");
    t.extras = r.extras(sub(4), name(4));
    if (sub(5) != QLatin1String("Stereo") && sub(5) != QLatin1String("Mono"))
        r.fail(name(5), shown(sub(5)) + " is neither \"Stereo\" nor \"Mono\"");
    t.stereo = sub(5) == QLatin1String("Stereo");
    // 0 is refused; a source of unknown length is written as 1000, which expectationForTask
    // recognises.
    t.durationSeconds = r.number(sub(6), name(6), 1, kMaxSeconds);
    // These are the places on a DVD line; the block below moves them for a normal line. All four
    // must agree with the sub-field counts above.
    int volumeAt = 7, saturationAt = 8, finalAt = 9, contrastAt = 10;
    if (!t.dvd) {
        // F3.7 and F3.8 are written, never read: a frame rate and a FourCC as identified.
        static const QRegularExpression rate(QStringLiteral("^( |[0-9]{1,6}(\\.[0-9]{1,6})?)$"));
        if (!rate.match(sub(7)).hasMatch())
            r.fail(name(7), shown(sub(7)) + " is not a frame rate");
        // MPlayer names some FourCCs with a blank ("rle ") or as hex; printable text only.
        static const QRegularExpression fourCC(QStringLiteral("^[\\x20-\\x7e]{1,32}$"));
        if (!fourCC.match(sub(8)).hasMatch())
            r.fail(name(8), shown(sub(8)) + " is not a FourCC");
        t.audioStream = r.audioStream(sub(9), name(9));
        volumeAt = 10, saturationAt = 11, finalAt = 12, contrastAt = 15;
        // Both are read on their own, so a start without a length parses; code that uses a cut has
        // to test for both.
        t.cutStart = r.optionalNumber(sub(13), name(13), kMaxSeconds);
        t.cutLength = r.optionalNumber(sub(14), name(14), kMaxSeconds);
    }
    t.volume = r.number(sub(volumeAt), name(volumeAt), optionRow(&OptionValues::volume));
    t.saturation =
        r.number(sub(saturationAt), name(saturationAt), optionRow(&OptionValues::saturation));
    // A blank leaves finalSize unset, which means no crop; otherwise the size must be two numbers
    // such as "160:120".
    if (sub(finalAt) != QLatin1String(" "))
        t.finalSize = r.size(sub(finalAt), name(finalAt), ':', Qt::CaseSensitive);
    t.contrast = r.number(sub(contrastAt), name(contrastAt), optionRow(&OptionValues::contrast));

    t.scaledSize = r.size(f[3], QStringLiteral("F4"), 'x', Qt::CaseInsensitive);

    const QStringList f5 = f[4].split(';');
    if (f5.size() != 14)
        r.fail(QStringLiteral("F5"), QStringLiteral("%1 sub-fields instead of 14").arg(f5.size()));
    t.brightness = r.number(f5[0], QStringLiteral("F5.1"), optionRow(&OptionValues::brightness));
    // Called for its exception; the result is dropped. All twelve boxes are checked by position,
    // even one that no table row claims.
    for (int s = 2; s <= 13; ++s)
        r.flag(f5[s - 1], QStringLiteral("F5.%1").arg(s));
    // After the check above, anything but "-1" is "0", so one comparison is enough. A row with
    // sub-field 2 reads f5[1]; rows without a sub-field are not boxes of the line.
    for (const OptionRow& row : optionTable())
        if (row.taskSubField > 0)
            t.boxes.*row.flag = f5[row.taskSubField - 1] == QLatin1String("-1");
    // A blank leaves frameRate unset, which differs from any rate that could be written.
    if (f5[13] != QLatin1String(" ")) {
        const std::optional<QString> fps = checkedFrameRate(f5[13]);
        if (!fps) {
            const OptionRow& rate = optionRow(&OptionValues::fps);
            r.fail(QStringLiteral("F5.14"),
                   shown(f5[13]) + QStringLiteral(" is not a frame rate from %1 to %2 (at most 8 "
                                                  "characters)")
                                       .arg(rate.minimum)
                                       .arg(rate.maximum));
        }
        t.frameRate = *fps;
    }
    // A line without a mark is still valid here; toutCompresser is the one that insists on it
    // before it starts a task.
    if (f.size() == 6)
        t.progressMark = r.number(f[5], QStringLiteral("F6"), 0, 100);
    return t;
}

namespace {

// Returns the first obstacle found, or an empty text when there is none: sources first, then the
// subtitle file, then the destination. It only looks, and creates or changes nothing.
QString pathWords(const TaskSpec& t) {
    if (t.dvd) {
        // vobParts passes over gaps in the numbers, so a title made of parts 1, 2 and 4 is not
        // refused for lack of a 3.
        for (const QString& vob : vobParts(t.vobBase, t.vobCount))
            if (const QString p = sourceProblem(vob); !p.isEmpty())
                return p;
    } else if (const QString p = sourceProblem(t.source); !p.isEmpty()) {
        return p;
    }

    // A FileStream subtitle lies inside the source, which was checked above, so it has no file of
    // its own to test.
    if (t.extras.subtitles == TaskExtras::Subtitles::File ||
        t.extras.subtitles == TaskExtras::Subtitles::DvdStream) {
        const QString what = t.extras.subtitles == TaskExtras::Subtitles::File
                                 ? QStringLiteral("the subtitle file")
                                 : QStringLiteral("the DVD title's IFO file");
        if (const QString why = readProblem(t.extras.subtitleFile); !why.isEmpty())
            return what + " cannot be read (" + why + "): " + t.extras.subtitleFile;
        switch (kindOf(t.extras.subtitleFile)) {
        case FileKind::Regular:
            break;
        case FileKind::Missing:
            return what + " does not exist: " + t.extras.subtitleFile;
        default:
            return what + " is not a regular file: " + t.extras.subtitleFile;
        }
    }

    const QString folder = QFileInfo(t.output).absolutePath();
    switch (kindOf(t.output)) {
    case FileKind::Missing:
        // A new name is the usual case. kindOf also says Missing when the folder itself is absent,
        // which the folder test below catches.
        break;
    case FileKind::Folder:
        return "the destination is not a file; it is a folder: " + t.output;
    case FileKind::Other:
        return "the destination is not a regular file: " + t.output;
    case FileKind::Regular:
        // Only a file the program can have made is replaced; anything else stays as it is.
        if (!replaceableOutput(t.output))
            return "the destination exists and is not an AVI file; it is kept: " + t.output;
        break;
    }
    if (kindOf(folder) != FileKind::Folder)
        return "the destination folder does not exist: " + folder;
    // Making, renaming or deleting a name needs write and search permission on the folder,
    // whatever the old file allows: the encoder writes a partial file there that is later renamed
    // over the destination.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("the destination folder is not writable");
    return {};
}

} // namespace

// The kind is TaskCannotStart and not TaskLineRefused: the line is well formed, and the same task
// may start once the disk has changed.
std::optional<Problem> taskPathProblem(const TaskSpec& spec) {
    const QString words = pathWords(spec);
    if (words.isEmpty())
        return std::nullopt;
    return Problem{ProblemKind::TaskCannotStart, words};
}

// All or nothing: one bad line refuses the whole list. Blank lines are dropped at the end only;
// one in the middle is an error, and an empty list is accepted.
Checked<QStringList> checkedTaskList(QStringList lines) {
    // A last line break, or a few, make no task.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    try {
        // The parsed tasks are thrown away; the lines are returned as text. i + 1 makes the
        // message count from 1.
        for (qsizetype i = 0; i < lines.size(); ++i)
            parseTaskLine(lines[i], int(i + 1));
    } catch (const TaskLineError& e) {
        return Problem{ProblemKind::TaskLineRefused, QString::fromUtf8(e.what())};
    }
    return lines;
}

// Fails in two ways that the caller can tell apart by kind: FileUnreadable when the file cannot be
// read, TaskLineRefused when one of its lines is bad.
Checked<QStringList> readCheckedTaskList(const QString& fileName) {
    QStringList lines;
    try {
        lines = readTaskListFile(fileName);
    } catch (const std::exception& e) {
        return problemOf(ProblemKind::FileUnreadable, e);
    }
    Checked<QStringList> checked = checkedTaskList(std::move(lines));
    if (checked.problem) {
        // Where the line is wrong stays as the parser says it: field names and values.
        const QString at = checked.problem->words;
        // `at` is a copy, so the words can be replaced while the parser's text is still used in
        // them.
        checked.problem->words = "The task list " + fileName +
                                 " was not loaded: it holds a line that the program does not "
                                 "write, at " +
                                 at;
        checked.problem->key = "Lang_TaskListBadLine";
        // The same two values that stand in the words above, in the same order.
        checked.problem->args = {fileName, at};
    }
    return checked;
}

} // namespace vd
