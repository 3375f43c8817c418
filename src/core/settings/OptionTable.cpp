/*
 * Describes the options in one table: the OptionValues member that holds each, its control, its
 * names in the store and the settings file, its defaults and its lock. slider, box and advanced
 * build the rows, and rows() makes the table on first use. get and set reach a value through the
 * row's member pointer, while the optionRow lookups find a row by member or by name.
 * optionInterlock works out from the same rows which controls are enabled, so a new row with a
 * lock takes part without further code.
 */
#include "settings/OptionTable.h"

#include <stdexcept>

namespace vd {

namespace {

using V = OptionValues;
constexpr LockedBy kNone = LockedBy::Nothing;
constexpr LockedBy kVideo = LockedBy::VideoCopy;
// Covers two boxes, audioCopy and noAudio: optionInterlock applies this lock when either is
// ticked.
constexpr LockedBy kAudio = LockedBy::NoOwnAudio;
constexpr ShownBy kHeld = ShownBy::Window;

// `start` and `fileDefault` are separate on purpose of use: audioQuality starts at 6 in the
// window, but a file without its key gives 1. A null storeName marks a slider that is not stored,
// such as audioFrequency.
OptionRow slider(const char* name, int V::*m, int minimum, int maximum, int start,
                 const char* fileKey, int fileDefault, const char* storeName, LockedBy lock) {
    OptionRow r{};
    r.name = name;
    r.shownBy = ShownBy::Slider;
    r.number = m;
    r.storeName = storeName;
    r.stored = storeName ? StoredAs::Number : StoredAs::None;
    // A stored position comes back; without one the slider stays where it is.
    r.restore = storeName ? OnRestore::Stored : OnRestore::Keep;
    r.fileSection = "Options";
    r.fileKey = fileKey;
    r.fileDefault = fileDefault;
    r.minimum = minimum;
    r.maximum = maximum;
    r.start = start;
    r.lockedBy = lock;
    return r;
}

// The two defaults can differ: vhq has true for the settings file and false for the restore,
// normalize the reverse.
OptionRow box(const char* name, bool V::*m, int taskSubField, const char* fileKey, bool fileDefault,
              const char* storeName, bool restoreDefault, LockedBy lock) {
    OptionRow r{};
    r.name = name;
    r.shownBy = ShownBy::CheckBox;
    r.flag = m;
    r.storeName = storeName;
    r.stored = storeName ? StoredAs::YesNo : StoredAs::None;
    r.restore = OnRestore::Stored;
    r.restoreDefault = restoreDefault;
    r.fileSection = "AdvancedOptions";
    r.fileKey = fileKey;
    r.fileDefault = fileDefault;
    r.taskSubField = taskSubField;
    r.lockedBy = lock;
    return r;
}

// Values of the device profile and the frame-rate text.
OptionRow advanced(const char* name, ShownBy shownBy, QString V::*text, int V::*number,
                   const char* fileKey, QVariant fileDefault, const char* storeName,
                   OnRestore restore, QVariant restoreDefault, LockedBy lock) {
    OptionRow r{};
    r.name = name;
    r.shownBy = shownBy;
    r.number = number;
    r.text = text;
    r.storeName = storeName;
    // The text pointer decides the stored form, so a caller passes either `text` or `number` and
    // nullptr for the other.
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
    // The row comes in by value and goes out again, so the call can wrap advanced() inside the
    // table's initializer.
    r.minimum = minimum;
    r.maximum = maximum;
    return r;
}

// VD_MEMBER(twoPass) gives "twoPass", &V::twoPass, so the name and the member come from one word
// and cannot disagree. The advanced() rows spell both out because they choose between a text and a
// number pointer.
#define VD_MEMBER(m) #m, &V::m

// The rows in the settings file's key order, which the written files keep.
const std::vector<OptionRow>& rows() {
    // A local static is built once, at the first call, and lives until the program ends. The
    // references and spans handed out stay valid as long as the vector is never changed.
    static const std::vector<OptionRow> table = {
        // name/member, range, window's start position, file key and the position a file
        // without it gives, stored name, locked by
        slider(VD_MEMBER(videoQuality), 0, 16, 12, "VideoQuality", 12, "QualVid", kVideo),
        slider(VD_MEMBER(audioQuality), 1, 7, 6, "AudioQuality", 1, "QualAud", kAudio),
        slider(VD_MEMBER(audioFrequency), 0, 7, 2, "AudioFrequency", 5, nullptr, kNone),
        slider(VD_MEMBER(audioBitrate), 0, 60, 40, "AudioBitrate", 58, nullptr, kNone),
        slider(VD_MEMBER(audioChannels), 0, 10000, 100, "AudioChannels", 100, nullptr, kNone),
        slider(VD_MEMBER(brightness), 0, 80, 6, "Brightness", 16, "Brightness", kVideo),
        slider(VD_MEMBER(saturation), 0, 72, 36, "Saturation", 42, "Colors", kVideo),
        slider(VD_MEMBER(contrast), 0, 60, 0, "Contrast", 0, "Contrast", kVideo),
        slider(VD_MEMBER(volume), 0, 360, 0, "Sound", 0, "Volume", kAudio),
        // name/member, control, file key and default, stored name, restore rule
        advanced("device", kHeld, &V::device, nullptr, "Device", "Vorlin", "Device",
                 OnRestore::Reset, "Vorlin", kNone),
        advanced("orientation", kHeld, &V::orientation, nullptr, "Orientation", "Normal",
                 "Orientation", OnRestore::Stored, "Normal", kNone),
        withRange(advanced("archosScreen", kHeld, nullptr, &V::archosScreen, "ArchosScreen", 0,
                           "ArchosScreen", OnRestore::Stored, 0, kNone),
                  0, 2),
        // name/member, task-line F5 sub-field, file key and default, stored name, restore
        // default, locked by
        box(VD_MEMBER(twoPass), 4, "2pass", false, "2pass", false, kVideo),
        box(VD_MEMBER(deinterlace), 5, "Deinterlace", false, "deinterlace", false, kVideo),
        box(VD_MEMBER(vhq), 6, "VHQ", true, "vhq", false, kVideo),
        box(VD_MEMBER(audioCopy), 10, "DirectAudioStreamCopy", false, "audiodirectstreamcopy",
            false, kNone),
        box(VD_MEMBER(videoCopy), 2, "DirectVideoStreamCopy", false, "videodirectstreamcopy", false,
            kNone),
        box(VD_MEMBER(noAudio), 11, "NoAudio", false, "noaudio", false, kNone),
        box(VD_MEMBER(forceFramerate), 7, "Framerate", false, "framerate", false, kVideo),
        // Frames per second; without a stored one the edit keeps its text.
        withRange(advanced("fps", ShownBy::Edit, &V::fps, nullptr, "FPS", "25.000", "FPS",
                           OnRestore::Stored, {}, kVideo),
                  1, 120),
        box(VD_MEMBER(ivtc), 8, "IVTC", false, "ivtc", false, kVideo),
        box(VD_MEMBER(bFrames), 3, "BFrames", false, "bframes", false, kVideo),
        box(VD_MEMBER(xvid), 9, "XviD", false, "xvid", false, kVideo),
        box(VD_MEMBER(normalize), 13, "volnorm", false, "volnorm", true, kAudio),
        box(VD_MEMBER(liveEffect), 12, "live", false, "live", false, kAudio),
    };
    return table;
}

#undef VD_MEMBER

// Controls outside the table that the same boxes lock.
const char* const kVideoLockedExtras[] = {kVideoSizeControl};
// These names have no row, so optionInterlock adds them after the rows with the same lock.
const char* const kAudioLockedExtras[] = {kAudioPanelControl};

// Searches one pointer column for the given member. Rows of another type hold a null pointer
// there, so `m` must be a real member: a null one would match the first such row.
template <typename Member> const OptionRow& rowOf(Member m, Member OptionRow::*column) {
    for (const OptionRow& r : rows())
        if (r.*column == m)
            return r;
    // A member without a row is a mistake in the program and not bad input, hence a logic_error.
    throw std::logic_error("no option row for this member");
}

} // namespace

// The pointer that is set gives the type, tried as flag, number, then text. A row with neither
// flag nor number must therefore have a text member, as that one is used untested.
QVariant OptionRow::get(const OptionValues& v) const {
    if (flag)
        return v.*flag;
    if (number)
        return v.*number;
    return v.*text;
}

// Follows the same order as get(). QVariant does the conversion, and a text that is no number
// becomes 0; minimum and maximum are not applied here, so range checks belong to the caller.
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

const OptionRow& optionRow(int OptionValues::*number) {
    return rowOf(number, &OptionRow::number);
}

const OptionRow& optionRow(bool OptionValues::*flag) {
    return rowOf(flag, &OptionRow::flag);
}

const OptionRow& optionRow(QString OptionValues::*text) {
    return rowOf(text, &OptionRow::text);
}

const OptionRow& optionRow(QAnyStringView name) {
    // The comparison is case-sensitive and uses the member's name, not the file key or stored
    // name: "twoPass" finds a row, "2pass" does not.
    for (const OptionRow& r : rows())
        if (QAnyStringView::compare(name, QLatin1String(r.name)) == 0)
            return r;
    throw std::logic_error("no option row named " + name.toString().toStdString());
}

int sliderStart(int OptionValues::*slider) {
    return optionRow(slider).start;
}

// Takes the ticked boxes and returns corrected values with the enabled state of the controls they
// govern. The input is left alone; corrections go into the copy in out.values.
OptionInterlock optionInterlock(const OptionValues& v) {
    OptionInterlock out;
    out.values = v;
    const bool noOwnAudio = v.audioCopy || v.noAudio;
    for (LockedBy lock : {LockedBy::VideoCopy, LockedBy::NoOwnAudio}) {
        // The videoCopy, audioCopy and noAudio rows carry no lock themselves, so ticking one never
        // disables it through this loop and it can be unticked again.
        const bool enabled = lock == LockedBy::VideoCopy ? !v.videoCopy : !noOwnAudio;
        for (const OptionRow& r : rows())
            if (r.lockedBy == lock)
                out.controls.push_back({r.name, enabled});
        // The casts give both branches one type, whatever the lengths of the two arrays.
        const std::span<const char* const> extras =
            lock == LockedBy::VideoCopy ? std::span<const char* const>(kVideoLockedExtras)
                                        : std::span<const char* const>(kAudioLockedExtras);
        for (const char* extra : extras)
            out.controls.push_back({extra, enabled});
    }
    // "No Audio" and "Audio Direct Stream Copy" exclude each other; "No Audio" wins.
    if (out.values.noAudio)
        out.values.audioCopy = false;
    // With both boxes ticked, audioCopy is cleared and its box disabled, and noAudio stays ticked
    // and enabled. With audioCopy alone, the lines below disable noAudio instead; with neither,
    // both stay enabled.
    out.controls.push_back({optionRow(&V::audioCopy).name, !out.values.noAudio});
    if (out.values.audioCopy)
        out.values.noAudio = false;
    out.controls.push_back({optionRow(&V::noAudio).name, !out.values.audioCopy});
    out.frameRateShown = v.forceFramerate;
    // noOwnAudio was taken from the uncorrected input, but it still holds: when both were ticked,
    // one of them remains set.
    out.audioPanelClosed = noOwnAudio;
    return out;
}

} // namespace vd
