#pragma once
// Which control of the main window shows each option of the option table
// (settings/OptionTable.h): the core names options, the window names its controls.

#include <QAnyStringView>
#include <QString>

namespace vd {

// The objectName of the control that shows `option` (an option row's name, or one of the
// controls the check-box rules lock besides the table's); "" when the window holds the
// value itself.
QString optionControlName(QAnyStringView option);

} // namespace vd
