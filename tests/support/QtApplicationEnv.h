#pragma once
// One QApplication for the whole test program, created before the first test and
// destroyed after the last. Include once per window test program.

#include <gtest/gtest.h>
#include <memory>
#include <QApplication>

namespace vdtest {

struct QtApplicationEnv : ::testing::Environment {
    int argc = 1;
    char arg0[8] = "vd-test";
    char* argv[2] = {arg0, nullptr};
    std::unique_ptr<QApplication> app;
    void SetUp() override { app = std::make_unique<QApplication>(argc, argv); }
    void TearDown() override { app.reset(); }
};

inline ::testing::Environment* const qtApplicationEnv =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnv);

} // namespace vdtest
