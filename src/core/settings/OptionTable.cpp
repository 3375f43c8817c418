#include "settings/OptionTable.h"

namespace vd {

namespace {

using V = OptionValues;
constexpr LockedBy kNone = LockedBy::Nothing;
constexpr LockedBy kVideo = LockedBy::VideoCopy;
constexpr LockedBy kAudio = LockedBy::NoOwnAudio;

OptionRow slider(const char* name, int V::*m, const char* widget, int minimum, int maximum,
                 const char* fileKey, int fileDefault, const char* storeName, LockedBy lock) {
    OptionRow r{};
    r.name = name;
    r.widget = widget;
    r.number = m;
    r.storeName = storeName;
    r.stored = storeName ? StoredAs::Number : StoredAs::None;
    r.fileSection = "Options";
    r.fileKey = fileKey;
    r.fileDefault = fileDefault;
    r.minimum = minimum;
    r.maximum = maximum;
    r.lockedBy = lock;
    return r;
}

OptionRow box(const char* name, bool V::*m, const char* widget, int taskSubField,
              const char* fileKey, bool fileDefault, const char* storeName, bool restoreDefault,
              LockedBy lock) {
    OptionRow r{};
    r.name = name;
    r.widget = widget;
    r.flag = m;
    r.storeName = storeName;
    r.stored = storeName ? StoredAs::YesNo : StoredAs::None;
    r.restore = OnRestore::Reset;
    r.restoreDefault = restoreDefault;
    r.fileSection = "AdvancedOptions";
    r.fileKey = fileKey;
    r.fileDefault = fileDefault;
    r.taskSubField = taskSubField;
    r.lockedBy = lock;
    return r;
}

// Values of the device profile and the frame-rate text.
OptionRow advanced(const char* name, const char* widget, QString V::*text, int V::*number,
                   const char* fileKey, QVariant fileDefault, const char* storeName,
                   OnRestore restore, QVariant restoreDefault, LockedBy lock) {
    OptionRow r{};
    r.name = name;
    r.widget = widget;
    r.number = number;
    r.text = text;
    r.storeName = storeName;
    r.stored = !storeName ? StoredAs::None : text ? StoredAs::Text : StoredAs::Number;
    r.restore = restore;
    r.restoreDefault = std::move(restoreDefault);
    r.fileSection = "AdvancedOptions";
    r.fileKey = fileKey;
    r.fileDefault = std::move(fileDefault);
    r.lockedBy = lock;
    return r;
}

// The range a settings file's value must lie in, for rows that are no slider.
OptionRow withRange(OptionRow r, int minimum, int maximum) {
    r.minimum = minimum;
    r.maximum = maximum;
    return r;
}

#define VD_MEMBER(m) #m, &V::m

// The rows in the settings file's key order, which the written files keep.
const std::vector<OptionRow>& rows() {
    static const std::vector<OptionRow> table = {
        // name/member, control, range, file key and default, stored name, locked by
        slider(VD_MEMBER(videoQuality), "ScrollBar1", 0, 16, "VideoQuality", 12, "QualVid", kVideo),
        slider(VD_MEMBER(audioQuality), "ScrollBar4", 1, 7, "AudioQuality", 1, "QualAud", kAudio),
        slider(VD_MEMBER(audioFrequency), "ScrollBar9", 0, 7, "AudioFrequency", 5, nullptr, kNone),
        slider(VD_MEMBER(audioBitrate), "ScrollBar8", 0, 60, "AudioBitrate", 58, nullptr, kNone),
        slider(VD_MEMBER(audioChannels), "ScrollBar3", 0, 10000, "AudioChannels", 100, nullptr,
               kNone),
        slider(VD_MEMBER(brightness), "ScrollBar2", 0, 80, "Brightness", 16, "Brightness", kVideo),
        slider(VD_MEMBER(saturation), "ScrollBar6", 0, 72, "Saturation", 42, "Colors", kVideo),
        slider(VD_MEMBER(contrast), "ScrollBar7", 0, 60, "Contrast", 0, nullptr, kVideo),
        slider(VD_MEMBER(volume), "ScrollBar5", 0, 360, "Sound", 0, "Volume", kAudio),
        // name/member, control, file key and default, stored name, restore rule
        advanced("device", "", &V::device, nullptr, "Device", "Vorlin", "Device", OnRestore::Reset,
                 "Vorlin", kNone),
        advanced("orientation", "", &V::orientation, nullptr, "Orientation", "Normal",
                 "Orientation", OnRestore::Stored, "Normal", kNone),
        withRange(advanced("archosScreen", "", nullptr, &V::archosScreen, "ArchosScreen", 0,
                           "ArchosScreen", OnRestore::Stored, 0, kNone),
                  0, 2),
        // name/member, control, task-line F5 sub-field, file key and default, stored name,
        // restore default, locked by
        box(VD_MEMBER(twoPass), "dxCheckbox1", 4, "2pass", false, "2pass", false, kVideo),
        box(VD_MEMBER(deinterlace), "dxCheckbox8", 5, "Deinterlace", false, "deinterlace", false,
            kVideo),
        box(VD_MEMBER(vhq), "dxCheckbox9", 6, "VHQ", true, "vhq", false, kVideo),
        box(VD_MEMBER(audioCopy), "dxCheckbox6", 10, "DirectAudioStreamCopy", false,
            "audiodirectstreamcopy", false, kNone),
        box(VD_MEMBER(videoCopy), "sCheckBox1", 2, "DirectVideoStreamCopy", false, nullptr, false,
            kNone),
        box(VD_MEMBER(noAudio), "dxCheckbox3", 11, "NoAudio", false, "noaudio", false, kNone),
        box(VD_MEMBER(forceFramerate), "dxCheckbox2", 7, "Framerate", false, nullptr, false,
            kVideo),
        // Frames per second.
        withRange(advanced("fps", "Edit3", &V::fps, nullptr, "FPS", "25.000", nullptr,
                           OnRestore::Keep, {}, kVideo),
                  1, 120),
        box(VD_MEMBER(ivtc), "dxCheckbox7", 8, "IVTC", false, "ivtc", false, kVideo),
        box(VD_MEMBER(bFrames), "dxCheckbox12", 3, "BFrames", false, nullptr, false, kVideo),
        box(VD_MEMBER(xvid), "dxCheckbox10", 9, "XviD", false, "xvid", false, kVideo),
        box(VD_MEMBER(normalize), "sCheckBox3", 13, "volnorm", false, nullptr, true, kAudio),
        box(VD_MEMBER(liveEffect), "sCheckBox2", 12, "live", false, nullptr, false, kAudio),
    };
    return table;
}

#undef VD_MEMBER

// Controls outside the table that the same boxes lock: the video size button and the
// advanced audio panel's handle.
const char* const kVideoLockedExtras[] = {"dxButton6"};
const char* const kAudioLockedExtras[] = {"Label30"};

QString widgetOf(bool V::*flag) {
    for (const OptionRow& r : rows())
        if (r.flag == flag)
            return r.widget;
    return {};
}

} // namespace

QVariant OptionRow::get(const OptionValues& v) const {
    if (flag)
        return v.*flag;
    if (number)
        return v.*number;
    return v.*text;
}

void OptionRow::set(OptionValues& v, const QVariant& value) const {
    if (flag)
        v.*flag = value.toBool();
    else if (number)
        v.*number = value.toInt();
    else
        v.*text = value.toString();
}

std::span<const OptionRow> optionTable() {
    return rows();
}

const OptionRow* optionRowForWidget(const QString& objectName) {
    for (const OptionRow& r : rows())
        if (r.widget[0] != '\0' && objectName == QLatin1String(r.widget))
            return &r;
    return nullptr;
}

OptionInterlock optionInterlock(const OptionValues& v) {
    OptionInterlock out;
    out.values = v;
    const bool noOwnAudio = v.audioCopy || v.noAudio;
    for (LockedBy lock : {LockedBy::VideoCopy, LockedBy::NoOwnAudio}) {
        const bool enabled = lock == LockedBy::VideoCopy ? !v.videoCopy : !noOwnAudio;
        for (const OptionRow& r : rows())
            if (r.lockedBy == lock)
                out.controls.push_back({r.widget, enabled});
        const std::span<const char* const> extras =
            lock == LockedBy::VideoCopy ? std::span<const char* const>(kVideoLockedExtras)
                                        : std::span<const char* const>(kAudioLockedExtras);
        for (const char* extra : extras)
            out.controls.push_back({extra, enabled});
    }
    // "No Audio" and "Audio Direct Stream Copy" exclude each other; "No Audio" wins.
    if (out.values.noAudio)
        out.values.audioCopy = false;
    out.controls.push_back({widgetOf(&V::audioCopy), !out.values.noAudio});
    if (out.values.audioCopy)
        out.values.noAudio = false;
    out.controls.push_back({widgetOf(&V::noAudio), !out.values.audioCopy});
    out.frameRateShown = v.forceFramerate;
    out.audioPanelClosed = noOwnAudio;
    return out;
}

} // namespace vd
