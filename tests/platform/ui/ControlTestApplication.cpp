#include "ControlTestApplication.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace platform::ui::testing {

namespace {

class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "platform_ui_control_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }

    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace

void ensureApplication()
{
    ASSERT_NE(QApplication::instance(), nullptr);
}

} // namespace platform::ui::testing
