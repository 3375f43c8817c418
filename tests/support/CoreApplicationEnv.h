#pragma once
// A QCoreApplication for a test program without windows (event loops, signals, processes).

#include "support/ApplicationEnv.h"

#include <QCoreApplication>

namespace vdtest {

inline ::testing::Environment* const coreApplicationEnv =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnv<QCoreApplication>);

} // namespace vdtest
