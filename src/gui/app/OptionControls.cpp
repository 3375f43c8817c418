/*
 * Finds the window control for an option by walking one constant table of name pairs; a name
 * without a row yields an empty string.
 */
#include "gui/app/OptionControls.h"

#include "settings/OptionTable.h"

namespace vd {

namespace {

// Plain pointers suffice because the strings have static storage, and they let the table be
// constexpr.
struct OptionControl {
    const char* option;
    const char* objectName;
};

// The objectNames are those of the language files and the tests.
constexpr OptionControl kControls[] = {
    {"videoQuality", "ScrollBar1"},
    {"audioQuality", "ScrollBar4"},
    {"audioFrequency", "ScrollBar9"},
    {"audioBitrate", "ScrollBar8"},
    {"audioChannels", "ScrollBar3"},
    {"brightness", "ScrollBar2"},
    {"saturation", "ScrollBar6"},
    {"contrast", "ScrollBar7"},
    {"volume", "ScrollBar5"},
    {"twoPass", "dxCheckbox1"},
    {"deinterlace", "dxCheckbox8"},
    {"vhq", "dxCheckbox9"},
    {"audioCopy", "dxCheckbox6"},
    {"videoCopy", "sCheckBox1"},
    {"noAudio", "dxCheckbox3"},
    {"forceFramerate", "dxCheckbox2"},
    {"fps", "Edit3"},
    {"ivtc", "dxCheckbox7"},
    {"bFrames", "dxCheckbox12"},
    {"xvid", "dxCheckbox10"},
    {"normalize", "sCheckBox3"},
    {"liveEffect", "sCheckBox2"},
    {kVideoSizeControl, "dxButton6"},
    {kAudioPanelControl, "Label30"},
};

} // namespace

// The comparison is exact and case-sensitive: "fps" gives "Edit3" while "FPS" gives the empty
// string. The first match ends the walk, so a second row for an option would have no effect.
QString optionControlName(QAnyStringView option) {
    for (const OptionControl& c : kControls)
        if (QAnyStringView::compare(option, QLatin1String(c.option)) == 0)
            return QLatin1String(c.objectName);
    return {};
}

} // namespace vd
