#include "gui/subtitles/StreamChoiceLayout.h"

namespace vd {

// A control left out of this list would keep the visibility the previous layout gave it.
QStringList streamWindowControls() {
    return {"Label27",   "Label1",    "ListBox1",  "ListBox2", "ListBox3",
            "dxButton1", "dxButton2", "dxButton3", "Label11",  "Edit1",
            "dxButton5", "Label12",   "ComboBox3", "Label2",   "ComboBox2"};
}

LayoutSpec streamLayout(StreamLayout layout) {
    using C = LayoutSpec::Caption;
    const QStringList fontControls{"Edit1",   "dxButton5", "Label12",  "Label2",
                                   "Label11", "ComboBox3", "ComboBox2"};
    switch (layout) {
    case StreamLayout::Audio:
        return {
            {"ListBox1", "dxButton1", "Label27"}, {296, 266}, {{"dxButton2", 179}}, C::AudioTitle};
    case StreamLayout::DvdSubtitles:
        return {{"ListBox2", "dxButton2", "Label1"},
                {296, 266},
                {{"dxButton2", 179}},
                C::SubtitleTitle};
    case StreamLayout::FileSubtitles:
        return {QStringList{"ListBox3", "dxButton2", "Label1"} + fontControls,
                {296, 366},
                {{"Label11", 191},
                 {"Edit1", 210},
                 {"dxButton5", 204},
                 {"Label12", 244},
                 {"Label2", 276},
                 {"ComboBox3", 242},
                 {"ComboBox2", 274},
                 {"dxButton2", 313}},
                C::SubtitleTitle};
    case StreamLayout::ExternalFile:
        return {QStringList{"dxButton3"} + fontControls,
                {296, 188},
                {{"Label11", 11},
                 {"Edit1", 30},
                 {"dxButton5", 24},
                 {"Label12", 64},
                 {"Label2", 96},
                 {"ComboBox3", 62},
                 {"ComboBox2", 94},
                 {"dxButton3", 133}},
                C::Subtitles};
    }
    return {};
}

} // namespace vd
