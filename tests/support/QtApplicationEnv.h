#pragma once
// A QApplication for a window test program.

#include "support/ApplicationEnv.h"

#include <QApplication>

namespace vdtest {

inline ::testing::Environment* const qtApplicationEnv =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnv<QApplication>);

} // namespace vdtest
