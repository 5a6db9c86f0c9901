#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <functional>
#include <memory>
#include <utility>

namespace testsupport {

// The one application object of a test program that shows windows: made before the first test and
// gone after the last one, before the program's static objects are destroyed. What beforeExit does
// runs while the application object still exists (state that holds windows is reset there).
class ApplicationEnvironment : public ::testing::Environment {
public:
    explicit ApplicationEnvironment(std::function<void()> beforeExit = {}) : beforeExit_(std::move(beforeExit)) {}

    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "quillet-tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override
    {
        if (beforeExit_) {
            beforeExit_();
        }
        app_.reset();
    }

private:
    std::function<void()> beforeExit_;
    std::unique_ptr<QApplication> app_;
};

// Registers the environment with the test program.
inline ::testing::Environment* addApplicationEnvironment(std::function<void()> beforeExit = {})
{
    return ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment(std::move(beforeExit)));
}

} // namespace testsupport
