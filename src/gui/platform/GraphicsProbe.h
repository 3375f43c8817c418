#pragma once
// The graphics stack of this process, for the file-information window.

#include <QString>

namespace vd {

// "X11", "Wayland" or "No display" and the OpenGL renderer (see graphicsStackText); the
// renderer is asked of a GL context only on an X11 or Wayland application, once per process.
QString currentGraphicsStack();

} // namespace vd
