/*
 * Runs the settings reader and writer against real files in a temporary folder and checks the
 * bytes written, the values loaded and the problems reported. Most tests put a text at the
 * fixture's default path, call vd::readSettingsFile or vd::writeSettingsFile on it, and compare
 * the OptionValues or the file text that comes back. ProfileFile is tested one level lower, as
 * sections and keys without the settings' value checks. A refused file comes back as a Problem in
 * the result, while a failed write throws, so the two are checked differently.
 */
#include "settings/SettingsFile.h"
#include "settings/ProfileFile.h"

#include <gtest/gtest.h>
#include <optional>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

using vd::OptionValues;
using vd::ProfileFile;

namespace {

// GoogleTest builds a new fixture for each test, so each starts with an empty folder that
// QTemporaryDir removes afterwards. The helpers share one default file name, which is why a put()
// or a writeSettingsFile(path(), ...) can be followed by get() or loaded() without naming the
// file.
struct SettingsFileTest : ::testing::Test {
    QTemporaryDir dir;
    QString path(const QString& name = "s.kbxe") const { return dir.filePath(name); }
    // WriteOnly truncates, so a second put() in a test replaces the earlier text. The bytes go out
    // untranslated, which keeps LF and CRLF inputs distinct. ASSERT_TRUE needs a void function and
    // leaves put() alone, so the calling test runs on after a failure here. The QFile destructor
    // closes the file, so its bytes are on disk before the test reads it.
    void put(const QByteArray& text, const QString& name = "s.kbxe") const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A file that cannot be opened gives the same empty array as an empty file, so compare the
    // result with non-empty bytes to prove that something was written.
    QByteArray get(const QString& name = "s.kbxe") const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file's values; a refusal fails the test.
    OptionValues loaded() const {
        // EXPECT lets the function carry on after a refusal, so the returned value is then
        // whatever the result holds and the caller's own comparison may fail as well. Read the
        // refusal message first.
        const vd::Checked<OptionValues> r = vd::readSettingsFile(path());
        EXPECT_FALSE(r.problem) << (r.problem ? r.problem->words.toStdString() : "");
        return r.value;
    }
};

// Every value away from both the window's and the loading defaults.
OptionValues unusualValues() {
    // These values must stay inside the ranges the reader accepts, because tests load them back.
    // Some sit on the edge: volume 360 and archosScreen 2 load, while 361 and 3 are refused in
    // HostileKeysAreRefusedByName.
    OptionValues v;
    v.device = "Archos AV500/Gmini500 series";
    v.orientation = "Gauche";
    v.archosScreen = 2;
    v.videoQuality = 3;
    v.audioQuality = 7;
    v.audioFrequency = 0;
    v.audioBitrate = 17;
    v.audioChannels = 9999;
    v.brightness = 4;
    v.saturation = 71;
    v.contrast = 33;
    v.volume = 360;
    v.twoPass = v.forceFramerate = v.noAudio = v.audioCopy = v.ivtc = v.deinterlace = true;
    // A file without the VHQ key loads as true, so false can come back only if the key was written
    // and read.
    v.vhq = false;
    v.xvid = v.bFrames = v.videoCopy = v.liveEffect = true;
    v.normalize = false;
    // The comma has to survive as typed, since the rate is kept as text and not turned into a
    // number and back.
    v.fps = "29,97";
    return v;
}

} // namespace

TEST_F(SettingsFileTest, NewFileHasTheKeysInOrderWithCrLf) {
    OptionValues v;
    v.brightness = 6;
    v.saturation = 36;
    v.audioQuality = 1;
    v.audioFrequency = 5;
    v.audioBitrate = 58;
    v.vhq = true;
    vd::writeSettingsFile(path(), v);
    // Fields not set above show the struct's initial values, such as VideoQuality=12 and
    // volnorm=1. The whole file is compared, so a key that is added, renamed or moved in the
    // writer fails here, and so does a changed initial value.
    EXPECT_EQ(get(), QByteArray("[Options]\r\nVideoQuality=12\r\nAudioQuality=1\r\n"
                                "AudioFrequency=5\r\nAudioBitrate=58\r\nAudioChannels=100\r\n"
                                "Brightness=6\r\nSaturation=36\r\nContrast=0\r\nSound=0\r\n"
                                "[AdvancedOptions]\r\nDevice=Vorlin\r\nOrientation=Normal\r\n"
                                "ArchosScreen=0\r\n2pass=0\r\nDeinterlace=0\r\nVHQ=1\r\n"
                                "DirectAudioStreamCopy=0\r\nDirectVideoStreamCopy=0\r\n"
                                "NoAudio=0\r\nFramerate=0\r\nFPS=25.000\r\nIVTC=0\r\n"
                                "BFrames=0\r\nXviD=0\r\nvolnorm=1\r\nlive=0\r\n"));
}

TEST_F(SettingsFileTest, SavedFileReadsBackWithEveryValue) {
    const OptionValues v = unusualValues();
    vd::writeSettingsFile(path(), v);
    EXPECT_EQ(loaded(), v);
    // Saving again over it changes nothing.
    const QByteArray first = get();
    // The file exists this time, so the writer has to find each key and replace it. If it appended
    // instead, the keys would appear twice and the bytes would differ.
    vd::writeSettingsFile(path(), v);
    EXPECT_EQ(get(), first);
}

TEST_F(SettingsFileTest, SaveKeepsForeignLinesAndReplacesKeysInPlace) {
    // The text mixes what an update has to tell apart: VideoQuality in a foreign section, a
    // section header in lower case, and a key with indentation and spaces around its equals sign.
    put("; my preset\n"
        "[Mine]\n"
        "VideoQuality=1\n"
        "[options]\n"
        "  videoquality = 2\n"
        "Other=kept\n"
        "\n"
        "[AdvancedOptions]\n"
        "FPS=10\n"
        "; trailing note\n");
    OptionValues v = unusualValues();
    vd::writeSettingsFile(path(), v);
    const QString text = QString::fromUtf8(get());
    const QStringList lines = text.split('\n');
    // LF line ends stay; foreign section, comment and blank line are kept.
    EXPECT_FALSE(text.contains('\r'));
    // The key under [Mine] keeps its 1 while the one under [options] becomes 3. A replaced line
    // keeps its indentation and its own spelling of the key, but loses the spaces around the
    // equals sign.
    EXPECT_EQ(lines.mid(0, 5), QStringList({"; my preset", "[Mine]", "VideoQuality=1", "[options]",
                                            "  videoquality=3"}));
    // Missing keys follow the section's last key line, before its blank line.
    EXPECT_EQ(lines[5], "Other=kept");
    // Eight [Options] keys were missing and are added in the writer's order, filling indexes 6 to
    // 13 from AudioQuality to Sound. The blank line therefore moves to index 14 and the next
    // header to 15.
    EXPECT_EQ(lines[6], "AudioQuality=7");
    EXPECT_EQ(lines[13], "Sound=360");
    EXPECT_EQ(lines[14], "");
    EXPECT_EQ(lines[15], "[AdvancedOptions]");
    EXPECT_EQ(lines[16], "FPS=29,97");
    EXPECT_EQ(lines[17], "Device=Archos AV500/Gmini500 series");
    EXPECT_EQ(text.count("; trailing note"), 1);
    // A comment is not a key line, so the missing keys of the last section go in before the
    // trailing note, not after it.
    EXPECT_TRUE(text.endsWith("live=1\n; trailing note\n"));
    EXPECT_EQ(loaded(), v);
    ProfileFile f(path());
    EXPECT_EQ(f.readInt("Mine", "VideoQuality", 0), 1);
    EXPECT_EQ(f.readString("Options", "Other", ""), "kept");
}

TEST_F(SettingsFileTest, MissingSectionIsAppendedAtTheEnd) {
    put("[A]\r\nx=1\r\n");
    ProfileFile f(path());
    f.writeString("B", "y", "2");
    // Lower-case "a" must find [A], or a third section would appear. Its key lands after x=1
    // although [B] was written first, and both the added key and the new section take the CRLF of
    // the existing lines.
    f.writeString("a", "z", "3");
    f.save();
    EXPECT_EQ(get(), QByteArray("[A]\r\nx=1\r\nz=3\r\n[B]\r\ny=2\r\n"));
}

TEST_F(SettingsFileTest, ReadingRules) {
    put("[AdvancedOptions]\n"
        "Dec= -3 \n"
        "Hex=0x10\n"
        "HexUpper=0X1f\n"
        "Word=abc\n"
        "Trailing=12abc\n"
        "Empty=\n"
        "BareHex=0x\n"
        "Spaced=1 2\n"
        "Two=2\n"
        "Yes=yes\n"
        "Eq= a = b \n"
        "[Options]\n"
        "Dec=99\n");
    ProfileFile f(path());
    struct Case {
        const char* key;
        int expected;
    };
    // 77 matches none of the numbers in the text, so getting it back means that the fallback was
    // used. A number must fill the whole value: 12abc gives 77 and not 12, and 0x without digits
    // gives 77 too. Outer spaces are dropped, so " -3 " reads as -3, and 0X1f is 16 + 15 = 31.
    for (const Case& c : {Case{"Dec", -3}, Case{"Hex", 16}, Case{"HexUpper", 31}, Case{"Word", 77},
                          Case{"Trailing", 77}, Case{"Empty", 77}, Case{"BareHex", 77},
                          Case{"Spaced", 77}, Case{"Missing", 77}})
        EXPECT_EQ(f.readInt("advancedoptions", c.key, 77), c.expected) << c.key;
    EXPECT_TRUE(f.readBool("AdvancedOptions", "Two", false));
    // "yes" is not a number, so the answer follows the fallback. Asking with both fallbacks shows
    // that the word itself is read neither as true nor as false.
    EXPECT_TRUE(f.readBool("AdvancedOptions", "Yes", true));
    EXPECT_FALSE(f.readBool("AdvancedOptions", "Yes", false));
    // The line is split at its first equals sign, so the second one belongs to the value. Spaces
    // at both ends go and the inner ones stay.
    EXPECT_EQ(f.value("ADVANCEDOPTIONS", "eq").value(), "a = b");
    // A key with nothing after the equals sign exists and has an empty value. The next check shows
    // the other case, an empty optional, for a section that is not there.
    EXPECT_EQ(f.value("AdvancedOptions", "Empty").value(), "");
    EXPECT_FALSE(f.value("Nowhere", "Dec"));
    EXPECT_EQ(f.readInt("Options", "Dec", 0), 99); // same key, its own section
}

TEST_F(SettingsFileTest, LongValueIsCutAt2047) {
    put("[S]\nK=" + QByteArray(3000, 'x') + "\n");
    // Of the 3000 characters the first 2047 are kept and 953 are dropped, without any error.
    EXPECT_EQ(ProfileFile(path()).value("S", "K")->size(), 2047);
}

TEST_F(SettingsFileTest, LoadingDefaults) {
    // What a missing key loads as is not always the struct's initial value: brightness loads as 16
    // and saturation as 42, while an untouched OptionValues has 6 and 36, as
    // ProgramWrittenFilesLoadBack shows. The fields are therefore spelled out here instead of
    // relying on the initial values.
    OptionValues defaults;
    defaults.videoQuality = 12;
    defaults.audioQuality = 1;
    defaults.audioFrequency = 5;
    defaults.audioBitrate = 58;
    defaults.audioChannels = 100;
    defaults.brightness = 16;
    defaults.saturation = 42;
    defaults.contrast = 0;
    defaults.volume = 0;
    defaults.device = "Vorlin";
    defaults.orientation = "Normal";
    defaults.archosScreen = 0;
    defaults.vhq = true;
    defaults.fps = "25.000";
    defaults.twoPass = defaults.deinterlace = defaults.audioCopy = defaults.videoCopy = false;
    defaults.noAudio = defaults.forceFramerate = defaults.ivtc = defaults.bFrames = false;
    defaults.xvid = defaults.normalize = defaults.liveEffect = false;

    // One of the two known sections is enough for a file to be accepted, even with no keys in it.
    // The next case does the same with [AdvancedOptions] alone.
    put("[Options]\n");
    EXPECT_EQ(loaded(), defaults);
    put("[AdvancedOptions]\nVHQ=0\n");
    OptionValues noVhq = defaults;
    noVhq.vhq = false;
    EXPECT_EQ(loaded(), noVhq);
    // Unknown keys and other sections are no concern of the program.
    put("[Mine]\nFPS=>x\n[Options]\nVideoQuality=3\nColour=pink\n");
    OptionValues three = defaults;
    three.videoQuality = 3;
    EXPECT_EQ(loaded(), three);
}

// A key that is not in the form the program writes refuses the whole file, naming the key;
// nothing is returned to apply, whatever the other keys hold.
TEST_F(SettingsFileTest, HostileKeysAreRefusedByName) {
    // Good keys around the bad one, which comes first in its section: the first one counts.
    const QByteArray options = "VideoQuality=3\nBrightness=20\n";
    // Framerate=1 is needed for the range rows such as FPS=121, because with Framerate=0 a rate
    // outside the range loads, as FrameRatesThatLoad shows.
    const QByteArray advanced = "Framerate=1\nVHQ=1\nFPS=25.000\n";
    // Many rows lie one step past an accepted value, such as Sound=361 after 360. The number rules
    // are stricter than those of ProfileFile::readInt: 0x10 reads as 16 there but is refused here,
    // and so is a leading plus sign.
    const struct {
        const char* line; // replaces or joins the good file's keys
        const char* section;
        const char* key; // the message begins with it
    } cases[] = {
        {"FPS=>FILE", "AdvancedOptions", "FPS"},
        {"FPS=1e308", "AdvancedOptions", "FPS"},
        {"FPS=25 | /bin/sh -c id", "AdvancedOptions", "FPS"},
        {"FPS=25;id", "AdvancedOptions", "FPS"},
        {"FPS=0", "AdvancedOptions", "FPS"},
        {"FPS=0.5", "AdvancedOptions", "FPS"},
        {"FPS=121", "AdvancedOptions", "FPS"},
        {"FPS=25.0.0", "AdvancedOptions", "FPS"},
        {"FPS=25.000000", "AdvancedOptions", "FPS"}, // longer than the edit holds
        {"FPS=-25", "AdvancedOptions", "FPS"},
        {"FPS=", "AdvancedOptions", "FPS"},
        {"FPS=nan", "AdvancedOptions", "FPS"},
        {"VideoQuality=99", "Options", "VideoQuality"},
        {"VideoQuality=-1", "Options", "VideoQuality"},
        {"VideoQuality=0x10", "Options", "VideoQuality"},
        {"VideoQuality=12abc", "Options", "VideoQuality"},
        {"VideoQuality=99999999999999", "Options", "VideoQuality"},
        {"VideoQuality=", "Options", "VideoQuality"},
        {"AudioQuality=0", "Options", "AudioQuality"},
        {"AudioFrequency=8", "Options", "AudioFrequency"},
        {"AudioBitrate=61", "Options", "AudioBitrate"},
        {"AudioChannels=10001", "Options", "AudioChannels"},
        {"Brightness=bright", "Options", "Brightness"},
        {"Saturation=73", "Options", "Saturation"},
        {"Contrast=+5", "Options", "Contrast"},
        {"Sound=361", "Options", "Sound"},
        {"ArchosScreen=3", "AdvancedOptions", "ArchosScreen"},
        {"VHQ=yes", "AdvancedOptions", "VHQ"},
        {"2pass=2", "AdvancedOptions", "2pass"},
        {"volnorm=0x1", "AdvancedOptions", "volnorm"},
        {"live=true", "AdvancedOptions", "live"},
        {"Orientation=Upside", "AdvancedOptions", "Orientation"},
        {"Orientation=gauche", "AdvancedOptions", "Orientation"},
        {"Orientation=Normal > x", "AdvancedOptions", "Orientation"},
        {"Device=>FILE", "AdvancedOptions", "Device"},
        {"Device=Vorlin | id", "AdvancedOptions", "Device"},
        {"Device=", "AdvancedOptions", "Device"},
        {"Device=VorlinVorlinVorlinVorlinVorlinVorlinVorlinVorlinVorlinVorlinVorlin",
         "AdvancedOptions", "Device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QByteArray bad = QByteArray(c.line) + "\n";
        const bool inOptions = QByteArray(c.section) == "Options";
        // For FPS=0 this gives [Options] with its two good keys, then [AdvancedOptions] with
        // FPS=0, Framerate=1, VHQ=1 and FPS=25.000. Placed after the good keys, the bad line would
        // lose to the earlier FPS and the file would load.
        put("[Options]\n" + (inOptions ? bad : "") + options + "[AdvancedOptions]\n" +
            (inOptions ? "" : bad) + advanced);
        const std::optional<vd::Problem> refused = vd::readSettingsFile(path()).problem;
        // Moving on with continue, where ASSERT would end the test, lets the remaining rows run
        // and avoids reading an empty optional.
        if (!refused) {
            ADD_FAILURE() << "not refused";
            continue;
        }
        EXPECT_EQ(refused->kind, vd::ProblemKind::SettingsRefused);
        EXPECT_TRUE(refused->words.startsWith(QString(c.key) + ": "))
            << refused->words.toStdString();
        EXPECT_TRUE(refused->words.contains(path())) << refused->words.toStdString();
    }
}

// A file that cannot be read as a settings file is refused and says why.
TEST_F(SettingsFileTest, UnreadableFilesAreRefused) {
    QByteArray random(3 * 1024 * 1024, '\0');
    // The seed must not be zero, since xorshift would then yield zeros for ever. The unsigned
    // 32-bit type matters too: the left shifts drop their high bits, and the cast below keeps the
    // low byte.
    quint32 x = 2463534242u; // xorshift: the same bytes at every run
    for (char& b : random) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<char>(x);
    }
    const QString program = "[Options]\r\nVideoQuality=3\r\n[AdvancedOptions]\r\nVHQ=0\r\n";
    // The two bytes are the little-endian byte order mark. The loop adds two bytes per character,
    // so "[" becomes 5B 00, and mid(2) in the table later takes the mark off again.
    QByteArray utf16("\xFF\xFE");
    for (QChar c : program)
        utf16 += QByteArray(reinterpret_cast<const char*>(&c), 2); // little-endian machines
    // Each padding line is 4 bytes, so the padding comes to at most 3 bytes under the limit. The
    // 59 bytes of settings and [Pad] header in front carry the total past it, whatever the limit
    // is.
    const QByteArray huge =
        program.toUtf8() + "[Pad]\n" + QByteArray("x=1\n").repeated(vd::kMaxSettingsFileBytes / 4);
    // The expected words also fix which reason wins. Random bytes over the limit are reported for
    // their size, not their content, and UTF-16 without its mark is named as such although its
    // zero bytes are control characters as well. The 1 KB row asks just for "not", which leaves
    // the exact reason open.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"3 MB of random bytes", random, "larger than"},
        {"1 KB of random bytes", random.left(1024), "not"},
        {"UTF-16 with its mark", utf16, "UTF-16"},
        {"UTF-16 without its mark", utf16.mid(2), "UTF-16"},
        {"a settings file padded past the limit", huge, "larger than"},
        {"Latin-1 text", "[Options]\nVideoQuality=3\n; d\xE9j\xE0\n", "UTF-8"},
        {"a control character", "[Options]\nVideoQuality=3\x1b[2J\n", "control"},
        {"empty", "", "no [Options]"},
        {"text without the sections", "no sections here\nVideoQuality=3\n", "no [Options]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.bytes);
        const std::optional<vd::Problem> refused = vd::readSettingsFile(path()).problem;
        if (!refused) {
            ADD_FAILURE() << "not refused";
            continue;
        }
        EXPECT_EQ(refused->kind, vd::ProblemKind::SettingsRefused);
        EXPECT_TRUE(refused->words.contains(c.says)) << refused->words.toStdString();
        EXPECT_TRUE(refused->words.contains(path())) << refused->words.toStdString();
    }
    // A file that cannot be opened is unreadable rather than refused.
    for (const QString& file : {path("missing.kbxe"), dir.path()}) {
        const std::optional<vd::Problem> refused = vd::readSettingsFile(file).problem;
        ASSERT_TRUE(refused) << file.toStdString();
        // The folder exists but cannot be opened as a file, so it ends up with the same kind as
        // the missing path. The message is compared up to the colon, leaving the reason that
        // follows it free.
        EXPECT_EQ(refused->kind, vd::ProblemKind::FileUnreadable);
        EXPECT_TRUE(refused->words.startsWith("The settings file " + file + " cannot be read: "))
            << refused->words.toStdString();
    }
}

// The frame-rate forms the program writes and the form's own text load. With the box off
// the field holds the source's own rate, which may lie outside the range an encode may ask.
TEST_F(SettingsFileTest, FrameRatesThatLoad) {
    // The list covers both decimal signs, no decimals, a bare trailing dot and the two ends of the
    // range, 1 and 120. "20,00000" has 8 characters and loads, while "25.000000" has 9 and is
    // refused.
    for (const char* fps : {"25.000", "23.976", "29,97", "20,00000", "1", "120", "120.0", "25."}) {
        SCOPED_TRACE(fps);
        EXPECT_EQ(vd::frameRateProblem(fps, true), "");
        put("[AdvancedOptions]\nFramerate=1\nFPS=" + QByteArray(fps) + "\n");
        // The text must come back exactly as written, so "25." does not turn into "25" or
        // "25.000".
        EXPECT_EQ(loaded().fps, fps);
    }
    // Each rate is tried twice with the Framerate key as the sole difference, so that key alone
    // decides between loading and refusal.
    for (const char* fps : {"1000.000", "240.000", "0.000"}) {
        SCOPED_TRACE(fps);
        put("[AdvancedOptions]\nFramerate=0\nFPS=" + QByteArray(fps) + "\n");
        EXPECT_EQ(loaded().fps, fps);
        put("[AdvancedOptions]\nFramerate=1\nFPS=" + QByteArray(fps) + "\n");
        const std::optional<vd::Problem> refused = vd::readSettingsFile(path()).problem;
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->kind, vd::ProblemKind::SettingsRefused);
    }
}

// The defaults the program starts with and the file of the format's example load back.
TEST_F(SettingsFileTest, ProgramWrittenFilesLoadBack) {
    for (const OptionValues& v : {OptionValues(), unusualValues()}) {
        // Without the removal the second round would update the file of the first instead of
        // creating one. In the first round there is nothing to remove, and the false that comes
        // back is ignored.
        QFile::remove(path());
        vd::writeSettingsFile(path(), v);
        EXPECT_EQ(loaded(), v);
    }
    put("[Options]\r\nVideoQuality=12\r\nAudioQuality=1\r\nAudioFrequency=5\r\n"
        "AudioBitrate=58\r\nAudioChannels=100\r\nBrightness=6\r\nSaturation=36\r\n"
        "Contrast=0\r\nSound=0\r\n[AdvancedOptions]\r\nDevice=Vorlin\r\n"
        "Orientation=Normal\r\nArchosScreen=0\r\n2pass=0\r\nDeinterlace=0\r\nVHQ=1\r\n"
        "DirectAudioStreamCopy=0\r\nDirectVideoStreamCopy=0\r\nNoAudio=0\r\nFramerate=0\r\n"
        "FPS=25.000\r\nIVTC=0\r\nBFrames=0\r\nXviD=0\r\nvolnorm=1\r\nlive=0\r\n");
    // The fields not set here have to match the file through the struct's initial values, such as
    // brightness 6 and normalize for volnorm=1. Changing an initial value therefore breaks this
    // comparison even if reading still works.
    OptionValues example;
    example.audioQuality = 1;
    example.audioFrequency = 5;
    example.audioBitrate = 58;
    example.vhq = true;
    EXPECT_EQ(loaded(), example);
}

TEST_F(SettingsFileTest, UnwritableFileThrows) {
    // The parent folders do not exist and the writer is expected not to create them. Callers have
    // to catch this, since no Problem is returned as in reading.
    EXPECT_THROW(vd::writeSettingsFile(dir.filePath("no/such/folder/s.kbxe"), OptionValues()),
                 std::runtime_error);
}

// A name that already has an extension is kept, even a foreign one like .ini. The dot must be in
// the file name itself: the one in the folder a.b does not count, so that preset still gets .kbxe.
TEST(SettingsExtension, NameWithoutExtensionGetsKbxe) {
    const std::pair<QString, QString> cases[] = {
        {"/home/a/preset", "/home/a/preset.kbxe"},
        {"/home/a/preset.kbxe", "/home/a/preset.kbxe"},
        {"/home/a/preset.ini", "/home/a/preset.ini"},
        {"/home/a.b/preset", "/home/a.b/preset.kbxe"},
        {"preset", "preset.kbxe"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(vd::withSettingsExtension(in), out) << in.toStdString();
}
