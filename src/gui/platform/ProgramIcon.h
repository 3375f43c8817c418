#pragma once
// The program's own icon for its windows and the tray: the installed theme's when there is
// one, else the same drawing carried in the program.

#include <QIcon>

namespace vd {

QIcon programIcon();

} // namespace vd
