#pragma once
// One row per option: where its value lives in OptionValues, the kind of control that
// shows it, a slider's range and positions, how the stored choices, the settings file
// (".kbxe") and the task line carry it, and which check boxes turn it off. Every mapping of
// an option walks this table, and its numbers are written nowhere else: a new check-box
// option is one row here plus its control in the window, which maps names to controls.

#include "settings/OptionValues.h"

#include <QAnyStringView>
#include <QString>
#include <QVariant>
#include <span>
#include <vector>

namespace vd {

// How the program key holds a value.
enum class StoredAs {
    None,   // not stored
    YesNo,  // "yes" / "no"
    Number, // an integer value
    Text,   // a string value
};

// What restoring the stored choices does with a value.
enum class OnRestore {
    Keep,   // the current value stays
    Reset,  // the row's restore default
    Stored, // the stored value; without one the restore default, or the current value for
            // a row without a restore default
};

// Which check boxes lock a control (disable it).
enum class LockedBy {
    Nothing,
    VideoCopy, // the video is copied as it is: no video settings
    NoOwnAudio // no audio, or the audio is copied: no audio settings
};

// What shows an option in the main window.
enum class ShownBy {
    Window, // no control: the window holds the value
    Slider,
    CheckBox,
    Edit,
};

struct OptionRow {
    const char* name; // the OptionValues member's name: for messages, and the window's key
    ShownBy shownBy = ShownBy::Window;
    bool OptionValues::*flag = nullptr;
    int OptionValues::*number = nullptr;
    QString OptionValues::*text = nullptr;

    const char* storeName = nullptr; // value name in the program key
    StoredAs stored = StoredAs::None;
    OnRestore restore = OnRestore::Keep;
    QVariant restoreDefault;

    const char* fileSection = nullptr; // ".kbxe" section and key
    const char* fileKey = nullptr;
    QVariant fileDefault; // read when a file lacks the key

    // A slider's range; the screen choice's; the frame rate's, in frames per second.
    int minimum = 0, maximum = 0;
    // A slider's position when the window opens, OptionValues' default. It differs from
    // fileDefault for some sliders: a settings file without the key sets another position.
    int start = 0;
    int taskSubField = 0; // F5 sub-field of a check box; 0 when not in F5
    LockedBy lockedBy = LockedBy::Nothing;

    bool isCheckBox() const { return flag != nullptr; }
    bool isSlider() const { return shownBy == ShownBy::Slider; }
    // The value as bool, int or QString.
    QVariant get(const OptionValues& v) const;
    void set(OptionValues& v, const QVariant& value) const;
};

// Every option in the settings file's key order.
std::span<const OptionRow> optionTable();
// The row of an OptionValues member, or of an option's name; throws std::logic_error when
// there is none (a programming error).
const OptionRow& optionRow(int OptionValues::*number);
const OptionRow& optionRow(bool OptionValues::*flag);
const OptionRow& optionRow(QString OptionValues::*text);
const OptionRow& optionRow(QAnyStringView name);

// The two controls outside the table that the check-box rules lock as well.
inline constexpr char kVideoSizeControl[] = "videoSize";   // the button that changes the size
inline constexpr char kAudioPanelControl[] = "audioPanel"; // the advanced audio panel's handle

// The check-box rules: which controls are enabled, which boxes get cleared.
struct ControlState {
    QString option; // a row's name, or one of the two controls above
    bool enabled;
};
struct OptionInterlock {
    OptionValues values;                // the input with the boxes the rules clear
    std::vector<ControlState> controls; // controls the rules enable or disable
    bool frameRateShown = false;        // the frame-rate edit is visible
    bool audioPanelClosed = false;      // the advanced audio panel slides out
};
OptionInterlock optionInterlock(const OptionValues& v);

} // namespace vd
