/*
 * Registers the shared application environment before main runs and lets a test suite confirm that
 * the application exists before using widgets.
 */
#include "ControlTestApplication.h"

#include "tests/support/ApplicationEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace platform::ui::testing {

namespace {

[[maybe_unused]] ::testing::Environment* const environment = testsupport::addApplicationEnvironment();

} // namespace

void ensureApplication()
{
    ASSERT_NE(QApplication::instance(), nullptr);
}

} // namespace platform::ui::testing
