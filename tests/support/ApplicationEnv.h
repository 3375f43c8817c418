#pragma once
// One application object for the whole test program, created before the first test and
// destroyed after the last (gtest_main has no place for one). A test program includes
// CoreApplicationEnv.h or QtApplicationEnv.h, never both.

#include <gtest/gtest.h>
#include <memory>

namespace vdtest {

template <class App> struct ApplicationEnv : ::testing::Environment {
    int argc = 1;
    char arg0[8] = "vd-test";
    char* argv[2] = {arg0, nullptr};
    std::unique_ptr<App> app;
    void SetUp() override { app = std::make_unique<App>(argc, argv); }
    void TearDown() override { app.reset(); }
};

} // namespace vdtest
