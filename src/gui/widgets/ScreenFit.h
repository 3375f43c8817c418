#pragma once
// Windows that open on the screen: over their parent rather than at the screen's corner,
// with their title bar never above or left of the usable area, and a main window that
// scrolls its content when the screen (or a large scale factor) leaves less room than its
// design size.

#include <QRect>
#include <QSize>

class QWidget;

namespace vd {

// Room the window manager's frame takes around a window that has not been shown yet: a
// title bar above, thin borders elsewhere.
inline constexpr QSize kFrameAllowance{16, 48};

// Where a frame of `frame` size goes: centred over `over` (the whole `available` area when
// `over` is empty), then moved inside `available`; a frame larger than the area keeps
// its top left corner on it, so the title bar stays reachable.
QPoint placedFrame(const QRect& over, QSize frame, const QRect& available);

// Places `window` over `parent` (null: centred on its screen), inside the screen's
// usable area.
void placeOverParent(QWidget* window, const QWidget* parent);

// For a main window whose controls sit at fixed places of a `design` area: when the
// screen cannot hold it, its controls move into a scroll area and the window takes the
// room there is, growing back at most to `design`. Then it is centred on its screen.
void fitToScreen(QWidget* window, QSize design);

} // namespace vd
