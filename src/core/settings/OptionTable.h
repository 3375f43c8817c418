#pragma once
// One row per option: where its value lives in OptionValues, the control that shows it,
// how the stored choices, the settings file (".kbxe") and the task line carry it, and
// which check boxes turn it off. Every mapping of an option walks this table, so a new
// check-box option is one row here plus one widget of that name.

#include "settings/OptionValues.h"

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
    Stored, // the stored value, the restore default when there is none
};

// Which check boxes lock a control (disable it).
enum class LockedBy {
    Nothing,
    VideoCopy, // the video is copied as it is: no video settings
    NoOwnAudio // no audio, or the audio is copied: no audio settings
};

struct OptionRow {
    const char* name;   // the OptionValues member's name, for messages
    const char* widget; // objectName of the control; "" when the window holds the value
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
    int taskSubField = 0; // F5 sub-field of a check box; 0 when not in F5
    LockedBy lockedBy = LockedBy::Nothing;

    bool isCheckBox() const { return flag != nullptr; }
    bool isSlider() const { return number != nullptr && widget[0] != '\0'; }
    // The value as bool, int or QString.
    QVariant get(const OptionValues& v) const;
    void set(OptionValues& v, const QVariant& value) const;
};

// Every option in the settings file's key order.
std::span<const OptionRow> optionTable();
// The row of a control, or nullptr.
const OptionRow* optionRowForWidget(const QString& objectName);

// The check-box rules: which controls are enabled, which boxes get cleared.
struct ControlState {
    QString widget;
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
