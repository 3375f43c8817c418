// The stream window's layouts: every name they place is a control of the window, placed
// controls lie inside it, and each layout shows one apply button.
#include "gui/subtitles/StreamChoiceLayout.h"
#include "gui/subtitles/StreamWindow.h"

#include <gtest/gtest.h>

namespace {

using L = vd::StreamLayout;
const L kLayouts[] = {L::Audio, L::DvdSubtitles, L::FileSubtitles, L::ExternalFile};

TEST(StreamChoiceLayout, LayoutsShowOnlyKnownControls) {
    const QStringList all = vd::streamWindowControls();
    for (L l : kLayouts) {
        const vd::LayoutSpec spec = vd::streamLayout(l);
        for (const QString& name : spec.visible)
            EXPECT_TRUE(all.contains(name)) << name.toStdString();
        for (const vd::ControlTop& t : spec.tops) {
            EXPECT_TRUE(all.contains(t.name)) << t.name.toStdString();
            // A placed control lies inside the window.
            EXPECT_LT(t.top + 20, spec.size.height()) << t.name.toStdString();
        }
    }
    // Exactly one apply button per layout.
    auto applyButtons = [](const vd::LayoutSpec& s) {
        return int(s.visible.contains("dxButton1")) + int(s.visible.contains("dxButton2")) +
               int(s.visible.contains("dxButton3"));
    };
    for (L l : kLayouts)
        EXPECT_EQ(applyButtons(vd::streamLayout(l)), 1);
}

TEST(StreamChoiceLayout, EveryLaidOutNameIsAControlOfTheWindow) {
    TForm5 window;
    for (const QString& name : vd::streamWindowControls())
        EXPECT_NE(window.findChild<QWidget*>(name), nullptr) << name.toStdString();
}

} // namespace
