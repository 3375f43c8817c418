#pragma once
// The stream window's layouts: for each choice the core offers, which controls show, where
// they stand and the window's size and title.

#include "subtitles/StreamChoice.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace vd {

// Where one control of a layout stands; its left edge never changes.
struct ControlTop {
    QString name;
    int top;
};

struct LayoutSpec {
    QStringList visible; // every other control (the background excepted) is hidden
    QSize size;          // client size
    QList<ControlTop> tops;
    enum class Caption { AudioTitle, SubtitleTitle, Subtitles } caption;
};

// The controls that the layouts show or hide: every control of the window but the
// background and the timer.
QStringList streamWindowControls();
LayoutSpec streamLayout(StreamLayout layout);

} // namespace vd
