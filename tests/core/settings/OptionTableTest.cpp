/*
 * Takes the option table row by row and checks that each option survives every place it is kept:
 * the store, the settings file and the task line. The helpers pick a value that no default could
 * produce and read the store directly, so a value that comes back must really have travelled.
 * Further tests pin what the table promises to its users: unique names and places, slider ranges,
 * and the position of each check box in a task line. The last one checks which controls the option
 * rules disable and which values they change.
 */
#include "settings/OptionTable.h"
#include "jobs/TaskLine.h"
#include "platform/Store.h"
#include "settings/RegistryConfig.h"
#include "settings/SettingsFile.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <QSet>
#include <QTemporaryDir>
#include <stdexcept>

using vd::OptionRow;
using vd::OptionValues;

namespace {

// A value of the row away from the struct's, the file's and the restore default.
QVariant unusualValue(const OptionRow& row) {
    // A box has only two values, so the one that is not the default is the only choice.
    if (row.flag)
        return !(OptionValues().*row.flag);
    if (row.text == &OptionValues::orientation)
        return QString("Gauche"); // a restore keeps only the known orientations
    if (row.text == &OptionValues::fps)
        return QString("29.97"); // a settings file holds only a frame rate
    if (row.text)
        return QString("29.97 PDA");
    // There are three candidates and at most two usual values to avoid, so one is left as long as
    // the candidates differ from each other. Near the ends they also test most of the slider's
    // range.
    const int usual[] = {OptionValues().*row.number, row.fileDefault.toInt()};
    for (int n : {row.maximum - 1, row.minimum + 1, 2})
        if (std::find(std::begin(usual), std::end(usual), n) == std::end(usual))
            return n;
    return {};
}

// Reads the raw stored value by the row's kind, without RestoreConfig, so that a mistake made the
// same way in saving and restoring still shows.
QVariant storedValue(const vd::Store& store, const OptionRow& row) {
    switch (row.stored) {
    case vd::StoredAs::YesNo:
        // Anything but "yes", a missing value included, reads as false.
        return store.readString(vd::kProgramKey, row.storeName) ==
               std::optional<std::string>("yes");
    case vd::StoredAs::Number:
        // The odd fallback makes a missing number differ from any slider position.
        return store.readInt(vd::kProgramKey, row.storeName).value_or(-12345);
    case vd::StoredAs::Text:
        return QString::fromStdString(
            store.readString(vd::kProgramKey, row.storeName).value_or(""));
    case vd::StoredAs::None:
        break;
    }
    return {};
}

} // namespace

// Every row alone: its value goes into the store, a settings file and the task line and
// comes back as it went in, without touching any other option.
TEST(OptionTable, EveryRowRoundTrips) {
    for (const OptionRow& row : vd::optionTable()) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        OptionValues v;
        const QVariant value = unusualValue(row);
        // If the value equalled the default, the round trip would pass without anything being
        // carried.
        ASSERT_NE(row.get(v), value);
        row.set(v, value);
        ASSERT_EQ(row.get(v), value);

        vd::Store store(dir.filePath("registry.sqlite3").toStdString());
        vd::SaveConfig(store, v);
        if (row.stored != vd::StoredAs::None) {
            EXPECT_EQ(storedValue(store, row), value);
        }
        OptionValues restored = vd::RestoreConfig(store, v);
        // A row marked Reset comes back as its restore default even though its value was just
        // saved.
        const QVariant expected = row.restore == vd::OnRestore::Reset ? row.restoreDefault : value;
        EXPECT_EQ(row.get(restored), expected);

        const QString file = dir.filePath("s.kbxe");
        vd::writeSettingsFile(file, v);
        const OptionValues fromFile = vd::readSettingsFile(file).value;
        // Compares the whole struct, so a row that writes into another row's key in the file fails
        // here.
        EXPECT_EQ(fromFile, v);

        // The file's values into a task line; its boxes and frame-rate text read back.
        vd::TaskChoices c;
        c.source = "/v/a.avi";
        c.destination = "/v/a_Vorlin.avi";
        c.options = fromFile;
        const QString line = vd::buildNormalTaskLine(c);
        // Only the boxes come from the line; the other options are taken from the values passed
        // last. The frame-rate text is sub-field 14 of field 5 and is read separately.
        OptionValues fromLine = vd::taskLineBoxes(line, vd::flagValue, fromFile);
        fromLine.fps = vd::taskSubField(line, 5, 14);
        EXPECT_EQ(fromLine, v);
        // Turns every box that has a place in the line to the opposite of its true value. Reading
        // the line must then set each of them again, so a box that is skipped cannot pass by
        // already being right.
        OptionValues cleared = fromFile;
        for (const OptionRow& box : vd::optionTable())
            if (box.taskSubField > 0)
                cleared.*box.flag = !(v.*box.flag);
        EXPECT_EQ(vd::taskLineBoxes(line, vd::flagValue, cleared), fromFile);
    }
}

TEST(OptionTable, NamesAndPlacesAreUnique) {
    QSet<QString> names, storeNames, fileKeys;
    QSet<int> subFields;
    for (const OptionRow& row : vd::optionTable()) {
        SCOPED_TRACE(row.name);
        // Exactly one of the three member pointers is set, which is what lets the other code
        // choose the type of a row by testing them in turn.
        EXPECT_EQ(int(row.flag != nullptr) + int(row.number != nullptr) + int(row.text != nullptr),
                  1);
        EXPECT_FALSE(names.contains(row.name));
        names << row.name;
        // Compares addresses: a lookup by name or by member must return the row in the table
        // itself, not an equal copy.
        EXPECT_EQ(&vd::optionRow(QString(row.name)), &row);
        if (row.flag) {
            EXPECT_EQ(&vd::optionRow(row.flag), &row);
        } else if (row.number) {
            EXPECT_EQ(&vd::optionRow(row.number), &row);
        } else {
            EXPECT_EQ(&vd::optionRow(row.text), &row);
        }
        EXPECT_EQ(row.isCheckBox(), row.shownBy == vd::ShownBy::CheckBox);
        if (row.storeName) {
            EXPECT_FALSE(storeNames.contains(row.storeName));
            storeNames << row.storeName;
        }
        const QString fileKey = QString(row.fileSection) + "/" + row.fileKey;
        // Keys are compared in lower case, so two that differ only in case count as the same place
        // in the file.
        EXPECT_FALSE(fileKeys.contains(fileKey.toLower()));
        fileKeys << fileKey.toLower();
        if (row.taskSubField > 0) {
            EXPECT_TRUE(row.isCheckBox());
            subFields << row.taskSubField;
        }
    }
    // The boxes fill sub-fields 2 to 13 without a gap; 14 holds the frame-rate text.
    EXPECT_EQ(subFields, QSet<int>({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_THROW(vd::optionRow(QString("ScrollBar1")), std::logic_error);
    // The video size control is governed by the interlocks but is not an option, so it has no row
    // and the lookup throws.
    EXPECT_THROW(vd::optionRow(QString(vd::kVideoSizeControl)), std::logic_error);
}

// A slider's two positions, the window's start and a settings file's missing-key default,
// lie in its range; OptionValues starts where the window does.
TEST(OptionTable, SliderPositionsLieInTheirRanges) {
    const OptionValues start;
    int sliders = 0;
    for (const OptionRow& row : vd::optionTable()) {
        if (!row.isSlider())
            continue;
        SCOPED_TRACE(row.name);
        ++sliders;
        ASSERT_NE(row.number, nullptr);
        EXPECT_LT(row.minimum, row.maximum);
        EXPECT_GE(row.start, row.minimum);
        EXPECT_LE(row.start, row.maximum);
        EXPECT_GE(row.fileDefault.toInt(), row.minimum);
        EXPECT_LE(row.fileDefault.toInt(), row.maximum);
        EXPECT_EQ(start.*row.number, row.start);
    }
    // Without the count, a row that no longer counted as a slider would be skipped above and its
    // range would go unchecked.
    EXPECT_EQ(sliders, 9);
}

// The task line's check-box sub-fields are a file format: each box has its own place.
TEST(OptionTable, EachBoxHasItsTaskLinePlace) {
    const std::pair<bool OptionValues::*, int> places[] = {
        {&OptionValues::videoCopy, 2},   {&OptionValues::bFrames, 3},
        {&OptionValues::twoPass, 4},     {&OptionValues::deinterlace, 5},
        {&OptionValues::vhq, 6},         {&OptionValues::forceFramerate, 7},
        {&OptionValues::ivtc, 8},        {&OptionValues::xvid, 9},
        {&OptionValues::audioCopy, 10},  {&OptionValues::noAudio, 11},
        {&OptionValues::liveEffect, 12}, {&OptionValues::normalize, 13},
    };
    for (const auto& [member, place] : places) {
        vd::TaskChoices c;
        c.source = "/v/a.avi";
        c.destination = "/v/a_Vorlin.avi";
        // Cleared first so that a single box is on in every round; the next line sets it again
        // when normalize is the box under test.
        c.options.normalize = false;
        c.options.*member = true;
        QStringList expected(12, "0");
        // "-1" means on and "0" off. Places count from 1 and the boxes start at 2, so twoPass at
        // place 4 is entry 2 of the expected list.
        expected[place - 2] = "-1";
        const QString f5 = vd::taskField(vd::buildNormalTaskLine(c), 5);
        // Skips the first sub-field and compares all twelve boxes, so a box that also sets its
        // neighbour fails.
        EXPECT_EQ(f5.split(';').mid(1, 12), expected) << place;
    }
}

namespace {

// One set of choices and what the rules make of it. The disabled list is complete: a control not
// named in it must be enabled.
struct InterlockCase {
    const char* what;
    void (*set)(OptionValues&);
    QStringList disabled;
    bool audioCopy, noAudio; // after the rules
    bool frameRateShown, audioPanelClosed;
};

// Disabled together by video copy.
const QStringList kVideo = {
    "videoQuality", "brightness", "saturation",         "contrast", "twoPass",
    "deinterlace",  "vhq",        "forceFramerate",     "fps",      "ivtc",
    "bFrames",      "xvid",       vd::kVideoSizeControl};
// Disabled by either sound choice, no audio or audio copy. Each choice also disables the other
// one's box, which the cases add themselves.
const QStringList kAudio = {"audioQuality", "volume", "normalize", "liveEffect",
                            vd::kAudioPanelControl};

} // namespace

TEST(OptionTable, Interlocks) {
    const InterlockCase cases[] = {
        {"nothing", [](OptionValues&) {}, {}, false, false, false, false},
        {"video copy", [](OptionValues& v) { v.videoCopy = true; }, kVideo, false, false, false,
         false},
        {"no audio", [](OptionValues& v) { v.noAudio = true; }, kAudio + QStringList{"audioCopy"},
         false, true, false, true},
        {"audio copy", [](OptionValues& v) { v.audioCopy = true; }, kAudio + QStringList{"noAudio"},
         true, false, false, true},
        {"no audio wins over audio copy", [](OptionValues& v) { v.noAudio = v.audioCopy = true; },
         kAudio + QStringList{"audioCopy"}, false, true, false, true},
        {"frame rate",
         [](OptionValues& v) { v.forceFramerate = true; },
         {},
         false,
         false,
         true,
         false},
        {"everything", [](OptionValues& v) { v.videoCopy = v.noAudio = v.forceFramerate = true; },
         kVideo + kAudio + QStringList{"audioCopy"}, false, true, true, true},
    };
    // Every result must name all of these controls, the enabled ones too, so that a window
    // applying it also turns back on what an earlier choice had disabled.
    QSet<QString> governed(kVideo.begin(), kVideo.end());
    governed.unite(QSet<QString>(kAudio.begin(), kAudio.end())) << "noAudio"
                                                                << "audioCopy";
    for (const InterlockCase& c : cases) {
        SCOPED_TRACE(c.what);
        OptionValues in;
        c.set(in);
        const vd::OptionInterlock out = vd::optionInterlock(in);
        QSet<QString> names, disabled;
        for (const vd::ControlState& s : out.controls) {
            names << s.option;
            if (!s.enabled)
                disabled << s.option;
        }
        EXPECT_EQ(names, governed);
        EXPECT_EQ(disabled, QSet<QString>(c.disabled.begin(), c.disabled.end()));
        // Only the two sound choices may be changed by the rules. A disabled control keeps its
        // value: in the last case forceFramerate stays on, and the frame rate stays shown,
        // although video copy disables both.
        OptionValues expected = in;
        expected.audioCopy = c.audioCopy;
        expected.noAudio = c.noAudio;
        EXPECT_EQ(out.values, expected);
        EXPECT_EQ(out.frameRateShown, c.frameRateShown);
        EXPECT_EQ(out.audioPanelClosed, c.audioPanelClosed);
    }
}
